/*
 * Builds the drawer's controls and keeps them in step with one draft of the filters. A user's
 * change travels from a control's signal into m_draft; setDraft and showDraft go the other way and
 * push a draft into the controls. The page hears of the draft only through the apply callback, and
 * closing ends in the shell's closed signal, which also disposes of this object. The shell is
 * tracked by a QPointer, so each use first checks that it still exists.
 */
#include "features/procurement/presentation/orders/PurchaseOrderFilterDrawer.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/DateField.h"
#include "core/widgets/FilterChoiceRow.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/orders/PurchaseOrdersTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

namespace texts = purchase_orders;

namespace {

AppComboBox* choiceBox(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* box = new AppComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    // A long supplier name would widen the drawer past its edge; the open list shows it whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width hint comes from this character count and not from the
    // longest entry.
    box->setMinimumContentsLength(12);
    return box;
}

// The entry of the id in a box whose first entry means "any"; that one for none.
int indexOf(AppComboBox* box, const std::optional<QString>& id) {
    // findData gives -1 for an id that is not listed, for example a supplier that has since gone,
    // and the box then shows its "any" entry.
    const int found = id ? box->findData(*id) : -1;
    return found < 0 ? 0 : found;
}

// The reverse of indexOf: index 0 is the "any" entry and -1 means nothing is chosen, so both give
// none. A listed entry with an empty id is treated as "any" too.
std::optional<QString> chosenId(AppComboBox* box) {
    const QString id = box->currentData().toString();
    return box->currentIndex() <= 0 || id.isEmpty() ? std::nullopt : std::optional(id);
}

DateField* boundField(const QString& objectName, const QString& placeholder, QWidget* parent) {
    auto* field = new DateField(parent);
    field->setObjectName(objectName);
    field->setRange(QDate(2020, 1, 1), QDate(2040, 1, 1));
    field->setTypingAllowed(false);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    return field;
}

} // namespace

// The draft is set before any control exists, and showDraft comes last because it touches each of
// the controls created here.
PurchaseOrderFilterDrawer::PurchaseOrderFilterDrawer(
    const PurchaseOrderFilters& filters, const QList<FilterChoice>& suppliers,
    const QList<FilterChoice>& warehouses, std::function<void(PurchaseOrderFilters)> onApply,
    std::function<void()> onClearAll, QWidget* parent)
    : QWidget(parent)
    , m_draft(filters)
    , m_onApply(std::move(onApply))
    , m_onClearAll(std::move(onClearAll)) {
    setObjectName(texts::filterDrawer);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);

    column->addWidget(filterSectionCaption(QStringLiteral("STATUS"), body));
    const QStringList statuses = purchaseOrderStatuses();
    // The boxes are appended in the order of purchaseOrderStatuses(), and showDraft pairs box i
    // with word i, so the two must keep the same order.
    for (int i = 0; i < int(statuses.size()); ++i) {
        auto* box = new QCheckBox(statuses[i], body);
        box->setObjectName(texts::statusBox.arg(i));
        // The handler outlives this loop, so it captures a copy of the word and not a place in the
        // local list.
        const QString word = statuses[i];
        connect(box, &QCheckBox::toggled, this, [this, word](bool on) {
            PurchaseOrderFilters next = m_draft;
            if (on)
                next.statuses.insert(word);
            else
                next.statuses.remove(word);
            m_draft = next;
        });
        m_statuses.append(box);
        column->addWidget(box);
    }

    column->addSpacing(12);
    column->addWidget(filterSectionCaption(QStringLiteral("SUPPLIER"), body));
    m_supplier = choiceBox(texts::supplierChoice, QStringLiteral("Supplier"), body);
    // This entry must stay first: indexOf and chosenId both take position 0 to mean that no
    // supplier is set.
    m_supplier->addItem(texts::allSuppliers, QString());
    for (const FilterChoice& supplier : suppliers)
        m_supplier->addItem(supplier.second, supplier.first);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so filling the
    // box from showDraft does not write back here.
    connect(m_supplier, &QComboBox::activated, this,
            [this] { m_draft.supplierId = chosenId(m_supplier); });
    column->addWidget(m_supplier);

    column->addSpacing(12);
    column->addWidget(filterSectionCaption(QStringLiteral("WAREHOUSE"), body));
    m_warehouse = choiceBox(texts::warehouseChoice, QStringLiteral("Warehouse"), body);
    m_warehouse->addItem(texts::allWarehouses, QString());
    for (const FilterChoice& warehouse : warehouses)
        m_warehouse->addItem(warehouse.second, warehouse.first);
    connect(m_warehouse, &QComboBox::activated, this,
            [this] { m_draft.warehouseId = chosenId(m_warehouse); });
    column->addWidget(m_warehouse);

    column->addSpacing(12);
    column->addWidget(filterSectionCaption(QStringLiteral("RECEIVING STATE"), body));
    m_receiving = choiceBox(texts::receivingChoice, QStringLiteral("Receiving state"), body);
    // The enum is stored as an int so that findData in showDraft and toInt in the handler below
    // read back the same value.
    for (ReceivingStateFilter state : allReceivingStateFilters)
        m_receiving->addItem(receivingStateFilterLabel(state), int(state));
    connect(m_receiving, &QComboBox::activated, this, [this] {
        m_draft.receivingState = ReceivingStateFilter(m_receiving->currentData().toInt());
    });
    column->addWidget(m_receiving);

    column->addSpacing(12);
    column->addWidget(filterSectionCaption(QStringLiteral("EXPECTED DELIVERY"), body));
    m_from = boundField(texts::fromDate, texts::expectedFrom, body);
    m_to = boundField(texts::toDate, texts::expectedTo, body);
    // Each field writes its own bound, so a range may be open at either end.
    connect(m_from, &DateField::changed, this, [this] { m_draft.expectedFrom = m_from->date(); });
    connect(m_to, &DateField::changed, this, [this] { m_draft.expectedTo = m_to->date(); });
    column->addWidget(m_from);
    column->addWidget(m_to);
    column->addStretch();

    auto* footer = new FilterDrawerActionFooter;
    m_shell = new FilterDrawerShell(body, footer, texts::filtersTitle, drawerWidth, this);
    // Resets the draft and the controls only: neither callback runs and the drawer stays open, so
    // the page keeps its filters until the draft is applied.
    connect(m_shell, &FilterDrawerShell::clearClicked, this,
            [this] { setDraft(PurchaseOrderFilters{}); });
    connect(footer, &FilterDrawerActionFooter::applyClicked, this, [this] {
        // A copy goes out, so what the callback receives does not depend on later changes to
        // m_draft.
        const PurchaseOrderFilters applied = m_draft;
        invokeWidgetCallback(m_onApply, applied);
        close();
    });
    connect(footer, &FilterDrawerActionFooter::clearAllClicked, this, [this] {
        invokeWidgetCallback(m_onClearAll);
        close();
    });
    // The object is disposed of here and not in close(), so closing from the shell itself ends the
    // same way. deleteLater is needed because the shell is still emitting its signal at this
    // point.
    connect(m_shell, &FilterDrawerShell::closed, this, [this] {
        Q_EMIT closed();
        deleteLater();
    });
    showDraft();
}

// An open shell is not a child of this widget and would stay behind if the page deleted the drawer
// early, so it is released by hand.
PurchaseOrderFilterDrawer::~PurchaseOrderFilterDrawer() {
    if (m_shell)
        m_shell->deleteLater();
}

void PurchaseOrderFilterDrawer::open(QWidget* host) {
    if (m_shell)
        m_shell->open(host);
}

void PurchaseOrderFilterDrawer::close() {
    if (m_shell)
        m_shell->closeDrawer();
}

void PurchaseOrderFilterDrawer::setDraft(const PurchaseOrderFilters& draft) {
    m_draft = draft;
    showDraft();
}

void PurchaseOrderFilterDrawer::showDraft() {
    // Copied first: setting the boxes reports back into the draft.
    const PurchaseOrderFilters draft = m_draft;
    const QStringList statuses = purchaseOrderStatuses();
    // Indexing statuses by i is in range because m_statuses was filled from the same list in the
    // constructor.
    for (int i = 0; i < int(m_statuses.size()); ++i)
        m_statuses[i]->setChecked(draft.statuses.contains(statuses[i]));
    m_supplier->setCurrentIndex(indexOf(m_supplier, draft.supplierId));
    m_warehouse->setCurrentIndex(indexOf(m_warehouse, draft.warehouseId));
    // The box holds an entry for each value in allReceivingStateFilters, so the lookup finds the
    // draft's state.
    m_receiving->setCurrentIndex(m_receiving->findData(int(draft.receivingState)));
    m_from->setDate(draft.expectedFrom);
    m_to->setDate(draft.expectedTo);
    // Undoes whatever the change signals wrote while the controls were being set. An id that no
    // entry matches also stays in the draft, although its box shows "any".
    m_draft = draft;
}

} // namespace kiv
