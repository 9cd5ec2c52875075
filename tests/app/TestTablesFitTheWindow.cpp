#include "ShellTestSupport.h"
#include "WarehousePagesTestSupport.h"

#include "core/shell/ResponsiveLayout.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/StickyTableHeader.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"
#include "features/inventory/presentation/overview/StockOverviewScreen.h"
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"
#include "features/reports/presentation/valuation/InventoryReportScreen.h"
#include "features/warehouse/presentation/locations/LocationsScreen.h"
#include "standin/BulkSeed.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace kiv;
using namespace kiv::testing;

namespace {

using Build = std::function<QWidget*(state::ProviderContainer&)>;

// A signed-in shell of the given size showing one page, whose lists hold rows with
// 200-character names.
struct LongNamesPage : WarehousePagesFixture {
    LongNamesPage(const QString& route, const Build& build, QSize size) {
        standin::seedBulkRows(server.state().workspace(), 12, 200);
        useTimings(container, ShellTimings::instant());
        // The builder runs through a lambda that hands it the fixture's container, so the page and
        // the shell work on the same state. The shell is a child of window and is sized along with
        // it below.
        layout = new ResponsiveLayout(
            container, [this, build] { return build(container); }, QList<SidebarGroup>{}, route,
            [](const QString&) {}, scriptedSession(container, []() -> QCoro::Task<> { co_return; }),
            &window);
        window.resize(size);
        layout->resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        // The result is stored for the test to check, because a QVERIFY in here would only leave
        // the constructor and let the test run on.
        active = QTest::qWaitForWindowActive(&window);
    }

    // The page's tables on show that hold rows.
    QList<StickyTableView*> tables() const {
        QList<StickyTableView*> shown;
        if (!layout->page())
            return shown;
        // The search goes through the whole page, so tables on hidden tabs turn up too and are
        // dropped by isVisible(). Requiring a row lets the callers measure row 0 without checking
        // for it.
        for (auto* table : layout->page()->findChildren<StickyTableView*>()) {
            if (table->isVisible() && table->model() && table->model()->rowCount() > 0)
                shown.append(table);
        }
        return shown;
    }

    ResponsiveLayout* layout = nullptr;
    bool active = false;
};

// Tells whether the first row's cell in this column lies wholly inside the viewport; a cell cut
// off at either edge counts as out of view. The table needs a model, and with no rows the cell
// rectangle is empty and the answer is false.
bool inView(const StickyTableView* table, int column) {
    const QRect cell = table->visualRect(table->model()->index(0, column));
    return table->viewport()->rect().contains(cell);
}

// Describes the layout for a failure message, one header@left+width entry per column and then the
// viewport width: a column "Name" 240 wide at the left edge reads "Name@0+240". A negative left
// means the column starts off to the left.
QString columnPlaces(const StickyTableView* table) {
    QStringList places;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QRect cell = table->visualRect(table->model()->index(0, column));
        // The texts go into one arg() call, which fills the places in a single pass, so a percent
        // sign in a header is not taken for a place.
        places << QStringLiteral("%1@%2+%3")
                      .arg(table->model()->headerData(column, Qt::Horizontal).toString(),
                           QString::number(cell.left()), QString::number(cell.width()));
    }
    return places.join(QLatin1Char(' ')) +
           QStringLiteral(" in %1").arg(QString::number(table->viewport()->width()));
}

} // namespace

// Lets QTest store the page builder in a data column and fetch it again.
Q_DECLARE_METATYPE(Build)

class TestTablesFitTheWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The list pages' tables in a narrow and a wide window, their rows named at length: the
    // narrow one keeps each row's name and its actions in view at both ends of the sideways
    // scroll; the wide one (sidebar open) shows every column, actions last, without scrolling.
    void namesAndActionsStayInView_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<Build>("build");
        QTest::addColumn<QSize>("size");
        const QList<std::tuple<const char*, QString, Build>> pages{
            {"Locations & Bins", QStringLiteral("/warehouse/locations"),
             [](state::ProviderContainer& c) { return new LocationsScreen(c); }},
            {"Purchase Orders", QStringLiteral("/procurement/orders"),
             [](state::ProviderContainer& c) { return new PurchaseOrdersScreen(c, false); }},
            {"Purchase Requisitions", QStringLiteral("/procurement/requests"),
             [](state::ProviderContainer& c) { return new PurchaseRequestsScreen(c); }},
            {"Suppliers", QStringLiteral("/procurement/suppliers"),
             [](state::ProviderContainer& c) { return new SuppliersScreen(c); }},
            {"Supplier Bills & Payments", QStringLiteral("/procurement/payments"),
             [](state::ProviderContainer& c) { return new SupplierPaymentsScreen(c); }},
            {"Stock Overview", QStringLiteral("/inventory/stock"),
             [](state::ProviderContainer& c) { return new StockOverviewScreen(c); }},
            {"Stock Adjustments", QStringLiteral("/inventory/adjustments"),
             [](state::ProviderContainer& c) { return new StockAdjustmentScreen(c); }},
            {"Inventory Valuation", QStringLiteral("/reports/inventory"),
             [](state::ProviderContainer& c) { return new InventoryReportScreen(c); }},
        };
        // Every page is tested at both sizes, which gives sixteen rows from the eight pages.
        for (const auto& [name, route, build] : pages) {
            QTest::addRow("%s, 800x700", name) << route << build << QSize(800, 700);
            QTest::addRow("%s, 1440x900", name) << route << build << QSize(1440, 900);
        }
    }
    void namesAndActionsStayInView() {
        QFETCH(QString, route);
        QFETCH(Build, build);
        QFETCH(QSize, size);
        LongNamesPage page(route, build, size);
        QVERIFY(page.storeLoaded());
        QVERIFY(page.active);
        // The lists load after the window is up, so the tables are polled for while events keep
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(!page.tables().isEmpty(), 8000);
        const bool narrow = size.width() < ResponsiveLayout::desktopMinWidth;
        for (StickyTableView* table : page.tables()) {
            const int last = table->model()->columnCount() - 1;
            // Only a last column pinned at the end has to stay in view while scrolling; a table
            // without one is held to its first column alone.
            const bool actions = table->tableModel()->columnSpecs()[last].pinnedAtEnd;
            QScrollBar* bar = table->horizontalScrollBar();
            if (!narrow) {
                // A maximum of 0 means there is nothing to scroll; with the last column in view as
                // well, the columns fit side by side.
                QVERIFY2(bar->maximum() == 0, qPrintable(columnPlaces(table)));
                QVERIFY2(inView(table, last), qPrintable(columnPlaces(table)));
                continue;
            }
            // Both ends are tried because a column that merely scrolls with the rest would be in
            // view at one end and gone at the other.
            for (const int value : {bar->minimum(), bar->maximum()}) {
                bar->setValue(value);
                QVERIFY2(inView(table, 0), qPrintable(columnPlaces(table)));
                if (actions)
                    QVERIFY2(inView(table, last), qPrintable(columnPlaces(table)));
            }
        }
    }
};

QTEST_MAIN(TestTablesFitTheWindow)
#include "TestTablesFitTheWindow.moc"
