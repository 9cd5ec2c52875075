#pragma once

#include "core/state/Providers.h"
#include "core/utils/Json.h"
#include "features/warehouse/domain/WarehouseState.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

class TransportFailure;

// How a warehouse create or update ended. On failure the list has already been undone (a
// create) or repaired by a reload (an update); the message is the failure's, for the editor.
struct WarehouseWriteResult {
    bool saved = true;
    QString message = {};
};

// Owns the warehouses, bins and dispatches of the session's store: loads them (falling back
// to the offline snapshot when the service cannot be reached), follows the selected store,
// writes warehouses and bins, and runs the dispatch operations (picking, packing, shipping,
// cancelling), capturing picks and packing offline when the service gives no answer at all.
// A bin the service did not delete, with the service's reason.
struct BinDeleteRefusal {
    QString id;
    QString name; // the bin's display name
    QString message;
    bool operator==(const BinDeleteRefusal&) const = default;
};

// How a delete of one or more bins ended: the bins refused are back in the list.
struct BinDeleteResult {
    int deleted = 0;
    QList<BinDeleteRefusal> refused = {};
    QStringList unsent = {}; // not sent: another store was selected before their turn
};

class WarehouseNotifier : public state::Notifier<WarehouseState> {
public:
    static inline const QString loadErrorMessage =
        QStringLiteral("Unable to load warehouse data for the selected store.");
    static inline const QString pickFailedMessage =
        QStringLiteral("Pick confirmation could not be saved.");
    static inline const QString invalidIdMessage =
        QStringLiteral("This record has no usable id; nothing was sent.");
    static inline const QString snapshotBinMessage =
        QStringLiteral("This bin was read from the offline copy; reload before changing it.");
    static inline const QString binNotDeletedMessage =
        QStringLiteral("The bin could not be deleted.");
    static inline const QString codeConflictCode = QStringLiteral("LOCATION_CODE_CONFLICT");
    // Deletes of a bulk delete in flight at once.
    static constexpr qsizetype deleteBatchSize = 4;
    static inline const QString packFailedMessage = QStringLiteral("Dispatch could not be packed.");
    static inline const QString shipFailedMessage = QStringLiteral("Dispatch could not be posted.");
    static inline const QString cancelFailedMessage =
        QStringLiteral("Dispatch cancellation could not be saved.");

    static inline const QString warehousesPath = QStringLiteral("/api/v1/kiv/warehouses");
    static inline const QString dispatchesPath = QStringLiteral("/api/v1/kiv/warehouse/dispatches");

    explicit WarehouseNotifier(state::Ref& ref);

    void onAttached() override;

    // Reloads warehouses, then the bins of every warehouse at once, then the dispatches.
    // Without a store in the session it does nothing. Never throws: every failure ends the
    // load with a message (or the offline snapshot's dispatches).
    QCoro::Task<> refresh();

    // The whole state built from an offline snapshot's "locations" and "assignedPicks" (none
    // counts as empty). Throws strictjson::ReadError for a pick line whose version is no number.
    static WarehouseState stateFromOfflineSnapshot(const std::optional<Json>& snapshot);

    // Add the warehouse (built with a "wh-" id) at once and create it on the service; the
    // service's row then takes its place. Callers need not wait.
    QCoro::Task<WarehouseWriteResult> addWarehouse(WarehouseLocation warehouse);
    // Replace the warehouse of the same id at once and update it on the service.
    QCoro::Task<WarehouseWriteResult> updateWarehouse(WarehouseLocation warehouse);

    // True once saved, false when unreachable or refused without a reason (state unchanged);
    // throws WarehouseConflictException when the code is taken in the warehouse, StateError
    // with the service's message for any other refusal that gives one.
    QCoro::Task<bool> addBin(BinLocation bin);
    // Sent to the warehouse the bin is stored in; a bin given another warehouse moves there.
    // A bin read from the offline snapshot is refused with StateError and nothing is sent.
    QCoro::Task<bool> updateBin(BinLocation bin);
    // Removes the bins at once, in one replacement, and deletes them on the service a few at
    // a time; the ones the service keeps come back, in one replacement, with its reasons.
    // Unknown ids are skipped; ids that cannot form a path are refused without a request.
    QCoro::Task<BinDeleteResult> deleteBins(QStringList ids);
    QCoro::Task<BinDeleteResult> deleteBin(QString id);

    // Ticks or unticks the line with that item id at once and confirms it on the service; the
    // returned request runs on its own (callers need not wait). Errors end in operationError.
    QCoro::Task<> togglePickItem(QString dispatchId, QString itemId, bool isPicked);
    // True when packed or captured offline; false with operationError set otherwise. A
    // refused offline capture throws its StateError.
    QCoro::Task<bool> packDispatchTask(QString id);
    // True once shipped, the warehouse state and then the stock reloaded; never captured.
    QCoro::Task<bool> executeDispatch(QString id);
    // True once cancelled, the warehouse state and then the stock reloaded; never captured.
    QCoro::Task<bool> cancelDispatch(QString id, QString reason);
    void clearOperationError();

private:
    std::optional<QString> currentStoreId() const;
    bool isSnapshotBin(const QString& id) const;
    void sessionChanged();
    QCoro::Task<WarehouseState> offlineState() const;
    void endLoadWithError();
    QCoro::Task<> setItemPicked(QString dispatchId, QString itemId, bool isPicked);
    void setItemFlag(const QString& dispatchId, const QString& itemId, bool isPicked);
    std::optional<DispatchItem> findItem(const QString& dispatchId, const QString& itemId) const;
    std::optional<DispatchTask> findDispatch(const QString& id) const;
    void replaceDispatch(const DispatchTask& dispatch);
    // Ends a dispatch operation that the service refused or could not be reached for.
    QCoro::Task<> failOperation(const TransportFailure& failure, const QString& fallback);
    // Ships or cancels: both reload the warehouse state and then the stock on success.
    QCoro::Task<bool> finishDispatch(QString path, std::optional<Json> body, QString fallback);
    QCoro::Task<> reloadStock();

    std::optional<QString> m_storeId;
};

inline const state::NotifierProvider<WarehouseNotifier> warehouseProvider{"warehouse",
                                                                          state::Lifetime::session};

} // namespace kiv
