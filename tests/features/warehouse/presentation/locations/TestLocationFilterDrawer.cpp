/*
 * Checks the filter drawer of the locations page by pressing its real widgets inside a host
 * window. Each test builds a host that opens the drawer on given filters and stores what the
 * drawer's two callbacks deliver: the applied filters, and a count of reset requests. The tests
 * then compare three things that must stay apart: the pending choice inside the drawer, the
 * filters handed back, and the widgets on show. The drawer goes away some time after it is closed,
 * so the tests wait for the guarded pointer to turn null, while the recorded results live on in
 * the host.
 */
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "features/warehouse/presentation/locations/LocationFilterDrawer.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"

#include "DrawerChecks.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kiv;
namespace texts = kiv::locations;

namespace {

// A page-sized host with an open drawer that records what it hands back.
struct DrawerHost {
    // The animation time is set to 0 before the drawer is hidden and opened again, so that this
    // opening runs without animation and a test can press rows straight away. Both callbacks
    // capture the host struct, which therefore has to outlive the drawer.
    DrawerHost(const LocationFilters& filters, int height = 800) {
        host.resize(1200, height);
        host.show();
        drawer = new LocationFilterDrawer(
            filters, warehouses, [this](LocationFilters f) { applied = f; }, [this] { ++resets; },
            &host);
        drawer->shell()->setAnimationDuration(0);
        drawer->hide();
        drawer->open(&host);
    }
    // A drawer that was closed may already be gone, which the guarded pointer shows as null. One
    // still there is deleted here, before the members its callbacks write to; it also leaves its
    // parent's child list, so the host widget does not delete it a second time.
    ~DrawerHost() {
        if (drawer)
            delete drawer.data();
    }
    // Gives null once the drawer or its shell is gone, so a lookup after closing fails a check
    // instead of reading a dead widget.
    template <class T> T* find(const QString& name) {
        return drawer && drawer->shell() ? drawer->shell()->findChild<T*>(name) : nullptr;
    }
    QCheckBox* row(const QString& pattern, const QString& label) {
        return find<QCheckBox>(pattern.arg(label));
    }
    // Presses 4 pixels in from the right edge, far from a checkbox's box in a wide row, so the
    // whole row has to react. A failed QVERIFY leaves only this helper, and the calling test runs
    // on.
    void click(QAbstractButton* button) {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, 8));
    }
    // Found by its exact text, which keeps a button with a longer label such as one for clearing
    // everything from matching.
    QPushButton* headerClear() {
        for (QPushButton* button : drawer->shell()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Clear"))
                return button;
        return nullptr;
    }

    QList<WarehouseLocation> warehouses{{.id = "wh-1", .name = "Central Distribution Center"},
                                        {.id = "wh-2", .name = "Returns Hub"}};
    QWidget host;
    QPointer<LocationFilterDrawer> drawer;
    // Empty until the drawer applies, which tells "never applied" apart from "applied the default
    // filters", two results the tests need to distinguish.
    std::optional<LocationFilters> applied;
    int resets = 0;
};

LocationFilters someFilters() {
    return LocationFilters{
        .warehouseId = "wh-2", .types = {"Pick Face", "Storage"}, .statuses = {"Blocked"}};
}

} // namespace

class TestLocationFilterDrawer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheAppliedFilters() {
        DrawerHost h(someFilters());
        QCOMPARE(h.drawer->shell()->title(), texts::drawerTitle);
        auto* warehouse = h.find<AppComboBox>(texts::warehouseChoice);
        // Three entries: the one for all warehouses at index 0, then the two of the host.
        QCOMPARE(warehouse->count(), 3);
        QCOMPARE(warehouse->itemText(0), texts::allWarehousesLabel);
        QCOMPARE(warehouse->currentText(), QStringLiteral("Returns Hub"));
        for (const QString& label : binTypeLabels())
            QCOMPARE(h.row(texts::typeRow, label)->isChecked(),
                     someFilters().types.contains(label));
        for (const QString& label : binStatusLabels())
            QCOMPARE(h.row(texts::statusRow, label)->isChecked(), label == "Blocked");
    }

    // Closing without applying drops the pending change; the next opening starts afresh.
    void closingAppliesNothing() {
        DrawerHost h(someFilters());
        h.click(h.row(texts::typeRow, "Storage"));
        QVERIFY(!h.drawer->pending().types.contains("Storage"));
        h.drawer->close();
        QTRY_VERIFY(!h.drawer);
        QVERIFY(!h.applied);
        QCOMPARE(h.resets, 0);
        // A second host opens a new drawer on the same filters, so a tick left over from the
        // dropped choice would show here.
        DrawerHost again(someFilters());
        QVERIFY(again.row(texts::typeRow, "Storage")->isChecked());
    }

    void applyHandsThePendingChoice() {
        DrawerHost h(LocationFilters{});
        auto* warehouse = h.find<AppComboBox>(texts::warehouseChoice);
        warehouse->setCurrentIndex(1);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand. Index 1 is wh-1, because index 0 stands for all warehouses.
        Q_EMIT warehouse->activated(1);
        h.click(h.row(texts::typeRow, "Quarantine"));
        h.click(h.row(texts::typeRow, "Staging"));
        h.click(h.row(texts::statusRow, "Restricted"));
        h.click(h.row(texts::typeRow, "Staging")); // unticked again
        h.click(h.find<AppButton>(QStringLiteral("applyFiltersButton")));
        QVERIFY(h.applied);
        QCOMPARE(*h.applied,
                 (LocationFilters{
                     .warehouseId = "wh-1", .types = {"Quarantine"}, .statuses = {"Restricted"}}));
        // One for the warehouse, one for the type and one for the status; Staging was ticked twice
        // and so does not count.
        QCOMPARE(h.applied->activeCount(), 3);
        QTRY_VERIFY(!h.drawer);
    }

    void headerClearResetsOnlyThePendingCopy() {
        DrawerHost h(someFilters());
        h.click(h.headerClear());
        QVERIFY(h.drawer && h.drawer->shell()->isOpen());
        QVERIFY(!h.applied);
        QCOMPARE(h.drawer->pending(), LocationFilters{});
        QCOMPARE(h.find<AppComboBox>(texts::warehouseChoice)->currentIndex(), 0);
        QVERIFY(!h.row(texts::typeRow, "Pick Face")->isChecked());
        // Only this press hands the cleared filters over; until then the page's own filters are
        // untouched.
        h.click(h.find<AppButton>(QStringLiteral("applyFiltersButton")));
        QCOMPARE(*h.applied, LocationFilters{});
    }

    void clearAllAsksThePageToReset() {
        DrawerHost h(someFilters());
        h.click(h.find<AppButton>(QStringLiteral("clearAllFiltersButton")));
        // The page gets one reset call and no filters, so clearing everything does not go through
        // the apply callback.
        QCOMPARE(h.resets, 1);
        QVERIFY(!h.applied);
        QTRY_VERIFY(!h.drawer);
    }

    // A rebuild of the page with the same filters keeps the pending choice; other filters
    // start it again. A warehouse no longer offered shows as no choice.
    void rebuildsOfThePage() {
        DrawerHost h(someFilters());
        h.click(h.row(texts::statusRow, "Active"));
        h.drawer->setSources(someFilters(), h.warehouses);
        QVERIFY(h.drawer->pending().statuses.contains("Active"));
        QVERIFY(h.row(texts::statusRow, "Active")->isChecked());
        // With no warehouses offered the box has nothing to select and shows index -1, yet the
        // pending choice keeps wh-2. An equal set of filters must not restart it, even though the
        // list of warehouses changed.
        h.drawer->setSources(someFilters(), {});
        QCOMPARE(h.find<AppComboBox>(texts::warehouseChoice)->currentIndex(), -1);
        QCOMPARE(h.drawer->pending().warehouseId, QStringLiteral("wh-2"));
        h.drawer->setSources(LocationFilters{}, h.warehouses);
        QCOMPARE(h.drawer->pending(), LocationFilters{});
        QVERIFY(!h.row(texts::statusRow, "Active")->isChecked());
    }

    // The page of a 1440x900 window shows every row at once; in a lower one the body scrolls,
    // and scrolled to its end the last row lies wholly in view above the footer, with nothing
    // of the drawer drawn over it.
    void lastRowClearsTheFooter_data() {
        // The height given is that of the drawer's host, 68 less than the window named in the row:
        // 500 gives 432, 700 gives 632 and 900 gives 832.
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("800x500 window") << 432 << true;
        QTest::newRow("800x700 window") << 632 << true;
        QTest::newRow("1440x900 window") << 832 << false;
    }
    void lastRowClearsTheFooter() {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        DrawerHost h(LocationFilters{}, height);
        QVERIFY(QTest::qWaitForWindowExposed(&h.host));
        // The scroll range depends on the drawer's final height, so the test waits until the shell
        // fills the host before reading it.
        QTRY_COMPARE(h.drawer->shell()->height(), height);
        auto* scroll = h.find<QScrollArea>(QStringLiteral("filterDrawerBody"));
        QVERIFY(scroll);
        // A maximum of 0 means the body fits its view with nothing to scroll.
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        QCheckBox* last = h.row(texts::statusRow, binStatusLabels().last());
        QVERIFY(last);
        // Pins down which status comes last, so the check below really looks at the lowest row of
        // the drawer.
        QCOMPARE(last->text(), QStringLiteral("Restricted"));
        kiv::testing::checkLastRowClearsTheFooter(h.drawer->shell(), last);
    }
};

QTEST_MAIN(TestLocationFilterDrawer)
#include "TestLocationFilterDrawer.moc"
