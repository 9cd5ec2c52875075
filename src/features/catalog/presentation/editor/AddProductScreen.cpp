/*
 * Builds the page for adding or editing a product and keeps it in step with one form object,
 * m_form. Edits in the widgets go straight into the form through their signals, while the show and
 * rebuild methods carry form values back to the widgets. A change in one of the watched providers
 * runs refresh, which reconciles the form with the loaded lists and then redraws. Because refresh
 * touches the widgets, they must be built before it first runs. Saving is a coroutine that checks
 * the form, uploads pending images, writes the product to the catalog and leaves for the product
 * list; m_saving blocks a second run meanwhile.
 */
#include "features/catalog/presentation/editor/AddProductScreen.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/RowMenuButton.h"
#include "features/catalog/presentation/editor/ProductEditorParts.h"

#include "core/api/ApiException.h"
#include "core/api/TransportFailure.h"
#include "core/theme/SnackBar.h"
#include "core/utils/Ids.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FlowLayout.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/SegmentedChoice.h"
#include "core/widgets/ToggleSwitch.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/BrandNotifier.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/data/UnitNotifier.h"
#include "features/catalog/presentation/editor/ProductCategoryDialog.h"
#include "features/catalog/presentation/editor/ProductMediaCard.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/warehouse/data/CoreWarehouseNotifier.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace kiv {

namespace {

// Both ways out of the page, Cancel and a successful save, lead here.
const QString productsLocation = QStringLiteral("/catalog/products");

// The parent may be null: rebuildVariationRows passes none, and the layout the line is added to
// then gives it one.
QFrame* editorDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(WidgetTheme::font(TextRole::LabelMedium, 700));
    return label;
}

// A row of fields side by side, each with its stretch.
QHBoxLayout* fieldRow(std::initializer_list<std::pair<QWidget*, int>> fields) {
    // The row has no parent until the caller adds it to a card's layout, which then owns it.
    // Stretches share out the width: {name, 2} and {status, 1} give the name about two thirds. Top
    // alignment keeps the upper edges level when the fields differ in height.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const auto& [widget, stretch] : fields)
        row->addWidget(widget, stretch, Qt::AlignTop);
    return row;
}

QToolButton* editorIconButton(const QString& objectName, const QString& icon,
                              const QString& tooltip, QWidget* parent) {
    QToolButton* button = iconToolButton(icon, tooltip, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The field with a square button beside its input, level with it below the caption.
QHBoxLayout* fieldWithButton(FormTextField* field, QToolButton* button) {
    button->setFixedSize(40, 40);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(field, 1);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    // Pushes the button down past the caption, so it stands beside the input. With a caption 16
    // pixels high the button starts at 20. The first QLabel found inside the field is taken as the
    // caption, so a field passed here must contain one.
    buttonColumn->addSpacing(field->findChild<QLabel*>()->sizeHint().height() + 4);
    buttonColumn->addWidget(button);
    buttonColumn->addStretch(1);
    row->addLayout(buttonColumn);
    return row;
}

// Chains the Tab order through every focusable control below root in tree order, which is
// the order of the cards and their fields, also for rows added later.
void chainTabOrder(QWidget* root) {
    // Holds the last focusable widget across all levels of the recursion, so the links join up
    // over card borders: for controls a, b and c the calls are (a, b) and then (b, c).
    QWidget* previous = nullptr;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    const std::function<void(QWidget*)> walk = [&](QWidget* widget) {
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Children that are windows, such as open dialogs, are left out with all their
            // content, since a Tab order cannot join widgets of different windows.
            if (!w || w->isWindow())
                continue;
            // A widget with a focus proxy only hands its focus on, so it is not linked itself. The
            // walk still goes into its children and links the focusable ones it meets there.
            if (w->focusPolicy() & Qt::TabFocus && !w->focusProxy()) {
                if (previous)
                    QWidget::setTabOrder(previous, w);
                previous = w;
            }
            walk(w);
        }
    };
    walk(root);
}

// Moves a field's cursor only when its text really changes, so typing is never disturbed.
void setFieldText(FormTextField* field, const QString& text) {
    // Skipping an equal text also means that no textChanged signal is sent, so the slot behind the
    // field neither writes to the form nor clears an error.
    if (field->text() != text)
        field->setText(text);
}

// showCategories fills the places: %1 the background, %2 the border, %3 the text. The first two
// are written as #AARRGGBB so that their transparency is kept. The selectors name the chip's
// object name, so renaming the chip there without changing this text would lose the style.
const QString chipStyle = QStringLiteral(
    "QFrame#categoryChip { border-radius: 16px; background: %1; border: 1px solid %2; }"
    "QFrame#categoryChip QLabel { color: %3; }");

} // namespace

// The order matters. m_productId is set before buildPage, whose titles and button texts depend on
// the mode. showVariationHeader runs by itself because the last refresh may return early while the
// lists load, and the switch, hint and Variant button need a defined state even then. That last
// refresh shows whatever the providers already hold, without waiting for a change.
AddProductScreen::AddProductScreen(state::ProviderContainer& container,
                                   std::optional<QString> productId, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_productId(std::move(productId))
    , m_store(container) {
    setObjectName(QStringLiteral("AddProductScreen"));
    buildPage();
    showVariationHeader();
    container.listen(catalogProvider, this, [this] { refresh(); });
    container.listen(brandProvider, this, [this] { refresh(); });
    container.listen(unitProvider, this, [this] { refresh(); });
    container.listen(coreWarehouseProvider, this, [this] { refresh(); });
    container.listen(procurementProvider, this, [this] { refresh(); });
    refresh();
}

// Empty in two cases: the page adds a product, or the catalog holds no product with the id.
// submitProduct takes an empty result as "add", so a save from an edit page whose product is not
// in the catalog adds a new one.
std::optional<Product> AddProductScreen::editingProduct() const {
    if (!m_productId)
        return std::nullopt;
    for (const Product& product : m_container.read(catalogProvider).products)
        if (product.id == *m_productId)
            return product;
    return std::nullopt;
}

QList<WarehouseLocation> AddProductScreen::coreWarehouses() const {
    return m_container.read(coreWarehouseProvider).warehouses;
}

// ---------------------------------------------------------------- building

void AddProductScreen::buildPage() {
    // Runs once, from the constructor. Several cards are created with the screen as parent and
    // move under their column when the layout takes them. Widgets with changing content, such as
    // chips, variant rows and warehouse tiles, get only an empty container here and are filled by
    // the show and rebuild methods.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable page the content is fitted to the width of the view, so only vertical
    // scrolling is offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* viewport = new QWidget;
    auto* centring = new QHBoxLayout(viewport);
    centring->setContentsMargins(24, 24, 24, 24);
    auto* content = new QWidget(viewport);
    content->setObjectName(QStringLiteral("editorContent"));
    content->setMaximumWidth(maxContentWidth);
    centring->addWidget(content, 1);
    scroll->setWidget(viewport);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* title = new QLabel(
        isEditing() ? QStringLiteral("Edit Product") : QStringLiteral("Add New Product"), content);
    title->setObjectName(QStringLiteral("editorTitle"));
    setTextRole(title, TextRole::HeadlineSmall);
    auto* subtitle = new QLabel(
        isEditing()
            ? QStringLiteral(
                  "Update commercial, production, media, tax, variant, and warehouse controls.")
            : QStringLiteral(
                  "Set up commercial, production, media, tax, variant, and warehouse controls."),
        content);
    subtitle->setObjectName(QStringLiteral("editorSubtitle"));
    subtitle->setWordWrap(true);
    setTextRole(subtitle, TextRole::BodyMedium);
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(title);
    header->addWidget(subtitle);
    column->addLayout(header);

    // Plain text, because refresh puts the product id or the load error into it, and characters
    // such as < in them must appear as they are.
    m_notFound = new QLabel(content);
    m_notFound->setObjectName(QStringLiteral("productNotFound"));
    m_notFound->setWordWrap(true);
    m_notFound->setTextFormat(Qt::PlainText);
    m_notFound->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(245, 158, 11, 0.14); border: 1px solid #F59E0B;"
                       " border-radius: 8px; padding: 10px 12px; }"));
    m_notFound->hide();
    column->addWidget(m_notFound);

    m_columns = new ResponsiveBoxRow(twoColumnWidth, content);
    m_columns->setObjectName(QStringLiteral("editorColumns"));
    m_columns->boxLayout()->setSpacing(18);
    auto* main = new QWidget(m_columns);
    main->setObjectName(QStringLiteral("editorMainColumn"));
    auto* mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(18);
    mainColumn->addWidget(buildIdentityCard());
    mainColumn->addWidget(buildCodesCard());
    mainColumn->addWidget(buildCategoriesCard());
    mainColumn->addWidget(buildPricingCard());
    mainColumn->addWidget(buildWarehouseCard());
    mainColumn->addStretch(1);

    m_sidePanel = new QWidget(m_columns);
    m_sidePanel->setObjectName(QStringLiteral("editorSidePanel"));
    auto* side = new QVBoxLayout(m_sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(18);
    auto* mediaCard = new EditorSectionCard(
        QStringLiteral("mediaCard"), QStringLiteral("Media"),
        QStringLiteral("Multiple product images for catalog, POS, and receiving checks."),
        QStringLiteral("photo-library"), m_sidePanel);
    m_media = new ProductMediaCard(mediaCard);
    mediaCard->contentLayout()->addWidget(m_media);
    // Takes over the card's whole image list at each change, so m_form.images does not have to
    // follow single additions or removals. The review follows at once because it shows the image
    // count.
    connect(m_media, &ProductMediaCard::imagesChanged, this, [this] {
        m_form.images = m_media->images();
        showReview();
    });
    side->addWidget(mediaCard);
    side->addWidget(buildInventoryRulesCard());
    side->addWidget(buildReviewCard());
    side->addStretch(1);

    // Side by side, the main column takes the spare width through its stretch, while the panel
    // with stretch 0 keeps the fixed width that arrange gives it.
    m_columns->boxLayout()->addWidget(main, 7);
    m_columns->boxLayout()->addWidget(m_sidePanel, 0);
    // setFixedWidth sets both the minimum and the maximum width, so the stacked form has to
    // release both; otherwise the panel would stay narrow below the main column. Top alignment
    // keeps a panel shorter than the main column at its own height, and the empty alignment lets
    // it fill its cell again.
    const auto arrange = [this](bool sideBySide) {
        if (sideBySide)
            m_sidePanel->setFixedWidth(sidePanelWidth);
        else {
            m_sidePanel->setMinimumWidth(0);
            m_sidePanel->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        m_columns->boxLayout()->setAlignment(m_sidePanel,
                                             sideBySide ? Qt::AlignTop : Qt::Alignment());
    };
    connect(m_columns, &ResponsiveBoxRow::arrangementChanged, this, arrange);
    // Gives the panel a defined stacked state before the first arrangementChanged arrives. It has
    // to follow addWidget, because setAlignment only works on a widget that is already in the
    // layout.
    arrange(false);
    column->addWidget(m_columns);
    column->addWidget(buildActionBar());
    column->addStretch(1);
}

// Ties a text widget to one form member in both directions. The member gives the first text, the
// stored pair lets showTexts write the form back later, and the slot below stores each change. For
// &ProductEditorForm::sku, typing "AB" sets m_form.sku to "AB". A field with no single line edit
// is handled as a QPlainTextEdit.
FormTextField* AddProductScreen::textField(const QString& label, const QString& objectName,
                                           QString ProductEditorForm::*field, int lines) {
    auto* widget = new FormTextField(label, objectName, m_form.*field, lines);
    m_textBindings.append({widget, field});
    // textChanged also fires when code calls setText. The SKU and code buttons rely on this: they
    // set only the widget's text, and this slot brings it into the form. It also clears the
    // field's error at each change, so errors have to be set after the texts.
    const auto store = [this, widget, field] {
        m_form.*field = widget->text();
        if (!widget->error().isEmpty())
            widget->setError(QString());
        showReview();
    };
    if (widget->lineEdit())
        connect(widget->lineEdit(), &QLineEdit::textChanged, this, store);
    else
        connect(qobject_cast<QPlainTextEdit*>(widget->editor()), &QPlainTextEdit::textChanged, this,
                store);
    return widget;
}

FormTextField* AddProductScreen::moneyField(const QString& label, const QString& objectName,
                                            QString ProductEditorForm::*field) {
    FormTextField* widget = textField(label, objectName, field);
    QLineEdit* line = widget->lineEdit();
    addFieldPrefix(line, QStringLiteral("$ "));
    line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited is sent for typing but not for setText, so the correction below does not call
    // this slot again. The setText does send textChanged, and the slot from textField reads the
    // widget's current text, so the form ends up with the filtered value.
    connect(line, &QLineEdit::textEdited, this, [line](const QString& text) {
        const QString kept = ProductEditorForm::moneyInputFilter(text);
        if (kept != text) {
            // setText moves the cursor to the end, so its place is kept and limited to the new
            // length. With the cursor at 5 in a text that the filter cuts to 4 characters, it goes
            // to 4.
            const int cursor = std::min<int>(line->cursorPosition(), kept.size());
            line->setText(kept);
            line->setCursorPosition(cursor);
        }
    });
    return widget;
}

// Registers the switch for showChoices, which sets its state from the form, and stores the user's
// changes. While showChoices runs, m_refreshing is true and the slot ignores the signals its own
// setChecked causes.
void AddProductScreen::bindSwitch(EditorSwitchRow* row, bool ProductEditorForm::*field) {
    m_switchBindings.append({row, field});
    connect(row->toggle(), &ToggleSwitch::toggled, this, [this, field](bool on) {
        if (m_refreshing)
            return;
        m_form.*field = on;
    });
}

QWidget* AddProductScreen::buildIdentityCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("identityCard"), QStringLiteral("Product Identity"),
        QStringLiteral("Core catalog details used by purchasing, sales, and warehouse teams."),
        QStringLiteral("inventory-2"), this);
    auto* content = card->contentLayout();
    m_name = textField(QStringLiteral("Product name*"), QStringLiteral("productName"),
                       &ProductEditorForm::name);
    m_status =
        new LabelledComboBox(QStringLiteral("productStatus"), QStringLiteral("Status"), card);
    // activated is sent only when the user picks an item, not when code changes the items or the
    // index. Refilling the lists in refresh therefore never writes to the form, and the combo
    // boxes need no m_refreshing guard. The stored value is the item's data, not its label.
    connect(m_status->combo(), &QComboBox::activated, this, [this](int index) {
        m_form.status = m_status->combo()->itemData(index).toString();
        showChoices();
    });
    content->addLayout(fieldRow({{m_name, 2}, {m_status, 1}}));
    m_shortDescription =
        textField(QStringLiteral("Short sales description"),
                  QStringLiteral("productShortDescription"), &ProductEditorForm::shortDescription);
    content->addWidget(m_shortDescription);
    // The brand is kept by name, and refresh uses the name as both label and data. The unit below
    // is kept by id, with a composed label.
    m_brand = new LabelledComboBox(QStringLiteral("productBrand"), QStringLiteral("Brand"), card);
    connect(m_brand->combo(), &QComboBox::activated, this,
            [this](int index) { m_form.brandName = m_brand->combo()->itemData(index).toString(); });
    m_model = textField(QStringLiteral("Model / series"), QStringLiteral("productModel"),
                        &ProductEditorForm::model);
    m_partNumber =
        textField(QStringLiteral("Manufacturer part number"), QStringLiteral("productPartNumber"),
                  &ProductEditorForm::manufacturerPartNumber);
    content->addLayout(fieldRow({{m_brand, 1}, {m_model, 1}, {m_partNumber, 1}}));
    m_unit = new LabelledComboBox(QStringLiteral("productUnit"), QStringLiteral("Base unit"), card);
    connect(m_unit->combo(), &QComboBox::activated, this,
            [this](int index) { m_form.unitId = m_unit->combo()->itemData(index).toString(); });
    content->addWidget(m_unit);
    // With three lines the input is a multi-line editor, which textField connects through its
    // second branch.
    m_notes = textField(QStringLiteral("Internal product notes"), QStringLiteral("productNotes"),
                        &ProductEditorForm::notes, 3);
    content->addWidget(m_notes);
    return card;
}

QWidget* AddProductScreen::buildCodesCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("codesCard"), QStringLiteral("SKU and Codes"),
        QStringLiteral("Use generated IDs for consistency or enter supplier codes manually."),
        QStringLiteral("qr-code"), this);
    auto* row = new ResponsiveBoxRow(651, card);
    row->setObjectName(QStringLiteral("codesColumns"));
    row->boxLayout()->setSpacing(18);

    auto* skuColumn = new QWidget(row);
    auto* skuLayout = new QVBoxLayout(skuColumn);
    skuLayout->setContentsMargins(0, 0, 0, 0);
    skuLayout->addWidget(heading(QStringLiteral("SKU CONFIGURATION"), skuColumn));
    m_skuMode = new SegmentedChoice({{QStringLiteral("auto"), QStringLiteral("Auto SKU")},
                                     {QStringLiteral("manual"), QStringLiteral("Manual SKU")}},
                                    skuColumn);
    m_skuMode->setObjectName(QStringLiteral("skuMode"));
    connect(m_skuMode, &SegmentedChoice::chosen, this, &AddProductScreen::setSkuMode);
    skuLayout->addWidget(m_skuMode);
    m_sku =
        textField(QStringLiteral("SKU*"), QStringLiteral("productSku"), &ProductEditorForm::sku);
    m_regenerateSku = editorIconButton(QStringLiteral("regenerateSku"), QStringLiteral("refresh"),
                                       QStringLiteral("Regenerate SKU"), skuColumn);
    // Only the widget is set here; the textChanged slot from textField carries the new SKU into
    // the form. The time in milliseconds is what this call gives generateSku to work with.
    connect(m_regenerateSku, &QToolButton::clicked, this,
            [this] { m_sku->setText(m_form.generateSku(epochMillis())); });
    skuLayout->addLayout(fieldWithButton(m_sku, m_regenerateSku));
    skuLayout->addStretch(1);

    auto* codeColumn = new QWidget(row);
    auto* codeLayout = new QVBoxLayout(codeColumn);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(heading(QStringLiteral("PRODUCT IDENTIFIER"), codeColumn));
    m_codeType = new SegmentedChoice({{QStringLiteral("barcode"), QStringLiteral("Barcode")},
                                      {QStringLiteral("qr"), QStringLiteral("QR Code")}},
                                     codeColumn);
    m_codeType->setObjectName(QStringLiteral("codeType"));
    // Changing the type keeps the code already entered. showChoices then changes the field's
    // caption and accessible name to match.
    connect(m_codeType, &SegmentedChoice::chosen, this, [this](const QString& type) {
        m_form.codeType = type;
        showChoices();
    });
    codeLayout->addWidget(m_codeType);
    m_barcode = textField(QStringLiteral("Barcode (UPC/EAN)"), QStringLiteral("productBarcode"),
                          &ProductEditorForm::barcode);
    // Keeps the label inside the field so that showChoices can reword it. It is found as the
    // field's first QLabel, so a label placed before the caption in that widget would be renamed
    // instead.
    m_barcodeCaption = m_barcode->findChild<QLabel*>();
    auto* generate = editorIconButton(QStringLiteral("generateCode"), QStringLiteral("refresh"),
                                      QStringLiteral("Generate Code"), codeColumn);
    connect(generate, &QToolButton::clicked, this,
            [this] { m_barcode->setText(m_form.generateCode(epochMillis())); });
    codeLayout->addLayout(fieldWithButton(m_barcode, generate));
    codeLayout->addStretch(1);

    row->boxLayout()->addWidget(skuColumn, 1);
    row->boxLayout()->addWidget(codeColumn, 1);
    card->contentLayout()->addWidget(row);
    return card;
}

// The card has three parts whose visibility showCategories decides: the chips appear once
// something is selected, the error follows the form's showCategoryError, and the primary choice
// appears only with more than one category.
QWidget* AddProductScreen::buildCategoriesCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("categoriesCard"), QStringLiteral("Categories"),
        QStringLiteral("Assign multiple categories and choose the primary one for reporting."),
        QStringLiteral("category"), this);
    auto* content = card->contentLayout();
    m_selectedCategories = new QWidget(card);
    auto* selectedColumn = new QVBoxLayout(m_selectedCategories);
    selectedColumn->setContentsMargins(0, 0, 0, 0);
    selectedColumn->addWidget(heading(QStringLiteral("SELECTED CATEGORIES"), m_selectedCategories));
    auto* chipArea = new QWidget(m_selectedCategories);
    chipArea->setObjectName(QStringLiteral("categoryChips"));
    m_chips = new FlowLayout(chipArea, 8);
    selectedColumn->addWidget(chipArea);
    content->addWidget(m_selectedCategories);

    auto* caption = new QLabel(QStringLiteral("Add Category..."), card);
    caption->setFont(WidgetTheme::font(TextRole::BodyMedium, 600));
    content->addWidget(caption);
    auto* picker = new QPushButton(QStringLiteral("Select category from list..."), card);
    // submitProduct finds the button by this object name to give it the focus when no category is
    // selected, so the name must stay the same in both places.
    picker->setObjectName(QStringLiteral("categoryPicker"));
    picker->setAccessibleName(QStringLiteral("Add Category"));
    picker->setIcon(AppIcon::tinted(AppIcon::named(QStringLiteral("add")), {18, 18},
                                    WidgetTheme::of(this).primary, devicePixelRatioF()));
    picker->setProperty("variant", QStringLiteral("outlined"));
    picker->setMinimumHeight(40);
    picker->setAutoDefault(false);
    picker->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    caption->setBuddy(picker);
    connect(picker, &QPushButton::clicked, this, &AddProductScreen::openCategoryDialog);
    content->addWidget(picker);
    m_categoryError = new QLabel(QStringLiteral("Select at least one category"), card);
    m_categoryError->setObjectName(QStringLiteral("categoryPickerError"));
    m_categoryError->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_categoryError->hide();
    content->addWidget(m_categoryError);

    m_primaryArea = new QWidget(card);
    auto* primaryColumn = new QVBoxLayout(m_primaryArea);
    primaryColumn->setContentsMargins(0, 0, 0, 0);
    primaryColumn->addWidget(editorDivider(m_primaryArea));
    m_primaryCategory =
        new LabelledComboBox(QStringLiteral("primaryCategory"),
                             QStringLiteral("Primary Category (for reporting)"), m_primaryArea);
    // All chips are built again because the choice changes two of them: the old primary chip loses
    // its star and solid fill, and the new one gains them.
    connect(m_primaryCategory->combo(), &QComboBox::activated, this, [this](int index) {
        m_form.setPrimaryCategory(m_primaryCategory->combo()->itemData(index).toString());
        showCategories();
    });
    primaryColumn->addWidget(m_primaryCategory);
    content->addWidget(m_primaryArea);
    return card;
}

QWidget* AddProductScreen::buildPricingCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("pricingCard"), QStringLiteral("Pricing, Cost and Tax"),
        QStringLiteral("Set commercial controls that finance and sales can trust."),
        QStringLiteral("payments"), this);
    auto* content = card->contentLayout();
    m_price = moneyField(QStringLiteral("Selling price*"), QStringLiteral("productPrice"),
                         &ProductEditorForm::price);
    m_cost = moneyField(QStringLiteral("Supply cost*"), QStringLiteral("productCost"),
                        &ProductEditorForm::cost);
    m_taxRate = textField(QStringLiteral("Tax rate %"), QStringLiteral("productTaxRate"),
                          &ProductEditorForm::taxRate);
    // This is only a hint to on-screen keyboards. Unlike the money fields, the tax rate has no
    // filter while typing, so the form can receive any text here.
    m_taxRate->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    content->addLayout(fieldRow({{m_price, 1}, {m_cost, 1}, {m_taxRate, 1}}));

    // The variants block.
    content->addWidget(editorDivider(card));
    auto* header = new ResponsiveBoxRow(600, card);
    header->setObjectName(QStringLiteral("variantsHeader"));
    auto* texts = new QWidget(header);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    auto* variantsTitle = new QLabel(QStringLiteral("Product variants"), texts);
    setTextRole(variantsTitle, TextRole::TitleSmall);
    m_variantHint = new QLabel(texts);
    m_variantHint->setObjectName(QStringLiteral("variantHint"));
    m_variantHint->setWordWrap(true);
    setTextRole(m_variantHint, TextRole::BodySmall);
    textColumn->addWidget(variantsTitle);
    textColumn->addWidget(m_variantHint);
    auto* controls = new QWidget(header);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    auto* hasLabel = new QLabel(QStringLiteral("Has variants"), controls);
    m_hasVariants = new ToggleSwitch(controls);
    m_hasVariants->setObjectName(QStringLiteral("hasVariants"));
    m_hasVariants->setAccessibleName(QStringLiteral("Has variants"));
    hasLabel->setBuddy(m_hasVariants);
    // showVariationHeader sets this switch from the form, which sends toggled as well. Without the
    // guard that call would change the variations and start another rebuild from within a rebuild.
    connect(m_hasVariants, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        m_form.setHasVariations(on);
        rebuildVariationRows();
    });
    // The button is visible only while variations exist. It changes the form first and then
    // rebuilds, since the rows, their numbers and the indexes their slots hold all come from the
    // form's list.
    m_addVariant = new AppButton(
        QStringLiteral("Variant"),
        [this] {
            m_form.addVariation();
            rebuildVariationRows();
        },
        AppButtonVariant::Outline, AppButtonSize::Small, controls);
    m_addVariant->setObjectName(QStringLiteral("addVariant"));
    m_addVariant->setIcon(AppIcon::named(QStringLiteral("add")));
    controlRow->addStretch(1);
    controlRow->addWidget(hasLabel);
    controlRow->addWidget(m_hasVariants);
    controlRow->addWidget(m_addVariant);
    header->boxLayout()->addWidget(texts, 1);
    header->boxLayout()->addWidget(controls, 0);
    content->addWidget(header);
    auto* rows = new QWidget(card);
    rows->setObjectName(QStringLiteral("variationRows"));
    m_variationRows = new QVBoxLayout(rows);
    m_variationRows->setContentsMargins(0, 0, 0, 0);
    m_variationRows->setSpacing(12);
    content->addWidget(rows);
    content->addWidget(editorDivider(card));

    m_supplier = new LabelledComboBox(QStringLiteral("preferredSupplier"),
                                      QStringLiteral("Preferred supplier"), card);
    // The form keeps the supplier's id and name together. The name is cleared before the search,
    // so an id that is not in the current list leaves an empty name rather than that of the
    // supplier chosen before.
    connect(m_supplier->combo(), &QComboBox::activated, this, [this](int index) {
        const QString id = m_supplier->combo()->itemData(index).toString();
        m_form.supplierId = id;
        m_form.supplierName.clear();
        for (const Supplier& supplier : m_container.read(procurementProvider).suppliers)
            if (supplier.id == id) {
                m_form.supplierName = supplier.name;
                break;
            }
    });
    m_supplierSku = textField(QStringLiteral("Supplier SKU"), QStringLiteral("supplierSku"),
                              &ProductEditorForm::supplierSku);
    content->addLayout(fieldRow({{m_supplier, 1}, {m_supplierSku, 1}}));
    m_hsCode = textField(QStringLiteral("HS / import code"), QStringLiteral("hsCode"),
                         &ProductEditorForm::hsCode);
    content->addWidget(m_hsCode);
    auto* taxInclusive =
        new EditorSwitchRow(QStringLiteral("taxInclusive"), QStringLiteral("Prices include tax"),
                            QStringLiteral("Useful for retail price books and POS exports."), card);
    bindSwitch(taxInclusive, &ProductEditorForm::taxInclusive);
    content->addWidget(taxInclusive);
    return card;
}

// Builds only the frame; rebuildWarehouseTiles puts one tile in it for each warehouse the provider
// lists.
QWidget* AddProductScreen::buildWarehouseCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("warehouseCard"), QStringLiteral("Warehouse Allocation"),
        QStringLiteral("Choose where this item can be stored and seed opening quantities."),
        QStringLiteral("warehouse"), this);
    auto* tiles = new QWidget(card);
    tiles->setObjectName(QStringLiteral("warehouseTiles"));
    m_warehouseTiles = new QVBoxLayout(tiles);
    m_warehouseTiles->setContentsMargins(0, 0, 0, 0);
    m_warehouseTiles->setSpacing(10);
    card->contentLayout()->addWidget(tiles);
    return card;
}

QWidget* AddProductScreen::buildInventoryRulesCard() {
    auto* card = new EditorSectionCard(
        QStringLiteral("inventoryRulesCard"), QStringLiteral("Inventory Rules"),
        QStringLiteral("Availability, replenishment, and traceability settings."),
        QStringLiteral("tune"), this);
    auto* content = card->contentLayout();
    m_inventoryMode = new LabelledComboBox(QStringLiteral("inventoryMode"),
                                           QStringLiteral("Inventory mode"), card);
    // These items never change, so they are set once here and showChoices only moves the
    // selection. The second text of each pair is the value stored in the form.
    m_inventoryMode->setItems({{QStringLiteral("Stocked item"), QStringLiteral("stocked")},
                               {QStringLiteral("Non-stock item"), QStringLiteral("nonstock")}},
                              m_form.inventoryMode);
    connect(m_inventoryMode->combo(), &QComboBox::activated, this, [this](int index) {
        m_form.inventoryMode = m_inventoryMode->combo()->itemData(index).toString();
    });
    content->addWidget(m_inventoryMode);
    m_lowThreshold = textField(QStringLiteral("Low threshold"), QStringLiteral("lowThreshold"),
                               &ProductEditorForm::lowThreshold);
    m_criticalThreshold = textField(QStringLiteral("Critical"), QStringLiteral("criticalThreshold"),
                                    &ProductEditorForm::criticalThreshold);
    content->addLayout(fieldRow({{m_lowThreshold, 1}, {m_criticalThreshold, 1}}));
    // One row per switch: object name, label and the form member it sets. A further switch needs a
    // row here and a bool in the form; bindSwitch then takes care of storing and showing it.
    const QList<std::tuple<const char*, const char*, bool ProductEditorForm::*>> switches{
        {"allowBackorders", "Allow backorders", &ProductEditorForm::allowBackorders},
        {"serialTracking", "Serial tracking", &ProductEditorForm::serialTracking},
        {"lotTracking", "Lot / expiry tracking", &ProductEditorForm::lotTracking},
        {"publishToSalesChannels", "Publish to sales channels",
         &ProductEditorForm::publishToSalesChannels},
    };
    for (const auto& [name, label, field] : switches) {
        auto* row = new EditorSwitchRow(QString::fromLatin1(name), QString::fromLatin1(label),
                                        QString(), card);
        bindSwitch(row, field);
        content->addWidget(row);
    }
    return card;
}

// Built after the cards with the text fields, whose slots call showReview. m_warehousesMetric is
// assigned last of the metric rows, and showReview relies on that to know that the whole card
// exists.
QWidget* AddProductScreen::buildReviewCard() {
    auto* card = new EditorSectionCard(QStringLiteral("reviewCard"), QStringLiteral("Review"),
                                       QStringLiteral("Commercial snapshot before saving."),
                                       QStringLiteral("fact-check"), this);
    auto* content = card->contentLayout();
    content->setSpacing(4);
    m_marginMetric =
        new EditorMetricRow(QStringLiteral("reviewMargin"), QStringLiteral("Gross margin"), card);
    m_imagesMetric =
        new EditorMetricRow(QStringLiteral("reviewImages"), QStringLiteral("Images"), card);
    m_categoriesMetric =
        new EditorMetricRow(QStringLiteral("reviewCategories"), QStringLiteral("Categories"), card);
    m_variationsMetric =
        new EditorMetricRow(QStringLiteral("reviewVariations"), QStringLiteral("Variations"), card);
    m_warehousesMetric =
        new EditorMetricRow(QStringLiteral("reviewWarehouses"), QStringLiteral("Warehouses"), card);
    for (EditorMetricRow* row : {m_marginMetric, m_imagesMetric, m_categoriesMetric,
                                 m_variationsMetric, m_warehousesMetric})
        content->addWidget(row);
    return card;
}

QWidget* AddProductScreen::buildActionBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("editorActionBar"));
    bar->setProperty("card", true);
    keepToastsAbove(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(12);
    auto* icon = new QLabel(bar);
    icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("info")), {20, 20},
                                    WidgetTheme::of(this).primary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* text =
        new QLabel(isEditing() ? QStringLiteral("Product changes will be saved to the catalog. "
                                                "Active listings and stock levels will update.")
                               : QStringLiteral("The product will be added to the catalog. You can "
                                                "manage inventory and details anytime."),
                   bar);
    text->setObjectName(QStringLiteral("actionBarText"));
    text->setWordWrap(true);
    setTextRole(text, TextRole::BodyMedium);
    row->addWidget(text, 1);
    // Leaves at once, without saving and without asking about changed entries.
    auto* cancel = new AppButton(
        QStringLiteral("Cancel"), [this] { goToLocation(m_container, productsLocation); },
        AppButtonVariant::Text, AppButtonSize::Normal, bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(cancel);
    // Made without an action; showSaving, called below, gives it one and takes it away again
    // during a save.
    m_save =
        new AppButton(isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Save Product"),
                      {}, AppButtonVariant::Primary, AppButtonSize::Normal, bar);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setIcon(AppIcon::named(QStringLiteral("save")));
    row->addWidget(m_save);
    showSaving();
    return bar;
}

// ---------------------------------------------------------------- showing

void AddProductScreen::refresh() {
    // Another store's lists never reach this store's form, nor lists emptied for a store's
    // load: the entries stay as they are until the lists arrive.
    const CatalogState& catalog = m_container.read(catalogProvider);
    // A reload that still has categories to show passes this test, so the page keeps following the
    // catalog then. Only a load that starts from an empty list is waited for. An empty catalog
    // that is not loading also passes, which lets a first product be added.
    if (!m_store.isCurrent() || (catalog.isLoading && catalog.categories.isEmpty()))
        return;
    // Must be read before reconcile, which can set the flag. Only the step from false to true
    // counts below.
    const bool wasHydrated = m_form.hydrated;
    ProductEditorSources sources{catalog.categories,
                                 m_container.read(brandProvider),
                                 m_container.read(unitProvider).units,
                                 m_container.read(procurementProvider),
                                 isEditing(),
                                 editingProduct()};
    // Brings the form in line with the loaded lists and returns the brand names to offer. It has
    // to come first, because all the drawing below reads the form.
    const QStringList brandChoices = m_form.reconcile(sources);
    // Runs only when this refresh has filled the form. Later refreshes skip it, so a provider
    // change does not rebuild the variant rows while the user types in them.
    if (m_form.hydrated && !wasHydrated) {
        showTexts();
        m_media->setImages(m_form.images);
        rebuildVariationRows();
        // With the remembered ids gone, rebuildWarehouseTiles below no longer takes the shown
        // tiles for current and builds them again from the new drafts, even if the warehouses are
        // the same.
        m_tileIds.clear(); // the drafts were replaced
    }

    // The notice waits until loading has ended, so it does not flash up while the product may
    // still arrive. Once the form has been filled it stays away, even if the product later drops
    // out of the catalog.
    const bool missing =
        isEditing() && !sources.editingProduct && !m_form.hydrated && !catalog.isLoading;
    m_notFound->setVisible(missing);
    if (missing)
        m_notFound->setText(
            catalog.loadError
                ? QString(QStringLiteral("The product could not be loaded: ") + *catalog.loadError)
                : QString(QStringLiteral("No product with the id \"") + *m_productId +
                          QStringLiteral("\" is in the catalog. Saving will add a new product.")));

    // The name serves as label and value. A form without a brand passes an empty string as the
    // selected value, and the units and suppliers below are handled alike.
    QList<QPair<QString, QString>> brands;
    for (const QString& name : brandChoices)
        brands.append({name, name});
    m_brand->setItems(brands, m_form.brandName.value_or(QString()));
    QList<QPair<QString, QString>> units;
    // The label joins name and abbreviation, as in "Kilogram (kg)", while the id is the value
    // stored in the form.
    for (const UnitOfMeasure& unit : sources.units)
        units.append(
            {unit.name + QStringLiteral(" (") + unit.abbreviation + QLatin1Char(')'), unit.id});
    m_unit->setItems(units, m_form.unitId.value_or(QString()));
    QList<QPair<QString, QString>> suppliers;
    for (const Supplier& supplier : sources.procurement.suppliers)
        suppliers.append({supplier.name, supplier.id});
    m_supplier->setItems(suppliers, m_form.supplierId.value_or(QString()));

    // The tiles come after reconcile because they are built from the form's warehouse drafts. The
    // review comes last so that its count is taken after rebuildWarehouseTiles has fetched those
    // drafts.
    showChoices();
    showCategories();
    rebuildWarehouseTiles();
    showReview();
}

// Covers the fields made by textField. Those in variant rows and warehouse tiles are not
// registered and get their values when they are rebuilt. A field whose text really changes loses
// its error through its slot.
void AddProductScreen::showTexts() {
    for (const auto& [widget, field] : m_textBindings)
        setFieldText(widget, m_form.*field);
}

// Shows the form's choices in the combo boxes, segments and switches. m_refreshing is a plain
// flag, not a counter, so nothing called between setting and clearing it may clear it too;
// showVariationHeader does, and must not be called from here.
void AddProductScreen::showChoices() {
    m_refreshing = true;
    QList<QPair<QString, QString>> statuses{
        {QStringLiteral("Active"), QStringLiteral("Active")},
        {QStringLiteral("Draft"), QStringLiteral("Draft")},
        {QStringLiteral("Archived"), QStringLiteral("Archived")}};
    m_status->setItems(statuses, m_form.status);
    // findData gives -1 for a mode that is not among the items, and the box then shows no
    // selection instead of a wrong one.
    m_inventoryMode->combo()->setCurrentIndex(
        m_inventoryMode->combo()->findData(m_form.inventoryMode));
    m_skuMode->setValue(m_form.skuMode);
    m_codeType->setValue(m_form.codeType);
    const bool automatic = m_form.skuMode == QLatin1String("auto");
    // Read-only stops typing but not setText, so the regenerate button, which is visible only in
    // this mode, can still replace the SKU.
    m_sku->lineEdit()->setReadOnly(automatic);
    m_sku->lineEdit()->setStyleSheet(
        automatic ? QStringLiteral("QLineEdit { background: rgba(26, 115, 232, 0.08); }")
                  : QString());
    m_regenerateSku->setVisible(automatic);
    m_barcodeCaption->setText(m_form.codeType == QLatin1String("barcode")
                                  ? QStringLiteral("Barcode (UPC/EAN)")
                                  : QStringLiteral("QR Code Value"));
    // Screen readers get the same name as the visible caption when the code type changes.
    m_barcode->lineEdit()->setAccessibleName(m_barcodeCaption->text());
    for (const auto& [row, field] : m_switchBindings)
        row->toggle()->setChecked(m_form.*field);
    m_refreshing = false;
}

// Switching to "auto" replaces the present SKU at once, including one typed by hand. Switching to
// manual leaves the text as it is, as a start for editing.
void AddProductScreen::setSkuMode(const QString& mode) {
    m_form.skuMode = mode;
    if (mode == QLatin1String("auto"))
        m_sku->setText(m_form.generateSku(epochMillis()));
    showChoices();
}

// Draws the chips and the primary choice from the form. The loop runs over the catalog, so chips
// stand in catalog order, not in the order of selection. A selected id that the catalog does not
// hold gets no chip but still counts in the number of selected categories.
void AddProductScreen::showCategories() {
    const QList<Category>& categories = m_container.read(catalogProvider).categories;
    const bool several = m_form.selectedCategoryIds.size() > 1;
    // This method can be called from the clicked signal of a button inside one of these chips. The
    // chip must outlive that signal, so it may not be deleted on the spot.
    clearLayoutLater(m_chips);
    const WidgetTheme theme = WidgetTheme::of(this);
    QList<QPair<QString, QString>> primaryItems;
    for (const Category& category : categories) {
        if (!m_form.selectedCategoryIds.contains(category.id))
            continue;
        primaryItems.append({category.name, category.id});
        const bool primary = category.id == m_form.primaryCategoryId;
        auto* chip = new QFrame;
        chip->setObjectName(QStringLiteral("categoryChip"));
        chip->setProperty("categoryId", category.id);
        chip->setProperty("primary", primary);
        // The primary chip has a solid fill with white text and icons; the others have a fill of
        // one tenth opacity with text in the theme colour.
        const QColor fill = primary ? theme.primary : WidgetTheme::withAlpha(theme.primary, 0.1);
        const QColor fore = primary ? QColor(Qt::white) : theme.primary;
        chip->setStyleSheet(chipStyle.arg(
            fill.name(QColor::HexArgb),
            WidgetTheme::withAlpha(theme.primary, 0.35).name(QColor::HexArgb), fore.name()));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 4, 6, 4);
        row->setSpacing(4);
        auto* icon = new QLabel(chip);
        icon->setPixmap(AppIcon::tinted(
            AppIcon::named(primary ? QStringLiteral("star") : QStringLiteral("folder")), {16, 16},
            fore, devicePixelRatioF()));
        row->addWidget(icon);
        auto* name = new QLabel(category.name, chip);
        name->setTextFormat(Qt::PlainText);
        row->addWidget(name);
        // A copy for the slots below. They run long after the loop, when the category it refers to
        // may have been replaced by a newly loaded list.
        const QString id = category.id;
        if (!primary) {
            auto* star = editorIconButton(QStringLiteral("setPrimaryCategory"),
                                          QStringLiteral("star-outline"),
                                          QStringLiteral("Set as primary category"), chip);
            connect(star, &QToolButton::clicked, this, [this, id] {
                m_form.setPrimaryCategory(id);
                showCategories();
            });
            row->addWidget(star);
        }
        // The last remaining category has no remove button, so the chips cannot bring the
        // selection down to none.
        if (several) {
            auto* remove =
                editorIconButton(QStringLiteral("removeCategory"), QStringLiteral("close"),
                                 QStringLiteral("Remove category"), chip);
            // The default colours would not stand out on the solid fill, so both the icon colour
            // and the focus ring are set to white.
            if (primary) {
                remove->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
                remove->setProperty(focusRingColorProperty, QColor(Qt::white));
            }
            connect(remove, &QToolButton::clicked, this, [this, id] {
                m_form.removeCategory(id);
                showCategories();
                m_categoriesMetric->setValue(QString::number(m_form.selectedCategoryIds.size()) +
                                             QStringLiteral(" selected"));
            });
            row->addWidget(remove);
        }
        m_chips->addWidget(chip);
        // A chip made without a parent starts hidden. Showing it here makes it count at once,
        // before the area's size and the Tab order are worked out below.
        chip->show();
    }
    m_selectedCategories->setVisible(!m_form.selectedCategoryIds.isEmpty());
    m_categoryError->setVisible(m_form.showCategoryError);
    m_primaryArea->setVisible(several);
    m_primaryCategory->setItems(primaryItems, m_form.primaryCategoryId);
    for (int i = 0; i < m_primaryCategory->combo()->count(); ++i)
        m_primaryCategory->combo()->setItemIcon(i, AppIcon::named(QStringLiteral("star")));
    // The number of chips has changed, and with it the room they need, so the layouts around the
    // area have to ask for its size again.
    m_chips->parentWidget()->updateGeometry();
    // New widgets join the end of the window's focus chain, so the chain is set again after each
    // rebuild. The root is the content widget, which also holds the action bar, so Tab runs from
    // the cards on to Cancel and Save.
    chainTabOrder(m_columns->parentWidget());
    showReview();
}

void AddProductScreen::openCategoryDialog() {
    openCategorySearchDialog(this, m_container.read(catalogProvider).categories,
                             m_form.selectedCategoryIds,
                             [self = QPointer(this)](const QString& id) {
                                 // The choice can arrive after the screen is gone. The QPointer is
                                 // null by then, whereas a captured this would point to freed
                                 // memory.
                                 if (!self)
                                     return;
                                 self->m_form.addCategory(id);
                                 self->showCategories();
                             });
}

// Builds the rows anew from m_form.variations. The slots keep their row's index, so each addition
// or removal in the list must be followed by this call. With three variants, removing index 1
// turns the old index 2 into 1, and the old third row's slots would then address the wrong entry.
void AddProductScreen::rebuildVariationRows() {
    clearLayoutLater(m_variationRows);
    const qsizetype count = m_form.variations.size();
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0) {
            QFrame* line = editorDivider(nullptr);
            m_variationRows->addWidget(line);
            line->show();
        }
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("variationRow"));
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout;
        const QString number = QString::number(index + 1);
        auto* badge = new QLabel(number, row);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(26, 26);
        badge->setStyleSheet(
            QStringLiteral("QLabel { border-radius: 13px; background: rgba(26, 115, 232, 0.14);"
                           " color: #1A73E8; font-weight: 700; }"));
        top->addWidget(badge);
        auto* title = new QLabel(QStringLiteral("Variant ") + number, row);
        title->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
        top->addWidget(title, 1);
        // A single variant has no remove button; turning off the Has variants switch is the way to
        // drop it.
        if (count > 1) {
            auto* remove =
                editorIconButton(QStringLiteral("removeVariation"), QStringLiteral("delete"),
                                 QStringLiteral("Remove variation"), row);
            // The click comes from a row that the rebuild removes, so the slot does nothing more
            // with that row's widgets afterwards.
            connect(remove, &QToolButton::clicked, this, [this, index] {
                m_form.removeVariation(index);
                rebuildVariationRows();
            });
            top->addWidget(remove);
        }
        column->addLayout(top);
        // The order of this table matters: the loop below decides by index which fields are
        // numeric, which show a dollar sign and where each stands in the grid.
        const QList<std::tuple<const char*, const char*, QString VariationDraft::*>> fields{
            {"Name", "variationName", &VariationDraft::name},
            {"Option", "variationOption", &VariationDraft::option},
            {"SKU suffix", "variationSkuSuffix", &VariationDraft::skuSuffix},
            {"Price", "variationPrice", &VariationDraft::price},
            {"Cost", "variationCost", &VariationDraft::cost},
            {"Tax %", "variationTaxRate", &VariationDraft::taxRate},
        };
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(8);
        for (int i = 0; i < fields.size(); ++i) {
            const auto& [label, name, member] = fields[i];
            auto* field = new FormTextField(QString::fromLatin1(label), QString::fromLatin1(name),
                                            m_form.variations[index].*member, 1, row);
            // Indexes 3 to 5 (price, cost, tax) ask for a number keyboard, and of these only 3 and
            // 4 get the dollar sign. A field inserted before Price would shift these limits.
            if (i >= 3) {
                field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                if (i < 5)
                    addFieldPrefix(field->lineEdit(), QStringLiteral("$ "));
            }
            // The init capture copies the member pointer out of the structured binding, so the
            // slot does not depend on the table, which is gone after this loop pass.
            connect(field->lineEdit(), &QLineEdit::textChanged, this,
                    [this, index, member = member](const QString& text) {
                        // A row already taken out of the layout may still send a signal, and its
                        // index can then lie past the end of the shortened list.
                        if (index < m_form.variations.size())
                            m_form.variations[index].*member = text;
                    });
            // Three fields to a line: index 4, the cost, goes to 4 / 3 = 1 and 4 % 3 = 1, the
            // middle of the second line.
            grid->addWidget(field, i / 3, i % 3);
        }
        column->addLayout(grid);
        m_variationRows->addWidget(row);
        row->show();
    }
    showVariationHeader();
    chainTabOrder(m_columns->parentWidget());
    showReview();
}

void AddProductScreen::showVariationHeader() {
    // There is no separate flag for having variants: the switch is on exactly when the list is not
    // empty.
    const bool on = !m_form.variations.isEmpty();
    // Keeps the toggled slot of the switch from taking this setChecked for a choice by the user
    // and changing the variations.
    m_refreshing = true;
    m_hasVariants->setChecked(on);
    m_refreshing = false;
    m_addVariant->setVisible(on);
    m_variantHint->setText(
        on ? QStringLiteral("Variants inherit the base price, cost, and tax. Adjust individual "
                            "values when needed.")
           : QStringLiteral(
                 "Optional. Enable when this product is sold in choices such as size or color."));
}

// Does nothing while the warehouses are unchanged, because refresh calls it for any provider
// change and a rebuild would take focus and cursor from a field in use.
void AddProductScreen::rebuildWarehouseTiles() {
    const QList<WarehouseLocation> warehouses = coreWarehouses();
    QStringList ids;
    // All the shown data goes into the key, not just the id, so a renamed warehouse or a new
    // address also leads to new tiles. The order counts as well, since the lists are compared
    // entry by entry.
    for (const WarehouseLocation& warehouse : warehouses)
        ids.append(warehouse.id + QLatin1Char('\n') + warehouse.code + QLatin1Char('\n') +
                   warehouse.name + QLatin1Char('\n') + warehouse.address);
    // The count matters when refresh has cleared the remembered ids and the warehouse list is now
    // empty: both lists are then equal, but the old tiles are still in the layout and have to go.
    if (ids == m_tileIds && m_warehouseTiles->count() == warehouses.size())
        return;
    m_tileIds = ids;
    clearLayoutLater(m_warehouseTiles);
    const QString firstId = warehouses.isEmpty() ? QString() : warehouses.first().id;
    for (const WarehouseLocation& warehouse : warehouses) {
        // The reference is used only while this tile is being built. The slots look the draft up
        // again by warehouse id, because the form's drafts can be replaced later. They pass the
        // same firstId, so the lookup has the same arguments as here.
        WarehouseDraft& draft = m_form.draftForWarehouse(warehouse.id, firstId);
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("warehouseTile"));
        tile->setProperty("warehouseId", warehouse.id);
        tile->setProperty("card", true);
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 10);
        auto* top = new QHBoxLayout;
        auto* toggle = new ToggleSwitch(tile);
        toggle->setObjectName(QStringLiteral("warehouseEnabled"));
        // Set before toggled is connected, so this first state does not come back as a user's
        // change and no guard is needed.
        toggle->setChecked(draft.enabled);
        const QString title = warehouse.code + QStringLiteral(" - ") + warehouse.name;
        toggle->setAccessibleName(title);
        top->addWidget(toggle, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* titleLabel = new QLabel(title, tile);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
        texts->addWidget(titleLabel);
        auto* address = new QLabel(warehouse.address, tile);
        address->setTextFormat(Qt::PlainText);
        address->setWordWrap(true);
        setTextRole(address, TextRole::BodySmall);
        address->setVisible(!warehouse.address.isEmpty());
        texts->addWidget(address);
        top->addLayout(texts, 1);
        column->addLayout(top);
        auto* fields = new QWidget(tile);
        fields->setObjectName(QStringLiteral("warehouseFields"));
        auto* fieldLayout = new QHBoxLayout(fields);
        fieldLayout->setContentsMargins(0, 4, 0, 0);
        fieldLayout->setSpacing(12);
        const QString id = warehouse.id;
        const QList<std::tuple<const char*, const char*, QString WarehouseDraft::*>> texts3{
            {"Opening qty", "openingQty", &WarehouseDraft::openingQty},
            {"Reorder point", "reorderPoint", &WarehouseDraft::reorderPoint},
            {"Default bin", "defaultBin", &WarehouseDraft::bin},
        };
        for (const auto& [label, name, member] : texts3) {
            auto* field = new FormTextField(QString::fromLatin1(label), QString::fromLatin1(name),
                                            draft.*member, 1, fields);
            connect(field->lineEdit(), &QLineEdit::textChanged, this,
                    [this, id, firstId, member = member](const QString& text) {
                        m_form.draftForWarehouse(id, firstId).*member = text;
                    });
            fieldLayout->addWidget(field, 1, Qt::AlignTop);
        }
        // A warehouse that is switched off hides its fields, but its draft keeps their texts, so
        // they are back when it is switched on again.
        fields->setVisible(draft.enabled);
        column->addWidget(fields);
        // The fields widget can be captured as a plain pointer because it and the toggle belong to
        // the same tile and are destroyed together.
        connect(toggle, &ToggleSwitch::toggled, this, [this, id, firstId, fields](bool on) {
            m_form.draftForWarehouse(id, firstId).enabled = on;
            fields->setVisible(on);
            showReview();
        });
        m_warehouseTiles->addWidget(tile);
        tile->show();
    }
    chainTabOrder(m_columns->parentWidget());
}

void AddProductScreen::showReview() {
    // The text field slots can call this, so it does nothing until the review card stands. The
    // tested row is the last one that buildReviewCard creates, so the other metrics exist when it
    // does.
    if (!m_warehousesMetric)
        return;
    const double margin = m_form.marginPercent();
    // A margin that is infinite or not a number is shown as "0.0%". Others are rounded to one
    // decimal: 33.333 becomes "33.3%".
    m_marginMetric->setValue(
        (std::isfinite(margin) ? QString::number(margin, 'f', 1) : QStringLiteral("0.0")) +
        QLatin1Char('%'));
    m_imagesMetric->setValue(QString::number(m_form.images.size()) + QStringLiteral(" attached"));
    m_categoriesMetric->setValue(QString::number(m_form.selectedCategoryIds.size()) +
                                 QStringLiteral(" selected"));
    m_variationsMetric->setValue(m_form.variations.isEmpty()
                                     ? QStringLiteral("Not used")
                                     : QString::number(m_form.variations.size()) +
                                           QStringLiteral(" configured"));
    // Counted against the warehouses listed now, which are passed in, so the number fits the tiles
    // on the page.
    m_warehousesMetric->setValue(QString::number(m_form.enabledWarehouseCount(coreWarehouses())) +
                                 QStringLiteral(" enabled"));
}

// Taking the action away makes further clicks do nothing during a save. The Task that
// submitProduct returns is dropped here, but a QCoro task starts at the call and runs on without
// its Task object. Nobody would see an exception from it, which is why submitProduct catches
// everything itself.
void AddProductScreen::showSaving() {
    m_save->setLoading(m_saving);
    if (m_saving)
        m_save->setOnPressed({});
    else
        m_save->setOnPressed([this] { submitProduct(); });
}

// Maps an error's field to its widget. A new enumerator needs a case here and an entry in the list
// in showFieldErrors. The return after the switch covers values outside the enumeration.
FormTextField* AddProductScreen::fieldFor(ProductFormField field) const {
    switch (field) {
    case ProductFormField::Name:
        return m_name;
    case ProductFormField::Sku:
        return m_sku;
    case ProductFormField::Price:
        return m_price;
    case ProductFormField::Cost:
        return m_cost;
    case ProductFormField::TaxRate:
        return m_taxRate;
    case ProductFormField::LowThreshold:
        return m_lowThreshold;
    case ProductFormField::CriticalThreshold:
        return m_criticalThreshold;
    }
    return m_name;
}

void AddProductScreen::showFieldErrors(const QList<ProductFieldError>& errors) {
    // Clears all the fields first, so a field corrected since the last attempt does not keep its
    // old message.
    for (const ProductFormField field :
         {ProductFormField::Name, ProductFormField::Sku, ProductFormField::Price,
          ProductFormField::Cost, ProductFormField::TaxRate, ProductFormField::LowThreshold,
          ProductFormField::CriticalThreshold})
        fieldFor(field)->setError(QString());
    for (const ProductFieldError& error : errors)
        fieldFor(error.field)->setError(error.message);
    if (!errors.isEmpty()) {
        // The focus goes to the first error in the order the form reports them, not to the topmost
        // on the page. Scrolling leaves 40 pixels at the sides and 80 above and below the field.
        FormTextField* first = fieldFor(errors.first().field);
        first->editor()->setFocus(Qt::OtherFocusReason);
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("editorScroll")))
            scroll->ensureWidgetVisible(first, 40, 80);
    }
}

// ---------------------------------------------------------------- saving

QCoro::Task<> AddProductScreen::submitProduct() {
    if (m_saving)
        co_return;
    // The screen can be destroyed while the coroutine waits. After each co_await this pointer has
    // to be tested before a member is used, since the coroutine goes on even when the screen is
    // gone.
    QPointer<AddProductScreen> self(this);
    // Asked again after the upload, because the answer can change while the coroutine waits.
    if (const std::optional<QString> refusal = m_store.refusal()) {
        showAppSnackBar(this, *refusal, SnackKind::Error);
        co_return;
    }
    try {
        // A snapshot taken before any waiting. Later steps read editingProduct from it, so a
        // catalog change during the upload cannot turn an update into an addition halfway.
        const ProductSaveContext context{editingProduct(), m_container.read(unitProvider).units,
                                         m_container.read(catalogProvider).products, epochMillis(),
                                         QDateTime::currentDateTime()};
        ProductSaveCheck check = m_form.checkForSave(context);
        showTexts(); // the automatic SKU and code
        showCategories();
        // Must follow showTexts: setting a field's text clears its error through the textField
        // slot, so messages set earlier could vanish again.
        showFieldErrors(check.fieldErrors);
        // Comes after showFieldErrors, so the picker ends up with the focus even if a field error
        // has just taken it. Both widgets are found by the object names given in the build
        // methods.
        if (check.outcome == ProductSaveCheck::Outcome::MissingCategory) {
            auto* picker = findChild<QPushButton*>(QStringLiteral("categoryPicker"));
            picker->setFocus(Qt::OtherFocusReason);
            findChild<QScrollArea*>(QStringLiteral("editorScroll"))
                ->ensureWidgetVisible(picker, 40, 120);
        }
        if (check.outcome != ProductSaveCheck::Outcome::Ready) {
            if (!check.toast.isEmpty())
                showAppSnackBar(this, check.toast, SnackKind::Error);
            co_return;
        }
        Product product = check.product;
        // Decided by whether the product was found, not by the mode of the page: editing an id
        // that the catalog does not hold is an addition.
        const bool adding = !context.editingProduct.has_value();
        // Counted now for the final message, since the form can still be edited while the save is
        // running.
        const qsizetype variationCount = m_form.variations.size();
        // The checks above return before this point and have nothing to undo. From here on, each
        // exit with the screen still alive has to reset the flag and call showSaving, or the
        // button would stay without its action.
        m_saving = true;
        showSaving();

        // The failure is kept and handled after the block, because the test of self has to come
        // before any message is shown.
        std::exception_ptr uploadFailure;
        ProductImageUploadResult uploaded;
        try {
            uploaded = co_await uploadPendingImages(m_container, m_form.images);
        } catch (...) {
            uploadFailure = std::current_exception();
        }
        if (!self)
            co_return;
        if (uploadFailure) {
            showAppSnackBar(this, imageUploadFailureMessage(uploadFailure), SnackKind::Error);
            m_saving = false;
            showSaving();
            co_return;
        }
        // The form takes over the returned images, so another attempt after a failed save starts
        // from them and not from the list as it was before the upload.
        if (uploaded.replacedAny) {
            m_form.images = uploaded.images;
            m_media->setImages(uploaded.images);
        }
        if (const std::optional<QString> refusal = m_store.refusal()) {
            // Switched while the images went up: the product is not written to the new store.
            showAppSnackBar(this, *refusal, SnackKind::Error);
            m_saving = false;
            showSaving();
            co_return;
        }
        // The product was made before the upload, so its image fields are filled only now, both
        // from the returned list.
        const ProductMediaFields media = productMediaFromImages(uploaded.images);
        product.imageNames = media.imageNames;
        product.mediaAttachments = media.attachments;

        CatalogNotifier& catalog = catalogProvider.notifier(m_container);
        // The save can end in four ways: true for stored, false for a conflict of identifiers, a
        // transport failure, or another exception. Only the last sets unconfirmed.
        bool saved = false;
        std::optional<QString> failureMessage;
        bool unconfirmed = false;
        try {
            if (adding) {
                QCoro::Task<bool> call = catalog.addProduct(product);
                saved = co_await std::move(call);
            } else {
                QCoro::Task<bool> call = catalog.updateProduct(product);
                saved = co_await std::move(call);
            }
        } catch (const TransportFailure& failure) {
            // Shown as not saved, and unconfirmed stays false, so the catalog is not loaded again
            // in this case.
            failureMessage = QStringLiteral("Product was not saved: ") +
                             ApiException::fromHttpError(failure).message;
        } catch (const std::exception& error) {
            // An answer that could not be read: the service may or may not hold the product,
            // so the catalog is loaded again rather than shown as saved.
            failureMessage = QStringLiteral("The save could not be confirmed: ") +
                             QString::fromUtf8(error.what());
            unconfirmed = true;
        }
        if (!self)
            co_return;
        // Reset before the results are told apart, so the failure branches below can simply return
        // and leave a button that works for another attempt.
        m_saving = false;
        showSaving();
        if (failureMessage) {
            showAppSnackBar(this, *failureMessage, SnackKind::Error);
            if (unconfirmed)
                catalog.refresh();
            co_return;
        }
        // The user stays on the page with all entries in place and can change the identifiers.
        if (!saved) {
            showAppSnackBar(
                this, QStringLiteral("The product identifiers conflict with an existing record."),
                SnackKind::Error);
            co_return;
        }
        QString message;
        // Only an addition mentions variants. A product "Lamp" gives "Lamp added with 1 variant."
        // for one and "Lamp added with 3 variants." for three.
        if (!adding)
            message = product.name + QStringLiteral(" updated successfully.");
        else if (variationCount > 0)
            message =
                product.name + QStringLiteral(" added with ") + QString::number(variationCount) +
                (variationCount == 1 ? QStringLiteral(" variant.") : QStringLiteral(" variants."));
        else
            message = product.name + QStringLiteral(" added without variants.");
        // The message uses the screen as its starting widget, so it has to be shown before
        // navigation, which may remove the screen. Nothing after goToLocation uses a member.
        showAppSnackBar(this, message, SnackKind::Success);
        goToLocation(m_container, productsLocation);
    } catch (...) {
        // Reached by exceptions the inner handlers did not take, for instance from the checks
        // before the upload. The button is made usable again, but only if the screen still exists.
        if (self) {
            m_saving = false;
            showSaving();
        }
    }
}

} // namespace kiv
