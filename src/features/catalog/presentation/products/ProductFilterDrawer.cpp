/*
 * Builds the filter form and keeps it in step with a draft copy of the filters. User input goes
 * one way: a control's signal makes a changed copy of the draft, setDraft() stores it, and
 * refresh() writes the draft back to the controls. The handlers listen to signals that Qt sends
 * for user actions and not for programmatic changes, so that write-back does not loop. Category
 * rows and warehouse entries come from setSources(), which can be called again at any time and
 * keeps the draft. The form is shown in a separate shell, whose closed signal ends the drawer's
 * life.
 */
#include "features/catalog/presentation/products/ProductFilterDrawer.h"
#include "core/widgets/RetireWidget.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FilterChoiceRow.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/FilterDrawerShell.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/products/ProductListQuery.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// Picks the dot colour for a stock choice. All has no colour of its own and leaves the switch to
// return the fallback, for which the constructor passes the theme's primary colour.
QColor stockColor(ProductStockFilter filter, const QColor& text) {
    switch (filter) {
    case ProductStockFilter::InStock:
        return QColor(0x10, 0xB9, 0x81);
    case ProductStockFilter::LowStock:
        return QColor(0xF5, 0x9E, 0x0B);
    case ProductStockFilter::OutOfStock:
        return QColor(0xEF, 0x44, 0x44);
    case ProductStockFilter::All:
        break;
    }
    return text;
}

// Works like stockColor() for the catalog status: All falls through to the given colour and the
// other values have fixed ones.
QColor statusColor(ProductCatalogStatusFilter filter, const QColor& primary) {
    switch (filter) {
    case ProductCatalogStatusFilter::Active:
        return QColor(0x10, 0xB9, 0x81);
    case ProductCatalogStatusFilter::Draft:
        return QColor(0xF5, 0x9E, 0x0B);
    case ProductCatalogStatusFilter::Archived:
        return QColor(0x47, 0x55, 0x69);
    case ProductCatalogStatusFilter::Deleted:
        return QColor(0xEF, 0x44, 0x44);
    case ProductCatalogStatusFilter::All:
        break;
    }
    return primary;
}

// A category's row: left-aligned, the name cut with an ellipsis so a long one never widens
// the drawer; the product count always shows.
class CategoryRowButton : public QPushButton {
public:
    // Starts with the full text, since the width is not known yet; the first resize cuts it to
    // fit. The tooltip keeps the whole name and count for rows that end up shortened.
    CategoryRowButton(const QString& name, const QString& suffix)
        : m_name(name)
        , m_suffix(suffix) {
        // Ignored makes the layout disregard the width the text asks for. Together with the zero
        // minimum width below, a long name cannot push the column wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setStyleSheet(QStringLiteral("text-align: left;"));
        setToolTip(name + suffix);
        setText(asButtonText(name + suffix));
    }
    QSize minimumSizeHint() const override { return {0, QPushButton::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        elide();
    }
    // A new font changes the text's width without resizing the button. refresh() changes the
    // weight when a row is selected, so the name has to be measured again here.
    void changeEvent(QEvent* event) override {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            elide();
    }

private:
    // Cuts the name alone and appends the suffix afterwards, so the count survives. For a width of
    // 260, an 18-pixel icon and a 30-pixel suffix, the name gets 260 - 18 - 36 - 30 = 176 pixels.
    void elide() {
        // The padding, the icon and its gap.
        const int room =
            width() - iconSize().width() - 36 - fontMetrics().horizontalAdvance(m_suffix);
        // The cut is made on the plain name and the ampersands are doubled last. The other way
        // round, the doubled marks would be measured as extra width and a pair could be split. A
        // very narrow button gives a negative room, which is raised to 0.
        const QString shown = asButtonText(
            fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(0, room)) + m_suffix);
        // Setting a button's text can trigger a new layout pass and with it another resize, so
        // unchanged text is left alone.
        if (shown != text())
            setText(shown);
    }

    // A button reads "&" as a shortcut mark: "Phones & Tablets" would lose its ampersand.
    static QString asButtonText(QString text) {
        // "Phones & Tablets" becomes "Phones && Tablets", which the button draws with one
        // ampersand.
        return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }

    QString m_name;
    QString m_suffix;
};

} // namespace

// A product adds one to every category it belongs to, so the counts of several rows can add up to
// more than the number of products. The whole list is walked for each call, and
// rebuildCategories() calls this once per category.
int ProductFilterDrawer::productCountOf(const QString& categoryId, const QList<Product>& products) {
    int count = 0;
    for (const Product& product : products) {
        if (productCategoriesOf(product).contains(categoryId))
            ++count;
    }
    return count;
}

// Copies the filters into the draft, so the caller's object is not changed by edits here. The
// category list and the warehouse box stay empty until setSources() is called.
ProductFilterDrawer::ProductFilterDrawer(const ProductCatalogFilters& filters,
                                         std::function<void(ProductCatalogFilters)> onApply,
                                         std::function<void()> onClear, QWidget* parent)
    : QWidget(parent)
    , m_draft(filters)
    , m_onApply(std::move(onApply))
    , m_onClear(std::move(onClear)) {
    setObjectName(QStringLiteral("productFilterDrawer"));
    const WidgetTheme theme = WidgetTheme::of(this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    auto* categoriesHeader = new QHBoxLayout;
    categoriesHeader->addWidget(filterSectionCaption(QStringLiteral("CATEGORIES"), body));
    categoriesHeader->addStretch();
    m_clearCategories = new QPushButton(QStringLiteral("Clear"), body);
    m_clearCategories->setObjectName(QStringLiteral("clearCategoriesButton"));
    m_clearCategories->setProperty("variant", QStringLiteral("text"));
    connect(m_clearCategories, &QPushButton::clicked, this,
            [this] { setDraft(m_draft.copyWith({.categoryIds = QSet<QString>{}})); });
    categoriesHeader->addWidget(m_clearCategories);
    column->addLayout(categoriesHeader);
    column->addSpacing(8);

    m_allProducts = new QPushButton(AppIcon::named(QStringLiteral("category")),
                                    QStringLiteral("All Products"), body);
    m_allProducts->setObjectName(QStringLiteral("allProductsRow"));
    m_allProducts->setProperty("variant", QStringLiteral("text"));
    m_allProducts->setCheckable(true);
    makeFilterChoiceRow(m_allProducts);
    // A click on a checkable button toggles it, so clicking this row while it is already on would
    // switch it off. setDraft() ends in refresh(), which checks it again because the category set
    // is empty.
    connect(m_allProducts, &QPushButton::clicked, this,
            [this] { setDraft(m_draft.copyWith({.categoryIds = QSet<QString>{}})); });
    column->addWidget(m_allProducts, 0, Qt::AlignLeft);

    m_categoryRows = new QVBoxLayout;
    m_categoryRows->setSpacing(2);
    column->addLayout(m_categoryRows);

    column->addSpacing(20);
    column->addWidget(filterDivider(body));
    column->addSpacing(20);
    column->addWidget(filterSectionCaption(QStringLiteral("WAREHOUSE"), body));
    column->addSpacing(10);
    m_warehouse = new AppComboBox(body);
    m_warehouse->setObjectName(QStringLiteral("warehouseFilter"));
    m_warehouse->setAccessibleName(QStringLiteral("Warehouse"));
    // activated is sent when the user picks an entry, not when refresh() sets the index. Index 0
    // is "All Warehouses" and carries an empty id; it removes the warehouse through the
    // clearWarehouse flag instead of storing an empty id.
    connect(m_warehouse, &QComboBox::activated, this, [this](int index) {
        const QString id = m_warehouse->itemData(index).toString();
        if (index <= 0 || id.isEmpty())
            setDraft(m_draft.copyWith({.clearWarehouse = true}));
        else
            setDraft(m_draft.copyWith({.warehouseId = id}));
    });
    column->addWidget(m_warehouse);

    column->addSpacing(20);
    column->addWidget(filterDivider(body));
    column->addSpacing(20);
    column->addWidget(filterSectionCaption(QStringLiteral("STOCK STATUS"), body));
    column->addSpacing(8);
    m_stockGroup = new QButtonGroup(this);
    // The enum value serves as the button's id in the group. The click handler casts the id back
    // to the enum, and refresh() finds the button to check by the same number.
    for (ProductStockFilter filter : allProductStockFilters) {
        auto* choice = new FilterRadioRow(productStockFilterLabel(filter),
                                          stockColor(filter, theme.primary), body);
        choice->setObjectName(QStringLiteral("stockFilter_") + productStockFilterLabel(filter));
        m_stockGroup->addButton(choice, int(filter));
        column->addWidget(choice);
    }
    connect(m_stockGroup, &QButtonGroup::idClicked, this, [this](int id) {
        setDraft(m_draft.copyWith({.stockStatus = ProductStockFilter(id)}));
    });

    column->addSpacing(20);
    column->addWidget(filterDivider(body));
    column->addSpacing(20);
    column->addWidget(filterSectionCaption(QStringLiteral("PRODUCT STATUS"), body));
    column->addSpacing(8);
    m_statusGroup = new QButtonGroup(this);
    for (ProductCatalogStatusFilter filter : allProductCatalogStatusFilters) {
        auto* choice = new FilterRadioRow(productCatalogStatusFilterLabel(filter),
                                          statusColor(filter, theme.primary), body);
        choice->setObjectName(QStringLiteral("statusFilter_") +
                              productCatalogStatusFilterLabel(filter));
        m_statusGroup->addButton(choice, int(filter));
        column->addWidget(choice);
    }
    connect(m_statusGroup, &QButtonGroup::idClicked, this, [this](int id) {
        setDraft(m_draft.copyWith({.catalogStatus = ProductCatalogStatusFilter(id)}));
    });

    column->addSpacing(20);
    column->addWidget(filterDivider(body));
    column->addSpacing(20);
    column->addWidget(filterSectionCaption(QStringLiteral("MANUFACTURER"), body));
    column->addSpacing(10);
    m_manufacturer = new QLineEdit(body);
    m_manufacturer->setObjectName(QStringLiteral("manufacturerFilter"));
    m_manufacturer->setPlaceholderText(QStringLiteral("Filter..."));
    m_manufacturer->addAction(AppIcon::named(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_manufacturer->setText(m_draft.manufacturer);
    // textEdited reports the user's typing but not setText() or clear(), so changes made by
    // refresh() and resetDraft() do not come back through here.
    connect(m_manufacturer, &QLineEdit::textEdited, this,
            [this](const QString& text) { setDraft(m_draft.copyWith({.manufacturer = text})); });
    column->addWidget(m_manufacturer);
    column->addStretch();

    auto* footer = new FilterDrawerActionFooter;
    m_shell = new FilterDrawerShell(body, footer, QStringLiteral("Filters"), 300, this);
    connect(m_shell, &FilterDrawerShell::clearClicked, this, &ProductFilterDrawer::resetDraft);
    // The page gets a copy taken before the callback runs, and the drawer is asked to close after
    // it. Closing leads to deletion, so the callback has to come first.
    connect(footer, &FilterDrawerActionFooter::applyClicked, this, [this] {
        const ProductCatalogFilters applied = m_draft;
        invokeWidgetCallback(m_onApply, applied);
        close();
    });
    // Leaves the draft alone, since the drawer closes right after. The shell's own clear button is
    // the one wired to resetDraft(), and it keeps the drawer open.
    connect(footer, &FilterDrawerActionFooter::clearAllClicked, this, [this] {
        invokeWidgetCallback(m_onClear);
        close();
    });
    // Enter in the manufacturer field applies, as the form's primary action.
    connect(m_manufacturer, &QLineEdit::returnPressed, footer,
            &FilterDrawerActionFooter::applyClicked);
    // Listeners hear closed() while the drawer still exists. Deletion waits for the event loop,
    // because this code runs inside a signal sent by the shell.
    connect(m_shell, &FilterDrawerShell::closed, this, [this] {
        Q_EMIT closed();
        deleteLater();
    });
    refresh();
}

// The shell may no longer be a child, so Qt's parent cleanup cannot be relied on to remove it. The
// QPointer is null if the shell went first, and deleteLater() allows for a shell that is still
// handling an event.
ProductFilterDrawer::~ProductFilterDrawer() {
    if (m_shell)
        m_shell->deleteLater();
}

// The refresh has to come last: new category rows have no icon or check state yet, and refilling
// the warehouse box loses its selection. Both are restored from the draft.
void ProductFilterDrawer::setSources(const QList<Category>& categories,
                                     const QList<Product>& products,
                                     const QList<WarehouseChoice>& warehouses) {
    m_categories = categories;
    m_products = products;
    m_warehouses = warehouses;
    rebuildCategories();
    rebuildWarehouses();
    refresh();
}

void ProductFilterDrawer::open(QWidget* host) {
    if (m_shell)
        m_shell->open(host);
}

void ProductFilterDrawer::close() {
    if (m_shell)
        m_shell->closeDrawer();
}

// Changes to the draft after construction go through here, so the controls cannot drift from it.
// Nothing reaches the page at this point.
void ProductFilterDrawer::setDraft(const ProductCatalogFilters& draft) {
    m_draft = draft;
    refresh();
}

void ProductFilterDrawer::resetDraft() {
    m_manufacturer->clear();
    setDraft(ProductCatalogFilters{});
}

// QSet::remove() tells whether the id was there, so one call both tests and removes. With {a, b},
// toggling b leaves {a} and toggling c gives {a, b, c}.
void ProductFilterDrawer::toggleCategory(const QString& id) {
    QSet<QString> ids = m_draft.categoryIds;
    if (!ids.remove(id))
        ids.insert(id);
    setDraft(m_draft.copyWith({.categoryIds = ids}));
}

// The button list is emptied along with the retired rows, so refresh() never touches a row that is
// on its way out.
void ProductFilterDrawer::rebuildCategories() {
    for (QWidget* button : std::as_const(m_categoryButtons))
        retireWidget(button);
    m_categoryButtons.clear();
    for (const Category& category : std::as_const(m_categories)) {
        const int count = productCountOf(category.id, m_products);
        auto* row = new CategoryRowButton(category.name, QStringLiteral("  (%1)").arg(count));
        row->setObjectName(QStringLiteral("categoryRow"));
        // refresh() reads this property to match the row with the ids in the draft.
        row->setProperty("categoryId", category.id);
        row->setProperty("variant", QStringLiteral("text"));
        row->setCheckable(true);
        makeFilterChoiceRow(row);
        row->setAccessibleName(category.name);
        // The id is captured by value, so the handler does not depend on m_categories, which the
        // next setSources() replaces.
        connect(row, &QPushButton::clicked, this, [this, id = category.id] { toggleCategory(id); });
        m_categoryRows->addWidget(row);
        m_categoryButtons.append(row);
    }
}

// "All Warehouses" must stay at index 0, as the selection handler and refresh() both rely on it.
// In a choice, first is the id stored as item data and second is the text shown.
void ProductFilterDrawer::rebuildWarehouses() {
    m_warehouse->clear();
    m_warehouse->addItem(QStringLiteral("All Warehouses"), QString());
    for (const WarehouseChoice& choice : std::as_const(m_warehouses))
        m_warehouse->addItem(choice.second, choice.first);
}

// Writes the draft to every control that shows part of it. The flag makes a nested call return at
// once, should one of the changes below lead back here.
void ProductFilterDrawer::refresh() {
    if (m_refreshing)
        return;
    m_refreshing = true;
    const WidgetTheme theme = WidgetTheme::of(this);
    const bool noCategory = m_draft.categoryIds.isEmpty();
    m_clearCategories->setVisible(!noCategory);
    m_allProducts->setChecked(noCategory);
    QFont allFont = m_allProducts->font();
    allFont.setWeight(noCategory ? QFont::Bold : QFont::Medium);
    m_allProducts->setFont(allFont);
    for (QPushButton* row : std::as_const(m_categoryButtons)) {
        const bool on = m_draft.categoryIds.contains(row->property("categoryId").toString());
        row->setChecked(on);
        row->setIcon(AppIcon::twoTone(
            AppIcon::named(on ? QStringLiteral("check-circle") : QStringLiteral("crop-square")),
            {18, 18}, on ? theme.primary : theme.mutedText, theme.mutedText, devicePixelRatioF()));
        QFont font = row->font();
        font.setWeight(on ? QFont::DemiBold : QFont::Normal);
        row->setFont(font);
    }
    // An id the list no longer offers (another company's warehouse) shows as none chosen.
    int warehouseIndex = 0;
    if (m_draft.warehouseId) {
        // findData() gives -1 for an unknown id, and 0 is the "All Warehouses" entry, so a real
        // match is above 0. With two warehouses, the second one's id gives index 2, and an unknown
        // id gives -1, which leaves the box without a selection.
        const int found = m_warehouse->findData(*m_draft.warehouseId);
        warehouseIndex = found > 0 ? found : -1;
    }
    m_warehouse->setCurrentIndex(warehouseIndex);
    // Checking one button unchecks the others, since the group is exclusive by default. button()
    // returns null when no button has that id, and the group then keeps its state.
    if (auto* button = m_stockGroup->button(int(m_draft.stockStatus)))
        button->setChecked(true);
    if (auto* button = m_statusGroup->button(int(m_draft.catalogStatus)))
        button->setChecked(true);
    // setText() moves the cursor to the end. While the user types, the draft already equals the
    // field's text, so skipping the call keeps the cursor in place for edits in the middle of a
    // word.
    if (m_manufacturer->text() != m_draft.manufacturer)
        m_manufacturer->setText(m_draft.manufacturer);
    m_refreshing = false;
}

} // namespace kiv
