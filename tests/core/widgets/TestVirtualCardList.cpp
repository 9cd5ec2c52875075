#include "core/widgets/VirtualCardList.h"

#include "core/widgets/IdleWarmUp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using namespace kiv;

namespace {

// A card of two buttons and a body that opens below them.
class ListTestCard : public QWidget {
public:
    explicit ListTestCard(QWidget* parent)
        : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        open = new QPushButton(this);
        open->setObjectName(QStringLiteral("openButton"));
        action = new QPushButton(QStringLiteral("Act"), this);
        action->setObjectName(QStringLiteral("actionButton"));
        body = new QLabel(QStringLiteral("body"), this);
        body->setFixedHeight(200);
        body->hide();
        column->addWidget(open);
        column->addWidget(action);
        column->addWidget(body);
    }
    QString key;
    QPushButton* open;
    QPushButton* action;
    QLabel* body;
};

// A list of keys "k0".."k<n-1>" over cards that show their key, counting what it makes and
// shows.
struct ListOnScreen {
    explicit ListOnScreen(int n) {
        for (int i = 0; i < n; ++i)
            keys.append(QStringLiteral("k%1").arg(i));
        window.resize(600, 500);
        auto* column = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        column->addWidget(before);
        list = new VirtualCardList(
            [this](int, QWidget* parent) {
                ++made;
                return new ListTestCard(parent);
            },
            [this](QWidget* widget, int index) {
                ++shown;
                auto* card = static_cast<ListTestCard*>(widget);
                card->key = keys.at(index);
                card->open->setText(card->key);
                card->body->setVisible(opened.contains(card->key));
            },
            &window);
        column->addWidget(list, 1);
        after = new QLineEdit(&window);
        after->setObjectName(QStringLiteral("after"));
        column->addWidget(after);
        list->setKeys(keys);
        window.show();
    }
    ListTestCard* card(const QString& key) const {
        return static_cast<ListTestCard*>(list->cardOf(key));
    }
    // The keys of the cards that meet the view, top to bottom.
    QStringList inView() const {
        QStringList out;
        for (QWidget* widget : list->cards()) {
            auto* card = static_cast<ListTestCard*>(widget);
            if (card->isVisible() && card->geometry().intersects(list->viewport()->rect()))
                out.append(card->key);
        }
        return out;
    }
    // Every card shows the key of its place, and the cards follow one another in order.
    bool inOrder() const {
        int lastY = std::numeric_limits<int>::min();
        for (QWidget* widget : list->cards()) {
            auto* card = static_cast<ListTestCard*>(widget);
            if (card->open->text() != card->key || card->y() <= lastY)
                return false;
            lastY = card->y();
        }
        return true;
    }
    QString focusedKey() const {
        for (QWidget* widget : list->cards())
            if (widget->isAncestorOf(QApplication::focusWidget()))
                return static_cast<ListTestCard*>(widget)->key;
        return QString();
    }

    QWidget window;
    QLineEdit* before;
    QLineEdit* after;
    VirtualCardList* list;
    QStringList keys;
    QSet<QString> opened;
    int made = 0;
    int shown = 0;
};

// A sample card for the warm-up, counting its paints and its shows.
class SampleCard : public QWidget {
public:
    SampleCard(QWidget* parent, int* painted, int* shown)
        : QWidget(parent)
        , m_painted(painted)
        , m_shown(shown) {}
    QSize sizeHint() const override { return {400, 90}; }

protected:
    void paintEvent(QPaintEvent*) override { ++*m_painted; }
    void showEvent(QShowEvent*) override { ++*m_shown; }

private:
    int* m_painted;
    int* m_shown;
};

// Calls back on every event of one kind that a widget gets.
class EventWatch : public QObject {
public:
    EventWatch(QWidget* watched, QEvent::Type type, std::function<void()> then)
        : m_type(type)
        , m_then(std::move(then)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            m_then();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_then;
};

int cardStep(const ListOnScreen& s) {
    const QList<QWidget*> cards = s.list->cards();
    return cards.size() > 1 ? cards[1]->y() - cards[0]->y() : 0;
}

} // namespace

class TestVirtualCardList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Of 10,000 items only the cards around the view exist; scrolling hands them on, in order,
    // down to the last item.
    void makesOnlyTheCardsInReach() {
        ListOnScreen s(10000);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        const int first = int(s.list->cards().size());
        QVERIFY(first > 3);
        QVERIFY(first < 40);
        QCOMPARE(s.inView().value(0), QStringLiteral("k0"));
        QVERIFY(s.inOrder());

        QScrollBar* bar = s.list->verticalScrollBar();
        const int step = cardStep(s);
        QVERIFY(step > 0);
        for (int screen = 0; screen < 50; ++screen) {
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            QVERIFY(s.inOrder());
        }
        // A screen further on shows the items a screen further on, with the cards it had.
        const QStringList shown = s.inView();
        QVERIFY(!shown.isEmpty());
        const int top = shown.first().mid(1).toInt();
        QCOMPARE(top, bar->value() / step);
        QVERIFY(s.made <= first + 12);
        QVERIFY(int(s.list->cards().size()) < 40);

        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(s.inView().constLast(), QStringLiteral("k9999"));
        QVERIFY(s.inOrder());
        QVERIFY(s.made <= first + 12);

        // Emptied, it keeps no card, shown or hidden.
        s.list->setKeys({});
        QVERIFY(s.list->cards().isEmpty());
        QVERIFY(
            s.list->viewport()->findChildren<ListTestCard*>(Qt::FindDirectChildrenOnly).isEmpty());
    }

    // A change of the list keeps the view on its top item, the cards with their keys and the
    // focus where it was; only the cards in reach are shown again.
    void aChangeKeepsTheScrollPlaceAndTheFocus() {
        ListOnScreen s(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.list->scrollToKey(QStringLiteral("k700"));
        QCoreApplication::processEvents();
        QVERIFY(s.inView().contains(QStringLiteral("k700")));
        const QString top = s.inView().first();
        const int topY = s.list->cardOf(top)->y();
        ListTestCard* focused = s.card(QStringLiteral("k700"));
        focused->action->setFocus();
        QVERIFY(focused->action->hasFocus());

        // Items above removed, one added at the head, one key listed twice.
        QStringList next = s.keys;
        next.removeAt(10);
        next.removeAt(20);
        next.prepend(QStringLiteral("new"));
        next.append(QStringLiteral("k5"));
        s.keys = next;
        const int shownBefore = s.shown;
        s.list->setKeys(next);
        QCoreApplication::processEvents();
        QCOMPARE(s.list->count(), 1999);
        QCOMPARE(s.inView().first(), top);
        QCOMPARE(s.list->cardOf(top)->y(), topY);
        QCOMPARE(s.card(QStringLiteral("k700")), focused);
        QVERIFY(focused->action->hasFocus());
        QVERIFY(s.shown - shownBefore <= int(s.list->cards().size()));
        QVERIFY(s.inOrder());

        // Scrolled far away, the focused card stays, and comes back with the focus.
        s.list->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(s.card(QStringLiteral("k700")), focused);
        QVERIFY(focused->action->hasFocus());

        // The focused item gone: the focus goes to the card now at its place.
        s.list->scrollToKey(QStringLiteral("k700"));
        next.removeAll(QStringLiteral("k700"));
        s.keys = next;
        s.list->setKeys(next);
        QCoreApplication::processEvents();
        QVERIFY(!s.list->cardOf(QStringLiteral("k700")));
        QCOMPARE(s.focusedKey(), QStringLiteral("k701"));
    }

    // The same keys again (a list loaded again with its items changed within): every card in
    // reach shows its item again, and the view, the cards, an opened card's height and the
    // focus stay; a list hidden before its first cards makes them once shown.
    void theSameKeysAgainShowTheCardsAgain() {
        ListOnScreen s(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.list->scrollToKey(QStringLiteral("k700"));
        QCoreApplication::processEvents();
        ListTestCard* opened = s.card(QStringLiteral("k701"));
        s.opened.insert(QStringLiteral("k701"));
        s.list->showAgain();
        QCoreApplication::processEvents();
        const int openedHeight = opened->height();
        QVERIFY(openedHeight > s.card(QStringLiteral("k700"))->height());
        ListTestCard* focused = s.card(QStringLiteral("k700"));
        focused->action->setFocus();
        const QStringList view = s.inView();
        const int topY = s.list->cardOf(view.first())->y();
        const int made = s.made;
        const int shownBefore = s.shown;

        s.list->setKeys(QStringList(s.keys));
        QCoreApplication::processEvents();
        QCOMPARE(s.shown - shownBefore, int(s.list->cards().size()));
        QCOMPARE(s.made, made);
        QCOMPARE(s.inView(), view);
        QCOMPARE(s.list->cardOf(view.first())->y(), topY);
        QCOMPARE(s.card(QStringLiteral("k701")), opened);
        QCOMPARE(opened->height(), openedHeight);
        QVERIFY(focused->action->hasFocus());

        // Given again while hidden before any card was made, it makes them once shown.
        ListOnScreen hidden(50);
        hidden.window.hide();
        hidden.list->setKeys({});
        const int madeHidden = hidden.made;
        hidden.list->setKeys(hidden.keys);
        hidden.list->setKeys(QStringList(hidden.keys));
        QCOMPARE(hidden.made, madeHidden);
        QVERIFY(!hidden.card(QStringLiteral("k0")));
        hidden.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden.window));
        QTRY_VERIFY(hidden.card(QStringLiteral("k0")));
    }

    // A card that grows pushes the ones below it down; one that shrinks pulls them up.
    void aCardsNewHeightMovesTheOthers() {
        ListOnScreen s(100);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        ListTestCard* first = s.card(QStringLiteral("k0"));
        ListTestCard* second = s.card(QStringLiteral("k1"));
        const int below = second->y();
        s.opened.insert(QStringLiteral("k0"));
        first->body->show();
        QTRY_COMPARE(second->y(), below + 200 + first->layout()->spacing());
        QVERIFY(first->height() >= first->body->height());
        first->body->hide();
        QTRY_COMPARE(second->y(), below);
    }

    // Tab walks every card's controls in the list's order, past the cards made at first, and
    // the view follows; from the last it leaves the list, and Shift+Tab comes back.
    void tabWalksTheCardsControls() {
        ListOnScreen s(60);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.before->setFocus();
        QTest::keyClick(s.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.card(QStringLiteral("k0"))->open);
        for (int i = 0; i < 60; ++i) {
            ListTestCard* card = s.card(QStringLiteral("k%1").arg(i));
            QVERIFY2(card, qPrintable(QStringLiteral("k%1").arg(i)));
            QCOMPARE(QApplication::focusWidget(), card->open);
            QVERIFY(s.inView().contains(card->key));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), card->action);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), s.after);
        QTest::keyClick(s.after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.card(QStringLiteral("k59"))->action);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.card(QStringLiteral("k59"))->open);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.card(QStringLiteral("k58"))->action);

        // From the first card back out of the list.
        s.list->scrollToKey(QStringLiteral("k0"));
        s.card(QStringLiteral("k0"))->open->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.before);
    }

    // An empty list is passed over by Tab.
    void anEmptyListIsPassedOver() {
        ListOnScreen s(0);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.before->setFocus();
        QTest::keyClick(s.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.after);
        QTest::keyClick(s.after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), s.before);
        QVERIFY(s.list->cards().isEmpty());
    }

    // Items coming to an empty list get the cards in view at once and those around the view the
    // turn after, also when the list got them hidden behind another page and is shown after.
    void firstCardsInViewThenAround_data() {
        QTest::addColumn<bool>("hiddenFirst");
        QTest::newRow("on screen") << false;
        QTest::newRow("shown after the items") << true;
    }
    void firstCardsInViewThenAround() {
        QFETCH(bool, hiddenFirst);
        ListOnScreen s(0);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        if (hiddenFirst)
            s.list->hide();
        for (int i = 0; i < 100; ++i)
            s.keys.append(QStringLiteral("k%1").arg(i));
        s.list->setKeys(s.keys);
        if (hiddenFirst)
            s.list->show();
        const QList<QWidget*> first = s.list->cards();
        QVERIFY(!first.isEmpty());
        for (const QWidget* card : first)
            QVERIFY2(card->geometry().top() < s.list->viewport()->height(),
                     "a card below the view made with the first");
        QTRY_VERIFY(s.list->cards().size() > first.size());
    }

    // The cards around the view come in a turn of the event loop after the one that paints
    // those in view: input that came meanwhile waits for that frame only. So too for a list
    // shown with its items at hand (a page entered again while its list is still held), whose
    // frame comes from the window's own update.
    void cardsAroundTheViewComeAfterTheFrame_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("items come to a list on screen") << 0 << false;
        QTest::newRow("a list shown with its items") << 1 << false;
        QTest::newRow("a new list with its items in a window on screen") << 2 << false;
        QTest::newRow("items come while a timer ticks") << 0 << true;
        QTest::newRow("a new list shown while a timer ticks") << 2 << true;
    }
    void cardsAroundTheViewComeAfterTheFrame() {
        QFETCH(int, how);
        QFETCH(bool, ticking);
        ListOnScreen s(0);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QTest::qWait(20);
        if (how == 1)
            s.list->hide();
        QStringList keys;
        for (int i = 0; i < 100; ++i)
            keys.append(QStringLiteral("k%1").arg(i));
        if (how == 2) {
            // As a page built again over its list: made and shown in one go over the window.
            s.keys = keys;
            auto* page =
                new VirtualCardList([](int, QWidget* parent) { return new ListTestCard(parent); },
                                    [&s](QWidget* widget, int index) {
                                        auto* card = static_cast<ListTestCard*>(widget);
                                        card->key = s.keys.at(index);
                                        card->open->setText(card->key);
                                    },
                                    &s.window);
            page->setKeys(s.keys);
            page->setGeometry(s.window.rect());
            s.list = page;
        }
        int turns = -1; // turns of the loop begun since the first cards were painted
        int inViewWhenPainted = 0;
        int turnsBeforeAround = -1;
        const EventWatch paints(s.list->viewport(), QEvent::Paint, [&] {
            if (turns < 0 && !s.list->cards().isEmpty()) {
                turns = 0;
                inViewWhenPainted = int(s.list->cards().size());
            }
        });
        const EventWatch made(s.list->viewport(), QEvent::ChildAdded, [&] {
            if (turns >= 0 && turnsBeforeAround < 0)
                turnsBeforeAround = turns;
        });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [&] {
                    if (turns >= 0)
                        ++turns;
                });
        if (how != 2) {
            s.keys = keys;
            s.list->setKeys(s.keys);
        }
        if (how != 0)
            s.list->show();
        // A timer due in every turn, as an animation's steps are (the shell's cross-fade of a
        // new page): the timers of a turn run after its frame is painted.
        QTimer tick;
        if (ticking)
            tick.start(0);
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);

        QVERIFY(inViewWhenPainted > 0);
        QVERIFY(int(s.list->cards().size()) > inViewWhenPainted);
        QVERIFY2(turnsBeforeAround >= 1, "the cards around the view came in the frame's turn");
        QVERIFY(s.inOrder());
    }

    // While a list has no items, the warm-up makes spare cards (hidden, never shown) for a
    // screen and what is around it, also while its page keeps it hidden; the first items take
    // them instead of making cards of their own. A list whose items came first makes none.
    void spareCardsForTheFirstItems_data() {
        QTest::addColumn<int>("itemsFirst");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("no items yet") << 0 << false;
        QTest::newRow("hidden in its page") << 0 << true;
        QTest::newRow("items first") << 40 << false;
    }
    void spareCardsForTheFirstItems() {
        QFETCH(int, itemsFirst);
        QFETCH(bool, hidden);
        ListOnScreen s(itemsFirst);
        s.list->setVisible(!hidden);
        QTest::qWait(1);
        const int madeBefore = s.made;
        int spares = 0;
        s.list->warmUpWhenIdle(&s.window, {}, [&](QWidget* parent) -> QWidget* {
            ++spares;
            return new ListTestCard(parent);
        });
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QTest::qWait(200);
        const QList<QWidget*> kept =
            s.list->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (itemsFirst > 0) {
            QCOMPARE(spares, 0);
            QCOMPARE(s.made, madeBefore);
            return;
        }
        // A screen of some five cards and what is around it; far fewer than the list could keep.
        QVERIFY(spares >= 8);
        QVERIFY(spares <= 16);
        QCOMPARE(int(kept.size()), spares);
        for (const QWidget* card : kept)
            QVERIFY(card->isHidden());
        QVERIFY(s.list->cards().isEmpty());

        for (int i = 0; i < 100; ++i)
            s.keys.append(QStringLiteral("k%1").arg(i));
        s.list->setKeys(s.keys);
        s.list->show();
        QCOMPARE(s.inView().value(0), QStringLiteral("k0"));
        QTRY_VERIFY(s.list->cards().size() > s.inView().size());
        QVERIFY(s.inOrder());
        QCOMPARE(s.made, 0);
        QCOMPARE(spares, int(kept.size()));
    }

    // A list with no card yet after its page's first frame paints each sample once off screen
    // and keeps none of them, also while its page keeps it hidden (a tab not chosen, a loading
    // state in its place); one whose items came first has paid already and is not warmed. The
    // items that come later get cards of their own.
    void warmsUpOnlyWithoutCards_data() {
        QTest::addColumn<int>("itemsFirst");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("painted");
        QTest::newRow("no items yet") << 0 << false << 2;
        QTest::newRow("hidden in its page") << 0 << true << 2;
        QTest::newRow("items first") << 40 << false << 0;
    }
    void warmsUpOnlyWithoutCards() {
        QFETCH(int, itemsFirst);
        QFETCH(bool, hidden);
        QFETCH(int, painted);
        ListOnScreen s(itemsFirst);
        s.list->setVisible(!hidden);
        // The cards around the view come the turn after those in it.
        QTest::qWait(1);
        const int cardsBefore = int(s.list->cards().size());
        int paints = 0;
        int shows = 0;
        QList<QPointer<QWidget>> samples;
        const VirtualCardList::Sample sample = [&](QWidget* parent) -> QWidget* {
            auto* card = new SampleCard(parent, &paints, &shows);
            samples.append(card);
            return card;
        };
        s.list->warmUpWhenIdle(&s.window, {sample, sample});
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        if (painted > 0)
            QTRY_COMPARE(paints, painted);
        QTest::qWait(100);
        QCOMPARE(paints, painted);
        QCOMPARE(samples.size(), painted);
        QCOMPARE(shows, 0);
        for (const QPointer<QWidget>& card : samples)
            QVERIFY(!card);
        QCOMPARE(int(s.list->cards().size()), cardsBefore);
        QCOMPARE(s.made, cardsBefore);

        s.keys.clear();
        for (int i = 0; i < 40; ++i)
            s.keys.append(QStringLiteral("n%1").arg(i));
        s.list->setKeys(s.keys);
        s.list->show();
        QCOMPARE(s.inView().value(0), QStringLiteral("n0"));
        QVERIFY(s.inOrder());
    }

    // Two lists given one long list of keys (a page built again over the state it showed)
    // show the same items, a key listed twice once at its first place; the first list given
    // other keys leaves the second's items as they were.
    void listsOfOneKeyListShowItAlike() {
        QStringList keys;
        for (int i = 0; i < 3000; ++i)
            keys.append(QStringLiteral("k%1").arg(i));
        keys.insert(5, QStringLiteral("k1"));
        ListOnScreen first(0);
        ListOnScreen second(0);
        first.keys = keys;
        second.keys = keys;
        first.list->setKeys(keys);
        second.list->setKeys(keys);
        for (ListOnScreen* s : {&first, &second}) {
            QCOMPARE(s->list->count(), 3000);
            QVERIFY(s->list->contains(QStringLiteral("k2999")));
            QVERIFY(s->inOrder());
            QCOMPARE(
                s->inView().mid(0, 6),
                QStringList({QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2"),
                             QStringLiteral("k3"), QStringLiteral("k4"), QStringLiteral("k5")}));
        }
        first.keys = {QStringLiteral("other")};
        first.list->setKeys(first.keys);
        QCOMPARE(first.list->count(), 1);
        second.list->scrollToKey(QStringLiteral("k2999"));
        QCoreApplication::processEvents();
        QCOMPARE(second.list->count(), 3000);
        QCOMPARE(second.inView().constLast(), QStringLiteral("k2999"));
        QVERIFY(second.inOrder());
    }

    // Items that overflow the view show the scroll bar at once, so their cards are placed at
    // the width beside it, the width they keep, rather than placed again a turn later; items
    // that fit hide it at once and the cards take the whole width.
    void theScrollBarComesAndGoesWithTheItems() {
        ListOnScreen s(0);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QScrollBar* bar = s.list->verticalScrollBar();
        QVERIFY(!bar->isVisible());
        for (int i = 0; i < 100; ++i)
            s.keys.append(QStringLiteral("k%1").arg(i));
        s.list->setKeys(s.keys);
        QVERIFY(bar->isVisible());
        QVERIFY(!s.list->cards().isEmpty());
        const int width = s.list->cards().constFirst()->width();
        QCoreApplication::processEvents();
        QCOMPARE(s.list->cards().constFirst()->width(), width);

        s.list->setKeys({QStringLiteral("k0")});
        QVERIFY(!bar->isVisible());
        const int whole = s.list->cards().constFirst()->width();
        QVERIFY(whole > width);
        QCoreApplication::processEvents();
        QCOMPARE(s.list->cards().constFirst()->width(), whole);
    }

    // After its page's first frame a list with no items makes, a few a turn, as many hidden
    // cards as its first screen of items takes; the items that come take them, those in view
    // and those around it alike, and make none of their own. One whose items came first makes
    // none ahead.
    void makesTheFirstScreensCardsAhead_data() {
        QTest::addColumn<int>("itemsFirst");
        QTest::newRow("no items yet") << 0;
        QTest::newRow("items first") << 40;
    }
    void makesTheFirstScreensCardsAhead() {
        QFETCH(int, itemsFirst);
        ListOnScreen s(itemsFirst);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QTest::qWait(1);
        const int madeBefore = s.made;
        const int shownBefore = s.shown;
        int ahead = 0;
        kiv::warmUpWhenIdle(&s.window, s.list->spareCardSteps([&](QWidget* parent) -> QWidget* {
            ++ahead;
            return new ListTestCard(parent);
        }));
        QTest::qWait(100);
        QCOMPARE(s.made, madeBefore);
        QCOMPARE(s.shown, shownBefore);
        if (itemsFirst > 0) {
            QCOMPARE(ahead, 0);
            return;
        }
        QVERIFY(ahead > 3);
        QVERIFY(s.list->cards().isEmpty());
        for (const ListTestCard* card :
             s.list->viewport()->findChildren<ListTestCard*>(Qt::FindDirectChildrenOnly))
            QVERIFY(!card->isVisible());

        for (int i = 0; i < 100; ++i)
            s.keys.append(QStringLiteral("k%1").arg(i));
        s.list->setKeys(s.keys);
        QVERIFY(!s.list->cards().isEmpty());
        QTRY_VERIFY(s.list->cards().size() > s.inView().size());
        QTest::qWait(20);
        QCOMPARE(s.made, 0);
        QCOMPARE(s.inView().value(0), QStringLiteral("k0"));
        QVERIFY(s.inOrder());
        QCOMPARE(
            int(s.list->viewport()->findChildren<ListTestCard*>(Qt::FindDirectChildrenOnly).size()),
            ahead);
    }
};

QTEST_MAIN(TestVirtualCardList)
#include "TestVirtualCardList.moc"
