#include "CatalogTestSupport.h"
#include "DoublePressTestSupport.h"
#include "ListPageDriver.h"
#include "core/widgets/FormTextField.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "features/catalog/data/BrandNotifier.h"
#include "features/catalog/presentation/brands/BrandsScreen.h"
#include "standin/StandInReply.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

const QString brandsPath = QStringLiteral("/api/v1/kiv/catalog/brands");
// The ids must exist in the small catalog the fixture loads: VoltEdge starts active there and
// Brightline inactive, and the edit and archive tests depend on that.
const QString voltEdgeId = QStringLiteral("e7000000-0000-4000-8000-000000000001");
const QString brightlineId = QStringLiteral("e7000000-0000-4000-8000-000000000004");

// Member order matters: members are destroyed in reverse, so the window and the page inside it go
// before f, which owns the container the page was given.
struct BrandsFixture {
    StandInFixture f;
    QWidget window;
    BrandsScreen* page = nullptr;

    // faultFirstLoad: the first brand load fails.
    explicit BrandsFixture(bool faultFirstLoad = false) {
        // The fault has to be in place before the page exists, otherwise the first load could
        // succeed. It is persistent, so it keeps answering 503 until the test clears the faults.
        useSmallCatalog(f);
        if (faultFirstLoad)
            f.server.addFault(
                "GET", brandsPath,
                StandInFault::status(503, standin::errorBody("DOWN", "Down.")).persistent());
        signInTo(f);
        window.resize(1440, 900);
        page = new BrandsScreen(f.container, &window);
        page->resize(window.size());
        // isVisible() is true only when the ancestors are shown as well, so without this the
        // visibility checks in the tests could not pass.
        window.show();
    }
    // Waits for the end of loading, not for success: a failed load also returns true, which the
    // error test relies on. Call it before touching rows or brands.
    bool loaded() {
        return QTest::qWaitFor([this] { return !f.container.read(brandProvider).isLoading; },
                               5000) &&
               waitForLoad(f);
    }
    // Gives an empty string while there is no host or no current message, so tests can poll it
    // before any toast has appeared.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    QStringList pageNames() const {
        QStringList names;
        for (const Brand& b : page->pageRows())
            names << b.name;
        return names;
    }
    // Returns null when no such widget exists at the moment. Dialogs are looked up the same way,
    // so a null result also tells that a dialog is gone.
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The card holds a stack whose current page is the table, the empty message or the load error,
    // so comparing this pointer tells which one is showing.
    QWidget* currentView() {
        return find<QWidget>("brandsCard")->findChild<QStackedWidget*>()->currentWidget();
    }
    // Returns a copy of the provider's present state, so read it again after a save or archive. An
    // unknown id gives a default Brand, which is why the tests wait for the load first.
    Brand brand(const QString& id) {
        for (const Brand& b : f.container.read(brandProvider).brands)
            if (b.id == id)
                return b;
        return {};
    }
    // The object name belongs to the inner line edit, while the error text sits on the
    // FormTextField that is its parent, hence the step upwards. The result is null if either is
    // absent.
    FormTextField* field(const QString& name) {
        return find<QLineEdit>(name) ? qobject_cast<FormTextField*>(find<QLineEdit>(name)->parent())
                                     : nullptr;
    }
    // The widget must exist already; there is no wait or null check here.
    void click(const QString& name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
};

} // namespace

class TestBrandsScreen : public QObject {
    Q_OBJECT

private slots:
    void showsTheBrandsSortedAndPassesTheModelChecker() {
        BrandsFixture p;
        QVERIFY(p.f.started);
        QVERIFY(p.loaded());
        // Brightline would come first by name, but it is the one inactive brand and so follows the
        // three active ones.
        QCOMPARE(p.pageNames(),
                 (QStringList{"Clickwell", "Papermill & Co.", "VoltEdge", "Brightline"}));
        QCOMPARE(p.find<QLabel>("brandSummary")->text(),
                 QString("3 active brands, 1 inactive. Manage manufacturers, warranty notes, "
                         "vendor links, and catalog reporting."));
        auto* table = p.find<StickyResizableTable<Brand>>("brandsTable");
        // The tester stays attached until the end of the test, so it also checks the model changes
        // caused by the searches below and reports a broken rule as a test failure.
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->model()->columnCount(), 7);
        QCOMPARE(p.currentView(), table);
        // Search and header: the header counts every brand whatever the search.
        QTest::keyClicks(p.find<QLineEdit>("brandSearch"), "  GERMANY ");
        // Compared right after typing with no wait, so filtering that ran after a delay would fail
        // here. The match is on the origin, trimmed and without regard to case.
        QCOMPARE(p.pageNames(), QStringList{"Clickwell"});
        QVERIFY(p.find<QLabel>("brandSummary")->text().startsWith("3 active brands, 1 inactive."));
        p.page->setQuery("no such brand");
        QCOMPARE(p.currentView(), p.find<QWidget>("brandsEmpty"));
        QVERIFY(!p.find<TablePagination>("brandsPager")->isVisible());
        p.page->setQuery(QString());
        QCOMPARE(table->model()->rowCount(), 4);
    }

    // An empty action or opened column skips that step, so one test body serves both plain
    // searches and a search followed by a row action.
    void typedThenActionShowsRows_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("opened");
        QTest::newRow("search by origin") << "germany"
                                          << "" << QStringList{"Clickwell"} << "";
        QTest::newRow("search then edit") << "volt"
                                          << "edit" << QStringList{"VoltEdge"} << "brandDialog";
        QTest::newRow("search matches none") << "zzz"
                                             << "" << QStringList{} << "";
        QTest::newRow("clear shows every brand")
            << ""
            << "" << QStringList{"Clickwell", "Papermill & Co.", "VoltEdge", "Brightline"} << "";
    }
    void typedThenActionShowsRows() {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QStringList, rows);
        QFETCH(QString, opened);
        BrandsFixture p;
        QVERIFY(p.loaded());
        testing::ListPageDriver driver(p.page);
        QVERIFY(driver.type("brandSearch", typed, true));
        QCOMPARE(p.pageNames(), rows);
        // Index 0 is the first visible row, which after "volt" is VoltEdge. An action that used
        // the unfiltered order would open Clickwell instead.
        if (!action.isEmpty())
            QVERIFY(driver.chooseRowAction("brandRowMenuButton", 0, action));
        if (!opened.isEmpty())
            QVERIFY(QTest::qWaitFor([&] {
                auto* dialog = p.find<QWidget>(opened);
                return dialog && dialog->isVisible();
            }));
        // Expected in each row, including "zzz": with no rows left the text still reads one page,
        // not zero.
        QCOMPARE(driver.pageText(), QString("Page 1 of 1"));
    }

    void selectionCountsInToolbarAndSurvivesSearch() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        QVERIFY(!p.find<QWidget>("brandSelection")->isVisible());
        // Selects the four brands on the page. The search then leaves VoltEdge alone in view, so
        // clearing the page removes one id and 4 becomes 3; the hidden three stay selected.
        p.page->setPageSelected(true);
        QCOMPARE(p.page->selectedIds().size(), 4);
        p.page->setQuery("volt");
        p.page->setPageSelected(false); // only the visible page
        QCOMPARE(p.page->selectedIds().size(), 3);
        QVERIFY(p.find<QWidget>("brandSelection")->isVisible());
    }

    void failedFirstLoadShowsTheErrorAndRetryRecovers() {
        BrandsFixture p(true);
        QVERIFY(p.loaded());
        QCOMPARE(p.currentView(), p.find<QWidget>("brandLoadError"));
        QVERIFY(!p.find<TablePagination>("brandsPager")->isVisible());
        // The faults must go before the retry, or the persistent 503 would answer it again.
        p.f.server.clearFaults();
        p.click("brandRetryButton");
        QVERIFY(QTest::qWaitFor([&] { return p.page->pageRows().size() == 4; }, 5000));
        QCOMPARE(p.currentView(), p.find<QWidget>("brandsTable"));
    }

    // The counterpart of the failed first load: once rows have been shown, an error is recorded in
    // the state but does not replace them with the error view.
    void failedReloadKeepsTheTable() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.f.server.addFault("GET", brandsPath, StandInFault::malformedJson().persistent());
        // Runs the refresh to its end, so the state read on the next line is the outcome and not a
        // load still under way.
        runToEnd(brandProvider.notifier(p.f.container).refresh());
        QVERIFY(p.f.container.read(brandProvider).errorMessage);
        QCOMPARE(p.currentView(), p.find<QWidget>("brandsTable"));
        QCOMPARE(p.page->pageRows().size(), 4);
    }

    void createValidatesAndSendsUnknownOrigin() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.page->showAddBrandDialog();
        auto* dialog = p.find<CardDialog>("brandDialog");
        QVERIFY(dialog);
        // A name of blanks is refused on the field, nothing sent.
        const int before = int(p.f.requestsTo(brandsPath).size());
        QTest::keyClicks(p.find<QLineEdit>("brandName"), "   ");
        QTest::keyClick(p.find<QLineEdit>("brandName"), Qt::Key_Return); // Enter submits
        QCOMPARE(p.field("brandName")->error(), QString("Field required"));
        // Loading the list uses the same path, so the count is compared with the one taken before,
        // not with zero.
        QCOMPARE(int(p.f.requestsTo(brandsPath).size()), before);

        // setText replaces the blanks typed earlier. The spaces around the name check trimming:
        // both the toast and the request body must carry "Northwave Audio".
        p.find<QLineEdit>("brandName")->setText("  Northwave Audio ");
        QTest::keyClick(p.find<QLineEdit>("brandName"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Northwave Audio brand created."), 5000);
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Success));
        // By the time the toast shows, the dialog may be deleted already or just finished and
        // awaiting deletion; both are accepted.
        QVERIFY(!p.find<CardDialog>("brandDialog") ||
                p.find<CardDialog>("brandDialog")->isFinished());
        // Taking the last request on this path means that a list reload sent after the save, and
        // recorded by now, would fail the method check.
        const auto post = p.f.requestsTo(brandsPath).last();
        QCOMPARE(post.method, QString("POST"));
        const Json body = Json::parse(post.body.toStdString());
        // The test never fills in an origin, so "Unknown" has to be supplied on the way from the
        // dialog to the request.
        QCOMPARE(QString::fromStdString(body.at("origin").get<std::string>()), QString("Unknown"));
        QCOMPARE(QString::fromStdString(body.at("name").get<std::string>()),
                 QString("Northwave Audio"));
        QVERIFY(p.pageNames().contains("Northwave Audio"));
    }

    // The shared helper provides the enterSecond column, so create and archive are tested with the
    // same rows.
    void doublePressOnCreateSendsOneRequest_data() { addDoublePressRows(); }
    void doublePressOnCreateSendsOneRequest() {
        QFETCH(bool, enterSecond);
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.page->showAddBrandDialog();
        p.find<QLineEdit>("brandName")->setText("Northwave Audio");
        auto* dialog = p.find<CardDialog>("brandDialog");
        pressTwice(p.find<QWidget>("brandSaveButton"), dialog, enterSecond);
        // Until the answer the dialog stays: Escape and Cancel wait.
        QVERIFY(dialog->isActionBusy());
        QVERIFY(!p.find<QWidget>("brandCancelButton")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isFinished());
        // Waiting for the answer before counting gives a wrongly sent second request time to be
        // recorded.
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Northwave Audio brand created."), 5000);
        QCOMPARE(catalogRequestCount(p.f, "POST", brandsPath), 1);
    }

    void doublePressOnArchiveSendsOneRequest_data() { addDoublePressRows(); }
    // The same guard on the confirmation dialog. Here the count is taken on the path of the single
    // brand, which is where the DELETE goes.
    void doublePressOnArchiveSendsOneRequest() {
        QFETCH(bool, enterSecond);
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.page->runAction(p.brand(voltEdgeId), BrandAction::Delete);
        pressTwice(p.find<QWidget>("brandDeleteConfirmButton"),
                   p.find<CardDialog>("brandDeleteDialog"), enterSecond);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("VoltEdge archived."), 5000);
        QCOMPARE(catalogRequestCount(p.f, "DELETE", brandsPath + "/" + voltEdgeId), 1);
    }

    void refusedSaveKeepsTheDialogOpen() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.page->showAddBrandDialog();
        p.find<QLineEdit>("brandName")->setText("voltedge"); // the code exists already
        p.click("brandSaveButton");
        // Only the start of the message is compared, as the rest is the reason for the refusal.
        // The name clashes with VoltEdge although the case differs.
        QVERIFY(
            QTest::qWaitFor([&] { return p.toast().startsWith("Brand was not saved: "); }, 5000));
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Error));
        auto* dialog = p.find<CardDialog>("brandDialog");
        QVERIFY(dialog && !dialog->isFinished());
        // The typed text must survive the refusal so that the user can correct it instead of
        // starting again.
        QCOMPARE(p.find<QLineEdit>("brandName")->text(), QString("voltedge"));
        QVERIFY(p.find<AppButton>("brandSaveButton")->isActive()); // free to try again
        QVERIFY(p.find<QWidget>("brandCancelButton")->isEnabled());
        // Escape, ignored while a save is running, works again after the refusal. The dialog is
        // removed a little later, hence the wait.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !p.find<CardDialog>("brandDialog"); }, 2000));
    }

    void editSendsTheChangesAndShowsTheServiceName() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        p.page->runAction(p.brand(brightlineId), BrandAction::Edit);
        QCOMPARE(p.find<QLineEdit>("brandName")->text(), QString("Brightline"));
        // Confirms the dialog was filled from the inactive brand; without this the change to
        // active below would prove nothing.
        QVERIFY(!p.find<QCheckBox>("brandActive")->isChecked());
        p.find<QCheckBox>("brandActive")->setChecked(true);
        p.click("brandSaveButton");
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Brightline updated."), 5000);
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Success));
        QCOMPARE(p.f.requestsTo(brandsPath + "/" + brightlineId).last().method, QString("PATCH"));
        // Reads the brand from the provider again, so it tests the stored result of the save and
        // not the copy that was passed to the dialog.
        QVERIFY(p.brand(brightlineId).isActive);
    }

    void archiveKeepsTheBrandInactiveAndDeselects() {
        BrandsFixture p;
        QVERIFY(p.loaded());
        // Selected beforehand so that the check below can show the archive taking the id out of
        // the selection.
        p.page->setBrandSelected(voltEdgeId, true);
        p.page->runAction(p.brand(voltEdgeId), BrandAction::Delete);
        QCOMPARE(p.find<QLabel>("brandDeleteText")->text(),
                 QString("Delete \"VoltEdge\"? Product records keep their existing brand text."));
        p.click("brandDeleteConfirmButton");
        QVERIFY(QTest::qWaitFor([&] { return p.toast() == "VoltEdge archived."; }, 5000));
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Success));
        QVERIFY(!p.page->selectedIds().contains(voltEdgeId));
        // Archiving keeps the brand in the list and only turns it inactive. An id that had
        // vanished would also pass this line if a default Brand is inactive, but the row check
        // that follows requires VoltEdge to be there.
        QVERIFY(!p.brand(voltEdgeId).isActive);
        // Among the inactive brands, after every active one; no second archive offered.
        QCOMPARE(p.pageNames().last(), QString("VoltEdge"));
        // The brand is read anew, so the action sees it as inactive and opens nothing. The first
        // confirmation must be gone too, since the lookup would find it under the same name.
        p.page->runAction(p.brand(voltEdgeId), BrandAction::Delete);
        QVERIFY(!p.find<CardDialog>("brandDeleteDialog"));
    }

    void refusedArchiveKeepsTheConfirmationOpen_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 404 << "Brand was not archived: Brand is gone.";
        QTest::newRow("server error") << 500 << "Brand was not archived: Try later.";
    }
    void refusedArchiveKeepsTheConfirmationOpen() {
        QFETCH(int, status);
        QFETCH(QString, toast);
        BrandsFixture p;
        QVERIFY(p.loaded());
        const QString path = brandsPath + "/" + voltEdgeId;
        // The server's message is cut from the expected toast: section(": ", 1) turns "Brand was
        // not archived: Brand is gone." into "Brand is gone.", so the two texts cannot drift
        // apart.
        p.f.server.addFault(
            "DELETE", path,
            StandInFault::status(status, standin::errorBody("E", toast.section(": ", 1))));
        p.page->runAction(p.brand(voltEdgeId), BrandAction::Delete);
        p.click("brandDeleteConfirmButton");
        QVERIFY(QTest::qWaitFor([&] { return p.toast().startsWith(toast); }, 8000));
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind::Error));
        auto* dialog = p.find<CardDialog>("brandDeleteDialog");
        QVERIFY(dialog && !dialog->isFinished());
        // The brand must still be active after the error, so a change made ahead of the answer
        // would have to be undone by now.
        QVERIFY(p.brand(voltEdgeId).isActive);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the variant without a GUI.
QTEST_MAIN(TestBrandsScreen)
#include "TestBrandsScreen.moc"
