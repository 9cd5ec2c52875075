/*
 * Builds the drawer's controls and keeps them in step with the pending filters. User input flows
 * from the controls into m_pending; showPending() goes the other way and sets m_showing so that
 * its own changes are not taken for input. Applying and clearing all call the page first and then
 * close, and the shell's closed signal leads to this widget's deletion. The warehouse list has to
 * be filled before showPending() runs, since the choice is looked up in it.
 */
#include "features/warehouse/presentation/locations/LocationFilterDrawer.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/FilterChoiceRow.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/WidgetCallback.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"

#include <QVBoxLayout>

namespace kiv {

namespace {

// A checkbox row per label; ticking one adds its label to the set, unticking removes it.
QList<QCheckBox*> addLocationChoiceRows(const QStringList& labels, const QString& objectName,
                                        QVBoxLayout* column, QWidget* body, QWidget* owner,
                                        std::function<void(const QString&, bool)> onToggle) {
    QList<QCheckBox*> rows;
    for (const QString& label : labels) {
        auto* row = new FilterCheckRow(label, {}, body);
        row->setObjectName(objectName.arg(label));
        // The owner is the connection's context, so the handler, which reaches into the drawer, is
        // not called after the drawer is gone. toggled also fires for changes made in code, which
        // is why the handlers check m_showing.
        QObject::connect(row, &QCheckBox::toggled, owner,
                         [onToggle, label](bool on) { onToggle(label, on); });
        column->addWidget(row);
        rows.append(row);
    }
    return rows;
}

// Rows are matched by their text, so a row must show exactly the label stored in the filters. A
// chosen label without a row is left in the set but not shown.
void showChosenLabels(const QList<QCheckBox*>& rows, const QSet<QString>& chosen) {
    for (QCheckBox* row : rows)
        row->setChecked(chosen.contains(row->text()));
}

} // namespace

LocationFilterDrawer::LocationFilterDrawer(const LocationFilters& filters,
                                           const QList<WarehouseLocation>& warehouses,
                                           std::function<void(LocationFilters)> onApply,
                                           std::function<void()> onReset, QWidget* parent)
    : QWidget(parent)
    , m_applied(filters)
    , m_pending(filters)
    , m_onApply(std::move(onApply))
    , m_onReset(std::move(onReset)) {
    setObjectName(locations::drawer);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    // Rows touch, as in the products drawer, so every row shows at once in a 900-pixel window.
    column->setSpacing(0);

    column->addWidget(filterSectionCaption(locations::warehouseCaption, body));
    column->addSpacing(8);
    m_warehouse = new AppComboBox(body);
    m_warehouse->setObjectName(locations::warehouseChoice);
    m_warehouse->setAccessibleName(QStringLiteral("Warehouse"));
    // A long warehouse name would widen the drawer past its edge; the open list shows it whole.
    m_warehouse->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_warehouse->setMinimumContentsLength(12);
    // activated fires for a choice by the user, not for setCurrentIndex() or a refill of the list,
    // so this handler needs no m_showing check. An item without an id leaves the pending warehouse
    // as it was.
    connect(m_warehouse, &QComboBox::activated, this, [this](int index) {
        const QString id = m_warehouse->itemData(index).toString();
        if (!id.isEmpty())
            m_pending.warehouseId = id;
    });
    column->addWidget(m_warehouse);

    // Makes the handler for one of the two label sets; the pointer to member says which, so types
    // and statuses share the code.
    const auto toggled = [this](QSet<QString> LocationFilters::*set) {
        return [this, set](const QString& label, bool on) {
            // showPending() reads these same sets while it ticks the rows; without the check each
            // changed row would write back into the set being read.
            if (m_showing)
                return;
            if (on)
                (m_pending.*set).insert(label);
            else
                (m_pending.*set).remove(label);
        };
    };
    column->addSpacing(16);
    column->addWidget(filterDivider(body));
    column->addSpacing(16);
    column->addWidget(filterSectionCaption(locations::typeCaption, body));
    column->addSpacing(6);
    m_types = addLocationChoiceRows(binTypeLabels(), locations::typeRow, column, body, this,
                                    toggled(&LocationFilters::types));
    column->addSpacing(16);
    column->addWidget(filterDivider(body));
    column->addSpacing(16);
    column->addWidget(filterSectionCaption(locations::statusCaption, body));
    column->addSpacing(6);
    m_statuses = addLocationChoiceRows(binStatusLabels(), locations::statusRow, column, body, this,
                                       toggled(&LocationFilters::statuses));
    column->addStretch();

    auto* footer = new FilterDrawerActionFooter;
    m_shell = new FilterDrawerShell(body, footer, locations::drawerTitle, drawerWidth, this);
    // Resets the pending copy but not m_applied, so a page rebuild with unchanged filters keeps
    // the cleared choices instead of bringing the applied ones back.
    connect(m_shell, &FilterDrawerShell::clearClicked, this, [this] {
        m_pending = LocationFilters{};
        showPending();
    });
    connect(footer, &FilterDrawerActionFooter::applyClicked, this, [this] {
        // A copy, because the page's response may lead back into setSources(), which can overwrite
        // m_pending while the callback is still running.
        const LocationFilters chosen = m_pending;
        invokeWidgetCallback(m_onApply, chosen);
        close();
    });
    connect(footer, &FilterDrawerActionFooter::clearAllClicked, this, [this] {
        invokeWidgetCallback(m_onReset);
        close();
    });
    // Listeners are told while the drawer still exists; deletion waits for the event loop because
    // this runs inside a signal of the shell.
    connect(m_shell, &FilterDrawerShell::closed, this, [this] {
        Q_EMIT closed();
        deleteLater();
    });
    offerWarehouses(warehouses);
    showPending();
}

// Once open, the shell belongs over the host page and would outlive this widget, so it is deleted
// here. The guarded pointer is null if the host page took the shell down first.
LocationFilterDrawer::~LocationFilterDrawer() {
    if (m_shell)
        m_shell->deleteLater();
}

void LocationFilterDrawer::setSources(const LocationFilters& filters,
                                      const QList<WarehouseLocation>& warehouses) {
    offerWarehouses(warehouses);
    // Compared with what was last applied, not with the pending copy. With Storage applied and
    // Reserve just ticked, a rebuild that still passes Storage keeps both ticks; one that passes
    // no types drops both.
    if (!(filters == m_applied))
        resetPending(filters);
    else
        showPending();
}

void LocationFilterDrawer::open(QWidget* host) {
    if (m_shell)
        m_shell->open(host);
}

void LocationFilterDrawer::close() {
    if (m_shell)
        m_shell->closeDrawer();
}

void LocationFilterDrawer::resetPending(const LocationFilters& filters) {
    m_applied = filters;
    m_pending = filters;
    showPending();
}

// The first entry stands for all warehouses, so three warehouses make four items and warehouse i
// sits at i + 1. Ids, names and order must all match to skip the refill. A new box has no items,
// which never equals size + 1, so the first call fills it even when there are no warehouses.
void LocationFilterDrawer::offerWarehouses(const QList<WarehouseLocation>& warehouses) {
    // The same warehouses leave the list alone, so a reload does not close it while open.
    bool same = m_warehouse->count() == warehouses.size() + 1;
    for (int i = 0; same && i < int(warehouses.size()); ++i)
        same = m_warehouse->itemData(i + 1).toString() == warehouses[i].id &&
               m_warehouse->itemText(i + 1) == warehouses[i].name;
    if (same)
        return;
    // Clearing also loses the current choice; callers restore it by calling showPending()
    // afterwards.
    m_warehouse->clear();
    m_warehouse->addItem(locations::allWarehousesLabel, LocationFilters::allWarehouses);
    for (const WarehouseLocation& warehouse : warehouses)
        m_warehouse->addItem(warehouse.name, warehouse.id);
}

void LocationFilterDrawer::showPending() {
    m_showing = true;
    // An id no longer offered (after a store switch) shows as no choice; it stays pending.
    m_warehouse->setCurrentIndex(m_warehouse->findData(m_pending.warehouseId));
    showChosenLabels(m_types, m_pending.types);
    showChosenLabels(m_statuses, m_pending.statuses);
    m_showing = false;
}

} // namespace kiv
