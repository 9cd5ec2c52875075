/*
 * Tests the inventory notifier against a local server fixture: loading and reloading stock, filing
 * adjustments for approval, and moving stock between warehouses. A typical test signs in, waits
 * for the first load, sets a fault or clears the request log, and then runs one operation. It then
 * compares the failure text, the requests sent and the notifier's state. Adjustments change a
 * balance once their approval is executed, while transfers act at once, so the two expect
 * different stock after a write. Tests of lost answers also check that a write is not sent twice.
 */
#include "StockTestSupport.h"

#include "core/api/FailureText.h"
#include "core/offline/ContinuityTestSupport.h"
#include "core/offline/JsonCompare.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/warehouse/data/StockReload.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QTest>

#include <limits>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
using standin::StandInReply;
using standin::StandInRequest;

namespace {

// The tests rely on these products being in the fixture's data: the lamp with 4 on hand, the paper
// with a low-stock threshold of 20.
const QString lampProduct = QStringLiteral("a8000000-0000-4000-8000-000000000004");
const QString paperProduct = QStringLiteral("a9100000-0000-4000-8000-000000000003");
// Executing an approved request posts here. Filing an adjustment goes to
// ApprovalRepository::requestsPath instead, so requests on this path show that an execution was
// attempted.
const QString adjustmentsPath = QStringLiteral("/api/v1/kiv/inventory/adjustments");

// Looked up again at each use, because invalidating the provider replaces the notifier and a kept
// reference would then point to the old one.
InventoryNotifier& inventoryOf(StandInFixture& f) {
    return inventoryProvider.notifier(f.container);
}

// Reads the notifier (which starts its load) and waits until the load has ended.
const InventoryState& loaded(StandInFixture& f) {
    inventoryOf(f);
    // qWaitFor keeps the event loop running, which the load needs to make progress, and gives up
    // after ten seconds.
    const bool ended =
        QTest::qWaitFor([&] { return !f.container.read(inventoryProvider).isLoading; }, 10000);
    Q_UNUSED(ended); // callers look at the state itself
    return f.container.read(inventoryProvider);
}

// Returns a copy of the first level that matches both ids, so the result stays valid when a reload
// replaces the state. Without a match it is empty, which followsTheSelectedStore uses to see that
// a level has gone.
std::optional<StockLevel> levelAt(const InventoryState& state, const QString& variantId,
                                  const QString& locationId) {
    for (const StockLevel& level : state.stockLevels) {
        if (level.productVariantId == variantId && level.stockLocationId == locationId)
            return level;
    }
    return std::nullopt;
}

// Files an adjustment with a fixed reason and reference and returns the failure's text. For tests
// in which just the product, the warehouse or the amount matters.
QString adjustFailure(StandInFixture& f, const QString& productId, const QString& warehouseId,
                      double delta) {
    return failureMessage(
        inventoryOf(f).adjustStock(productId, warehouseId, "Damaged", "MAN-1", delta));
}

} // namespace

class TestInventoryNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsTheStorePicture() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const InventoryState& state = loaded(f);
        QVERIFY(!state.errorMessage);
        const std::optional<StockLevel> cable = levelAt(state, cableVariant, aisleA);
        QVERIFY(cable);
        QCOMPARE(cable->quantity, 120.0);
        QCOMPARE(cable->productId, cableProduct);
        QCOMPARE(cable->warehouseId, centralWarehouse);
        QCOMPARE(cable->binLocation, QStringLiteral("A-01-01"));
        // The loop has no break: if several movements carried this reference, the last one would
        // decide.
        bool counted = false;
        for (const StockMovement& movement : state.movements) {
            if (movement.reference == u"ST-104") {
                counted = movement.note == u"Count correction" && movement.type == u"Stocktake";
            }
        }
        QVERIFY(counted);
        QVERIFY(std::any_of(state.lowStockAlerts.begin(), state.lowStockAlerts.end(),
                            [](const LowStockAlert& alert) {
                                return alert.productId == paperProduct && alert.lowThreshold == 20;
                            }));
        // The warehouse list is the warehouse notifier's, copied at its changes.
        QTRY_VERIFY(!f.container.read(warehouseProvider).isLoading);
        // The warehouses come from a load of their own, so they may arrive after the inventory has
        // finished loading; hence the retrying comparison.
        QTRY_COMPARE(f.container.read(inventoryProvider).warehouses,
                     f.container.read(warehouseProvider).warehouses);
        // Two empty lists would also compare equal, so the match above proves something only
        // together with this check.
        QVERIFY(!f.container.read(inventoryProvider).warehouses.isEmpty());
    }

    // The warehouse pages may load the warehouses before any inventory page is opened.
    void warehousesLoadedBeforeTheInventoryAreTaken() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Starts the warehouse load while no inventory notifier exists yet. When loaded() creates
        // one below, the list has already changed for the last time, so the notifier has to take
        // the present value and cannot wait for a change.
        f.container.read(warehouseProvider);
        QTRY_VERIFY(!f.container.read(warehouseProvider).isLoading);
        QVERIFY(!f.container.read(warehouseProvider).warehouses.isEmpty());
        QCOMPARE(loaded(f).warehouses, f.container.read(warehouseProvider).warehouses);
    }

    void followsTheSelectedStore() {
        StandInFixture f;
        QVERIFY(f.started);
        const ApiSession session = signInAs(f, demoAccount);
        // Makes sure that the level is there in the first store; otherwise its absence after the
        // switch would prove nothing.
        QVERIFY(levelAt(loaded(f), cableVariant, aisleA));
        apiSessionProvider.set(
            f.container, session.copyWith({.companyId = northCompany, .storeId = northStore}));
        // Waits for the old level to vanish before looking at isLoading, which may still be false
        // from the first load just after the session is set.
        QTRY_VERIFY(!levelAt(f.container.read(inventoryProvider), cableVariant, aisleA));
        QTRY_VERIFY(!f.container.read(inventoryProvider).isLoading);
        QCOMPARE(f.container.read(inventoryProvider).stockLevels.size(), 1);
    }

    // Every failed read ends the load with a message and keeps the lists, also when an
    // answer cannot be read at all.
    void failedLoadsEndWithAMessage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QString>("message");
        // Three paths with five faults each give fifteen rows, so each of the reads that make up a
        // load is shown to fail in the same way.
        for (const char* path :
             {"/api/v1/kiv/inventory/balances", "/api/v1/kiv/inventory/movements",
              "/api/v1/kiv/inventory/low-stock"}) {
            QTest::addRow("%s refused with a message", path)
                << path
                << StandInFault::status(503, standin::errorBody("DOWN", "Stock is resting."))
                << "Stock is resting.";
            // The answer is a JSON error without a message, so a general text is shown. It differs
            // from the "unreachable" text of the rows below, where no JSON can be read at all.
            QTest::addRow("%s refused without a message", path)
                << path << StandInFault::status(500, Json{{"error", {{"code", "X"}}}})
                << "Inventory request failed.";
            QTest::addRow("%s refused with text", path)
                << path << StandInFault::status(502, "Bad gateway", "text/plain")
                << "Unable to reach the inventory service.";
            QTest::addRow("%s malformed", path) << path << StandInFault::malformedJson()
                                                << "Unable to reach the inventory service.";
            QTest::addRow("%s unreachable", path) << path << StandInFault::drop().persistent()
                                                  << "Unable to reach the inventory service.";
        }
    }
    void failedLoadsEndWithAMessage() {
        QFETCH(QString, path);
        QFETCH(StandInFault, fault);
        QFETCH(QString, message);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Copied before the fault is set, as the number that must survive the failed refresh.
        const int levels = int(loaded(f).stockLevels.size());
        f.server.addFault("GET", path, fault);
        // refresh() reports a failed read through errorMessage and does not throw; an exception
        // here would fail the test.
        runToEnd(inventoryOf(f).refresh());
        const InventoryState& state = f.container.read(inventoryProvider);
        QVERIFY(!state.isLoading);
        QCOMPARE(state.errorMessage, std::optional<QString>(message));
        QCOMPARE(int(state.stockLevels.size()), levels);
        f.server.clearFaults();
        // A successful load must also clear the old message, or the page would go on showing a
        // failure that is over.
        runToEnd(inventoryOf(f).refresh());
        QVERIFY(!f.container.read(inventoryProvider).errorMessage);
    }

    void answerThatIsNoListEndsTheLoad() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        // The answer is well-formed JSON, but an object with the list under "data" where a bare
        // list is expected. Parsing therefore succeeds and the failure comes later, when the
        // entries are read; the load must end in that case too.
        f.server.route("GET", InventoryNotifier::movementsPath, [](const StandInRequest&) {
            return StandInReply::json({{"data", Json::array()}});
        });
        runToEnd(inventoryOf(f).refresh());
        QVERIFY(!f.container.read(inventoryProvider).isLoading);
        QCOMPARE(f.container.read(inventoryProvider).errorMessage,
                 std::optional<QString>(InventoryNotifier::unreachableMessage));
    }

    // Filed by one account, decided by the reviewer, executed by the requester; a second
    // execution is refused: the balance changes once, and only after execution.
    void adjustmentThroughApproval() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        // Kept as a plain number, because the state is reloaded later and the comparisons below
        // need the balance from before the filing.
        const double before = levelAt(loaded(f), cableVariant, aisleA)->quantity;
        const AdjustmentOutcome outcome = runToEnd(
            inventoryOf(f).adjustStock(cableProduct, centralWarehouse, "Damaged", "MAN-7", -5));
        QCOMPARE(toString(outcome), toString(AdjustmentOutcome::pendingApproval));
        const Json filing = *f.requestsTo(ApprovalRepository::requestsPath).last().json();
        QCOMPARE(toQString(filing["operation"]), approvalops::adjustmentPost);
        QCOMPARE(toQString(filing["resource_type"]), QStringLiteral("inventory_adjustment"));
        QVERIFY(!filing.contains("resource_id"));
        QCOMPARE(toQString(filing["reason"]), QStringLiteral("Damaged"));
        const Json& proposal = filing["proposal"];
        QVERIFY(toQString(proposal["idempotency_key"]).startsWith(u"desktop-adjust-"));
        // Quantities travel as decimal text: -5 becomes the string "-5.0", not a JSON number.
        QCOMPARE_JSON(proposal["quantity_delta"], "-5.0");
        QCOMPARE_JSON(proposal["product_variant_id"], toStd(cableVariant));
        QCOMPARE_JSON(proposal["stock_location_id"], toStd(aisleA));
        QCOMPARE_JSON(proposal["reference"], "MAN-7");
        // Filing alone leaves the balance as it was.
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        const ApprovalRequestRecord record = approvedAsReviewer(f, newestRequestId(f));
        runToEnd(approvalsOf(f).execute(record));
        QCOMPARE(failureMessage(approvalsOf(f).execute(record)),
                 QStringLiteral("This approval request has already been executed."));
        // Both executions reached the service, so the refusal of the second is the service's
        // answer and not a check made on the client. The balance below has nevertheless dropped by
        // 5 and not by 10.
        QCOMPARE(f.requestsTo(adjustmentsPath).size(), 2);
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before - 5);
        QCOMPARE(recordWithId(runToEnd(approvalsOf(f).mine()), record.id).status,
                 QStringLiteral("executed"));
        runToEnd(inventoryOf(f).refresh());
        QCOMPARE(levelAt(f.container.read(inventoryProvider), cableVariant, aisleA)->quantity,
                 before - 5);
        // Movements are listed newest first, so the executed adjustment is at the front, with the
        // filing's reason as its note.
        const StockMovement& newest = f.container.read(inventoryProvider).movements.first();
        QCOMPARE(newest.type, QStringLiteral("Manual Adjustment"));
        QCOMPARE(newest.note, QStringLiteral("Damaged"));
        QCOMPARE(newest.reference, QStringLiteral("MAN-7"));
    }

    void adjustmentRefusals_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("message");
        // The lamp has 4 on hand in the main warehouse.
        QTest::newRow("beyond the stock")
            << lampProduct << centralWarehouse << -4.5 << InventoryNotifier::negativeStockMessage;
        // An unknown product has neither a stock level nor a catalog variation, so there is no
        // place to which the change could be booked.
        QTest::newRow("product unknown everywhere")
            << "p-unknown" << centralWarehouse << 2.0 << InventoryNotifier::noStockLocationMessage;
        // 4 + NaN is NaN, and NaN < 0 is false, so the check for negative stock would let it pass.
        // It needs a check of its own with its own message.
        QTest::newRow("not a finite number")
            << lampProduct << centralWarehouse << std::numeric_limits<double>::quiet_NaN()
            << approvalops::nonFiniteQuantityMessage;
        // Positive infinity passes the negative stock check as well, since 4 plus infinity is not
        // below zero.
        QTest::newRow("infinite") << lampProduct << centralWarehouse
                                  << std::numeric_limits<double>::infinity()
                                  << approvalops::nonFiniteQuantityMessage;
    }
    void adjustmentRefusals() {
        QFETCH(QString, product);
        QFETCH(QString, warehouse);
        QFETCH(double, delta);
        QFETCH(QString, message);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        // Drops the requests made by signing in and loading, so the check at the end sees just
        // what the refused adjustment sent.
        f.server.clearRequests();
        QCOMPARE(adjustFailure(f, product, warehouse, delta), message);
        QVERIFY(f.requestsTo(ApprovalRepository::requestsPath).isEmpty());
    }

    void adjustmentDownToZeroIsAllowed() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        // The limit of the negative stock rule: 4 - 4 = 0 is still accepted, whereas -4.5 is
        // refused above.
        QCOMPARE(toString(runToEnd(inventoryOf(f).adjustStock(lampProduct, centralWarehouse, "Lost",
                                                              "MAN-2", -4))),
                 toString(AdjustmentOutcome::pendingApproval));
    }

    // Without a stock level in the warehouse the catalog's first stored variation and the
    // warehouse's first active bin are used; a negative change is refused there.
    void adjustmentWithoutStockUsesVariationAndBin() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        catalogProvider.notifier(f.container);
        // Both loads must have ended: the variation comes from the catalog and the bin from the
        // warehouse list. If either were missing, the adjustment would find no location.
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(catalogProvider).isLoading &&
                                     !f.container.read(warehouseProvider).isLoading,
                                 10000);
        // Tells whether the product already has a level in the backroom. Such a product would use
        // that level, and the fallback would not be tested.
        const auto stockedInBackroom = [&f](const Product& candidate) {
            for (const StockLevel& level : f.container.read(inventoryProvider).stockLevels) {
                if (level.productId == candidate.id && level.warehouseId == backroomWarehouse)
                    return true;
            }
            return false;
        };
        std::optional<Product> product;
        for (const Product& candidate : f.container.read(catalogProvider).products) {
            // A variation with an empty id could not be named in the proposal, so the product's
            // first variation must have one.
            if (!candidate.variations.isEmpty() && !candidate.variations.first().id.isEmpty() &&
                !stockedInBackroom(candidate)) {
                // Copied out of the catalog state, so it remains usable if that state is replaced
                // during the adjustments below.
                product = candidate;
                break;
            }
        }
        QVERIFY(product);
        // Without a level the quantity on hand counts as 0, so -1 would lead below zero.
        QCOMPARE(adjustFailure(f, product->id, backroomWarehouse, -1),
                 InventoryNotifier::negativeStockMessage);
        runToEnd(inventoryOf(f).adjustStock(product->id, backroomWarehouse, "Found", "MAN-3", 2));
        const Json filing = *f.requestsTo(ApprovalRepository::requestsPath).last().json();
        QCOMPARE(toQString(filing["proposal"]["product_variant_id"]),
                 product->variations.first().id);
        // The product has no level in the backroom, so this location can only have come from the
        // warehouse's own bins.
        QCOMPARE(toQString(filing["proposal"]["stock_location_id"]), backroomShelf);
        QCOMPARE_JSON(filing["proposal"]["quantity_delta"], "2.0");
    }

    void adjustmentRefusedByTheService() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        f.server.addFault(
            "POST", ApprovalRepository::requestsPath,
            StandInFault::status(403, standin::errorBody("FORBIDDEN", "Adjustments are frozen.")));
        // A status with a message is an answer, so the service's own words become the failure,
        // unlike the dropped requests in the next test.
        QCOMPARE(adjustFailure(f, cableProduct, centralWarehouse, 2),
                 QStringLiteral("Adjustments are frozen."));
    }

    // No answer at all: one "adjustment_draft" is queued and nothing is posted.
    void adjustmentWithTheServiceUnreachable() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        // Loading comes before the fault and the adjustment, because the product's variant and bin
        // are taken from the stock levels.
        loaded(f);
        f.server.addFault("POST", ApprovalRepository::requestsPath,
                          StandInFault::drop().persistent());
        QCOMPARE(toString(runToEnd(inventoryOf(f).adjustStock(cableProduct, centralWarehouse,
                                                              "Damaged", "MAN-4", 2))),
                 toString(AdjustmentOutcome::draftQueuedUnconfirmed));
        const ContinuityState& continuity = f.state();
        QCOMPARE(continuity.commands.size(), 1);
        const OfflineCommand& draft = continuity.commands.front();
        QCOMPARE(draft.commandType, QStringLiteral("adjustment_draft"));
        QCOMPARE(draft.resourceType, QStringLiteral("inventory_balance"));
        // The draft is filed under the variant, not under the product id passed to adjustStock();
        // the bin is found in the payload.
        QCOMPARE(draft.resourceId, std::optional<QString>(cableVariant));
        // Compared as text, so the order of the keys counts too. The draft uses names such as
        // quantityDelta, whereas the online filing says quantity_delta; the amount is the same
        // decimal text in both.
        QCOMPARE(
            payloadWithoutOnlineKey(draft),
            QByteArray("{\"productVariantId\":\"") + cableVariant.toUtf8() +
                "\",\"stockLocationId\":\"" + aisleA.toUtf8() +
                "\",\"quantityDelta\":\"2.0\",\"reason\":\"Damaged\",\"reference\":\"MAN-4\"}");
        // The draft carries the key of the lost attempt. If that filing did arrive, the replay can
        // be recognised as the same one and is not filed twice.
        QCOMPARE(toStd(onlineKeyOf(draft)), f.requestsTo(ApprovalRepository::requestsPath)
                                                .last()
                                                .json()
                                                ->at("proposal")
                                                .at("idempotency_key"));
        QVERIFY(f.requestsTo(adjustmentsPath).isEmpty());
    }

    // The service took the write but its answer cannot be read: nothing is queued offline, the
    // adjustment says that it may have been filed, the transfer counts as moved.
    void writesWithAnUnreadableAnswer_data() {
        // One test body serves both kinds of write; the flag selects the path on which the fault
        // is set and the call that is made.
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("message"); // empty: no failure
        QTest::newRow("adjustment") << false << unreadableWriteAnswerMessage;
        QTest::newRow("transfer") << true << QString();
    }
    void writesWithAnUnreadableAnswer() {
        QFETCH(bool, transfer);
        QFETCH(QString, message);
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        const double source = levelAt(loaded(f), cableVariant, aisleA)->quantity;
        const QString path =
            transfer ? InventoryNotifier::transfersPath : ApprovalRepository::requestsPath;
        f.server.addFault("POST", path, StandInFault::malformedAnswer());
        const QString shown =
            transfer ? failureMessage(inventoryOf(f).transferStock(
                           cableProduct, centralWarehouse, backroomWarehouse, "Refill", "TR-9", 2))
                     : adjustFailure(f, cableProduct, centralWarehouse, 2);
        // failureMessage() returns "(no failure)" for a call that succeeds, so an empty message in
        // the row is translated into that text.
        QCOMPARE(shown, message.isEmpty() ? QStringLiteral("(no failure)") : message);
        // An offline copy would be replayed later and could repeat a write that the service has
        // already taken.
        QVERIFY(f.state().commands.isEmpty());
        QCOMPARE(f.requestsTo(path).size(), 1);
        // The transfer is visible at once, so the source shows 2 less. The adjustment still awaits
        // approval and leaves the level unchanged.
        QCOMPARE(levelAt(f.container.read(inventoryProvider), cableVariant, aisleA)->quantity,
                 transfer ? source - 2 : source);
    }

    // A transfer whose answer is lost is sent once: it fails as unanswered, the stock moves
    // once and the state is reloaded.
    void transferBetweenWarehousesMovesOnce() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        const InventoryState& before = loaded(f);
        // Both quantities are copied before the transfer, since the reload afterwards changes the
        // levels.
        const double source = levelAt(before, cableVariant, aisleA)->quantity;
        const double target = levelAt(before, cableVariant, backroomShelf)->quantity;
        // Unlike drop(), this lets the service carry out the transfer and loses just the answer,
        // so the client cannot tell whether the stock has moved.
        f.server.addFault("POST", InventoryNotifier::transfersPath, StandInFault::dropAnswer());
        QCOMPARE(failureMessage(inventoryOf(f).transferStock(
                     cableProduct, centralWarehouse, backroomWarehouse, "Shelf refill", "TR-1", 6)),
                 InventoryNotifier::unreachableMessage);
        const auto sent = f.requestsTo(InventoryNotifier::transfersPath);
        // The lost answer must not lead to a second attempt by itself.
        QCOMPARE(sent.size(), 1);
        const Json body = *sent[0].json();
        QVERIFY(toQString(body["idempotency_key"]).startsWith(u"desktop-transfer-"));
        // The body is compared from the variant id onwards, because the idempotency key in front
        // of it differs from run to run. The source and target bins are derived from the two
        // warehouses passed in.
        QCOMPARE(
            QByteArray::fromStdString(body.dump()).mid(body.dump().find("\"product_variant_id\"")),
            QByteArray("\"product_variant_id\":\"") + cableVariant.toUtf8() +
                "\",\"from_stock_location_id\":\"" + aisleA.toUtf8() +
                "\",\"to_stock_location_id\":\"" + backroomShelf.toUtf8() +
                "\",\"quantity\":\"6.0\",\"notes\":\"Shelf refill\",\"reference\":\"TR-1\"}");
        // Reported before the reload, which then shows the transfer the service made.
        QTRY_COMPARE(levelAt(f.container.read(inventoryProvider), cableVariant, aisleA)->quantity,
                     source - 6);
        const InventoryState& after = f.container.read(inventoryProvider);
        // The target gains what the source lost; a check of the source alone would miss stock that
        // went to the wrong bin.
        QCOMPARE(levelAt(after, cableVariant, backroomShelf)->quantity, target + 6);
        QCOMPARE(after.movements.first().type, QStringLiteral("Transfer"));
        QCOMPARE(after.movements.first().reference, QStringLiteral("TR-1"));
        QCOMPARE(after.movements.first().note, QStringLiteral("Shelf refill"));
    }

    void transferRefusals_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("same warehouse") << cableProduct << centralWarehouse << centralWarehouse
                                        << 1.0 << InventoryNotifier::sameWarehouseMessage;
        // The mouse has no stock level in the backroom, so there is no bin to take it from.
        QTest::newRow("no source stock") << mouseProduct << backroomWarehouse << centralWarehouse
                                         << 1.0 << InventoryNotifier::noSourceStockMessage;
        QTest::newRow("zero") << cableProduct << centralWarehouse << backroomWarehouse << 0.0
                              << InventoryNotifier::transferQuantityMessage;
        // 120 cables are on hand at the source, so 121 is one too many. Zero and too much share
        // one message.
        QTest::newRow("beyond the source") << cableProduct << centralWarehouse << backroomWarehouse
                                           << 121.0 << InventoryNotifier::transferQuantityMessage;
        // NaN is neither above zero nor within the stock, so the quantity has to be tested for
        // being in range; testing for being out of range would let it pass.
        QTest::newRow("not a number") << cableProduct << centralWarehouse << backroomWarehouse
                                      << std::numeric_limits<double>::quiet_NaN()
                                      << InventoryNotifier::transferQuantityMessage;
        // No active bin is found for this warehouse id, so the quantity of 1 is fine but has
        // nowhere to go.
        QTest::newRow("destination without an active bin")
            << cableProduct << centralWarehouse << "e1000000-0000-4000-8000-000000000077" << 1.0
            << InventoryNotifier::noDestinationMessage;
    }
    void transferRefusals() {
        QFETCH(QString, product);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, quantity);
        QFETCH(QString, message);
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        // The warehouse load must be over before the log is cleared: a late request of its own
        // would break the final check, and the search for a destination bin needs the list.
        QTRY_VERIFY(!f.container.read(warehouseProvider).isLoading);
        f.server.clearRequests();
        QCOMPARE(
            failureMessage(inventoryOf(f).transferStock(product, from, to, "n", "TR-2", quantity)),
            message);
        // Stricter than for adjustments: the refused transfer may not cause any request at all,
        // not even a reload.
        QVERIFY(f.server.requests().isEmpty());
    }

    void transferRefusedByTheService() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        f.server.addFault(
            "POST", InventoryNotifier::transfersPath,
            StandInFault::status(409, standin::errorBody("LOCKED", "Bin is locked.")));
        QCOMPARE(failureMessage(inventoryOf(f).transferStock(cableProduct, centralWarehouse,
                                                             backroomWarehouse, "", "TR-3", 1)),
                 QStringLiteral("Bin is locked."));
        // A refused transfer must not leave the notifier marked as loading, or the page would wait
        // for a load that does not end.
        QVERIFY(!f.container.read(inventoryProvider).isLoading);
    }

    // The dispatch operations reload the stock through the holder; a holder of a notifier
    // that is gone does nothing.
    void stockReloadHolder() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        loaded(f);
        // Keeps its own copy of the holder, which therefore outlives the notifier it was made for
        // and can be called again after the rebuild below.
        const StockReload reload = f.container.read(stockReloadProvider);
        QVERIFY(reload);
        f.server.clearRequests();
        runToEnd(reload());
        // A single read of the balances stands for one reload of the stock.
        QCOMPARE(f.requestsTo(InventoryNotifier::balancesPath).size(), 1);
        // A rebuilt notifier replaces the holder; the old one's reload must not reach the
        // notifier that has gone.
        f.container.invalidate(inventoryProvider);
        loaded(f);
        f.server.clearRequests();
        // The old holder still has to complete normally, because a dispatch operation may be
        // waiting for it; it just sends nothing.
        runToEnd(reload());
        QVERIFY(f.requestsTo(InventoryNotifier::balancesPath).isEmpty());
        // Reading the provider again gives the holder of the new notifier, so code that keeps a
        // holder for long would miss the reloads.
        runToEnd(f.container.read(stockReloadProvider)());
        QCOMPARE(f.requestsTo(InventoryNotifier::balancesPath).size(), 1);
    }
};

// The tests need an event loop for the network and the timed waits but no windows, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestInventoryNotifier)
#include "TestInventoryNotifier.moc"
