/*
 * Builds the purchase order form, keeps it in step with four providers and sends the finished
 * draft. The constructor creates the widgets, subscribes and calls render(), which runs again at
 * each provider change to refresh products, choices and total. User edits go into m_choices,
 * m_expected or the line rows, and save() turns these into one order. The store noted at opening
 * must still be the current one when saving. The write is awaited, so the page may be gone by the
 * time the answer arrives.
 */
#include "features/procurement/presentation/neworder/NewPurchaseOrderScreen.h"

#include "core/api/ApiSession.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/DateField.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/ProductChoiceModel.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderTexts.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

namespace kiv {

namespace newOrderTexts = new_purchase_order;

namespace {

// Widths in pixels. At the full 1180 the main column gets at most 822, after the side column's 340
// and the gap of 18.
constexpr int orderFormMaxWidth = 1180;
constexpr int orderFormTwoColumnWidth = 980;
constexpr int orderFormSideWidth = 340;

// Without a session the result is nullopt, so a page opened without one compares equal as long as
// there is still none.
std::optional<QString> orderFormStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

// Pairs the lists by index over the length of names, so values must be at least as long. Callers
// fill both in the same loop or pass one list twice.
QList<QPair<QString, QString>> choiceItemsOf(const QStringList& names, const QStringList& values) {
    QList<QPair<QString, QString>> items;
    items.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        items.append({names[i], values[i]});
    return items;
}

} // namespace

// The store is read once here and kept for the comparison in sameStore(). The expected delivery
// starts 604800 seconds ahead, which is 7 days of 86400 seconds, and keeps the time of day until a
// date is picked.
NewPurchaseOrderScreen::NewPurchaseOrderScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_storeId(orderFormStore(container))
    , m_expected(QDateTime::currentDateTime().addSecs(604800)) {
    setObjectName(newOrderTexts::page);
    // One model serves the product boxes of all lines, so it has to exist before render() can add
    // the first line.
    m_products = new ProductChoiceModel(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new FormPageFrame(newOrderTexts::prefix, newOrderTexts::title,
                                newOrderTexts::subtitle, newOrderTexts::saveLabel, this);
    outer->addWidget(m_frame);
    m_frame->setActionText(newOrderTexts::actionText);
    m_frame->primaryButton()->setIcon(AppIcon::named(QStringLiteral("save")));
    m_frame->setOnSave([this] { return save(); });
    m_frame->setOnCancel([this] { goToLocation(m_container, newOrderTexts::ordersLocation); });
    // The scroll area is found by its object name, "newPurchaseOrderScroll". If the frame has none
    // by that name, the width limit is skipped and the form still works.
    if (auto* scroll =
            m_frame->findChild<QScrollArea*>(newOrderTexts::prefix + QStringLiteral("Scroll"))) {
        scroll->widget()->setMaximumWidth(orderFormMaxWidth);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    // Side by side when wide; stacked with the order details first when narrow.
    auto* columns = new ResponsiveBoxRow(orderFormTwoColumnWidth, this);
    // The main column is added first and the side column second, so running bottom to top is what
    // puts the order details above the lines.
    columns->boxLayout()->setDirection(QBoxLayout::BottomToTop);
    columns->boxLayout()->setSpacing(18);
    auto* main = new QWidget(columns);
    auto* mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(18);
    auto* side = new QWidget(columns);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    // Only the main column has a stretch factor, so it takes the spare width while the side column
    // keeps its own.
    columns->boxLayout()->addWidget(main, 7);
    columns->boxLayout()->addWidget(side, 0);
    // Wide gives the details a fixed 340 column; narrow restores the stacked order and lifts that
    // width again.
    connect(columns, &ResponsiveBoxRow::arrangementChanged, this, [columns, side](bool wide) {
        if (!wide)
            columns->boxLayout()->setDirection(QBoxLayout::BottomToTop);
        side->setFixedWidth(wide ? orderFormSideWidth : QWIDGETSIZE_MAX);
        // setFixedWidth sets the minimum as well as the maximum. Without this reset the narrow
        // layout would demand QWIDGETSIZE_MAX as the least width of the side column.
        if (!wide)
            side->setMinimumWidth(0);
        // Beside the taller main column the details card stays at the top; when stacked, the empty
        // alignment lets it fill its cell.
        columns->boxLayout()->setAlignment(side, wide ? Qt::AlignTop : Qt::Alignment());
    });
    m_frame->body()->addWidget(columns);

    auto* details = new EditorSectionCard(
        QStringLiteral("newPurchaseOrderDetailsCard"), newOrderTexts::detailsTitle,
        newOrderTexts::detailsSubtitle, QStringLiteral("local-shipping"), side);
    sideColumn->addWidget(details);
    sideColumn->addStretch(1);
    m_supplier =
        new LabelledComboBox(newOrderTexts::supplierBox, newOrderTexts::supplierLabel, details);
    // The activated signal comes only from a choice by the user, so refilling the boxes in
    // render() does not call back into these handlers.
    connect(m_supplier->combo(), &QComboBox::activated, this,
            [this](int index) { chooseSupplier(m_supplier->combo()->itemData(index).toString()); });
    m_warehouse =
        new LabelledComboBox(newOrderTexts::warehouseBox, newOrderTexts::warehouseLabel, details);
    // Nothing else on the form depends on the warehouse, so storing the id is enough and no render
    // follows.
    connect(m_warehouse->combo(), &QComboBox::activated, this, [this](int index) {
        m_choices.warehouseId = m_warehouse->combo()->itemData(index).toString();
    });
    m_terms = new LabelledComboBox(newOrderTexts::termsBox, newOrderTexts::termsLabel, details);
    // Picking a term also removes the "Required" error that an earlier save attempt may have left.
    connect(m_terms->combo(), &QComboBox::activated, this, [this](int index) {
        m_choices.term = m_terms->combo()->itemData(index).toString();
        m_terms->setError(QString());
    });
    auto* dateBox = new QWidget(details);
    QVBoxLayout* dateColumn = nullptr;
    // The caption helper sets dateColumn through its pointer argument, so the layout can be used
    // only after this call.
    QLabel* dateCaption = addFieldCaption(&dateColumn, newOrderTexts::expectedLabel, dateBox);
    m_date = new DateField(dateBox);
    m_date->setObjectName(newOrderTexts::expectedField);
    m_date->setTypingAllowed(false);
    m_date->setRequired(true);
    // The earliest date is the day the page was opened, the latest 3650 days after it. Both are
    // computed once.
    m_date->setRange(QDate::currentDate(), QDate::currentDate().addDays(3650));
    m_date->setDate(m_expected.date());
    m_date->editor()->setAccessibleName(newOrderTexts::expectedLabel);
    dateCaption->setBuddy(m_date->editor());
    dateColumn->addWidget(m_date);
    // A cleared or invalid date is replaced by the last good one. m_expected therefore holds a
    // date at all times, and save() does not check it.
    connect(m_date, &DateField::changed, this, [this] {
        // A picked date is midnight of that day; the time of day of the opening goes.
        if (const std::optional<QDate> date = m_date->date(); date && m_date->isValid())
            m_expected = date->startOfDay();
        else
            m_date->setDate(m_expected.date());
    });
    // The casts give the list one element type, since the fields are of different widget classes.
    // List order is display order.
    for (QWidget* field : {static_cast<QWidget*>(m_supplier), static_cast<QWidget*>(m_warehouse),
                           static_cast<QWidget*>(m_terms), dateBox})
        details->contentLayout()->addWidget(field);

    auto* linesCard = new EditorSectionCard(QStringLiteral("newPurchaseOrderLinesCard"),
                                            newOrderTexts::linesTitle, newOrderTexts::linesSubtitle,
                                            QStringLiteral("list"), main);
    mainColumn->addWidget(linesCard);
    // The lines in a box of their own: the card's height-for-width, asked again at every
    // change, then reads the box's size instead of walking every line.
    auto* lineBox = new QWidget(linesCard);
    auto* lineColumn = new QVBoxLayout(lineBox);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(12);
    linesCard->contentLayout()->addWidget(lineBox);
    // The member starts out with a null layout, so it must get the real one before render() adds a
    // line.
    m_lines = DraftLineColumn<OrderLineRow>(lineColumn);
    m_addLine = new AppButton(
        newOrderTexts::addLine, [this] { addLine(); }, AppButtonVariant::Outline,
        AppButtonSize::Small, linesCard);
    m_addLine->setObjectName(newOrderTexts::addLineButton);
    m_addLine->setIcon(AppIcon::named(QStringLiteral("add")));
    linesCard->contentLayout()->addWidget(m_addLine, 0, Qt::AlignLeft);
    m_total = new QLabel(linesCard);
    m_total->setObjectName(newOrderTexts::totalLabel);
    m_total->setTextFormat(Qt::PlainText);
    m_total->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
    linesCard->contentLayout()->addWidget(m_total, 0, Qt::AlignRight);

    auto* notesCard = new EditorSectionCard(QStringLiteral("newPurchaseOrderNotesCard"),
                                            newOrderTexts::notesTitle, newOrderTexts::notesSubtitle,
                                            QStringLiteral("edit-note"), main);
    mainColumn->addWidget(notesCard);
    m_notes = new FormTextField(newOrderTexts::notesLabel, newOrderTexts::notesField, QString(), 3,
                                notesCard);
    notesCard->contentLayout()->addWidget(m_notes);
    mainColumn->addStretch(1);

    // The subscriptions come last because render() touches widgets from every section. The direct
    // call at the end fills the form from what the providers already hold, without waiting for a
    // change.
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    container.listen(paymentTermsProvider, this, [this] { render(); });
    render();
}

// Safe to repeat: products are refilled only on a difference, and choices still offered are kept.
// The choices are settled before showChoices() selects them in the boxes.
void NewPurchaseOrderScreen::render() {
    const QList<Product>& products = m_container.read(catalogProvider).products;
    QStringList ids;
    QStringList names;
    ids.reserve(products.size());
    names.reserve(products.size());
    for (const Product& product : products) {
        ids.append(product.id);
        names.append(product.name);
    }
    // A refill clears the shared model and with it the rows the boxes had selected, so each line
    // has to select its product again.
    if (m_products->show(ids, names)) {
        for (OrderLineRow* line : m_lines.lines())
            line->showProduct();
    }
    m_addLine->setEnabled(!ids.isEmpty());
    // Applies whenever the form has no line, not just at opening. With no products yet, the first
    // line waits for the render that brings them.
    if (m_lines.count() == 0 && !ids.isEmpty())
        addLine();

    m_choices = withOrderDefaults(m_choices, m_container.read(procurementProvider).suppliers,
                                  m_container.read(paymentTermsProvider),
                                  m_container.read(inventoryProvider).warehouses);
    showChoices();
    showTotal();
}

// Refills the three boxes from the providers and selects what m_choices holds. It does not change
// the choices, so they must be brought up to date first.
void NewPurchaseOrderScreen::showChoices() {
    QStringList names;
    QStringList ids;
    for (const Supplier& supplier : m_container.read(procurementProvider).suppliers) {
        names.append(supplier.name);
        ids.append(supplier.id);
    }
    m_supplier->setItems(choiceItemsOf(names, ids), m_choices.supplierId.value_or(QString()));
    names.clear();
    ids.clear();
    for (const WarehouseLocation& warehouse : m_container.read(inventoryProvider).warehouses) {
        names.append(warehouse.name);
        ids.append(warehouse.id);
    }
    m_warehouse->setItems(choiceItemsOf(names, ids), m_choices.warehouseId.value_or(QString()));
    // Terms are chosen by display name, so the same list serves as labels and values. Inactive
    // terms are left out.
    const QStringList terms = activeTermNames(m_container.read(paymentTermsProvider));
    m_terms->setItems(choiceItemsOf(terms, terms), m_choices.term.value_or(QString()));
}

// The supplier's default term is taken over first, then render() checks it. If the default is "Net
// 30" but only "Net 15" and "Net 60" are active, the form ends up with "Net 15". An id not in the
// list leaves the choices alone, and the render shows the stored supplier again.
void NewPurchaseOrderScreen::chooseSupplier(const QString& id) {
    for (const Supplier& supplier : m_container.read(procurementProvider).suppliers) {
        if (supplier.id == id) {
            m_choices = withSupplierChosen(m_choices, supplier);
            break;
        }
    }
    render();
}

// Returns without a line when there are no products, because first() needs a non-empty list. A new
// line starts on the first product.
void NewPurchaseOrderScreen::addLine() {
    if (m_products->ids().isEmpty())
        return;
    auto* line = new OrderLineRow(m_products, m_products->ids().first(), m_lines.box());
    connect(line, &OrderLineRow::amountsChanged, this, [this] { showTotal(); });
    // The total is refreshed only if the column really removed the line.
    connect(line, &OrderLineRow::removeRequested, this, [this, line] {
        if (m_lines.remove(line))
            showTotal();
    });
    m_lines.append(line);
    showTotal();
}

// Copies the rows as typed, unchecked; total() and save() both read the form through this.
QList<OrderFormLine> NewPurchaseOrderScreen::lines() const {
    QList<OrderFormLine> lines;
    lines.reserve(m_lines.count());
    for (const OrderLineRow* line : m_lines.lines())
        lines.append(line->line());
    return lines;
}

Money NewPurchaseOrderScreen::total() const {
    return orderFormTotal(lines());
}

void NewPurchaseOrderScreen::showTotal() {
    m_total->setText(newOrderTexts::total.arg(total().centsText()));
}

// Compares with the store noted in the constructor. A session that has ended since then also
// counts as a change if a store was set.
bool NewPurchaseOrderScreen::sameStore() const {
    return orderFormStore(m_container) == m_storeId;
}

// Control returns to the event loop while the write is awaited, so m_saving turns away a second
// save in the meantime. Each early exit gives false and leaves the input in place.
QCoro::Task<bool> NewPurchaseOrderScreen::save() {
    if (m_saving)
        co_return false;
    // Before the checks: the next store's lists may no longer hold what the form shows.
    if (!sameStore()) {
        showAppSnackBar(this, newOrderTexts::storeChanged, SnackKind::Error);
        co_return false;
    }
    bool passes = true;
    for (OrderLineRow* line : m_lines.lines())
        passes = line->validate() && passes;
    m_terms->setError(m_choices.term ? QString() : newOrderTexts::required);
    passes = passes && m_choices.term.has_value();
    // A supplier and at least one line are required as well; a missing warehouse does not stop the
    // save.
    if (!passes || !m_choices.supplierId || m_lines.count() == 0)
        co_return false;
    // One reading of the clock gives both the milliseconds and the year, so the order's number
    // cannot mix two moments around New Year.
    const QDateTime now = QDateTime::currentDateTime();
    // The order is a finished copy before the wait begins, so edits made during the write do not
    // reach it.
    const PurchaseOrder order = draftOrderOf(m_choices, lines(), m_expected, m_notes->text(),
                                             m_container.read(paymentTermsProvider),
                                             now.toMSecsSinceEpoch(), now.date().year());

    // The page can be destroyed during the wait. The guarded pointer then turns null, and no
    // member may be touched after the await until it has been checked.
    QPointer<NewPurchaseOrderScreen> self(this);
    m_saving = true;
    m_frame->setBusy(true);
    ProcurementWrite write;
    // An exception becomes a default result and goes on to the same checks, so the saving flag and
    // the busy state are still released.
    try {
        write = co_await procurementProvider.notifier(m_container).createPurchaseOrder(order);
    } catch (const std::exception&) {
        write = ProcurementWrite{};
    }
    if (!self)
        co_return false;
    m_saving = false;
    m_frame->setBusy(false);
    if (!write.done) {
        // A refusal adds the service's sentence below the general failure text. Passing both texts
        // to one arg() call fills them in together, so percent signs in the first are not taken as
        // places for the second.
        showAppSnackBar(this,
                        write.refusal ? newOrderTexts::saveRefused.arg(newOrderTexts::saveFailed,
                                                                       *write.refusal)
                                      : newOrderTexts::saveFailed,
                        SnackKind::Error);
        co_return false;
    }
    // The message names the order by the number created on this side, and is shown before
    // navigation leaves the page.
    showAppSnackBar(this, newOrderTexts::saved.arg(order.orderNumber));
    goToLocation(m_container, newOrderTexts::ordersLocation);
    co_return true;
}

} // namespace kiv
