#include "StockTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
namespace adjust = kiv::stockadjustment;
namespace center = kiv::approvalcenter;

namespace {

QString roadToast(QWidget* window) {
    SnackBarHost* host = SnackBarHost::of(window);
    return host && host->current() ? host->current()->message() : QString();
}

template <class T> T* roadFind(QWidget& window, const QString& objectName) {
    return window.findChild<T*>(objectName);
}

// Clicks the painted button of the request's card.
bool roadPress(center::ApprovalRequestList* list, const QString& id, center::RequestAction action) {
    const QRect button = list->cards()->buttonRect(list->rowOf(id), action);
    if (button.isEmpty())
        return false;
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, button.center());
    return true;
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
        InventoryNotifier& inventory = inventoryProvider.notifier(f.container);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !f.container.read(catalogProvider).products.isEmpty() &&
                       !f.container.read(inventoryProvider).warehouses.isEmpty() &&
                       !f.container.read(inventoryProvider).stockLevels.isEmpty();
            },
            20000));
        const double before = onHandAt(f, cableVariant, aisleA);

        // 1. File on the adjustments page.
        {
            QWidget window;
            window.resize(1440, 900);
            auto* page = new StockAdjustmentScreen(f.container, &window);
            page->resize(window.size());
            window.show();
            QTest::mouseClick(roadFind<AppButton>(window, adjust::name::newAdjustment),
                              Qt::LeftButton);
            auto* product = roadFind<QComboBox>(window, adjust::name::product);
            QVERIFY(product);
            product->setCurrentIndex(product->findData(cableProduct));
            auto* warehouse = roadFind<QComboBox>(window, adjust::name::warehouse);
            warehouse->setCurrentIndex(warehouse->findData(centralWarehouse));
            QTest::keyClicks(roadFind<QLineEdit>(window, adjust::name::amount), "7");
            QTest::keyClicks(roadFind<QLineEdit>(window, adjust::name::reason), "Found in returns");
            QTest::mouseClick(roadFind<AppButton>(window, adjust::name::adjust), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(roadToast(&window), adjust::text::submitted, 10000);
        }
        const QString requestId = newestRequestId(f);
        QVERIFY(!requestId.isEmpty());
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        // 2. The reviewer approves it with a reason.
        signInAs(f, reviewerAccount);
        {
            QWidget window;
            window.resize(1440, 900);
            auto* page = new ApprovalCenterScreen(f.container, &window);
            page->resize(window.size());
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000);
            QVERIFY(roadPress(page->inboxList(), requestId, center::RequestAction::Approve));
            QTest::keyClicks(roadFind<QPlainTextEdit>(window, center::name::reason),
                             "Counted on the shelf");
            QTest::mouseClick(roadFind<AppButton>(window, center::name::confirm), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!holdsId(page->inbox(), requestId) && !page->isLoading(),
                                     10000);
        }
        QCOMPARE(onHandAt(f, cableVariant, aisleA), before);

        // 3. The requester executes it.
        signInAs(f, demoAccount);
        {
            QWidget window;
            window.resize(1440, 900);
            auto* page = new ApprovalCenterScreen(f.container, &window);
            page->resize(window.size());
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000);
            QVERIFY(roadPress(page->ownList(), requestId, center::RequestAction::Execute));
            QTRY_COMPARE_WITH_TIMEOUT(roadToast(&window), center::text::executed, 10000);
            QCOMPARE(recordWithId(page->ownRequests(), requestId).status,
                     QStringLiteral("executed"));
        }

        // 4. The next inventory load shows the change and its movement.
        runToEnd(inventory.refresh());
        double shown = 0;
        for (const StockLevel& level : f.container.read(inventoryProvider).stockLevels)
            if (level.productVariantId == cableVariant && level.stockLocationId == aisleA)
                shown = level.quantity;
        QCOMPARE(shown, before + 7);
        const StockMovement& newest = f.container.read(inventoryProvider).movements.first();
        QCOMPARE(newest.type, QStringLiteral("Manual Adjustment"));
        QCOMPARE(newest.note, QStringLiteral("Found in returns"));
        QCOMPARE(newest.productId, cableProduct);
        QVERIFY(newest.reference.startsWith("MAN-"));
    }
};

QTEST_MAIN(TestAdjustmentRoad)
#include "TestAdjustmentRoad.moc"
