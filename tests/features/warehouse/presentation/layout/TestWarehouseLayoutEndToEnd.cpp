#include "WarehousePagesTestSupport.h"

#include "core/theme/SnackBar.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"
#include "features/warehouse/presentation/layout/LayoutMapView.h"
#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"

#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using namespace kiv::layoutmap;

namespace {

const QString centralDistribution = warehouseId(1);

// The page over the demo store, in edit mode, with the bin to drag.
struct DragPage {
    DragPage() {
        QVERIFY(f.storeLoaded());
        page = f.show(new WarehouseLayoutScreen(f.container));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(page->chosenWarehouseId(), centralDistribution);
        QTest::mouseClick(f.find<QToolButton>(editButton), Qt::LeftButton);
        QVERIFY(page->isEditing());
        f.server.clearRequests();
    }
    // Drags the bin's tile by the pointer so that its corner comes to rest at corner.
    void dragTo(const QString& binId, QPointF corner) {
        LayoutMapView* map = page->map();
        const QPointF from = *page->tilePosition(binId);
        const QPoint grab = map->mapFromScene(from + QPointF(30, 30));
        const QPoint drop = map->mapFromScene(corner + QPointF(30, 30));
        QTest::mousePress(map->viewport(), Qt::LeftButton, {}, grab);
        QTest::mouseMove(map->viewport(), (grab + drop) / 2);
        QTest::mouseMove(map->viewport(), drop);
        QTest::mouseRelease(map->viewport(), Qt::LeftButton, {}, drop);
    }
    QString binPath(const QString& binId) const {
        return warehousesPath + "/" + centralDistribution + "/locations/" + binId;
    }
    std::optional<BinLocation> stored(const QString& binId) {
        for (const BinLocation& bin : f.warehouse().bins)
            if (bin.id == binId)
                return bin;
        return std::nullopt;
    }

    WarehousePagesFixture f;
    WarehouseLayoutScreen* page = nullptr;
};

} // namespace

class TestWarehouseLayoutEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A drop snaps to the grid, is saved once, and the next load of the store keeps it.
    void dragSavesTheSnappedPosition() {
        DragPage p;
        const QString bin = binId(1);
        p.dragTo(bin, QPointF(47, 133));
        QCOMPARE(*p.page->tilePosition(bin), QPointF(40, 140)); // at once, before the answer
        QTRY_COMPARE_WITH_TIMEOUT(p.stored(bin)->mapX, 40.0, 8000);
        const QList<standin::StandInRequest> sent = p.f.requestsTo(p.binPath(bin));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("PATCH"));
        QCOMPARE(sent.first().json()->at("map_x").get<std::string>(), "40.0");
        QCOMPARE(sent.first().json()->at("map_y").get<std::string>(), "140.0");
        QCOMPARE(p.stored(bin)->mapY, 140.0);
        QCOMPARE(*p.page->tilePosition(bin), QPointF(40, 140));
        QVERIFY(p.f.toast().isEmpty());

        // The service keeps the place: a reload brings it back.
        runToEnd(p.f.notifier().refresh());
        QCOMPARE(p.stored(bin)->mapX, 40.0);
        QCOMPARE(p.stored(bin)->mapY, 140.0);
    }

    // A refused save puts the tile back where the state has it and gives the service's reason
    // in the error look.
    void refusedDropGoesBack() {
        DragPage p;
        const QString bin = binId(3);
        const QPointF before = *p.page->tilePosition(bin);
        p.f.server.addFault(
            "PATCH", locationsPattern + "/:binId",
            standin::StandInFault::status(422, Json{{"error",
                                                     {{"code", "VALIDATION_ERROR"},
                                                      {"message", "map_x is out of range."}}}}));
        p.dragTo(bin, QPointF(1503, 907));
        QCOMPARE(*p.page->tilePosition(bin), QPointF(1500, 900));
        QTRY_COMPARE_WITH_TIMEOUT(p.f.toast(), QStringLiteral("map_x is out of range."), 8000);
        QCOMPARE(SnackBarHost::of(&p.f.window)->current()->kind(), SnackKind::Error);
        QCOMPARE(*p.page->tilePosition(bin), before);
        QCOMPARE(p.stored(bin)->mapX, before.x());
        QCOMPARE(p.f.requestsTo(p.binPath(bin)).size(), 1);
    }
};

QTEST_MAIN(TestWarehouseLayoutEndToEnd)
#include "TestWarehouseLayoutEndToEnd.moc"
