/*
 * Drives the categories screen against a test server and checks the tree, its paging, the row
 * menus, the dialogs and the load error strip. A seeding function writes categories into the
 * server's store, then the fixture signs in and builds the page, so the first load already sees
 * them. Tests read the visible tree as a list of names with one dash per level, and change it
 * through the page's methods or through mouse and key events. Work that goes to the server is
 * awaited through the snack bar, the strip or the rows before state and requests are compared.
 */
#include "../../../core/widgets/DropDownTestSupport.h"
#include "CatalogTestSupport.h"
#include "DoublePressTestSupport.h"
#include "IconInkTestSupport.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/RowMenuButton.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "features/catalog/presentation/categories/CategoriesScreen.h"
#include "standin/StandInReply.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;

namespace {

// Ids of two root categories in the small catalog. The added rows and the tests refer to them, so
// they must match the seeded data.
const QString electronics = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString office = QStringLiteral("10000000-0000-4000-8000-000000000003");

// The small catalog with two children under Electronics (one inactive), a grandchild, and a
// category whose parent is not loaded; the products name the grandchild and Office.
void useCategoryTree(StandInFixture& f) {
    useSmallCatalog(f);
    // This is a reference into the server's own store, so the edits below are what the next load
    // returns. They have to be made before the page loads.
    standin::Json& catalog = standin::storeCatalog(f.server, centralStore);
    for (const char* row : {
             R"({"id": "c0000000-0000-4000-8000-00000000000a", "code": "AUDIO", "name": "Audio",
                 "parent_id": "10000000-0000-4000-8000-000000000001", "status": "active"})",
             R"({"id": "c0000000-0000-4000-8000-00000000000b", "code": "OLD", "name": "Old Stuff",
                 "parent_id": "10000000-0000-4000-8000-000000000001", "status": "inactive"})",
             R"({"id": "c0000000-0000-4000-8000-00000000000c", "code": "HEADPHONES",
                 "name": "Headphones", "parent_id": "c0000000-0000-4000-8000-00000000000a",
                 "status": "active"})",
             R"({"id": "c0000000-0000-4000-8000-00000000000d", "code": "ORPHAN", "name": "Orphan",
                 "parent_id": "c0000000-0000-4000-8000-0000000000ff", "status": "active"})"})
        catalog["categories"].push_back(standin::Json::parse(row));
    // With this product under Headphones, the totals of Audio and Electronics depend on counting
    // through more than one level.
    catalog["products"][1]["primary_category_id"] = "c0000000-0000-4000-8000-00000000000c";
}

// Shared by the seeding and the test, which looks the category up by this exact name.
const QString longName = QStringLiteral(
    "Wireless Noise-Cancelling Over-Ear Headphones for Travel and Open-Plan Offices");

// The tree above with two more levels of long names below Headphones.
void useDeepTree(StandInFixture& f) {
    // Headphones is at depth 2, so the two names added here sit at depths 3 and 4, where the
    // indent leaves the least room.
    useCategoryTree(f);
    standin::Json& categories = standin::storeCatalog(f.server, centralStore)["categories"];
    categories.push_back({{"id", "c0000000-0000-4000-8000-00000000000e"},
                          {"code", "WIRELESS"},
                          {"name", longName.toStdString()},
                          {"parent_id", "c0000000-0000-4000-8000-00000000000c"},
                          {"status", "active"}});
    categories.push_back(
        {{"id", "c0000000-0000-4000-8000-00000000000f"},
         {"code", "CABLES"},
         {"name", "Detachable Audio Cables with In-Line Microphone and Volume Remote Control"},
         {"parent_id", "c0000000-0000-4000-8000-00000000000e"},
         {"status", "active"}});
}

// The window is declared after the server fixture and so destroyed first, taking the page with it
// while the container still exists.
struct CategoriesFixture {
    StandInFixture f;
    QWidget window;
    CategoriesScreen* page = nullptr;

    // A test can pass its own seeding function. It runs before sign-in and before the page is
    // built, because data written later would miss the first load.
    explicit CategoriesFixture(const std::function<void(StandInFixture&)>& seed = useCategoryTree) {
        seed(f);
        signInTo(f);
        window.resize(1440, 900);
        page = new CategoriesScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    // Needs at least one category, so a test that seeds an empty list must call waitForLoad
    // itself.
    bool loaded() { return waitForLoad(f) && !catalogStateOf(f).categories.isEmpty(); }
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Covers the current page only. Each name gets one dash per level, so Headphones at depth 2
    // reads "--Headphones", and one comparison checks order, nesting and expansion together.
    QStringList rows() const {
        QStringList out;
        for (const CategoryTreeRow& row : page->pageRows())
            out << QString(row.depth, '-') + row.category.name;
        return out;
    }
    // Returns the first match, or a default Category when the name is unknown, so a misspelt name
    // shows up as an action on an empty category.
    Category category(const QString& name) {
        for (const Category& c : catalogStateOf(f).categories)
            if (c.name == name)
                return c;
        return {};
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // A finished dialog may still be found as a child, so its state is checked too.
    bool dialogOpen(const QString& name) {
        auto* dialog = find<CardDialog>(name);
        return dialog && !dialog->isFinished();
    }
};

} // namespace

class TestCategoriesScreen : public QObject {
    Q_OBJECT

private slots:
    void showsTheTreeWithCountsAndPassesTheModelChecker() {
        CategoriesFixture p;
        QVERIFY(p.f.started);
        QVERIFY(p.loaded());
        // The orphan names a parent, so it counts as a child even though it is shown at the top
        // level: Electronics and Office are the 2 roots, and Audio, Old Stuff, Headphones and
        // Orphan the 4 children.
        QCOMPARE(p.find<QLabel>("categorySummary")->text(),
                 QString("2 root categories, 4 child categories. Organise products in a nested "
                         "structure for reporting and navigation."));
        // Electronics starts expanded; the orphan shows at the top level after the roots.
        QCOMPARE(p.rows(),
                 (QStringList{"Electronics", "-Audio", "-Old Stuff", "Office", "Orphan"}));
        auto* table = p.find<StickyResizableTable<CategoryTreeRow>>("categoriesTable");
        // Created before the toggles, so the row changes they cause are checked as they happen and
        // any broken model rule fails the test.
        QAbstractItemModelTester tester(table->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->model()->columnCount(), 5);
        // The grandchild's product counts up to the root.
        QCOMPARE(table->model()->index(0, 2).data().toString(), QString("1"));
        // Opening Audio inserts only its own child below it. Closing Electronics then hides the
        // whole branch, at every depth.
        p.page->toggleExpanded(p.category("Audio").id);
        QCOMPARE(p.rows(), (QStringList{"Electronics", "-Audio", "--Headphones", "-Old Stuff",
                                        "Office", "Orphan"}));
        p.page->toggleExpanded(electronics);
        QCOMPARE(p.rows(), (QStringList{"Electronics", "Office", "Orphan"}));
        p.page->toggleExpanded(electronics); // Audio stayed expanded
        QCOMPARE(p.rows().size(), 6);
    }

    void deepLongNamesFitTheirCellWithAnEllipsis() {
        CategoriesFixture p(useDeepTree);
        QVERIFY(p.loaded());
        // Opened from the top down, each step revealing the next level. Electronics is already
        // open.
        for (const char* name : {"Audio", "Headphones"})
            p.page->toggleExpanded(p.category(name).id);
        p.page->toggleExpanded(p.category(longName).id);
        QCOMPARE(p.rows().mid(1, 4),
                 (QStringList{"-Audio", "--Headphones", "---" + longName,
                              "----Detachable Audio Cables with In-Line Microphone and Volume "
                              "Remote Control"}));
        auto* table = p.find<StickyResizableTable<CategoryTreeRow>>("categoriesTable");
        // Right edge of the first column in viewport coordinates, the same system the labels are
        // mapped to below.
        const int cellRight = table->columnViewportPosition(0) + table->columnWidth(0);
        int cut = 0;
        for (QLabel* label : table->viewport()->findChildren<QLabel*>("categoryName")) {
            // Labels that aren't shown have no meaningful geometry to compare.
            if (!label->isVisible())
                continue;
            // Two separate limits: the text has to fit its label, and the label has to end inside
            // the column. A label pushed out by its indent would pass the first and fail the
            // second.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->toolTip()));
            QVERIFY(label->mapTo(table->viewport(), QPoint(label->width(), 0)).x() <= cellRight);
            // The tooltip holds the full name, so a differing text means the name was shortened,
            // and it must then end in the ellipsis character.
            if (label->text() != label->toolTip()) {
                QVERIFY(label->text().endsWith(QChar(0x2026)));
                ++cut;
            }
        }
        QCOMPARE(cut, 2); // the two long names, however deep
    }

    void expandToggleKeepsTheKeyboardFocus() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        p.window.activateWindow();
        // Keyboard focus is only given to a widget in the active window, so the test waits for
        // activation before setting it.
        QVERIFY(QTest::qWaitForWindowActive(&p.window));
        auto* table = p.find<StickyResizableTable<CategoryTreeRow>>("categoriesTable");
        // Looks the button up anew on each call, because a toggle may replace the cell widgets and
        // leave an earlier pointer stale.
        auto toggleOfRow = [&](int row) {
            QWidget* cell = table->cellWidget(row, 0);
            return cell ? cell->findChild<QToolButton*>("categoryToggle") : nullptr;
        };
        QToolButton* electronicsToggle = toggleOfRow(0);
        QVERIFY(electronicsToggle);
        electronicsToggle->setFocus();
        // Space clicks the focused button and so collapses Electronics, leaving three rows.
        QTest::keyClick(electronicsToggle, Qt::Key_Space);
        QCOMPARE(p.rows(), (QStringList{"Electronics", "Office", "Orphan"}));
        auto* focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
        // Focus must be on the button that row 0 has now, whether or not it is the same object as
        // before. Without this a keyboard user would lose their place after each toggle.
        QVERIFY(focused && focused == toggleOfRow(0));
        QCOMPARE(focused->toolTip(), QString("Expand category"));
        // Sent to the focused button, which shows that it still works: the tree opens again to its
        // five rows.
        QTest::keyClick(focused, Qt::Key_Space);
        QCOMPARE(p.rows().size(), 5);
        QCOMPARE(QApplication::focusWidget(), toggleOfRow(0));
    }

    void rowButtonsAreDrawnInTheThemesTextColour_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rowButtonsAreDrawnInTheThemesTextColour() {
        QFETCH(bool, dark);
        // Installed before the fixture, so the widgets and their icons are made under the chosen
        // theme.
        InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        CategoriesFixture p;
        QVERIFY(p.loaded());
        auto* table = p.find<StickyResizableTable<CategoryTreeRow>>("categoriesTable");
        const QList<QToolButton*> buttons = table->viewport()->findChildren<QToolButton*>();
        // Keeps the loop below from passing on too few buttons. Five rows give five menu buttons,
        // so at least one toggle must be there as well.
        QVERIFY(buttons.size() >= 6); // menus and toggles
        for (QToolButton* button : buttons) {
            // Light ink is wanted on the dark theme and dark ink on the light one. A grey from 110
            // to 150 fails under both.
            const int grey = inkGrey(button->icon());
            // Black glyphs on the dark card were all but invisible.
            QVERIFY2(dark ? grey > 150 : grey < 110,
                     qPrintable(button->toolTip() + ": " + QString::number(grey)));
        }
    }

    void menuDisablesAddChildAndDeleteForInactive() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        QList<QToolButton*> buttons = p.window.findChildren<QToolButton*>("categoryRowMenuButton");
        QCOMPARE(buttons.size(), 5);
        // Writes each action as its data plus "+" when enabled or "-" when disabled, so one list
        // comparison checks order and state.
        auto enabled = [](QToolButton* button) {
            QStringList out;
            for (QAction* action : rowMenu(button)->actions())
                out << action->data().toString() + (action->isEnabled() ? "+" : "-");
            return out;
        };
        // Buttons are taken to come in row order, so index 1 is Audio, which is active, and index
        // 2 is Old Stuff, which is inactive. Editing stays enabled for both.
        QCOMPARE(enabled(buttons.at(1)), (QStringList{"add-child+", "edit+", "delete+"}));
        QCOMPARE(enabled(buttons.at(2)), (QStringList{"add-child-", "edit+", "delete-"}));
    }

    void emptyCatalogShowsTheEmptyStateWithoutPager() {
        CategoriesFixture p([](StandInFixture& f) {
            useSmallCatalog(f);
            standin::storeCatalog(f.server, centralStore)["categories"] = standin::Json::array();
        });
        // Used in place of loaded(), which would fail here because it requires a category.
        QVERIFY(waitForLoad(p.f));
        QTRY_VERIFY(p.find<QWidget>("categoriesEmpty")->isVisible());
        QVERIFY(!p.find<TablePagination>("categoriesPager")->isVisible());
        QVERIFY(p.find<QLabel>("categorySummary")
                    ->text()
                    .startsWith("0 root categories, 0 child categories."));
    }

    void loadErrorKeepsTheTreeAndRetryRecovers() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        // Persistent, so reads of the categories keep failing until the faults are cleared,
        // however often they are tried.
        p.f.server.addFault("GET", categoriesPath, StandInFault::malformedJson().persistent());
        runToEnd(catalogOf(p.f).refresh());
        auto* strip = p.find<LoadErrorStrip>("loadErrorStrip");
        QVERIFY(strip && strip->isVisible());
        // The title, and the notifier's message below it.
        QCOMPARE(strip->findChild<QLabel*>("loadErrorTitle")->text(),
                 QString("Categories could not be loaded"));
        // Checked first because the next comparison dereferences it.
        QVERIFY(catalogStateOf(p.f).loadError);
        QCOMPARE(strip->findChild<QLabel*>("loadErrorSubtitle")->text(),
                 *catalogStateOf(p.f).loadError);
        QCOMPARE(strip->error(), *catalogStateOf(p.f).loadError);
        // The failed refresh leaves the five rows of the earlier load in place.
        QCOMPARE(p.rows().size(), 5);
        // Has to come before the click, or the retry would meet the same bad answer and the strip
        // would stay.
        p.f.server.clearFaults();
        QTest::mouseClick(strip->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !strip->isVisible(); }, 5000));
    }

    void pagingClampsAndResets() {
        CategoriesFixture p([](StandInFixture& f) {
            useSmallCatalog(f);
            standin::Json list = standin::Json::array();
            for (int i = 0; i < 30; ++i)
                list.push_back({{"id", QString("d0000000-0000-4000-8000-0000000000%1")
                                           .arg(i, 2, 10, QChar('0'))
                                           .toStdString()},
                                {"code", QStringLiteral("C%1").arg(i).toStdString()},
                                {"name", QStringLiteral("Category %1").arg(100 + i).toStdString()},
                                {"parent_id", nullptr},
                                {"status", "active"}});
            standin::storeCatalog(f.server, centralStore)["categories"] = list;
        });
        QVERIFY(p.loaded());
        QCOMPARE(p.page->visibleRowCount(), 30);
        // The second page holds 5 of the 30 rows, so the first page takes 25 by default.
        p.page->setPage(1);
        QCOMPARE(p.rows().size(), 5);
        // Changing the page size goes back to the first page, where all 30 rows now fit.
        p.page->setRowsPerPage(50);
        QCOMPARE(p.page->pageIndex(), 0);
        QCOMPARE(p.rows().size(), 30);
        p.page->setRowsPerPage(10);
        // At 10 rows a page there are three pages, so a request for index 7 ends on the last one,
        // index 2.
        p.page->setPage(7);
        QCOMPARE(p.page->pageIndex(), 2);
    }

    void addChildCreatesBelowTheParentAndExpandsIt() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        // Starting from Office's row preselects it as the parent in the dialog.
        p.page->runAction(p.category("Office"), CategoryAction::AddChild);
        QVERIFY(p.dialogOpen("categoryDialog"));
        auto* parent = p.find<QComboBox>("categoryParent");
        QCOMPARE(parent->currentText(), QString("Office"));
        QCOMPARE(parent->itemText(0), QString("No parent - root category"));
        // The blanks around the name are dropped, as the message and the new row both read
        // "Paper".
        p.find<QLineEdit>("categoryName")->setText("  Paper  ");
        QTest::keyClick(p.find<QLineEdit>("categoryName"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Paper category created."), 5000);
        QVERIFY(!p.dialogOpen("categoryDialog"));
        // The parent is expanded after the create, otherwise the new child would be hidden under a
        // closed row.
        QVERIFY(p.page->expandedIds().contains(office));
        bool posted = false;
        // Office's id in a POST body shows that the chosen parent was sent and not just displayed.
        for (const auto& request : p.f.requestsTo(categoriesPath))
            posted = posted || (request.method == "POST" && request.body.contains(office.toUtf8()));
        QVERIFY(posted);
        // Polled, since the new row may appear later than the message.
        QTRY_VERIFY_WITH_TIMEOUT(p.rows().contains("-Paper"), 5000);
    }

    void doublePressOnCreateSendsOneRequest_data() { addDoublePressRows(); }
    void doublePressOnCreateSendsOneRequest() {
        QFETCH(bool, enterSecond);
        CategoriesFixture p;
        QVERIFY(p.loaded());
        p.page->showAddCategoryDialog();
        p.find<QLineEdit>("categoryName")->setText("Paper");
        // Whether the second press is a click or Enter, the create must go out once. The requests
        // are counted after the success message.
        pressTwice(p.find<QWidget>("categorySaveButton"), p.find<CardDialog>("categoryDialog"),
                   enterSecond);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Paper category created."), 5000);
        QCOMPARE(catalogRequestCount(p.f, "POST", categoriesPath), 1);
    }

    void refusedCreateKeepsTheDialog() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        p.page->showAddCategoryDialog();
        p.find<QLineEdit>("categoryName")->setText("---"); // no code can be derived
        QTest::mouseClick(p.find<QWidget>("categorySaveButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), QString("Category could not be created."), 5000);
        QVERIFY(p.dialogOpen("categoryDialog"));
        // The typed name is kept, so the user can correct it without starting over.
        QCOMPARE(p.find<QLineEdit>("categoryName")->text(), QString("---"));
        QVERIFY(p.find<AppButton>("categorySaveButton")->isActive()); // free to try again
    }

    // Only a category created shows in the success look.
    void dialogOutcomesShowInTheirLook_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        // The kind is carried as an int, a type that QTest columns already know, and cast back to
        // SnackKind for the comparison.
        QTest::addColumn<int>("kind");
        QTest::newRow("created") << false << "Paper"
                                 << "Paper category created." << int(SnackKind::Success);
        QTest::newRow("refused") << false << "---"
                                 << "Category could not be created." << int(SnackKind::Error);
        // "Sound" is a valid name, so the form accepts it and the warning is about editing itself.
        QTest::newRow("editing unavailable")
            << true << "Sound"
            << "Category editing is unavailable until the backend lifecycle contract is "
               "implemented."
            << int(SnackKind::Warning);
    }
    void dialogOutcomesShowInTheirLook() {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        CategoriesFixture p;
        QVERIFY(p.loaded());
        // Both ways open the same dialog with the same field and button, so the steps after this
        // serve all three rows.
        if (editing)
            p.page->runAction(p.category("Audio"), CategoryAction::Edit);
        else
            p.page->showAddCategoryDialog();
        p.find<QLineEdit>("categoryName")->setText(name);
        QTest::mouseClick(p.find<QWidget>("categorySaveButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.toast(), toast, 5000);
        QCOMPARE(SnackBarHost::of(&p.window)->current()->kind(),
                 std::optional<SnackKind>(SnackKind(kind)));
    }

    void editAndDeleteAreExplainedNotDone() {
        CategoriesFixture p;
        QVERIFY(p.loaded());
        // Taken after the load, so any later request to this path, read or write, makes the final
        // comparison fail.
        const int requests = int(p.f.requestsTo(categoriesPath).size());
        p.page->runAction(p.category("Audio"), CategoryAction::Edit);
        // Audio's own subtree is no parent choice.
        auto* parent = p.find<QComboBox>("categoryParent");
        QCOMPARE(parent->currentText(), QString("Electronics"));
        QCOMPARE(parent->findText("Headphones"), -1);
        QCOMPARE(parent->findText("Audio"), -1);
        // An empty name is caught by the field first, so there is an error on the field and no
        // snack bar message yet.
        p.find<QLineEdit>("categoryName")->clear();
        QTest::mouseClick(p.find<QWidget>("categorySaveButton"), Qt::LeftButton);
        QCOMPARE(qobject_cast<FormTextField*>(p.find<QLineEdit>("categoryName")->parent())->error(),
                 QString("Field required"));
        QCOMPARE(p.toast(), QString());
        p.find<QLineEdit>("categoryName")->setText("Sound");
        QTest::mouseClick(p.find<QWidget>("categorySaveButton"), Qt::LeftButton);
        // Compared without waiting, because the message is shown during the click and no answer is
        // awaited.
        QCOMPARE(p.toast(), QString("Category editing is unavailable until the backend lifecycle "
                                    "contract is implemented."));

        p.page->runAction(p.category("Electronics"), CategoryAction::Delete);
        // The two counts work differently. The product lies in Headphones, two levels down, and
        // still counts, while the 2 child categories are only the direct ones, Audio and Old
        // Stuff.
        QCOMPARE(p.find<QLabel>("categoryDeleteText")->text(),
                 QString("\"Electronics\" contains 1 product(s) and 2 child category(s). Deletion "
                         "requires a durable backend lifecycle contract and cannot be simulated "
                         "locally."));
        QTest::keyClick(p.find<CardDialog>("categoryDeleteDialog"), Qt::Key_Escape);
        // Neither the attempted edit nor the closed delete dialog reached the server, and the
        // state keeps its 6 categories: 2 roots and the 4 that were added.
        QCOMPARE(int(p.f.requestsTo(categoriesPath).size()), requests);
        QCOMPARE(catalogStateOf(p.f).categories.size(), 6);
    }
};

QTEST_MAIN(TestCategoriesScreen)
#include "TestCategoriesScreen.moc"
