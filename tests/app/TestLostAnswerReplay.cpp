#include "core/offline/ContinuityTestSupport.h"

#include "core/api/ServiceWrite.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/InventoryExceptionWrites.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/data/GoodsReceiptNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "standin/StockLedger.h"

#include <QTest>

#include <chrono>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString centralWarehouse = QStringLiteral("e1000000-0000-4000-8000-000000000001");
const QString aisleBin = QStringLiteral("f1000000-0000-4000-8000-000000000001");
const QString quarantineCage = QStringLiteral("f1000000-0000-4000-8000-000000000107");
const QString cableProduct = QStringLiteral("a9100000-0000-4000-8000-000000000001");
const QString paperVariant = QStringLiteral("a4000000-0000-4000-8000-000000000003");
const QString returnDispatch = QStringLiteral("a2000000-0000-4000-8000-000000000006");
const QString returnLine = QStringLiteral("a3000000-0000-4000-8000-000000000009");
const QString pickDispatch = QStringLiteral("a2000000-0000-4000-8000-000000000001");
const QString pickLine = QStringLiteral("a3000000-0000-4000-8000-000000000001");
const QString quarantineItem = QStringLiteral("b8000000-0000-4000-8000-000000000001");
// Central Store's sent order: lines of 20, 60 and 15 units.
const QString sentOrder = QStringLiteral("PO-2026-0044");

const QString receiptsPath = ProcurementNotifier::goodsReceiptsPath;
const QString returnsPath = InventoryExceptionRepository::returnsPath;
const QString approvalsPath = QStringLiteral("/api/v1/approvals/requests");
const QString picksPattern = QStringLiteral("/api/v1/kiv/warehouse/dispatches/:id/items/:itemId");
const QString packPattern = QStringLiteral("/api/v1/kiv/warehouse/dispatches/:id/pack");
// A timed-out write is delayed by twice this time: the client gives up after 800 ms, while the
// service's side comes 1600 ms after the request, well within the 5 s the test waits for it.
constexpr std::chrono::milliseconds receiveTimeout{800};

enum class Family { FullReceipt, PartialReceipt, Return, Disposition, Pick, Pack, Adjustment };
enum class Loss { AnswerDropped, TimedOut };

// Signed in to Central Store with an offline authorization, continuity started, every
// notifier a write of the table goes through loaded.
struct ReplayFixture : ContinuityFixture {
    // A time-out needs a client that gives up soon; loads take the service's own time.
    explicit ReplayFixture(Loss loss)
        : ContinuityFixture(std::chrono::milliseconds(10000)) {
        signIn();
        startContinuity();
        catalogProvider.notifier(container);
        procurementProvider.notifier(container);
        warehouseProvider.notifier(container);
        inventoryProvider.notifier(container);
        // "Not loading" could also hold before a load has begun, so dispatches and stock levels
        // must have arrived as well. After 20 s without them loaded stays false, and the test
        // stops there.
        loaded = QTest::qWaitFor(
            [this] {
                const WarehouseState& w = container.read(warehouseProvider);
                const ProcurementState& p = container.read(procurementProvider);
                const InventoryState& i = container.read(inventoryProvider);
                return !w.isLoading && !w.dispatchTasks.isEmpty() && !p.isLoadingPurchaseOrders &&
                       !container.read(catalogProvider).isLoading && !i.isLoading &&
                       !i.stockLevels.isEmpty();
            },
            20000);
        // Set after the wait, since 800 ms could cut off one of the loads above. With a dropped
        // answer the 10 s limit stays in force.
        if (loss == Loss::TimedOut)
            useReceiveTimeout(receiveTimeout);
    }

    standin::Json& workspace() { return server.state().workspace(); }
    // Looks the order up in the client's current state and returns a copy. When it is missing, the
    // empty order has no lines, so records() returns one number instead of four and the test's
    // size check fails.
    PurchaseOrder order() {
        for (const PurchaseOrder& order : container.read(procurementProvider).purchaseOrders) {
            if (order.orderNumber == sentOrder)
                return order;
        }
        return {};
    }
    // Looking up an absent key with [] gives null, which counts as 0. A list the service creates
    // with its first entry thus goes from 0 to 1.
    qsizetype listSize(const standin::Json& list) const {
        return list.is_array() ? qsizetype(list.size()) : 0;
    }

    // What the service holds that a write of the family changes, as numbers.
    QList<double> records(Family family) {
        // Read from the server's own data in this process, not through the client, so the numbers
        // show what the service did whatever the client believes.
        standin::Json& w = workspace();
        switch (family) {
        case Family::FullReceipt:
        case Family::PartialReceipt: {
            // One stock figure per order line, in line order and for the aisle bin only, then the
            // number of receipts. A full receipt adds 20, 60, 15 and 1; a partial one adds 2, 0, 0
            // and 1. Carried out twice, the full one would add 40, 120, 30 and 2.
            QList<double> out;
            for (const PurchaseOrderItem& item : order().items)
                out << standin::onHand(w, centralStore, item.productId, aisleBin);
            out << double(listSize(w["procurement"][toStd(centralCompany)]["goodsReceipts"]));
            return out;
        }
        case Family::Return:
            // Three units returned raise the cage's stock by 3 and each of the two lists by 1.
            return {standin::onHand(w, centralStore, paperVariant, quarantineCage),
                    double(listSize(w["customer_returns"])),
                    double(listSize(w["quarantine_items"]))};
        case Family::Disposition:
        case Family::Adjustment:
            // Both families post to the approvals path, so what a repeated write would show is a
            // second request in this list.
            return {double(listSize(w["approval_requests"]))};
        case Family::Pick:
        case Family::Pack:
            for (const standin::Json& task : w["warehouse"]["dispatches"]) {
                if (task.value("id", "") != toStd(pickDispatch))
                    continue;
                // Summed over the lines, the versions count changes: one pick raises the sum by 1,
                // and a replay that changed the line again would make it 2.
                double version = 0;
                for (const standin::Json& line : task["items"])
                    version += line.value("resource_version", 0);
                return {version, task.value("status", "") == "packed" ? 1.0 : 0.0};
            }
        }
        // Reached for a pick or pack when the dispatch is not found; the empty list then fails the
        // test's size check.
        return {};
    }

    // Faults the family's write with the loss and carries the write out as its page does.
    void write(Family family, Loss loss) {
        // With a dropped answer the client loses the reply; with the delay it stops waiting before
        // the reply comes. In both cases it cannot know whether the write was done.
        const auto fault = loss == Loss::AnswerDropped
                               ? StandInFault::dropAnswer()
                               : StandInFault::delay(int(receiveTimeout.count()) * 2);
        const PurchaseOrder sent = order();
        // The call takes one entry per order line in each of its lists, so this one is sized by
        // the order's lines. The entries are unset: no line has a reason.
        const QList<std::optional<QString>> noReasons(sent.items.size());
        switch (family) {
        case Family::FullReceipt:
            server.addFault("POST", receiptsPath, fault);
            outcome =
                int(runToEnd(procurementProvider.notifier(container).receivePurchaseOrderRemote(
                    sent.id, centralWarehouse, {20, 60, 15}, {aisleBin, aisleBin, aisleBin},
                    {0, 0, 0}, noReasons)));
            break;
        case Family::PartialReceipt:
            server.addFault("POST", receiptsPath, fault);
            // Only the first line receives anything, 2 units; the others pass 0 with an empty bin
            // id to keep the lists three long.
            outcome =
                int(runToEnd(procurementProvider.notifier(container).receivePurchaseOrderRemote(
                    sent.id, centralWarehouse, {2, 0, 0}, {aisleBin, QString(), QString()},
                    {0, 0, 0}, noReasons)));
            break;
        case Family::Return: {
            server.addFault("POST", returnsPath, fault);
            const CustomerReturn draft{.dispatchId = returnDispatch,
                                       .dispatchItemId = returnLine,
                                       .itemVersion = 3,
                                       .warehouseId = centralWarehouse,
                                       .quarantineLocationId = quarantineCage,
                                       .quantityText = QStringLiteral("3"),
                                       .reason = QStringLiteral("Torn")};
            outcome = int(runToEnd(receiveCustomerReturn(container, draft)));
            break;
        }
        case Family::Disposition: {
            server.addFault("POST", approvalsPath, fault);
            const QuarantineDisposition draft{.action = QStringLiteral("write_off"),
                                              .itemId = quarantineItem,
                                              .reason = QStringLiteral("Crushed")};
            outcome = int(runToEnd(submitDisposition(container, draft)));
            break;
        }
        case Family::Pick:
            server.addFault("PATCH", picksPattern, fault);
            // The result is not stored, so outcome stays -1, which is what unconfirmedOutcome()
            // expects for a pick and a pack.
            runToEnd(
                warehouseProvider.notifier(container).togglePickItem(pickDispatch, pickLine, true));
            break;
        case Family::Pack:
            // Every line picked first, with its answer.
            runToEnd(
                warehouseProvider.notifier(container).togglePickItem(pickDispatch, pickLine, true));
            // Only the pack may lose its answer. A lost pick would queue a command of its own, and
            // the test expects exactly one.
            server.addFault("POST", packPattern, fault);
            runToEnd(warehouseProvider.notifier(container).packDispatchTask(pickDispatch));
            break;
        case Family::Adjustment:
            // An adjustment is sent as an approval request, hence the same faulted path as for a
            // disposition.
            server.addFault("POST", approvalsPath, fault);
            outcome = int(runToEnd(inventoryProvider.notifier(container).adjustStock(
                cableProduct, centralWarehouse, QStringLiteral("Found"), QStringLiteral("MAN-9"),
                4)));
            break;
        }
    }

    bool loaded = false;
    // An int because the families report through different enum types. It is -1 until a write
    // stores its result.
    int outcome = -1;
};

// The outcome a lost answer gives each family: queued, and said to be possibly done.
int unconfirmedOutcome(Family family) {
    // There is no default case, so a compiler can warn when a new family has no outcome here.
    switch (family) {
    case Family::FullReceipt:
    case Family::PartialReceipt:
        return int(GoodsReceiptOutcome::draftQueuedUnconfirmed);
    case Family::Return:
    case Family::Disposition:
        return int(ExceptionWriteOutcome::DraftQueuedUnconfirmed);
    case Family::Adjustment:
        return int(AdjustmentOutcome::draftQueuedUnconfirmed);
    case Family::Pick:
    case Family::Pack:
        break;
    }
    return -1; // the picking dialog tells nothing of a queued pick or pack
}

} // namespace

// Test data columns carry their values as meta types. The macro has to stand outside any
// namespace; the enums can be named here because theirs is unnamed.
Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Loss)

// A write whose answer is lost after the service carried it out is captured for replay; the
// replay then changes nothing more: the service's records move once.
class TestLostAnswerReplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesOnceAfterReplay_data() {
        QTest::addColumn<Family>("family");
        QTest::addColumn<Loss>("loss");
        QTest::addColumn<QString>("commandType");
        QTest::addColumn<QList<double>>("change"); // of records(), by the write and its replay
        const QList<double> fullReceipt{20, 60, 15, 1};
        const QList<double> partialReceipt{2, 0, 0, 1};
        QTest::newRow("goods receipt, answer dropped")
            << Family::FullReceipt << Loss::AnswerDropped << "receiving_draft" << fullReceipt;
        QTest::newRow("goods receipt, timed out")
            << Family::FullReceipt << Loss::TimedOut << "receiving_draft" << fullReceipt;
        QTest::newRow("partial goods receipt, answer dropped")
            << Family::PartialReceipt << Loss::AnswerDropped << "receiving_draft" << partialReceipt;
        QTest::newRow("partial goods receipt, timed out")
            << Family::PartialReceipt << Loss::TimedOut << "receiving_draft" << partialReceipt;
        QTest::newRow("customer return, answer dropped")
            << Family::Return << Loss::AnswerDropped << "exception_draft" << QList<double>{3, 1, 1};
        QTest::newRow("customer return, timed out")
            << Family::Return << Loss::TimedOut << "exception_draft" << QList<double>{3, 1, 1};
        // The one number is the approval request the disposition creates.
        QTest::newRow("quarantine disposition, answer dropped")
            << Family::Disposition << Loss::AnswerDropped << "exception_draft" << QList<double>{1};
        QTest::newRow("quarantine disposition, timed out")
            << Family::Disposition << Loss::TimedOut << "exception_draft" << QList<double>{1};
        // The picked line's version rises by 1 and the dispatch does not become packed.
        QTest::newRow("pick confirmation, answer dropped")
            << Family::Pick << Loss::AnswerDropped << "pick_confirmation" << QList<double>{1, 0};
        QTest::newRow("pick confirmation, timed out")
            << Family::Pick << Loss::TimedOut << "pick_confirmation" << QList<double>{1, 0};
        // The pack's own pick is answered, so its line's version moves once too.
        QTest::newRow("pack evidence, answer dropped")
            << Family::Pack << Loss::AnswerDropped << "pack_evidence" << QList<double>{1, 1};
        QTest::newRow("adjustment draft, answer dropped")
            << Family::Adjustment << Loss::AnswerDropped << "adjustment_draft" << QList<double>{1};
        QTest::newRow("adjustment draft, timed out")
            << Family::Adjustment << Loss::TimedOut << "adjustment_draft" << QList<double>{1};
    }

    void changesOnceAfterReplay() {
        QFETCH(Family, family);
        QFETCH(Loss, loss);
        QFETCH(QString, commandType);
        QFETCH(QList<double>, change);
        ReplayFixture f(loss);
        // Checked first, because without loaded orders the numbers read next would be incomplete.
        QVERIFY(f.started && f.loaded);
        // Starting from the current records keeps the table free of the seed's stock levels: a bin
        // holding 100 would be expected at 120 after a receipt of 20.
        QList<double> expected = f.records(family);
        // Guards the indexing below and catches a record that was not found, for which records()
        // returns fewer numbers.
        QCOMPARE(expected.size(), change.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            expected[i] += change[i];

        f.write(family, loss);
        QCOMPARE(f.outcome, unconfirmedOutcome(family));
        const QList<OfflineCommand> commands = f.state().commands;
        // Exactly one command may be queued; a second one would mean that one user action is
        // replayed twice.
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands[0].commandType, commandType);
        // The queued command has to carry the idempotency key, by which a service can tell a
        // repeated request from a new write.
        QVERIFY(commands[0].payload->contains(onlineIdempotencyKeyField));
        // The service carried the write out (a timed-out one, once its late request has run).
        QTRY_COMPARE_WITH_TIMEOUT(f.records(family), expected, 5000);

        // The replay may go out only after the first write has shown up in the records. Sent
        // earlier, it could overtake the delayed request, and the two checks would no longer tell
        // the first write from its repeat. The faults go first so that the replay gets its answer.
        f.server.clearFaults();
        runToEnd(f.continuity().replay());
        // The command stays in the list after the replay, now marked as applied. The records are
        // then compared with the same numbers as before the replay, so any further change fails.
        QCOMPARE(f.state().commands[0].state, QStringLiteral("applied"));
        QCOMPARE(f.records(family), expected);
    }
};

QTEST_MAIN(TestLostAnswerReplay)
#include "TestLostAnswerReplay.moc"
