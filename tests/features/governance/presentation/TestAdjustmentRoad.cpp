#include "ApprovalCenterRoad.h"
#include "StockTestSupport.h"

#include "core/offline/ContinuityTestSupport.h"
#include "core/widgets/AppButton.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace adjust = kiv::stockadjustment;

namespace {

template <class T> T* roadFind(QWidget& window, const QString& objectName) {
    return window.findChild<T*>(objectName);
}

// Files +7 of the cable in the central warehouse on the adjustments page and waits for the toast.
void fileOnThePage(StandInFixture& f, const QString& toast) {
    QWidget window;
    window.resize(1440, 900);
    auto* page = new StockAdjustmentScreen(f.container, &window);
    page->resize(window.size());
    window.show();
    QTest::mouseClick(roadFind<AppButton>(window, adjust::name::newAdjustment), Qt::LeftButton);
    auto* product = roadFind<QComboBox>(window, adjust::name::product);
    QVERIFY(product);
    product->setCurrentIndex(product->findData(cableProduct));
    auto* warehouse = roadFind<QComboBox>(window, adjust::name::warehouse);
    warehouse->setCurrentIndex(warehouse->findData(centralWarehouse));
    QTest::keyClicks(roadFind<QLineEdit>(window, adjust::name::amount), "7");
    QTest::keyClicks(roadFind<QLineEdit>(window, adjust::name::reason), "Found in returns");
    QTest::mouseClick(roadFind<AppButton>(window, adjust::name::adjust), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(roadToast(&window), toast, 10000);
}

// Starts the inventory and waits until the catalog, the warehouses and the stock have loaded.
bool stockLoaded(StandInFixture& f) {
    inventoryProvider.notifier(f.container);
    return QTest::qWaitFor(
        [&] {
            return !f.container.read(catalogProvider).products.isEmpty() &&
                   !f.container.read(inventoryProvider).warehouses.isEmpty() &&
                   !f.container.read(inventoryProvider).stockLevels.isEmpty();
        },
        20000);
}

// What the next inventory load shows of the cable at aisle A.
double shownAtAisleA(StandInFixture& f) {
    runToEnd(inventoryProvider.notifier(f.container).refresh());
    for (const StockLevel& level : f.container.read(inventoryProvider).stockLevels)
        if (level.productVariantId == cableVariant && level.stockLocationId == aisleA)
            return level.quantity;
    return 0;
}

} // namespace

class TestAdjustmentRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Filed on the adjustments page, approved in the approval center by the reviewer,
    // executed there by the requester: the next inventory load shows the stock changed.
    void filedAdjustmentReachesTheStock() {
        StandInFixture f;
        QVERIFY(f.started);
        signInAs(f, demoAccount);
        QVERIFY(stockLoaded(f));
        const double before = onHandAt(f, cableVariant, aisleA);

        fileOnThePage(f, adjust::text::submitted);
        if (QTest::currentTestFailed())
            return;
        const QString requestId = newestRequestId(f);
        QVERIFY(!requestId.isEmpty());
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        QVERIFY(approvedInCenter(f, requestId, QStringLiteral("Counted on the shelf")));
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        signInAs(f, demoAccount);
        QVERIFY(executedInCenter(f, requestId));
        QCOMPARE(shownAtAisleA(f), before + 7);
        const StockMovement& newest = f.container.read(inventoryProvider).movements.first();
        QCOMPARE(newest.type, QStringLiteral("Manual Adjustment"));
        QCOMPARE(newest.note, QStringLiteral("Found in returns"));
        QCOMPARE(newest.productId, cableProduct);
        QVERIFY(newest.reference.startsWith("MAN-"));
    }

    // The service unreachable: the adjustment is kept as a draft. Once the service is back,
    // the replay files it for approval and posts nothing; the reviewer approves it, the
    // requester executes it, and only then the stock changes.
    void draftedAdjustmentReachesTheStock() {
        ContinuityFixture f;
        QVERIFY(f.started);
        f.signIn();
        f.startContinuity();
        QVERIFY(stockLoaded(f));
        const double before = onHandAt(f, cableVariant, aisleA);
        const QString earlierRequest = newestRequestId(f);

        f.server.addFault("POST", ApprovalRepository::requestsPath,
                          standin::StandInFault::drop().persistent());
        fileOnThePage(f, adjust::text::draftQueuedUnconfirmed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.state().pending(), 1);
        QCOMPARE(newestRequestId(f), earlierRequest);

        f.server.clearFaults();
        runToEnd(f.continuity().replay());
        QCOMPARE(statesOf(f.state()), QStringList{cableVariant + QStringLiteral("=applied")});
        const QString requestId = newestRequestId(f);
        QVERIFY(!requestId.isEmpty() && requestId != earlierRequest);
        const ApprovalRequestRecord filed =
            recordWithId(runToEnd(approvalsOf(f).mine()), requestId);
        QCOMPARE(filed.operation, approvalops::adjustmentPost);
        QCOMPARE(filed.status, QStringLiteral("pending"));
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        QVERIFY(approvedInCenter(f, requestId, QStringLiteral("Counted on the shelf")));
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        f.signIn(); // on the requester's own computer again
        QVERIFY(executedInCenter(f, requestId));
        QCOMPARE(shownAtAisleA(f), before + 7);
        const StockMovement& newest = f.container.read(inventoryProvider).movements.first();
        QCOMPARE(newest.type, QStringLiteral("Manual Adjustment"));
        QCOMPARE(newest.note, QStringLiteral("Found in returns"));
    }
};

QTEST_MAIN(TestAdjustmentRoad)
#include "TestAdjustmentRoad.moc"
