/*
 * Drives the warehouse list screen against a prepared fixture and checks its cards, card menus and
 * portal button. A test builds the fixture, shows the screen on the fixture's container and, where
 * it needs loaded data, waits for the warehouse state before reading rows. Actions are then judged
 * by what the fixture recorded: pages visited, links opened and the toast text. Loading is
 * asynchronous, so reading rows or menu buttons without waiting would make the tests unreliable.
 */
#include "WarehousePagesTestSupport.h"

#include "core/config/AppConfig.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/RowMenuButton.h"
#include "features/warehouse/presentation/warehouses/WarehouseListScreen.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
namespace texts = kiv::warehousepages;

namespace {

// Counts matching entries, not quantities, directly from the inventory state. This gives a figure
// to hold against the stock count on a card, and it is 0 for a warehouse without stock.
int stockEntriesOf(state::ProviderContainer& container, const QString& warehouseId) {
    int count = 0;
    for (const StockLevel& level : container.read(inventoryProvider).stockLevels)
        count += level.warehouseId == warehouseId ? 1 : 0;
    return count;
}

// Looks the entry up by object name, so the visible wording may change freely. The result is null
// when the row has no button, the button has no menu or no entry has that key, so callers must
// check it.
QAction* menuEntry(WarehouseListScreen* page, int row, const QString& key) {
    QToolButton* button = page->cardList()->menuButton(row);
    if (!button || !rowMenu(button))
        return nullptr;
    for (QAction* action : rowMenu(button)->actions()) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

} // namespace

class TestWarehouseListScreen : public QObject {
    Q_OBJECT

private slots:
    void cardsOfTheSelectedStore() {
        WarehousePagesFixture f;
        QVERIFY(f.started);
        auto* page = f.show(new WarehouseListScreen(f.container));
        QVERIFY(f.storeLoaded());
        // Retries while events are processed, because the rows may follow a little later than the
        // loaded state.
        QTRY_COMPARE(page->rows().size(), 3);
        const QList<WarehouseCardRow>& rows = page->rows();
        QCOMPARE(idsOf({rows[0].warehouse, rows[1].warehouse, rows[2].warehouse}),
                 (QStringList{warehouseId(1), warehouseId(2), warehouseId(3)}));
        // The badge text appears in different letter cases, yet the colour follows the status:
        // green for active, amber for maintenance and slate for inactive.
        QCOMPARE(rows[0].badgeText(), QStringLiteral("active"));
        QCOMPARE(rows[0].badgeColour(), StatusPalette::green());
        QCOMPARE(rows[1].badgeText(), QStringLiteral("Maintenance"));
        QCOMPARE(rows[1].badgeColour(), StatusPalette::amber());
        QCOMPARE(rows[2].badgeText(), QStringLiteral("inactive"));
        QCOMPARE(rows[2].badgeColour(), StatusPalette::slate());
        QCOMPARE(rows[0].binCount, centralBins);
        QCOMPARE(rows[2].binCount, 12);
        for (const WarehouseCardRow& row : rows)
            QCOMPARE(row.stockCount, stockEntriesOf(f.container, row.warehouse.id));
        // Without this check, the comparison above would also pass if every count were 0.
        QVERIFY(rows[0].stockCount > 0);
        QCOMPARE(rows[0].docksText(), QStringLiteral("2/3 docks"));
        QCOMPARE(rows[2].docksText(), QStringLiteral("0/3 docks"));
        QVERIFY(rows[0].hasMapPin());
        QVERIFY(!rows[2].hasMapPin());
        QCOMPARE(f.find<QWidget>(texts::portalButton)->isVisible(), true);

        // Another store: its warehouses only; one without bins awaits its first location.
        f.grantFor(f.container, northCompany, northStore);
        // The first store had three warehouses, so waiting for exactly two makes sure that the
        // state already belongs to the new store.
        QVERIFY(f.waitFor([](const WarehouseState& s) {
            return !s.isLoading && s.warehouses.size() == 2 && !s.bins.isEmpty();
        }));
        QTRY_COMPARE(page->rows().size(), 2);
        const WarehouseCardRow yard = page->rows()[1];
        QCOMPARE(yard.warehouse.id, warehouseId(10));
        // With no bins, the badge shows the waiting text in place of a status.
        QCOMPARE(yard.badgeText(), texts::awaitingBins);
        QCOMPARE(yard.badgeColour(), StatusPalette::slate());
        QCOMPARE(yard.binsText(), QStringLiteral("0 bins"));
        QCOMPARE(yard.docksText(), QStringLiteral("0/0 docks"));
        QVERIFY(yard.hasMapPin()); // a latitude without a longitude
    }

    // withBins selects the card, and an empty visited or toast text means that no page was opened
    // or no message shown.
    void cardActions_data() {
        QTest::addColumn<bool>("withBins");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("visited");
        QTest::addColumn<QString>("toast");
        // Warehouse 9 is the first card of this store and has bins; the second card has none.
        const QString edit = "/warehouse/edit/" + warehouseId(9);
        QTest::newRow("edit") << true << "edit" << true << edit << "";
        QTest::newRow("edit without bins") << false << "edit" << false << ""
                                           << "";
        QTest::newRow("bins") << true << "bins" << true << "/warehouse/locations"
                              << "";
        // The bins entry stays enabled on a card without bins, whereas edit is disabled there.
        QTest::newRow("bins without bins") << false << "bins" << true << "/warehouse/locations"
                                           << "";
        QTest::newRow("identity") << false << "identity" << true << "" << texts::identityInCore;
    }
    void cardActions() {
        QFETCH(bool, withBins);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QFETCH(QString, visited);
        QFETCH(QString, toast);
        WarehousePagesFixture f;
        f.grantFor(f.container, northCompany, northStore);
        auto* page = f.show(new WarehouseListScreen(f.container));
        QVERIFY(f.waitFor([](const WarehouseState& s) {
            return !s.isLoading && s.warehouses.size() == 2 && !s.bins.isEmpty();
        }));
        // Waiting for the button of the second row ensures that both cards have their menus before
        // one is searched.
        QTRY_VERIFY(page->cardList()->menuButton(1));
        const int row = withBins ? 0 : 1;
        QAction* action = menuEntry(page, row, key);
        QVERIFY(action);
        QCOMPARE(action->isEnabled(), enabled);
        // Triggering a disabled QAction does nothing, so the refusal is tested by calling
        // runAction directly. Edit is fixed in that call because it is the only disabled entry in
        // the rows; another one would need its own action here.
        if (enabled)
            action->trigger();
        else
            page->runAction(page->rows()[row], WarehouseAction::Edit); // refused all the same
        QCOMPARE(f.visited, visited.isEmpty() ? QStringList() : QStringList{visited});
        QCOMPARE(f.toast(), toast);
    }

    // The id must stay a single path segment, so "a/b ?c" becomes a%2Fb%20%3Fc. Percent-encoding
    // leaves dots alone and ".." would mean the parent path, so that id must lead nowhere: two
    // calls, one recorded visit.
    void editLeadsToTheEncodedId() {
        WarehousePagesFixture f;
        auto* page = f.show(new WarehouseListScreen(f.container));
        WarehouseLocation odd{.id = QStringLiteral("a/b ?c")};
        WarehouseLocation dots{.id = QStringLiteral("..")};
        page->runAction({odd, 0, 1}, WarehouseAction::Edit);
        page->runAction({dots, 0, 1}, WarehouseAction::Edit);
        QCOMPARE(f.visited, QStringList{"/warehouse/edit/a%2Fb%20%3Fc"});
    }

    void portal_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("toast");
        QTest::newRow("opened") << true << false << "";
        QTest::newRow("refused") << false << false << texts::portalFailed;
        // Once the page is hidden, a refused link must no longer raise the failure toast.
        QTest::newRow("refused after leaving") << false << true << "";
    }
    void portal() {
        QFETCH(bool, answer);
        QFETCH(bool, leave);
        QFETCH(QString, toast);
        WarehousePagesFixture f;
        QPointer<WarehouseListScreen> page = f.show(new WarehouseListScreen(f.container));
        // The answer and the hook have to be in place before the portal is opened, as they take
        // effect during that call. The hook refers to the local page pointer, so it must not run
        // after this slot ends.
        f.browserAnswers = answer;
        if (leave)
            f.duringOpen = [&page] { page->hide(); };
        if (leave)
            page->openPortal();
        else
            QTest::mouseClick(f.find<AppButton>(texts::portalButton), Qt::LeftButton);
        // One link is requested in each case, including the refused ones.
        QCOMPARE(f.opened, QList<QUrl>{portalOrganizationUri()});
        QCOMPARE(f.opened.first().path(), QStringLiteral("/app/organization"));
        QCOMPARE(f.toast(), toast);
    }

    void emptyListShowsTheHeaderOnly() {
        WarehousePagesFixture f;
        // The replaced answer is a successful one with an empty array, not an error. It is
        // registered before the screen exists so that the first load already receives it.
        f.server.addFault("GET", warehousesPath,
                          standin::StandInFault::status(200, standin::Json::array()));
        auto* page = f.show(new WarehouseListScreen(f.container));
        QVERIFY(f.waitFor([](const WarehouseState& s) { return !s.isLoading; }));
        QVERIFY(page->rows().isEmpty());
        // The model itself must be empty too, so no placeholder card may be added for an empty
        // list.
        QCOMPARE(page->cardList()->cardModel()->rowCount(), 0);
        QVERIFY(f.find<QWidget>(texts::portalButton)->isVisible());
    }
};

QTEST_MAIN(TestWarehouseListScreen)
#include "TestWarehouseListScreen.moc"
