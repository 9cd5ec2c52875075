#include "../../../core/widgets/DropDownTestSupport.h"
#include "StockTestSupport.h"

#include "core/offline/ContinuityTestSupport.h"
#include "core/offline/JsonCompare.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/VirtualCardList.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/OfflineWorkTab.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"
#include "features/warehouse/HeldWarehouseState.h"
#include "standin/StandInReply.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <QCoroSignal>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;
using standin::StandInFault;
namespace cc = kiv::cyclecount;
namespace cctext = kiv::cyclecount::text;
namespace ccname = kiv::cyclecount::name;

namespace {

const QString seededStocktake = QStringLiteral("a5000000-0000-4000-8000-000000000001");

// The address counts are posted to. Tests use it both to place a fault and to look up what was
// sent, so the two agree.
QString observationsPath(const QString& id) {
    return StocktakeRepository::stocktakesPath + QLatin1Char('/') + id +
           QStringLiteral("/observations");
}
QString actionsPath(const QString& id) {
    return StocktakeRepository::stocktakesPath + QLatin1Char('/') + id + QStringLiteral("/actions");
}

// The page in a window; its widgets found by name, its buttons pressed as a user would.
struct CountPageDriver {
    // Parent of the page, which is deleted with it; dialogs are looked up under the window, not
    // under the page.
    QWidget window;
    CycleCountScreen* page = nullptr;

    // Call once the container holds what the page should find, since the page starts loading from
    // here.
    void open(state::ProviderContainer& container) {
        window.resize(1440, 900);
        page = new CycleCountScreen(container, &window);
        // No layout holds the page in the window, so its size is set by hand.
        page->resize(window.size());
        window.show();
        // Short toasts, so a test sees each of several in turn.
        SnackBarHost::of(&window)->setDisplayTime(400);
    }
    // Inside the open dialog first: a finished one lingers until the event loop deletes it.
    template <class T> T* find(const QString& objectName) {
        for (auto* open : window.findChildren<FieldDialog*>()) {
            if (!open->isFinished())
                if (T* inside = open->findChild<T*>(objectName))
                    return inside;
        }
        // Without a match in an open dialog the whole window is searched, and the result is null
        // when nothing bears the name. Most callers use it unchecked, so make sure the dialog or
        // page is there first.
        return window.findChild<T*>(objectName);
    }
    // Empty when no toast is up, so comparing with QString() checks that none is shown.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Null when the tab has no card for the id; in a long list that includes stocktakes scrolled
    // far out of view.
    cc::StocktakeCard* card(const QString& id) { return page->onlineTab()->cardOf(id); }
    // Finished dialogs are skipped though they still exist for a while, so a null result means
    // closed, not yet deleted.
    FieldDialog* dialog(const QString& objectName = ccname::countDialog) {
        for (auto* open : window.findChildren<FieldDialog*>(objectName))
            if (!open->isFinished())
                return open;
        return nullptr;
    }
    // Empty both without an open dialog and while its failure label is hidden; a test that needs
    // the dialog to stay checks dialog() as well.
    QString dialogFailure(const QString& objectName = ccname::countDialog) {
        FieldDialog* open = dialog(objectName);
        return open && open->failureLabel()->isVisible() ? open->failureLabel()->text() : QString();
    }
    // Presses the row's button inside the list. Returns false, without clicking, when the row has
    // no button area, so callers wrap it in QVERIFY where a press must happen.
    bool pressCount(cc::CountRowList* list, int row) {
        // Scrolls first, because the button's place is asked for next and the click has to land
        // inside the visible part.
        list->scrollTo(list->model()->index(row, 0));
        const QRect button = list->buttonRect(row);
        if (button.isEmpty())
            return false;
        // The button is not a widget of its own here: the click goes to the list's viewport at the
        // button's centre.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        return true;
    }
    // Presses the count button of one line on a card; false when the card or its lines are missing
    // or the row has no button.
    bool pressLine(const QString& stocktakeId, int row) {
        cc::StocktakeCard* shown = card(stocktakeId);
        if (!shown || !shown->lines())
            return false;
        // Set rather than toggled by a click on the header, so a card that is already open stays
        // open when a test counts a second line.
        shown->setExpanded(true);
        return pressCount(shown->lines(), row);
    }
    // Needs a card that has been given a button: a stocktake that never offered an action has
    // none.
    void pressAction(const QString& stocktakeId) {
        QTest::mouseClick(card(stocktakeId)->actionButton(), Qt::LeftButton);
    }
    // Types into the open count dialog, replacing what it holds, and presses "Save count".
    void saveCount(const QString& quantity, const QString& note) {
        // Returns right after the press; the answer is still to come, so the caller waits for the
        // dialog to close or to show its failure.
        auto* quantityField = find<QLineEdit>(ccname::quantity);
        auto* noteField = find<QLineEdit>(ccname::note);
        quantityField->clear();
        QTest::keyClicks(quantityField, quantity);
        noteField->clear();
        QTest::keyClicks(noteField, note);
        QTest::mouseClick(find<AppButton>(ccname::saveCount), Qt::LeftButton);
    }
    // Gives -1 while the card or its lines are missing, which keeps "not there yet" apart from a
    // list of 0 rows.
    int lineRows(const QString& stocktakeId) {
        cc::StocktakeCard* shown = card(stocktakeId);
        return shown && shown->lines() ? shown->lines()->model()->rowCount() : -1;
    }
    // Reads the label from the model, so the card need not be open, but the card and its lines
    // must exist.
    QString lineButton(const QString& stocktakeId, int row) {
        return card(stocktakeId)
            ->lines()
            ->model()
            ->index(row, 0)
            .data(cc::CountRowModel::ButtonRole)
            .toString();
    }
};

// Signed in to Central Store with an offline authorization and a fresh snapshot; the page
// open once the stocktakes and the seeded lines have arrived.
struct CountFixture : ContinuityFixture {
    // A member of this struct is destroyed before its base, so the window and page go before the
    // container they use.
    CountPageDriver p;
    // Tests check this first. A failed check inside the constructor would leave only the
    // constructor, not the test slot.
    bool ready = false;

    // Pass false to change the service's data, the warehouses or the faults before the page first
    // loads, then call openPage_.
    explicit CountFixture(bool openPage = true) {
        signIn();
        startContinuity();
        // The snapshot is complete before the page opens, so the offline tab has its assigned work
        // from the start.
        runToEnd(continuity().refreshSnapshot());
        if (openPage)
            openPage_();
    }
    void openPage_() {
        p.open(container);
        // Waits up to 20 seconds for the seeded card with both its lines. Until then lineRows
        // gives -1 or fewer rows, and on a timeout ready stays false.
        ready = QTest::qWaitFor(
            [this] { return p.card(seededStocktake) && p.lineRows(seededStocktake) == 2; }, 20000);
    }
    // The same path can also be read with GET, as the stocktake list is, so only the POSTs are
    // counted.
    int posts(const QString& path) {
        int count = 0;
        for (const auto& request : requestsTo(path))
            count += request.method == QLatin1String("POST");
        return count;
    }
    // The body of the last POST to path.
    Json lastBody(const QString& path) {
        // Walks back from the newest request and stops at the first POST. Without one, or when its
        // body is not JSON, the result is a null value, on which at() throws; wait for the request
        // before reading fields from it.
        const QList<standin::StandInRequest> sent = requestsTo(path);
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == QLatin1String("POST"))
                return it->json().value_or(Json());
        return Json();
    }
    // The captured counts still held in the offline state, in its order; commands of other types
    // are left out.
    QList<OfflineCommand> observations() {
        QList<OfflineCommand> out;
        for (const OfflineCommand& command : state().commands)
            if (command.commandType == CycleCountWork::commandType)
                out.append(command);
        return out;
    }
};

// The online tab alone in a shown window of 900 x 700.
struct TabWindow {
    // Must stay declared before tab: members are built in this order, and the tab takes the window
    // as its parent.
    QWidget window;
    cc::OnlineStocktakesTab* tab;

    explicit TabWindow(state::ProviderContainer& container)
        : tab(new cc::OnlineStocktakesTab(container, &window)) {
        window.resize(900, 700);
        tab->resize(window.size());
        window.show();
    }
    // Call before reading positions or sizes or clicking, since a window not yet on screen may not
    // be laid out.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
};

// Keeps the order of the cards, so comparing the result checks the order as well as the set.
QStringList cardIds(const QList<cc::StocktakeCard*>& cards) {
    QStringList ids;
    for (const cc::StocktakeCard* card : cards)
        ids << card->stocktake().id;
    return ids;
}

} // namespace

class TestCycleCountScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A reload keeps the cards of stocktakes still listed, in the list's new order, and drops
    // the others.
    void reloadKeepsCardsInTheListsOrder() {
        state::ProviderContainer container;
        // Shared with the provider's function below: the test edits this list, and the tab sees
        // the edit only once the provider is invalidated.
        auto listed = std::make_shared<std::vector<StocktakeSummary>>();
        const auto summary = [](const QString& id, const QString& status) {
            return StocktakeSummary{id, QStringLiteral("REF-") + id, "blind", status, "wh-1", 4, 1,
                                    0};
        };
        for (const char* id : {"a", "b", "c", "d", "e"})
            listed->push_back(summary(QString::fromLatin1(id), QStringLiteral("submitted")));
        // Overridden before the tab is made, so the tab never asks a repository.
        container.overrideWith(stocktakesProvider,
                               [listed](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                                   // Hands out a copy, so later edits of the shared list leave
                                   // what the tab already holds alone.
                                   std::vector<StocktakeSummary> copy = *listed;
                                   co_return copy;
                               });
        QWidget window;
        auto* tab = new cc::OnlineStocktakesTab(container, &window);
        window.show();
        QTRY_COMPARE(cardIds(tab->cards()), QStringList({"a", "b", "c", "d", "e"}));
        // Kept as pointers to compare after the reload: the same stocktake must keep the same
        // widget, not merely an equal one.
        cc::StocktakeCard* b = tab->cardOf(QStringLiteral("b"));
        cc::StocktakeCard* e = tab->cardOf(QStringLiteral("e"));

        *listed = {summary("e", "approved"), summary("b", "submitted"), summary("x", "submitted"),
                   summary("d", "submitted")};
        // From a, b, c, d, e to e, b, x, d: a and c go, x is new, and e moves from last to first
        // with a new status.
        container.invalidate(stocktakesProvider);
        QTRY_COMPARE(cardIds(tab->cards()), QStringList({"e", "b", "x", "d"}));
        QCOMPARE(tab->cardOf(QStringLiteral("b")), b);
        QCOMPARE(tab->cardOf(QStringLiteral("e")), e);
        // A kept card must still take over new data: e is now approved, so its button asks for the
        // posting.
        QCOMPARE(e->actionButton()->text(), cctext::requestPosting);
        QVERIFY(!tab->cardOf(QStringLiteral("a")) && !tab->cardOf(QStringLiteral("c")));
        // Counts every card object in the window, hidden ones included, so neither a nor c may
        // linger beside the four listed.
        QCOMPARE(window.findChildren<cc::StocktakeCard*>().size(), 4);
    }

    // Of 300 stocktakes only the cards around the view exist. A card handed on to another
    // stocktake shows nothing of the last one (open, busy); a reload keeps the view, the cards
    // and the focus; Tab goes from a card's header to its button, then to the next card.
    void aLongListKeepsItsPlaceAndFocus() {
        state::ProviderContainer container;
        auto listed = std::make_shared<std::vector<StocktakeSummary>>();
        // All are submitted and fully counted, so each card has an action button that can show
        // busy and take the focus.
        for (int i = 0; i < 300; ++i)
            listed->push_back(StocktakeSummary{QStringLiteral("s%1").arg(i),
                                               QStringLiteral("REF-%1").arg(i), "blind",
                                               "submitted", "wh-1", 4, 4, 0});
        container.overrideWith(stocktakesProvider,
                               [listed](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                                   std::vector<StocktakeSummary> copy = *listed;
                                   co_return copy;
                               });
        TabWindow onScreen(container);
        QWidget& window = onScreen.window;
        cc::OnlineStocktakesTab* tab = onScreen.tab;
        QVERIFY(onScreen.exposed());
        // Only the active window has a focus widget, and the checks on focus and the Tab key below
        // depend on it.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(tab->cardOf(QStringLiteral("s0")));
        // A generous limit: far below 300, yet with room for some cards beyond the visible ones.
        QVERIFY(tab->cards().size() < 60);
        // Two kinds of state to look for later: s0 is busy, s1 is open. Both belong to the
        // stocktake and not to the widget that happens to show it.
        tab->setActionBusy(QStringLiteral("s0"), true);
        tab->cardOf(QStringLiteral("s1"))->setExpanded(true);

        // The focused card would stay however far the list scrolls.
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        QScrollBar* bar = tab->list()->verticalScrollBar();
        // Halfway down, s0 and s1 lie far outside the view and their cards are free for other
        // stocktakes.
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        const QStringList shown = cardIds(tab->cards());
        QVERIFY(!shown.contains(QStringLiteral("s0")));
        // The number in the first shown id, for example 148 from "s148". The cards must then run
        // on without a gap: s148, s149, s150 and so on.
        const int top = shown.first().mid(1).toInt();
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown.at(i), QStringLiteral("s%1").arg(top + i));
            cc::StocktakeCard* card = tab->cardOf(shown.at(i));
            // The title is checked against the id, as a reused card could carry the right id and
            // still show the text of its last stocktake.
            QCOMPARE(card->findChild<QLabel*>("expandableCardTitle")->text(),
                     QStringLiteral("REF-%1").arg(top + i));
            QVERIFY(!card->isExpanded());
            QVERIFY(!card->actionButton()->isLoading());
        }
        // Back at the top, busy and open must return although the cards were used for others
        // meanwhile, and s2 must not inherit the open state of its neighbour.
        bar->setValue(0);
        QCoreApplication::processEvents();
        QVERIFY(tab->cardOf(QStringLiteral("s0"))->actionButton()->isLoading());
        QVERIFY(tab->cardOf(QStringLiteral("s1"))->isExpanded());
        QVERIFY(!tab->cardOf(QStringLiteral("s2"))->isExpanded());

        tab->list()->scrollToKey(QStringLiteral("s150"));
        QCoreApplication::processEvents();
        cc::StocktakeCard* focused = tab->cardOf(QStringLiteral("s150"));
        focused->actionButton()->setFocus();
        // The position within the view before the reload; it has to be the same afterwards.
        const int y = focused->y();
        // Removes s3, which lies above the view. All later stocktakes move up by one, so index 150
        // now holds s151, and the list has to adjust its scrolling for s150 to stay in place.
        listed->erase(listed->begin() + 3);
        (*listed)[150].status = QStringLiteral("approved"); // s151
        container.invalidate(stocktakesProvider);
        // The new label on s151 shows that the reload has arrived; only then do the checks on s150
        // mean anything.
        QTRY_COMPARE(tab->cardOf(QStringLiteral("s151"))->actionButton()->text(),
                     cctext::requestPosting);
        QCOMPARE(tab->cardOf(QStringLiteral("s150")), focused);
        QVERIFY(focused->actionButton()->hasFocus());
        QCOMPARE(focused->y(), y);

        // The focus starts on the button of s150, the last stop on that card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cc::StocktakeCard* next = tab->cardOf(QStringLiteral("s151"));
        QCOMPARE(QApplication::focusWidget(), next->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next->actionButton());
    }

    // A list that arrives after the tab idled while loading takes the cards the tab made
    // meanwhile, hidden till then: each shows its own stocktake, to the pixel as a card made
    // for it does (light and dark, wide and narrow), and its action asks for its own stocktake.
    void aListArrivingLaterTakesTheSpareCards_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light, 1440 x 900") << false << QSize(1440, 900);
        QTest::newRow("dark, 1440 x 900") << true << QSize(1440, 900);
        QTest::newRow("light, 800 x 700") << false << QSize(800, 700);
        QTest::newRow("dark, 800 x 700") << true << QSize(800, 700);
    }
    void aListArrivingLaterTakesTheSpareCards() {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        // Set before either window is made, so the two sets of cards compared below are drawn in
        // the same theme.
        const InstalledTheme theme(dark ? ThemeMode::Dark : ThemeMode::Light);
        // Replaces the size TabWindow starts with, for window and tab alike, and waits until the
        // window is on screen. Both tabs go through it, or their cards could not match in width.
        const auto shownAt = [&size](TabWindow& onScreen) {
            onScreen.window.resize(size);
            onScreen.tab->resize(size);
            return onScreen.exposed();
        };
        // One stocktake for each kind of card: without an action (posted, cancelled), with one
        // that can be pressed (submitted, approved), and with one that cannot (counting, 2 of 5).
        const std::vector<StocktakeSummary> listed{
            {"p1", "REF-P1", "blind", "posted", "wh-1", 2, 2, 0},
            {"s1", "REF-S1", "guided", "submitted", "wh-1", 4, 4, 1},
            {"a1", "REF-A1", "blind", "approved", "wh-1", 3, 3, 2},
            {"k1", "REF-K1", "blind", "counting", "wh-1", 5, 2, 0},
            {"c1", "REF-C1", "blind", "cancelled", "wh-1", 1, 0, 0}};
        const QStringList ids{"p1", "s1", "a1", "k1", "c1"};
        // Prepares a container with the same list for either tab. With a gate the list is held
        // until that timer fires; with a null gate it is answered at once.
        const auto provide = [&listed](state::ProviderContainer& container, QTimer* gate) {
            container.overrideWith(
                stocktakesProvider,
                [listed, gate](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                    if (gate)
                        co_await qCoro(gate, &QTimer::timeout);
                    std::vector<StocktakeSummary> copy = listed;
                    co_return copy;
                });
            // k1 is being counted, so its card loads lines; an empty detail keeps that load away
            // from a repository.
            container.overrideWith(
                stocktakeDetailProvider(QStringLiteral("k1")),
                [](state::Ref&) -> QCoro::Task<StocktakeDetail> { co_return StocktakeDetail{}; });
        };

        state::ProviderContainer later;
        QTimer gate;
        gate.setSingleShot(true);
        // The gate is not started yet, so the tab stays in its loading state until the test allows
        // the list through.
        provide(later, &gate);
        TabWindow waiting(later);
        QVERIFY(shownAt(waiting));
        // Gives the tab idle time in the event loop, in which it makes its spare cards.
        QTest::qWait(300);
        const QList<cc::StocktakeCard*> spares = waiting.tab->findChildren<cc::StocktakeCard*>();
        QVERIFY(!spares.isEmpty());
        // The spares hold no stocktake yet and must not be seen while the list loads.
        for (const cc::StocktakeCard* card : spares)
            QVERIFY(card->isHidden());
        // A timeout of 0 fires on the next pass of the event loop and lets the held list through.
        gate.start(0);
        QTRY_COMPARE(cardIds(waiting.tab->cards()), ids);
        // Every card shown is one of the spares, and the unchanged total below proves that none
        // was made or deleted on the way.
        for (cc::StocktakeCard* card : waiting.tab->cards())
            QVERIFY(spares.contains(card));
        QCOMPARE(waiting.tab->findChildren<cc::StocktakeCard*>().size(), spares.size());

        // The tab to compare with: its list is not held back, so it has no long idle wait before
        // the cards are needed.
        state::ProviderContainer atOnce;
        provide(atOnce, nullptr);
        TabWindow made(atOnce);
        QVERIFY(shownAt(made));
        QTRY_COMPARE(cardIds(made.tab->cards()), ids);
        // The focus ring of the window shown last apart.
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        for (const QString& id : ids) {
            cc::StocktakeCard* spare = waiting.tab->cardOf(id);
            cc::StocktakeCard* own = made.tab->cardOf(id);
            // Position and size come first: if they differ, this message says more than two images
            // that do not match.
            QCOMPARE(spare->geometry(), own->geometry());
            // Compares the drawn pixels, which catches leftovers that no property shows; the id
            // names the card in the failure.
            QVERIFY2(spare->grab().toImage() == own->grab().toImage(), qPrintable(id));
        }

        // The click must name a1, the stocktake now on the card, and must do so once: a second
        // entry in the list would fail the comparison.
        QStringList asked;
        connect(waiting.tab, &cc::OnlineStocktakesTab::actionRequested, this,
                [&asked](const StocktakeSummary& stocktake) { asked << stocktake.id; });
        QTest::mouseClick(waiting.tab->cardOf(QStringLiteral("a1"))->actionButton(),
                          Qt::LeftButton);
        QCOMPARE(asked, QStringList{QStringLiteral("a1")});
    }

    // A stocktake without an action (posted, cancelled) gets a card without a button; once
    // its status offers one, the same card shows it, and it hides again when none is offered.
    void aCardMakesItsButtonForItsFirstAction() {
        state::ProviderContainer container;
        auto listed = std::make_shared<std::vector<StocktakeSummary>>(
            std::vector<StocktakeSummary>{{"p1", "REF-P1", "blind", "posted", "wh-1", 2, 2, 0}});
        container.overrideWith(stocktakesProvider,
                               [listed](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                                   std::vector<StocktakeSummary> copy = *listed;
                                   co_return copy;
                               });
        TabWindow onScreen(container);
        QVERIFY(onScreen.exposed());
        QTRY_VERIFY(onScreen.tab->cardOf(QStringLiteral("p1")));
        cc::StocktakeCard* card = onScreen.tab->cardOf(QStringLiteral("p1"));
        // Null, not merely hidden: the button does not exist until the stocktake first offers an
        // action.
        QVERIFY(!card->actionButton());
        QVERIFY(!card->findChild<AppButton*>(ccname::cardAction));

        (*listed)[0].status = QStringLiteral("approved");
        container.invalidate(stocktakesProvider);
        // Tests the pointer before its visibility, since the button is made only when the reload
        // arrives.
        QTRY_VERIFY(card->actionButton() && card->actionButton()->isVisible());
        QCOMPARE(onScreen.tab->cardOf(QStringLiteral("p1")), card);
        QCOMPARE(card->actionButton()->text(), cctext::requestPosting);
        QVERIFY(card->actionButton()->isActive());

        (*listed)[0].status = QStringLiteral("posted");
        container.invalidate(stocktakesProvider);
        // The button made once is kept and hidden, so the pointer stays usable after the action is
        // gone.
        QTRY_VERIFY(card->actionButton()->isHidden());
    }

    // A counting card holds no widgets of its lines (nor a pending label) while closed, though
    // its lines load at once; opened by a click on its header it shows them as they are then:
    // the lines (the list as tall as its rows, without a scroll bar), the spinner until they
    // arrive, or the failure's text.
    void aClosedCardMakesItsLinesWhenOpened_data() {
        // "detail" chooses how the load of the lines behaves; "shown" is the object name of the
        // page the open card must display.
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lines arrived") << "lines" << ccname::lines;
        QTest::newRow("lines loading") << "loading" << ccname::cardLoading;
        QTest::newRow("lines failed") << "failed" << ccname::cardError;
    }
    void aClosedCardMakesItsLinesWhenOpened() {
        QFETCH(QString, detail);
        QFETCH(QString, shown);
        state::ProviderContainer container;
        container.overrideWith(stocktakesProvider,
                               [](state::Ref&) -> QCoro::Task<std::vector<StocktakeSummary>> {
                                   co_return std::vector<StocktakeSummary>{
                                       {"c1", "REF-C1", "guided", "counting", "wh-1", 2, 1, 0},
                                       {"s1", "REF-S1", "blind", "submitted", "wh-1", 2, 2, 0}};
                               });
        // Counts how often the lines are asked for. It must be 1 before the card is opened and
        // still 1 at the end, as opening shows what was loaded and does not load again.
        int loads = 0;
        QTimer gate;
        gate.setSingleShot(true);
        container.overrideWith(
            stocktakeDetailProvider(QStringLiteral("c1")),
            [&loads, &gate, detail](state::Ref&) -> QCoro::Task<StocktakeDetail> {
                ++loads;
                // The gate is started only after the spinner has been seen on the open card.
                if (detail == QLatin1String("loading"))
                    co_await qCoro(&gate, &QTimer::timeout);
                // The text of the exception is what the card must show.
                if (detail == QLatin1String("failed"))
                    throw std::runtime_error("Lines unavailable");
                StocktakeDetail lines;
                // Two lines, numbered 0 and 1, so that "Item 1" and "SKU-1" in the checks below
                // can only come from the second row.
                for (int l = 0; l < 2; ++l)
                    lines.lines.push_back(
                        StocktakeLine{.stockLocationId = QString::number(l),
                                      .locationCode = QStringLiteral("A-01"),
                                      .productVariantId = QString::number(l),
                                      .variantSku = QStringLiteral("SKU-%1").arg(l),
                                      .productName = QStringLiteral("Item %1").arg(l),
                                      .expectedQuantity = 5,
                                      .countedQuantity = std::nullopt,
                                      .note = std::nullopt});
                co_return lines;
            });
        TabWindow onScreen(container);
        cc::OnlineStocktakesTab* tab = onScreen.tab;
        QVERIFY(onScreen.exposed());
        QTRY_VERIFY(tab->cardOf(QStringLiteral("c1")));
        cc::StocktakeCard* card = tab->cardOf(QStringLiteral("c1"));
        // Waits for the lines to arrive or fail while the card is still closed. The loading case
        // is let through, as it would stay loading until the gate opens.
        QTRY_VERIFY(detail == QLatin1String("loading") ||
                    !container.read(stocktakeDetailProvider(QStringLiteral("c1"))).isLoading());
        QCOMPARE(loads, 1);
        // The data may be there already, but none of the widgets for it: no list, no spinner and
        // no pending label.
        QVERIFY(!card->findChild<cc::CountRowList*>());
        QVERIFY(!card->findChild<QWidget*>(ccname::cardLoading));
        QVERIFY(!card->findChild<QLabel*>(ccname::cardPending));
        const int closedHeight = card->height();

        QTest::mouseClick(card->header(), Qt::LeftButton);
        QVERIFY(card->isExpanded());
        // The body stacks the possible contents, so the name of its current page tells which state
        // is shown.
        auto* body = qobject_cast<QStackedWidget*>(card->body());
        QVERIFY(body && body->isVisible());
        QCOMPARE(body->currentWidget()->objectName(), shown);
        // The height is awaited, as the card may take a moment to reach its open size.
        QTRY_VERIFY(card->height() > closedHeight);
        if (detail == QLatin1String("loading"))
            gate.start(0);
        // The failed case ends here, since there are no lines to look at.
        if (detail == QLatin1String("failed")) {
            QCOMPARE(card->findChild<QLabel*>(ccname::cardError)->text(),
                     QStringLiteral("Lines unavailable"));
            return;
        }
        // At once for lines that had arrived, and after the gate for those still loading: the
        // spinner gives way to the list without another click.
        QTRY_COMPARE(body->currentWidget()->objectName(), ccname::lines);
        cc::CountRowList* lines = card->findChild<cc::CountRowList*>(ccname::lines);
        QCOMPARE(lines->model()->rowCount(), 2);
        // Fitted to its rows as styled: nothing to scroll, no row cut.
        QCOMPARE(lines->verticalScrollBar()->maximum(), 0);
        QCOMPARE(lines->viewport()->height(), 2 * lines->rowHeight());
        QCOMPARE(lines->model()->index(1, 0).data().toString(), QStringLiteral("Item 1"));
        // A guided stocktake, so the hint ends with the expected quantity.
        QCOMPARE(lines->model()->index(1, 0).data(cc::CountRowModel::HintRole).toString(),
                 QStringLiteral("SKU-1 · A-01 · Expected 5.0"));
        QCOMPARE(loads, 1);
    }

    // The seeded blind count: progress, a disabled "Submit", lines without expected quantities.
    void seededStocktakeIsShown() {
        CountFixture f;
        QVERIFY(f.ready);
        cc::StocktakeCard* card = f.p.card(seededStocktake);
        QCOMPARE(card->findChild<QLabel*>("expandableCardTitle")->text(),
                 QStringLiteral("CC-2026-001"));
        QCOMPARE(card->findChild<QLabel*>("expandableCardSubtitle")->text(),
                 QStringLiteral("counting · 1/2 counted · 1 variances"));
        QCOMPARE(card->actionButton()->text(), cctext::submit);
        // One of two lines is uncounted, which keeps the button disabled.
        QVERIFY(!card->actionButton()->isActive());
        // Checks the model as the page filled it, not one built by hand as in the tests of the
        // rules.
        QAbstractItemModelTester tester(card->lines()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex first = card->lines()->model()->index(0, 0);
        QCOMPARE(first.data().toString(), QStringLiteral("USB-C Cable 1 m"));
        QCOMPARE(first.data(cc::CountRowModel::HintRole).toString(),
                 QStringLiteral("CAB-USBC-1M · A-01-01"));
        // Later tests rely on this start: row 0 is not counted yet, row 1 is.
        QCOMPARE(f.p.lineButton(seededStocktake, 0), cctext::count);
        QCOMPARE(f.p.lineButton(seededStocktake, 1), cctext::recount);
    }

    // What the count dialog sends for what was typed; an unreadable count keeps it open.
    void countingALine_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("note");
        // The body expected at the service, or no value where nothing may be sent.
        QTest::addColumn<std::optional<Json>>("body");
        const Json cable{{"stock_location_id", toStd(aisleA)},
                         {"product_variant_id", toStd(cableVariant)}};
        // The count goes out as text with a decimal place, "118.0", not as a JSON number, and the
        // note without its outer blanks.
        Json whole = cable;
        whole["counted_quantity"] = "118.0";
        whole["note"] = "Two boxes torn";
        // No "note" key at all: a note of blanks is left out, not sent as an empty text.
        Json zero = cable;
        zero["counted_quantity"] = "0.0";
        QTest::newRow("whole count with a note")
            << "118"
            << "  Two boxes torn " << std::optional<Json>(whole);
        QTest::newRow("zero with a blank note sends no note") << "0"
                                                              << "   " << std::optional<Json>(zero);
        QTest::newRow("negative sends nothing") << "-1"
                                                << "" << std::optional<Json>();
        QTest::newRow("letters send nothing") << "abc"
                                              << "" << std::optional<Json>();
        QTest::newRow("empty sends nothing") << ""
                                             << "note" << std::optional<Json>();
        QTest::newRow("letter O for zero sends nothing") << "1O"
                                                         << "" << std::optional<Json>();
        // 1e400 lies beyond the largest double, about 1.8e308, so it is treated like letters.
        QTest::newRow("beyond a double sends nothing") << "1e400"
                                                       << "" << std::optional<Json>();
    }
    void countingALine() {
        QFETCH(QString, quantity);
        QFETCH(QString, note);
        QFETCH(std::optional<Json>, body);
        CountFixture f;
        QVERIFY(f.ready);
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        FieldDialog* dialog = f.p.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Count USB-C Cable 1 m"));
        // A line without a count starts with an empty field, and the quantity has the focus, so
        // the user can type at once.
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.p.find<QLineEdit>(ccname::quantity));
        f.p.saveCount(quantity, note);
        const QString path = observationsPath(seededStocktake);
        if (!body) {
            // The dialog stays with what was typed and says why; nothing is sent.
            QTRY_COMPARE(f.p.dialogFailure(), cctext::unreadableCount);
            // Gives a request sent by mistake time to reach the service before the POSTs are
            // counted.
            QTest::qWait(100);
            QVERIFY(f.p.dialog());
            QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), quantity);
            QCOMPARE(f.posts(path), 0);
            return;
        }
        // The dialog closes only on an accepted count, so by now the one POST has been made and
        // can be read.
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(), 10000);
        QCOMPARE(f.posts(path), 1);
        QCOMPARE_JSON(f.lastBody(path), *body);
        // The lines and the list load again: the line is counted, every line is, "Submit" opens.
        QTRY_COMPARE_WITH_TIMEOUT(f.p.lineButton(seededStocktake, 0), cctext::recount, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->isActive(), 10000);
        // Success is seen on the line itself; no toast goes with it.
        QCOMPARE(f.p.toast(), QString());
    }

    // An accepted count shows on its line at once; the reload that follows confirms it.
    void acceptedCountShowsBeforeTheReload() {
        CountFixture f;
        QVERIFY(f.ready);
        const QString detailPath = StocktakeRepository::stocktakesPath + '/' + seededStocktake;
        // The reload's answer is held far longer than the count takes to show, even on a loaded
        // machine: the line can only have changed from the count's own answer.
        f.server.addFault("GET", detailPath, StandInFault::delay(8000));
        // Taken before the press, as the page has read this detail already; one more request than
        // this is the reload.
        const int loads = int(f.requestsTo(detailPath).size());
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        f.p.saveCount("7", "");
        // The limit of 6 seconds stays below the 8 seconds for which the reload is held, so a
        // label taken from the reload would come too late. Keep that order if either time changes.
        QTRY_COMPARE_WITH_TIMEOUT(f.p.lineButton(seededStocktake, 0), cctext::recount, 6000);
        QTRY_COMPARE_WITH_TIMEOUT(int(f.requestsTo(detailPath).size()), loads + 1, 2000);
        // The lines stay in view while the reload is pending instead of giving way to a spinner.
        QVERIFY(f.p.card(seededStocktake)->lines()->isVisible());
    }

    // A recount shows the count and note before; clearing the note sends none.
    void recountPrefillsAndClearsTheNote() {
        CountFixture f;
        QVERIFY(f.ready);
        QVERIFY(f.p.pressLine(seededStocktake, 1));
        QVERIFY(f.p.dialog());
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("34.0"));
        f.p.saveCount("33.5", "Behind the shelf");
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(), 10000);
        // The reloaded line carries the note into the next recount.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (!f.p.pressLine(seededStocktake, 1) || !f.p.dialog())
                    return false;
                if (f.p.find<QLineEdit>(ccname::note)->text() == QLatin1String("Behind the shelf"))
                    return true;
                // Closed without saving, so the next try starts with no open dialog. The try that
                // finds the note leaves its dialog open for the steps below.
                f.p.dialog()->finish(false);
                return false;
            }(),
            10000);
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("33.5"));
        // The same quantity again with the note emptied: the user has removed it, and it must not
        // be sent from the previous count.
        f.p.saveCount("33.5", "");
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(), 10000);
        const Json body = f.lastBody(observationsPath(seededStocktake));
        QVERIFY(!body.contains("note"));
        QCOMPARE_JSON(body.at("counted_quantity"), Json("33.5"));
    }

    // A refused count stays in its dialog with the service's message; nothing loads again.
    void refusedCountKeepsTheDialog() {
        CountFixture f;
        QVERIFY(f.ready);
        // The fault meets one request only, so the second save further down gets through.
        f.server.addFault(
            "POST", observationsPath(seededStocktake),
            StandInFault::status(409, standin::errorBody("STOCKTAKE_NOT_COUNTING",
                                                         "This stocktake is no longer counted.")));
        // The loads of the list so far. A refused count changes nothing at the service, so the
        // number must stay the same.
        const int loadsBefore = int(f.requestsTo(StocktakeRepository::stocktakesPath).size());
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        f.p.saveCount("12", "Recounted");
        QTRY_COMPARE_WITH_TIMEOUT(f.p.dialogFailure(),
                                  QStringLiteral("This stocktake is no longer counted."), 10000);
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("12"));
        QCOMPARE(f.p.find<QLineEdit>(ccname::note)->text(), QStringLiteral("Recounted"));
        QCOMPARE(int(f.requestsTo(StocktakeRepository::stocktakesPath).size()), loadsBefore);
        // The line keeps its old label: a count shows only once it is accepted.
        QCOMPARE(f.p.lineButton(seededStocktake, 0), cctext::count);
        // Saved again once the service takes it.
        QTest::mouseClick(f.p.find<AppButton>(ccname::saveCount), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(), 10000);
    }

    // Submit, then the approval request; each press is busy until its answer.
    void submitThenRequestApproval() {
        CountFixture f;
        QVERIFY(f.ready);
        // Row 0 is the last uncounted line, so counting it is what makes "Submit" available.
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        f.p.saveCount("120", "");
        QTRY_VERIFY_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->isActive(), 10000);

        // Holds the answer for 300 milliseconds, so the second press falls while the first is
        // still on its way.
        f.server.addFault("POST", actionsPath(seededStocktake), StandInFault::delay(300));
        f.p.pressAction(seededStocktake);
        // Checked without waiting: the button has to turn busy with the press itself, or a quick
        // second click would slip through.
        QVERIFY(f.p.card(seededStocktake)->actionButton()->isLoading());
        f.p.pressAction(seededStocktake);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.toast(), cctext::submitted, 10000);
        // Two presses, one POST: the press on the busy button was ignored.
        QCOMPARE(f.posts(actionsPath(seededStocktake)), 1);
        QCOMPARE_JSON(f.lastBody(actionsPath(seededStocktake)), (Json{{"action", "submit"}}));
        // The label follows the status from the reloaded list, which arrives after the toast.
        QTRY_COMPARE_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->text(),
                                  cctext::requestApproval, 10000);
        // A submitted stocktake shows no lines.
        QVERIFY(!f.p.card(seededStocktake)->lines());

        f.p.pressAction(seededStocktake);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.toast(), cctext::approvalRequested, 10000);
        // The request goes to the approvals service and names the stocktake by id; the reason
        // holds the reference that people see on the card.
        const Json filed = f.lastBody(ApprovalRepository::requestsPath);
        QCOMPARE_JSON(filed.at("operation"), Json("kiv.inventory.stocktake.approve"));
        QCOMPARE_JSON(filed.at("resource_id"), Json(toStd(seededStocktake)));
        QCOMPARE_JSON(filed.at("reason"), Json("Approve stocktake variance CC-2026-001"));
    }

    // One approval request per stocktake and step, whether pressed twice while the answer is
    // held back, double-clicked with the answer arriving between the clicks, or pressed again
    // after the reload: the card then shows the request pending instead of a second button.
    void approvalRequestIsFiledOnce_data() {
        // Chooses when the second press falls: before the answer, right after it, or after the
        // lists have loaded again.
        QTest::addColumn<QString>("presses");
        QTest::newRow("twice, answer held back") << "held";
        QTest::newRow("double click, prompt answer") << "prompt";
        QTest::newRow("again after the reload") << "reload";
    }
    void approvalRequestIsFiledOnce() {
        QFETCH(QString, presses);
        CountFixture f;
        QVERIFY(f.ready);
        // The first steps bring the seeded stocktake to "submitted": count the last line, submit,
        // and wait until the button offers the approval request and can be pressed.
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        f.p.saveCount("120", "");
        QTRY_VERIFY_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->isActive(), 10000);
        f.p.pressAction(seededStocktake);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->text(),
                                  cctext::requestApproval, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->isActive(), 10000);
        // Presses the button even after it is hidden. A mouse click needs a visible button, while
        // click() triggers it from code, so the hidden button is also shown to file nothing.
        const auto press = [&] {
            AppButton* button = f.p.card(seededStocktake)->actionButton();
            if (button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            else
                button->click();
        };
        if (presses == u"held") {
            // With the answer held for half a second, both presses come before it.
            f.server.addFault("POST", ApprovalRepository::requestsPath, StandInFault::delay(500));
            press();
            press();
        } else {
            press();
            // The first request has been made and its answer handled, as the button is no longer
            // busy. The reload may still be on its way, so the second press can meet the old
            // button.
            QTRY_VERIFY_WITH_TIMEOUT(f.posts(ApprovalRepository::requestsPath) == 1 &&
                                         !f.p.card(seededStocktake)->actionButton()->isLoading(),
                                     10000);
            // Waits until both the stocktakes and the pending requests are loaded, as the card
            // needs the two together to show what is pending.
            if (presses == u"reload")
                QTRY_VERIFY_WITH_TIMEOUT(
                    f.container.read(stocktakesProvider).hasValue() &&
                        !f.container.read(stocktakesProvider).isLoading() &&
                        !f.container.read(pendingStocktakeRequestsProvider).isLoading(),
                    10000);
            press();
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.p.toast(), cctext::approvalRequested, 10000);
        // Time for a second request to arrive, had one been sent; only then does the count of 1
        // prove anything.
        QTest::qWait(300);
        QCOMPARE(f.posts(ApprovalRepository::requestsPath), 1);
        // Found by name inside the card, as the label exists only once there is something pending
        // to show.
        auto* pending = f.p.card(seededStocktake)->findChild<QLabel*>(ccname::cardPending);
        QVERIFY(pending && pending->isVisible());
        QCOMPARE(pending->text(), cctext::requestPending);
        // The button is hidden, not removed, so it is still there to be asked.
        QVERIFY(!f.p.card(seededStocktake)->actionButton()->isVisible());

        // The page opened again knows it from the service.
        f.p.page->deleteLater();
        f.p.page = nullptr;
        QTest::qWait(50);
        // Built directly and not through open(), since the window is already sized and shown.
        f.p.page = new CycleCountScreen(f.container, &f.p.window);
        f.p.page->show();
        // The conditions stand in this order because each guards the next: first the card, then
        // its label, then whether it is visible.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.p.card(seededStocktake) &&
                f.p.card(seededStocktake)->findChild<QLabel*>(ccname::cardPending) &&
                f.p.card(seededStocktake)->findChild<QLabel*>(ccname::cardPending)->isVisible(),
            10000);
        QCOMPARE(f.posts(ApprovalRepository::requestsPath), 1);
    }

    // A refused action shows the service's text; the list is not loaded again.
    void refusedActionShowsItsText() {
        CountFixture f;
        QVERIFY(f.ready);
        // Placed before the count is saved, but tied to the path for actions, so the count passes
        // and the submit is refused.
        f.server.addFault(
            "POST", actionsPath(seededStocktake),
            StandInFault::status(409, standin::errorBody("STOCKTAKE_NOT_COUNTING",
                                                         "Only a count in progress can be "
                                                         "submitted.")));
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        f.p.saveCount("120", "");
        QTRY_VERIFY_WITH_TIMEOUT(f.p.card(seededStocktake)->actionButton()->isActive(), 10000);
        // Lets requests still under way after the count be recorded first; otherwise they would
        // look like a reload caused by the refusal.
        QTest::qWait(50);
        const int loadsBefore = int(f.requestsTo(StocktakeRepository::stocktakesPath).size());
        f.p.pressAction(seededStocktake);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.p.toast(), QStringLiteral("Only a count in progress can be submitted."), 10000);
        QCOMPARE(int(f.requestsTo(StocktakeRepository::stocktakesPath).size()), loadsBefore);
        // After the refusal the button is ready to be pressed again.
        QVERIFY(f.p.card(seededStocktake)->actionButton()->isActive());
    }

    // "Start stocktake" in guided mode: the new count's lines show the expected quantity.
    void startingAGuidedStocktake() {
        CountFixture f;
        QVERIFY(f.ready);
        // The dialog offers the warehouses loaded so far, so the press waits for them.
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(warehouseProvider).isLoading, 10000);
        QTest::mouseClick(f.p.find<AppButton>(ccname::startStocktake), Qt::LeftButton);
        QVERIFY(f.p.dialog(ccname::startDialog));
        auto* reference = f.p.find<QLineEdit>(ccname::reference);
        // Only the prefix of the suggested reference is fixed here; the rest may differ from run
        // to run.
        QVERIFY(reference->text().startsWith(cctext::referencePrefix));
        auto* warehouse = f.p.find<QComboBox>(ccname::warehouse);
        // The entry's data holds the warehouse id, which is what gets sent; its text is only for
        // display.
        QCOMPARE(warehouse->currentData().toString(), centralWarehouse);
        auto* mode = f.p.find<QComboBox>(ccname::mode);
        QCOMPARE(mode->currentText(), cctext::blindMode);

        // A blank reference does nothing.
        reference->setText(QStringLiteral("   "));
        QTest::mouseClick(f.p.find<AppButton>(ccname::start), Qt::LeftButton);
        // Time for a dialog closed or a request sent by mistake to show.
        QTest::qWait(100);
        QVERIFY(f.p.dialog(ccname::startDialog));
        QCOMPARE(f.posts(StocktakeRepository::stocktakesPath), 0);

        // The outer blanks must be gone from the request, as checked below.
        reference->setText(QStringLiteral("  CC-GUIDED-1 "));
        // Index 1 is the guided mode, as the request's "mode" confirms.
        mode->setCurrentIndex(1);
        QTest::mouseClick(f.p.find<AppButton>(ccname::start), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.p.dialog(ccname::startDialog), 10000);
        const Json body = f.lastBody(StocktakeRepository::stocktakesPath);
        QCOMPARE_JSON(body.at("reference"), Json("CC-GUIDED-1"));
        QCOMPARE_JSON(body.at("mode"), Json("guided"));
        QCOMPARE_JSON(body.at("warehouse_id"), Json(toStd(centralWarehouse)));
        // Each creation carries a key by which a repeated request can be recognised. Its end
        // varies, so only the prefix is compared.
        QVERIFY(body.at("idempotency_key").get<std::string>().starts_with("desktop-stocktake-"));
        QTRY_COMPARE_WITH_TIMEOUT(f.p.page->onlineTab()->cards().size(), 2, 10000);
        // The new stocktake is listed after the seeded one, at index 1.
        cc::StocktakeCard* created = f.p.page->onlineTab()->cards().at(1);
        // The card comes with the list and its lines with a later request, so both are awaited
        // before row 0 is read.
        QTRY_VERIFY_WITH_TIMEOUT(created->lines() && created->lines()->model()->rowCount() > 0,
                                 10000);
        QVERIFY(created->lines()
                    ->model()
                    ->index(0, 0)
                    .data(cc::CountRowModel::HintRole)
                    .toString()
                    .contains(QStringLiteral(" · Expected ")));
    }

    // A refused creation stays in its dialog with what was chosen.
    void refusedCreationKeepsTheDialog() {
        CountFixture f;
        QVERIFY(f.ready);
        QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(warehouseProvider).isLoading, 10000);
        // The fault applies to POST only; the list is read from the same path with GET and still
        // loads.
        f.server.addFault("POST", StocktakeRepository::stocktakesPath,
                          StandInFault::status(
                              422, standin::errorBody("VALIDATION_ERROR", "reference is taken.")));
        QTest::mouseClick(f.p.find<AppButton>(ccname::startStocktake), Qt::LeftButton);
        f.p.find<QLineEdit>(ccname::reference)->setText(QStringLiteral("CC-TAKEN"));
        // Changed from the preset mode, so that a dialog reset by the refusal would be noticed
        // below.
        f.p.find<QComboBox>(ccname::mode)->setCurrentIndex(1);
        QTest::mouseClick(f.p.find<AppButton>(ccname::start), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.dialogFailure(ccname::startDialog),
                                  QStringLiteral("reference is taken."), 10000);
        QCOMPARE(f.p.find<QLineEdit>(ccname::reference)->text(), QStringLiteral("CC-TAKEN"));
        QCOMPARE(f.p.find<QComboBox>(ccname::mode)->currentIndex(), 1);
        // Still the seeded card alone: no card is added for a stocktake the service refused.
        QCOMPARE(f.p.page->onlineTab()->cards().size(), 1);
    }

    // Only active warehouses, in any letter case, may take a stocktake.
    void startNeedsAnActiveWarehouse_data() {
        QTest::addColumn<QStringList>("statuses");
        // The number of warehouses the dialog should list; 0 stands for no dialog at all.
        QTest::addColumn<int>("offered");
        QTest::newRow("none active") << QStringList{"inactive", "maintenance"} << 0;
        QTest::newRow("Active in any case") << QStringList{"Active", "inactive", "ACTIVE"} << 2;
    }
    void startNeedsAnActiveWarehouse() {
        QFETCH(QStringList, statuses);
        QFETCH(int, offered);
        // The page is opened later, so that it finds the held warehouses from the start and never
        // the seeded ones.
        CountFixture f(false);
        HeldWarehouse& held = holdWarehouse(f.container);
        WarehouseState warehouses;
        for (int i = 0; i < statuses.size(); ++i) {
            WarehouseLocation w;
            w.id = QStringLiteral("w-%1").arg(i);
            w.code = QStringLiteral("W%1").arg(i);
            w.name = QStringLiteral("Warehouse %1").arg(i);
            w.status = statuses[i];
            warehouses.warehouses.append(w);
        }
        held.hold(warehouses);
        f.openPage_();
        QTest::mouseClick(f.p.find<AppButton>(ccname::startStocktake), Qt::LeftButton);
        // With nothing to choose from, the press gives a toast instead of a dialog with an empty
        // list.
        if (offered == 0) {
            QTRY_COMPARE(f.p.toast(), cctext::needActiveWarehouse);
            QVERIFY(!f.p.dialog(ccname::startDialog));
            return;
        }
        QVERIFY(f.p.dialog(ccname::startDialog));
        auto* warehouse = f.p.find<QComboBox>(ccname::warehouse);
        QCOMPARE(warehouse->count(), offered);
        // Each entry reads code, then name. W0 is active and first; with "Active", "inactive",
        // "ACTIVE" the other entry is W2.
        QCOMPARE(warehouse->itemText(0), QStringLiteral("W0 · Warehouse 0"));
    }

    // The assigned work of the snapshot: blind and guided items, counted ones as "Recount".
    void assignedWorkIsListed() {
        CountFixture f;
        QVERIFY(f.ready);
        // The offline tab fills its list even while the online tab is the one in view.
        cc::CountRowList* list = f.p.page->offlineTab()->list();
        QAbstractItemModelTester tester(list->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->model()->rowCount(), 2);
        const QModelIndex blind = list->model()->index(0, 0);
        QCOMPARE(blind.data(cc::CountRowModel::HintRole).toString(),
                 QStringLiteral("CC-2026-001 · CAB-USBC-1M · A-01-01"));
        QCOMPARE(blind.data(cc::CountRowModel::DetailRole).toString(), cctext::blindCount);
        QCOMPARE(blind.data(cc::CountRowModel::ButtonRole).toString(), cctext::count);
        // The second item is guided and already counted, so it shows the expected 35.0 and offers
        // a recount.
        const QModelIndex guided = list->model()->index(1, 0);
        QCOMPARE(guided.data(cc::CountRowModel::DetailRole).toString(),
                 QStringLiteral("Expected 35.0"));
        QCOMPARE(guided.data(cc::CountRowModel::ButtonRole).toString(), cctext::recount);
    }

    // Posted to the service itself first: accepted, refused (its body shown), or unanswered
    // and queued with the session's next version.
    void offlineCountOutcomes() {
        CountFixture f;
        QVERIFY(f.ready);
        // The offline tab is the second one; it has to be in view for its rows to be clicked.
        f.p.page->tabs()->setCurrentIndex(1);
        cc::CountRowList* list = f.p.page->offlineTab()->list();
        const QString path = observationsPath(seededStocktake);

        // The previous count prefills; the note always starts empty.
        QVERIFY(f.p.pressCount(list, 1));
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("34.0"));
        QCOMPARE(f.p.find<QLineEdit>(ccname::note)->text(), QString());
        // Closed without saving, so the count of this item is still open for the last step.
        f.p.dialog()->finish(false);

        QVERIFY(f.p.pressCount(list, 0));
        // A note of blanks only: the body compared below has no "note" key.
        f.p.saveCount("119", "  ");
        QTRY_COMPARE_WITH_TIMEOUT(f.p.toast(), cctext::observationRecorded, 10000);
        QCOMPARE_JSON(f.lastBody(path), (Json{{"stock_location_id", toStd(aisleA)},
                                              {"product_variant_id", toStd(cableVariant)},
                                              {"counted_quantity", "119.0"}}));

        f.server.addFault("POST", path,
                          StandInFault::status(
                              409, standin::errorBody("STALE_VERSION", "The count has moved on.")));
        // The toast may come before the dialog is gone; the next press waits so that the old
        // dialog is not taken for the new one.
        QTRY_VERIFY(!f.p.dialog());
        QVERIFY(f.p.pressCount(list, 0));
        f.p.saveCount("118", "");
        QTRY_COMPARE_WITH_TIMEOUT(f.p.dialogFailure(), QStringLiteral("The count has moved on."),
                                  10000);
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("118"));
        // A refusal is an answer. Only a count that got none may be queued, or the replay would
        // send what the service has already turned down.
        QVERIFY(f.observations().isEmpty());

        // No answer at all: captured twice, the second one version higher, without a note.
        f.server.addFault("POST", path, StandInFault::drop().times(2));
        // The refused dialog is still open with 118 in it, so this press sends the same count
        // again and queues "118.0".
        QTest::mouseClick(f.p.find<AppButton>(ccname::saveCount), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.toast(), cctext::observationQueued, 10000);
        QTRY_VERIFY(!f.p.dialog());
        QVERIFY(f.p.pressCount(list, 1));
        f.p.saveCount("36", "Found a box");
        QTRY_COMPARE_WITH_TIMEOUT(f.observations().size(), 2, 10000);
        const QList<OfflineCommand> queued = f.observations();
        // The first queued count carries version 7. The second, on the same session, carries 8, as
        // if the first had been applied already.
        QCOMPARE(queued[0].lastKnownVersion, 7);
        QCOMPARE(queued[1].lastKnownVersion, 8);
        QCOMPARE(queued[0].resourceId, seededStocktake);
        QCOMPARE(queued[0].resourceType, QStringLiteral("stocktake_session"));
        // The queued payload uses names like stockLocationId, while the request posted directly
        // uses stock_location_id; the values are written the same way.
        QCOMPARE_JSON(queued[0].payload.json(), (Json{{"stockLocationId", toStd(aisleA)},
                                                      {"productVariantId", toStd(cableVariant)},
                                                      {"countedQuantity", "118.0"}}));
        QCOMPARE_JSON(queued[1].payload.json().at("note"), Json("Found a box"));
    }

    // A queued count is recorded on the stocktake by the replay, and the next snapshot shows it
    // counted; once the stocktake is submitted a replayed count is rejected.
    void queuedCountIsReplayed() {
        CountFixture f;
        QVERIFY(f.ready);
        cc::CountRowList* list = f.p.page->offlineTab()->list();
        // The drop meets one request, so the count is queued now and the replay later gets
        // through.
        f.server.addFault("POST", observationsPath(seededStocktake), StandInFault::drop());
        QVERIFY(f.p.pressCount(list, 0));
        f.p.saveCount("117", "Shelf edge");
        QTRY_COMPARE_WITH_TIMEOUT(f.observations().size(), 1, 10000);
        // runToEnd waits for the replay, so the state can be read right after it.
        runToEnd(f.continuity().replay());
        QCOMPARE(statesOf(f.state()), QStringList{seededStocktake + "=applied"});
        // Read from the service itself and not from the page, to prove that the count arrived with
        // its note.
        const StocktakeDetail detail =
            runToEnd(f.container.read(stocktakeRepositoryProvider)->get(seededStocktake));
        QCOMPARE(detail.lines.at(0).countedQuantity, std::optional(117.0));
        QCOMPARE(detail.lines.at(0).note, std::optional(QStringLiteral("Shelf edge")));
        QTRY_COMPARE_WITH_TIMEOUT(
            list->model()->index(0, 0).data(cc::CountRowModel::ButtonRole).toString(),
            cctext::recount, 10000);

        // Submitted behind the page's back, so the offline list still offers the item from its
        // last snapshot.
        runToEnd(f.container.read(stocktakeRepositoryProvider)->submit(seededStocktake));
        QTRY_VERIFY(!f.p.dialog());
        f.server.addFault("POST", observationsPath(seededStocktake), StandInFault::drop());
        QVERIFY(f.p.pressCount(list, 0));
        f.p.saveCount("116", "");
        // Two in all: the applied count stays in the list beside the new one.
        QTRY_COMPARE_WITH_TIMEOUT(f.observations().size(), 2, 10000);
        runToEnd(f.continuity().replay());
        // The service no longer takes counts for a submitted stocktake, so the replay marks this
        // one rejected instead of keeping it waiting.
        QCOMPARE(f.observations().last().state, QStringLiteral("rejected"));
        // A submitted stocktake is no longer assigned work.
        QTRY_COMPARE_WITH_TIMEOUT(f.p.find<QLabel>(ccname::offlineMessage)->text(),
                                  cctext::noAssignedWork, 10000);
    }

    // No answer and no valid offline authorization: the refusal shows and the count stays.
    void refusedCaptureKeepsTheCount() {
        CountFixture f;
        QVERIFY(f.ready);
        // Moved to a minute ago after the page has opened, so only the capture meets the expired
        // authorization.
        f.setGrantExpiry(f.container, QDateTime::currentDateTimeUtc().addSecs(-60));
        f.server.addFault("POST", observationsPath(seededStocktake), StandInFault::drop());
        QVERIFY(f.p.pressCount(f.p.page->offlineTab()->list(), 0));
        f.p.saveCount("119", "");
        QTRY_COMPARE_WITH_TIMEOUT(f.p.dialogFailure(),
                                  ContinuityNotifier::authorizationExpiredMessage, 10000);
        QCOMPARE(f.p.find<QLineEdit>(ccname::quantity)->text(), QStringLiteral("119"));
        // Nothing is queued, which is why the dialog has to keep what was typed.
        QVERIFY(f.observations().isEmpty());
    }

    // An assignment without a session offers no count and sends nothing.
    void assignmentWithoutSessionOffersNoCount() {
        CountFixture f(false);
        // Refers to the service's own data, so the changes below take effect with the next
        // snapshot.
        Json& counts = f.server.state().workspace()["offline"]["assigned_counts"];
        // A copy of a valid assignment that lacks only its session, so the missing session alone
        // can block it.
        Json orphan = counts.at(0);
        orphan.erase("sessionId");
        orphan["productName"] = "Orphan item";
        counts.push_back(orphan);
        // The fixture took its snapshot before the change, so another one is needed, and the page
        // opens after it.
        runToEnd(f.continuity().refreshSnapshot());
        f.openPage_();
        QVERIFY(f.ready);
        f.p.page->tabs()->setCurrentIndex(1);
        cc::CountRowList* list = f.p.page->offlineTab()->list();
        QCOMPARE(list->model()->rowCount(), 3);
        QVERIFY(!list->model()->index(2, 0).data(cc::CountRowModel::CountableRole).toBool());
        // Forgets the requests of opening the page, so those listed below come from the press
        // alone.
        f.server.clearRequests();
        // The result is ignored on purpose: whether the row has no button or one that does
        // nothing, no dialog and no request may follow.
        f.p.pressCount(list, 2);
        QTest::qWait(50);
        QVERIFY(!f.p.dialog());
        for (const QString& line : f.requestLines())
            QVERIFY2(!line.endsWith(QLatin1String("/observations")), qPrintable(line));
    }

    // Without assigned work the tab says so.
    void noAssignedWork() {
        CountFixture f(false);
        // An empty array, not a missing entry: the snapshot arrives and says that nothing is
        // assigned.
        f.server.state().workspace()["offline"]["assigned_counts"] = Json::array();
        runToEnd(f.continuity().refreshSnapshot());
        f.openPage_();
        QVERIFY(f.ready);
        QCOMPARE(f.p.find<QLabel>(ccname::offlineMessage)->text(), cctext::noAssignedWork);
    }

    // A store switch closes the previous store's dialog and loads that store's stocktakes.
    void storeSwitchDropsThePreviousStore() {
        CountFixture f;
        QVERIFY(f.ready);
        // Leaves a dialog open, so the switch happens in the middle of a count.
        QVERIFY(f.p.pressLine(seededStocktake, 0));
        QVERIFY(f.p.dialog());
        f.grantFor(f.container, northCompany, northStore);
        // Both checks come without waiting: the old store's dialog and card must go with the
        // switch itself, not with the new store's answer.
        QVERIFY(!f.p.dialog());
        QVERIFY(!f.p.card(seededStocktake));
        QTRY_COMPARE_WITH_TIMEOUT(f.p.find<QLabel>(ccname::onlineMessage)->text(),
                                  cctext::noStocktakes, 10000);
        QCOMPARE(f.posts(observationsPath(seededStocktake)), 0);
        // The snapshot held is Central Store's: none of its work is offered in North Depot.
        QCOMPARE(f.p.page->offlineTab()->list()->model()->rowCount(), 0);
        QCOMPARE(f.p.find<QLabel>(ccname::offlineMessage)->text(), cctext::noAssignedWork);
        f.grantFor(f.container, centralCompany, centralStore);
        QTest::qWait(5); // a later sync time than the switch's
        // After the return to the first store a new snapshot brings its two items back.
        runToEnd(f.continuity().refreshSnapshot());
        QCOMPARE(f.p.page->offlineTab()->list()->model()->rowCount(), 2);
    }

    // A list that cannot be read ends in its failure text, never a spinner.
    void unreadableListShowsItsFailure() {
        CountFixture f(false);
        // Added before the page opens, so the very first read of the list fails.
        f.server.addFault(
            "GET", StocktakeRepository::stocktakesPath,
            StandInFault::status(503, standin::errorBody("DOWN", "Counts are down.")));
        // Opened directly and not through openPage_, which would wait 20 seconds for a card that
        // cannot come.
        f.p.open(f.container);
        QTRY_COMPARE_WITH_TIMEOUT(f.p.find<QLabel>(ccname::onlineMessage)->text(),
                                  QStringLiteral("Counts are down."), 10000);
        QVERIFY(f.p.find<QLabel>(ccname::onlineMessage)->isVisible());
    }
};

// As with the rules' test, the class is defined in this source file, so its moc output is included
// below.
QTEST_MAIN(TestCycleCountScreen)
#include "TestCycleCountScreen.moc"
