#pragma once

#include "core/widgets/FilterDrawerShell.h"
#include "features/warehouse/domain/WarehouseLocation.h"
#include "features/warehouse/presentation/locations/LocationFilters.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace kiv {

class AppComboBox;

// The locations page's filter drawer. It edits a pending copy of the applied filters: "Apply
// Filters" hands it to the page, "Clear All" asks the page to clear, the header's "Clear"
// resets the pending copy alone and closing drops it. Deletes itself once closed.
class LocationFilterDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 300;

    LocationFilterDrawer(const LocationFilters& filters, const QList<WarehouseLocation>& warehouses,
                         std::function<void(LocationFilters)> onApply,
                         std::function<void()> onReset, QWidget* parent = nullptr);
    ~LocationFilterDrawer() override;

    // The page rebuilt: other applied filters start the pending copy again, the same ones
    // keep it; the warehouses offered follow.
    void setSources(const LocationFilters& filters, const QList<WarehouseLocation>& warehouses);

    void open(QWidget* host);
    void close();

    const LocationFilters& pending() const { return m_pending; }
    FilterDrawerShell* shell() const { return m_shell; }

Q_SIGNALS:
    void closed();

private:
    void resetPending(const LocationFilters& filters);
    void showPending();
    void offerWarehouses(const QList<WarehouseLocation>& warehouses);

    LocationFilters m_applied;
    LocationFilters m_pending;
    std::function<void(LocationFilters)> m_onApply;
    std::function<void()> m_onReset;
    // Lives over the host page once open, so it is not this widget's child then.
    QPointer<FilterDrawerShell> m_shell;
    AppComboBox* m_warehouse = nullptr;
    QList<QCheckBox*> m_types;
    QList<QCheckBox*> m_statuses;
    bool m_showing = false;
};

} // namespace kiv
