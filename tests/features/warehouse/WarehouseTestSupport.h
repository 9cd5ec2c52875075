#pragma once

#include "core/offline/ContinuityTestSupport.h"

#include "features/warehouse/data/WarehouseNotifier.h"
#include "standin/WarehouseRoutes.h"
#include "standin/WarehouseSeed.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <functional>

namespace kiv::testing {

// Ids of the stand-in's demo warehouse data.
inline QString seeded(const char* prefix, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QString::fromLatin1(prefix))
        .arg(n, 12, 10, QLatin1Char('0'));
}
inline QString warehouseId(int n) {
    return seeded("e1000000", n);
}
inline QString binId(int n) {
    return seeded("f1000000", n);
}
inline QString dispatchId(int n) {
    return seeded("a2000000", n);
}
inline QString itemId(int n) {
    return seeded("a3000000", n);
}
// Central Distribution Center's bins: its first fifteen and its floor.
inline constexpr int centralBins = 15 + standin::kFloorPlacedBins + standin::kFloorUnplacedBins;

inline const QString warehousesPath = QStringLiteral("/api/v1/kiv/warehouses");
inline const QString dispatchesPath = QStringLiteral("/api/v1/kiv/warehouse/dispatches");
inline const QString locationsPattern = QStringLiteral("/api/v1/kiv/warehouses/:id/locations");

// The stand-in, a signed-in demo session in Central Store with its offline authorization, the
// continuity doubles, and every state the warehouse notifier takes.
class WarehouseFixture : public ContinuityFixture {
public:
    WarehouseNotifier& notifier() { return warehouseProvider.notifier(container); }
    const WarehouseState& warehouse() { return container.read(warehouseProvider); }

    // Creates the notifier (which starts loading) and records its states from then on.
    WarehouseNotifier& create() {
        WarehouseNotifier& created = notifier();
        history.append(warehouse());
        container.listen(warehouseProvider, &m_owner,
                         [this] { history.append(container.read(warehouseProvider)); });
        return created;
    }

    // Waits until the state satisfies done (the load started without waiting has ended).
    bool waitFor(const std::function<bool(const WarehouseState&)>& done, int timeoutMs = 8000) {
        QElapsedTimer timer;
        timer.start();
        while (!done(warehouse())) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    // Creates the notifier and waits for the whole load of Central Store.
    WarehouseNotifier& loaded() {
        WarehouseNotifier& created = create();
        if (!waitFor(
                [](const WarehouseState& s) { return !s.isLoading && !s.dispatchTasks.isEmpty(); }))
            qWarning("The first load of the warehouse notifier did not end.");
        return created;
    }

    // The snapshot's picks and locations are at hand: continuity started while connected.
    void withSnapshot() {
        startContinuity();
        QVERIFY(continuity().snapshot().has_value());
    }
    // Continuity starts disconnected, so it holds no snapshot.
    void withoutSnapshot() {
        connectivity->set(false);
        startContinuity();
        QVERIFY(!continuity().snapshot().has_value());
    }

    std::optional<DispatchTask> dispatch(const QString& id) {
        for (const DispatchTask& task : warehouse().dispatchTasks)
            if (task.id == id)
                return task;
        return std::nullopt;
    }
    std::optional<DispatchItem> item(const QString& dispatch, const QString& item) {
        const auto task = this->dispatch(dispatch);
        if (task) {
            for (const DispatchItem& line : task->items)
                if (line.id == item)
                    return line;
        }
        return std::nullopt;
    }

    QList<WarehouseState> history;

private:
    QObject m_owner;
};

inline QStringList idsOf(const QList<WarehouseLocation>& warehouses) {
    QStringList ids;
    for (const WarehouseLocation& w : warehouses)
        ids.append(w.id);
    return ids;
}

} // namespace kiv::testing
