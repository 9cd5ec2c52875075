/*
 * Shows the catalog as a searchable list with a detail pane beside it, and adds products through a
 * dialog. Catalog changes, a changed search text, a picked category and a selected row all end in
 * render(), which rebuilds the drop-down, the list and the pane from the catalog, m_query and
 * m_selected. The widgets therefore hold no state of their own that has to survive a render. The
 * dialog's save path checks the fields, builds a product with quickAddProduct and hands it to the
 * catalog notifier in the background; the dialog finishes only after the notifier reports success.
 */
#include "features/catalog/presentation/overview/CatalogScreen.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RetireWidget.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/presentation/products/ProductListQuery.h"
#include "features/catalog/presentation/products/ProductTableColumns.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// QLabel guesses the format by default and would render a product name such as "<b>Box</b>" as
// markup. Plain text shows what was typed, so catalog data goes through here.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Returns a row without a parent; render() hands it to the list, which then owns it.
QWidget* productRow(const Product& product, const QString& category) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    auto* tile = new QLabel(row);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("inventory-2-outlined")),
                                    {22, 22}, QColor(0x1A, 0x73, 0xE8), tile->devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: rgba(26,115,232,15); border-radius: 6px;"));
    layout->addWidget(tile);
    auto* texts = new QVBoxLayout;
    auto* name = plainLabel(product.name, row);
    name->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
    texts->addWidget(name);
    texts->addWidget(plainLabel(product.sku + QStringLiteral(" • ") + category, row));
    // The stretch of 1 gives the spare width to the name and SKU, which pushes the money column to
    // the right edge.
    layout->addLayout(texts, 1);
    auto* money = new QVBoxLayout;
    auto* price = plainLabel(productMoneyText(product.price), row);
    price->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
    price->setAlignment(Qt::AlignRight);
    auto* cost = plainLabel(QStringLiteral("Cost: ") + productMoneyText(product.cost), row);
    cost->setAlignment(Qt::AlignRight);
    money->addWidget(price);
    money->addWidget(cost);
    layout->addLayout(money);
    return row;
}

// The labels start without a parent and get one when the row joins column, whose layout is already
// installed on a widget. The value's object name comes from the label, so "Sell Price" is found as
// "detail_Sell Price"; renaming a label renames the object too.
void addDetailRow(QVBoxLayout* column, const QString& label, const QString& value) {
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(label));
    auto* text = plainLabel(value);
    text->setObjectName(QStringLiteral("detail_") + label);
    text->setFont(WidgetTheme::font(TextRole::BodyMedium, 600));
    text->setAlignment(Qt::AlignRight);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    column->addLayout(row);
}

void addSection(QVBoxLayout* column, const QString& title) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto* label = plainLabel(title);
    label->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
    column->addWidget(label);
}

// Label and category id for each choice in the quick-add dialog. The id travels as the drop-down's
// item data and ends up as the new product's primaryCategoryId, so the drop-down does not depend
// on the categories the catalog has loaded.
const QList<QPair<QString, QString>> quickAddCategories = {
    {QStringLiteral("Electronics"), QStringLiteral("10000000-0000-4000-8000-000000000001")},
    {QStringLiteral("Accessories"), QStringLiteral("10000000-0000-4000-8000-000000000002")},
    {QStringLiteral("Office"), QStringLiteral("10000000-0000-4000-8000-000000000003")},
};

// "Field required" on an empty text as typed (blanks pass), "Enter a number" on one that does
// not read as a number.
bool requireNumber(FormTextField* field) {
    bool ok = false;
    field->text().toDouble(&ok);
    field->setError(field->text().isEmpty() ? QStringLiteral("Field required")
                    : ok                    ? QString()
                                            : QStringLiteral("Enter a number"));
    return ok;
}

// The text is not trimmed, so a single space counts as typed. Passing also clears an error left by
// an earlier press.
bool requireTyped(FormTextField* field) {
    const bool ok = !field->text().isEmpty();
    field->setError(ok ? QString() : QStringLiteral("Field required"));
    return ok;
}

} // namespace

// Builds the widgets once; render() later only refills them. The order matters at the end:
// render() uses the category box, the list, the frame and the pane's layout, so all of them have
// to exist before the first call.
CatalogScreen::CatalogScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("CatalogScreen"));
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* add = addButton(
        QStringLiteral("Add Product"), QStringLiteral("addProductButton"),
        [this] { showAddProductDialog(); }, this);
    // Every passing product is listed: no pager. The catalog's loading and load failure are
    // not shown; until products arrive the list reads as empty.
    m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("catalog")),
                                QStringLiteral("Product Catalog Service"), add, this,
                                ListPagePager::None);
    m_frame->subtitle()->setText(
        QStringLiteral("Configure items, metadata, SKUs, and categories."));

    m_search = makeSearchField(
        QStringLiteral("catalogSearch"),
        QStringLiteral("Search by SKU, Product Name or Barcode..."),
        QStringLiteral("Search products"), [this](const QString& text) { setQuery(text); },
        m_frame);
    // As high as the category drop-down beside it.
    m_search->setMinimumHeight(40);
    m_frame->toolbar()->addWidget(m_search, 3);
    m_categoryBox = new AppComboBox(m_frame);
    m_categoryBox->setObjectName(QStringLiteral("catalogCategoryFilter"));
    m_categoryBox->setAccessibleName(QStringLiteral("Category Filter"));
    m_categoryBox->setMinimumHeight(40);
    // activated comes from the user's choice and not from setCurrentIndex, so the refill in
    // render() does not call back into setCategoryFilter.
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        const QString id = m_categoryBox->itemData(index).toString();
        setCategoryFilter(id.isEmpty() ? QStringLiteral("all") : id);
    });
    m_frame->toolbar()->addWidget(m_categoryBox, 2);

    m_list = new QListWidget(m_frame);
    m_list->setObjectName(QStringLiteral("catalogList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // A row number is an index into m_shown, which render() fills in the same order as the list.
    // The range check drops the -1 that Qt reports when no row is current. Passing the product as
    // an optional copies it, so render() may replace m_shown while the selection is being handled.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_shown.size())
            selectProduct(m_shown.at(row));
    });
    auto* none = new QLabel(QStringLiteral("No products match your filters."), m_frame);
    none->setObjectName(QStringLiteral("catalogEmpty"));
    none->setAlignment(Qt::AlignCenter);
    m_frame->setBody(m_list);
    m_frame->setEmptyView(none);
    // The frame takes all the width the pane leaves, since the pane is fixed at 380.
    page->addWidget(m_frame, 5);

    m_pane = new QFrame(this);
    m_pane->setObjectName(QStringLiteral("catalogDetailPane"));
    m_pane->setFixedWidth(380);
    m_pane->setProperty("card", true);
    m_paneLayout = new QVBoxLayout(m_pane);
    m_paneLayout->setContentsMargins(20, 20, 20, 20);
    page->addWidget(m_pane);

    container.listen(catalogProvider, this, [this] { render(); });
    render();
}

// Measures the whole window and not this widget, so the pane's visibility does not depend on how
// much room neighbouring widgets take. Hiding the pane leaves m_selected alone, and widening the
// window shows the same product again.
void CatalogScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QWidget* top = window();
    m_pane->setVisible((top ? top->width() : width()) >= widePaneWidth);
}

// Rebuilds everything shown from the current state. It may be called at any time after
// construction and ends by redrawing the pane, so callers change m_query or m_selected first and
// then call it once.
void CatalogScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    m_categoryBox->clear();
    m_categoryBox->addItem(QStringLiteral("All Categories"), QStringLiteral("all"));
    for (const Category& category : catalog.categories)
        m_categoryBox->addItem(category.name, category.id);
    // findData gives -1 for an id that is not in the box; max turns that into row 0, "All
    // Categories", where -1 would leave the box blank.
    m_categoryBox->setCurrentIndex(std::max(0, m_categoryBox->findData(m_query.categoryId)));

    m_shown = m_matching.matching(catalog.products, m_query);
    // Without the blocker, setCurrentItem below would emit currentRowChanged, which selects the
    // product and calls render() again in the middle of this loop.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const Product& product : std::as_const(m_shown)) {
        auto* item = new QListWidgetItem(m_list);
        QWidget* row = productRow(product, productCategoryName(product, catalog.categories));
        // A list item does not take its height from the widget set on it, so the row's size hint
        // has to be copied over.
        item->setSizeHint(row->sizeHint());
        // The item has no text of its own, as the row widget draws everything; this gives
        // assistive tools a name to read.
        item->setData(Qt::AccessibleTextRole, product.name);
        m_list->setItemWidget(item, row);
        // Compared by id, because the rows were just rebuilt and m_selected is a separate copy. If
        // the filter hides the selected product, no row is marked and the pane still shows it.
        if (m_selected && m_selected->id == product.id)
            m_list->setCurrentItem(item);
    }
    // Total and filtered counts both go in: 120 products with no match pass 120 and 0, an empty
    // catalog passes 0 and 0.
    m_frame->show(listPageViewFor(false, false, int(catalog.products.size()), int(m_shown.size())));
    renderPane();
}

// Replaces the pane's content with either the hint or the selected product's details. The pane's
// own close button leads here through selectProduct, so the old content is cleared while that
// button's click is still being delivered; deleting it on the spot would destroy the sender of a
// running signal.
void CatalogScreen::renderPane() {
    clearLayoutLater(m_paneLayout);
    if (!m_selected) {
        auto* hint = new QLabel(QStringLiteral("Select a product to view ERP properties."), m_pane);
        hint->setObjectName(QStringLiteral("catalogPaneHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        m_paneLayout->addWidget(hint);
        return;
    }
    const Product& product = *m_selected;
    const QList<Category>& categories = m_container.read(catalogProvider).categories;
    // Has no parent until the scroll area takes it over in setWidget at the end.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* title = plainLabel(QStringLiteral("Product Specification"));
    title->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
    head->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("catalogPaneClose"));
    close->setIcon(themedIcon(QStringLiteral("close"), {20, 20}, m_pane));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { selectProduct(std::nullopt); });
    head->addWidget(close);
    column->addLayout(head);
    auto* name = plainLabel(product.name);
    name->setObjectName(QStringLiteral("catalogPaneName"));
    name->setWordWrap(true);
    name->setFont(WidgetTheme::font(TextRole::TitleMedium, 600, 18));
    column->addWidget(name);
    auto* sku = plainLabel(product.sku);
    sku->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
    column->addWidget(sku);
    addDetailRow(column, QStringLiteral("Category"), productCategoryName(product, categories));
    addDetailRow(column, QStringLiteral("UPC Barcode"), product.barcode);
    addDetailRow(column, QStringLiteral("Sell Price"), productMoneyText(product.price));
    addDetailRow(column, QStringLiteral("Supply Cost"), productMoneyText(product.cost));
    // One decimal: price 20 and cost 15 show "25.0%", and a price of 0 shows "0.0%".
    addDetailRow(column, QStringLiteral("Gross Margin"),
                 QString::number(grossMarginPercent(product.price, product.cost), 'f', 1) +
                     QStringLiteral("%"));
    addSection(column, QStringLiteral("ERP Settings"));
    // Thresholds are doubles shown without decimals, so 10 reads "10 units" and 3.7 is rounded to
    // "4 units".
    addDetailRow(column, QStringLiteral("Low Stock Alarm Level"),
                 QString::number(product.lowThreshold, 'f', 0) + QStringLiteral(" units"));
    addDetailRow(column, QStringLiteral("Critical Alarm Level"),
                 QString::number(product.criticalThreshold, 'f', 0) + QStringLiteral(" units"));
    addSection(column, QStringLiteral("Product Attributes"));
    if (product.attributes.isEmpty())
        column->addWidget(plainLabel(QStringLiteral("No extra attributes defined for this item.")));
    // Each attribute key becomes a label, and so part of an object name: "Status" is found as
    // "detail_Status".
    for (const auto& [key, value] : product.attributes)
        addDetailRow(column, key, value);
    if (!product.description.isEmpty()) {
        auto* label = plainLabel(QStringLiteral("Description"));
        label->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
        column->addWidget(label);
        auto* text = plainLabel(product.description);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    // Takes up the spare height so that a short specification stays at the top.
    column->addStretch(1);
    auto* scroll = new QScrollArea(m_pane);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which the word-wrapped labels need in order to
    // wrap.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    m_paneLayout->addWidget(scroll);
}

// Serves the search field's callback as well as callers that set a text themselves. The field is
// changed only when it differs, so typing does not reset its own text. If setText calls back into
// this method, the inner call stores the query and renders, and the outer one then stops at the
// equality check.
void CatalogScreen::setQuery(const QString& query) {
    if (m_search->text() != query)
        m_search->setText(query);
    if (m_query.search == query)
        return;
    m_query.search = query;
    render();
}

// Takes a category id, or "all" for no restriction. The search text and the selection are kept, so
// both filters apply together.
void CatalogScreen::setCategoryFilter(const QString& categoryId) {
    m_query.categoryId = categoryId;
    render();
}

// An empty optional clears the selection and brings back the pane's hint. The full render also
// moves the list's highlight to match.
void CatalogScreen::selectProduct(const std::optional<Product>& product) {
    m_selected = product;
    render();
}

// Builds a fresh dialog for each call, so nothing typed earlier carries over.
void CatalogScreen::showAddProductDialog() {
    auto* dialog = new CardDialog(this, 450);
    dialog->setObjectName(QStringLiteral("quickAddDialog"));
    dialog->setTitle(QStringLiteral("Add ERP Product Catalog Item"));
    auto* name =
        new FormTextField(QStringLiteral("Product Name*"), QStringLiteral("quickName"), {});
    auto* sku = new FormTextField(QStringLiteral("SKU Code*"), QStringLiteral("quickSku"), {});
    auto* barcode =
        new FormTextField(QStringLiteral("Barcode (UPC/EAN)"), QStringLiteral("quickBarcode"), {});
    auto* category = new AppComboBox;
    category->setObjectName(QStringLiteral("quickCategory"));
    category->setAccessibleName(QStringLiteral("Product Category"));
    for (const auto& [label, id] : quickAddCategories)
        category->addItem(label, id);
    auto* description = new FormTextField(QStringLiteral("Product Description"),
                                          QStringLiteral("quickDescription"), {}, 2);
    auto* price =
        new FormTextField(QStringLiteral("Selling Price ($)*"), QStringLiteral("quickPrice"), {});
    auto* cost =
        new FormTextField(QStringLiteral("Supply Cost ($)*"), QStringLiteral("quickCost"), {});
    auto* low = new FormTextField(QStringLiteral("Low Stock Threshold"), QStringLiteral("quickLow"),
                                  QStringLiteral("10"));
    auto* critical = new FormTextField(QStringLiteral("Critical Threshold"),
                                       QStringLiteral("quickCritical"), QStringLiteral("3"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(sku, 1, 0);
    grid->addWidget(barcode, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Product Category")), 2, 0, 1, 2);
    grid->addWidget(category, 3, 0, 1, 2);
    grid->addWidget(description, 4, 0, 1, 2);
    grid->addWidget(price, 5, 0);
    grid->addWidget(cost, 5, 1);
    grid->addWidget(low, 6, 0);
    grid->addWidget(critical, 6, 1);
    dialog->contentLayout()->addLayout(grid);

    dialog->addDismissAction(QStringLiteral("quickCancelButton"));
    auto* save = new AppButton(QStringLiteral("Add Product"), {}, AppButtonVariant::Primary,
                               AppButtonSize::Small);
    // Captures the widget pointers by value, since references to these locals would dangle once
    // the method returns.
    save->setOnPressed([=, this] {
        bool ok = requireTyped(name);
        // The check stands before "&& ok" so that it runs even after an earlier failure. Swapped
        // round, short-circuiting would skip it and the user would see one bad field per press;
        // this way all four are marked at once.
        ok = requireTyped(sku) && ok;
        ok = requireNumber(price) && ok;
        ok = requireNumber(cost) && ok;
        if (!ok)
            return;
        // Price and cost were just checked, so their conversions succeed. The thresholds are not
        // checked and go along as text; quickAddProduct puts 10 and 3 in place of text it cannot
        // read.
        const QuickAddFields fields{.name = name->text(),
                                    .sku = sku->text(),
                                    .barcode = barcode->text(),
                                    .categoryId = category->currentData().toString(),
                                    .description = description->text(),
                                    .price = price->text().toDouble(),
                                    .cost = cost->text().toDouble(),
                                    .lowThreshold = low->text(),
                                    .criticalThreshold = critical->text()};
        // The dialog and button go as QPointers because the user may dismiss the dialog while the
        // write runs; the pointers then turn null once the widgets are deleted.
        addProduct(QPointer<CardDialog>(dialog), QPointer<AppButton>(save),
                   quickAddProduct(fields, QDateTime::currentMSecsSinceEpoch(),
                                   QDateTime::currentDateTime()));
    });
    save->setObjectName(QStringLiteral("quickAddButton"));
    dialog->addAction(save, true);
    dialog->open();
    name->editor()->setFocus();
}

// Expects a live dialog on entry, as it is used at once to mark the button busy. Later uses, in
// the callbacks, check it again.
void CatalogScreen::addProduct(QPointer<CardDialog> dialog, QPointer<AppButton> save,
                               Product product) {
    // Copied now because the product is moved into the notifier below, while the success message
    // still needs its name.
    const QString name = product.name;
    // Shared by both ways to fail: a result of false and a failure of the write itself. The button
    // is released first so that the user can correct the fields, still filled in, and try again.
    // Once the dialog is finished or gone, nothing is reported.
    const auto refused = [this, dialog, save](const QString& failure) {
        if (dialog)
            dialog->setActionBusy(save, false);
        if (dialog && !dialog->isFinished())
            showAppSnackBar(this, QStringLiteral("Product was not added: ") + failure,
                            SnackKind::Error);
    };
    // Waits for the service: a refused product is never reported as added, and the button
    // stays busy so a second press cannot add it twice.
    dialog->setActionBusy(save, true);
    runInBackground(
        this, catalogProvider.notifier(m_container).addProduct(std::move(product)),
        [this, dialog, name, refused](bool added) {
            if (!added) {
                refused(QStringLiteral("the SKU or barcode is already in use."));
                return;
            }
            // The dialog may have been dismissed during the write. The product has been added all
            // the same, but there is no dialog left to finish and no message is shown.
            if (!dialog || dialog->isFinished())
                return;
            dialog->finish(true);
            showAppSnackBar(this, QStringLiteral("%1 added to ERP catalog.").arg(name));
        },
        refused);
}

} // namespace kiv
