/*
 * Drives the purchase order page in a real window and checks what its cards, tabs and draft dialog
 * show. Most tests put ready-made states into a provider container, build the page over it, then
 * replace a state and look at the widgets again. The last two work against a test service and wait
 * for its answers. Cards are found by object name and told apart by their orderId property, so a
 * kept card can be recognised by its pointer. In the fixtures the container must be filled before
 * the page is built, and must outlive the window that owns the page.
 */
#include "../../catalog/HeldCatalogStates.h"
#include "HeldProcurementStates.h"
#include "ProcurementTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/theme/ThemeController.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/VirtualCardList.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/procurement/presentation/overview/ProcurementOverviewTexts.h"
#include "features/procurement/presentation/overview/ProcurementScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace kiv;
using namespace kiv::testing;
namespace overview = kiv::procurement_overview;

namespace {

// Request counts and body lookups share this path, so both speak of the same endpoint.
const QString overviewOrdersPath = ProcurementNotifier::purchaseOrdersPath;

// Gives an empty string both when the window has no host and when no message is up, so isEmpty()
// on the result means nothing is being said to the user.
QString overviewToast(QWidget* window) {
    SnackBarHost* host = SnackBarHost::of(window);
    return host && host->current() ? host->current()->message() : QString();
}

// Finds cards by object name in child order, which need not be their order on screen. Callers that
// care about position sort them with orderIdsTopDown.
QList<ExpandableCard*> orderCards(QWidget* window) {
    QList<ExpandableCard*> cards;
    for (auto* card : window->findChildren<ExpandableCard*>(overview::orderCard)) {
        // isVisibleTo asks whether the card would show if the window did, so this works before the
        // window is exposed. It leaves out cards that are built but hidden, which the warm-up test
        // relies on.
        if (card->isVisibleTo(window))
            cards << card;
    }
    return cards;
}

// The orders the list holds, whether their cards are in view or not.
qsizetype overviewListedOrders(QWidget* window) {
    // Needs a window whose page is already built, since the list is looked up by name and used
    // directly.
    return qsizetype(window->findChild<VirtualCardList*>(overview::orderList)->count());
}

// Returns null for an order that has no visible card, which in a long list includes orders
// scrolled out of view. Tests compare the returned pointers to tell a kept card from a new one.
ExpandableCard* cardOf(QWidget* window, const QString& orderId) {
    for (ExpandableCard* card : orderCards(window)) {
        if (card->property("orderId").toString() == orderId)
            return card;
    }
    return nullptr;
}

// Chooses the entry with that text as a user does, so that the dialog hears the choice.
bool chooseEntry(AppComboBox* box, const QString& text) {
    // findText gives -1 for a text the box lacks. The caller then gets false and its QVERIFY
    // fails, with the box left as it was.
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand here.
    Q_EMIT box->activated(index);
    return true;
}

// Signed in to Central Store with orders, suppliers and catalog loaded, and the page shown.
struct OverviewOnService {
    // The catalog's notifier is asked for before the page is built, and loaded() later waits for
    // products in that same container.
    OverviewOnService() {
        catalogProvider.notifier(f.container);
        window.resize(1440, 900);
        page = new ProcurementScreen(f.container, &window);
        // No layout is set on the window, so the page has to be given the window's size by hand.
        page->resize(window.size());
        window.show();
    }
    // Must be checked before a test reads orders or products. A fixture that did not load gives
    // false at once; otherwise the catalog has up to 20 seconds to hold at least one product.
    bool loaded() {
        return f.loaded &&
               QTest::qWaitFor(
                   [this] { return !f.container.read(catalogProvider).products.isEmpty(); }, 20000);
    }

    // Declared before the window because members are destroyed in reverse: the window deletes its
    // child page while the container that page was built on still exists.
    ProcurementFixture f;
    QWidget window;
    ProcurementScreen* page = nullptr;
};

// Builds an order whose fields all follow from i. For i = 7 that is po-7, number PO-2026-0007,
// supplier sup-1 (7 % 3) and two units of p-2 (7 % 5) at 1.5 each. Tests rely on this to work out
// the expected names.
PurchaseOrder overviewOrder(int i) {
    PurchaseOrder order;
    order.id = QStringLiteral("po-%1").arg(i);
    // Pads to four digits in base 10, so 7 becomes 0007 and 1999 stays as it is.
    order.orderNumber = QStringLiteral("PO-2026-%1").arg(i, 4, 10, QLatin1Char('0'));
    order.supplierId = QStringLiteral("sup-%1").arg(i % 3);
    order.status = QStringLiteral("Sent");
    order.expectedDelivery = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    order.items = {PurchaseOrderItem{
        .productId = QStringLiteral("p-%1").arg(i % 5), .quantity = 2, .unitCost = 1.5}};
    return order;
}

// The page shown while both lists load, as a first visit finds it.
struct LoadingOverview {
    // The loading state is in place before the page exists, so the page starts with both flags set
    // and no orders, rather than seeing them change.
    LoadingOverview() {
        holdProcurementStates(container);
        holdProcurement(container, ProcurementState{.isLoadingSuppliers = true,
                                                    .isLoadingPurchaseOrders = true});
        window.resize(1440, 900);
        page = new ProcurementScreen(container, &window);
        page->resize(window.size());
        window.show();
    }

    // The container comes before the window so that it is destroyed after the page.
    state::ProviderContainer container;
    QWidget window;
    ProcurementScreen* page = nullptr;
};

// The orders of the cards shown, top to bottom.
QStringList orderIdsTopDown(QWidget* window) {
    QList<ExpandableCard*> cards = orderCards(window);
    // Child order says nothing about place once a card has been moved or given another order, so
    // the cards are sorted by their y within the list.
    std::sort(cards.begin(), cards.end(),
              [](ExpandableCard* a, ExpandableCard* b) { return a->y() < b->y(); });
    QStringList ids;
    for (ExpandableCard* card : cards)
        ids << card->property("orderId").toString();
    return ids;
}

// The page over held states of count orders, three suppliers and five products.
struct HeldOverview {
    // The three supplier ids and five product ids are the ones overviewOrder can produce with % 3
    // and % 5, so every order here finds both its supplier and its product by name.
    explicit HeldOverview(int count) {
        holdProcurementStates(container);
        holdCatalogStates(container);
        ProcurementState state;
        for (int s = 0; s < 3; ++s)
            state.suppliers.append(Supplier{.id = QStringLiteral("sup-%1").arg(s),
                                            .name = QStringLiteral("Supplier %1").arg(s)});
        for (int i = 0; i < count; ++i)
            state.purchaseOrders.append(overviewOrder(i));
        holdProcurement(container, state);
        CatalogState catalog;
        for (int p = 0; p < 5; ++p)
            catalog.products.append(Product{.id = QStringLiteral("p-%1").arg(p),
                                            .name = QStringLiteral("Product %1").arg(p)});
        holdCatalog(container, catalog);
        window.resize(1440, 900);
        page = new ProcurementScreen(container, &window);
        page->resize(window.size());
        window.show();
    }
    // Unlike shownOrderIdsInOrder, this also counts hidden cards under the list and keeps child
    // order. Its size therefore reveals a card left behind after its order went away.
    QStringList shownOrderIds() {
        QStringList ids;
        auto* column = window.findChild<QWidget*>(overview::orderList);
        for (ExpandableCard* card : column->findChildren<ExpandableCard*>(overview::orderCard))
            ids << card->property("orderId").toString();
        return ids;
    }
    QStringList shownOrderIdsInOrder() { return orderIdsTopDown(&window); }

    // Comes before the window for the same reason as in the other fixtures: the page must go
    // first.
    state::ProviderContainer container;
    QWidget window;
    ProcurementScreen* page = nullptr;
};

// Gives the expected side of the comparisons with shownOrderIdsInOrder.
QStringList overviewIds(const QList<PurchaseOrder>& orders) {
    QStringList ids;
    for (const PurchaseOrder& order : orders)
        ids << order.id;
    return ids;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own container and window, so no held state passes
// from one to the next.
class TestProcurementScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first test, so the resources are ready when the first
    // widget is made.
    void initTestCase() { initWidgetResources(); }

    // Holds one sent order with a known supplier and one draft with an unknown one. Both name a
    // product that is not held, so the fallback texts for supplier and product are covered too.
    void cardsShowTheHeldOrders() {
        state::ProviderContainer container;
        holdProcurementStates(container);
        Supplier supplier;
        supplier.id = QStringLiteral("sup-1");
        supplier.name = QStringLiteral("Northwind Supplies");
        supplier.address = QStringLiteral("1 Harbour Road");
        PurchaseOrder sent;
        sent.id = QStringLiteral("po-a");
        sent.orderNumber = QStringLiteral("PO-2026-0001");
        sent.supplierId = supplier.id;
        sent.status = QStringLiteral("Sent");
        sent.expectedDelivery = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        sent.items = {PurchaseOrderItem{
            .productId = QStringLiteral("missing"), .quantity = 4.6, .unitCost = 2.5}};
        // The draft is a copy, so it has the same item and delivery date as the sent order. Only
        // its id, number, supplier and status differ.
        PurchaseOrder draft = sent;
        draft.id = QStringLiteral("po-b");
        draft.orderNumber = QStringLiteral("PO-2026-0002");
        draft.supplierId = QStringLiteral("nobody");
        draft.status = QStringLiteral("Draft");
        holdProcurement(container,
                        ProcurementState{.suppliers = {supplier}, .purchaseOrders = {sent, draft}});
        QWidget window;
        window.resize(1440, 900);
        auto* page = new ProcurementScreen(container, &window);
        page->resize(window.size());
        window.show();

        QCOMPARE(orderCards(&window).size(), 2);
        ExpandableCard* sentCard = cardOf(&window, sent.id);
        // Cards start closed, and the body checks further down depend on that.
        QVERIFY(sentCard && !sentCard->isExpanded());
        QCOMPARE(sentCard->findChild<StatusChip*>()->label(), QStringLiteral("Sent"));
        // The total uses the exact quantity: 4.6 × 2.5 = 11.50. With the quantity rounded to 5 it
        // would read $12.50.
        QCOMPARE(sentCard->findChild<QLabel*>(QStringLiteral("orderTotal"))->text(),
                 QStringLiteral("$11.50"));
        // Picks the subtitle out of the header's labels by its prefix. A card without one gives an
        // empty string, which fails the comparison.
        const auto subtitleOf = [](ExpandableCard* card) {
            for (QLabel* label : card->header()->findChildren<QLabel*>()) {
                if (label->text().startsWith(QStringLiteral("Supplier: ")))
                    return label->text();
            }
            return QString();
        };
        // Month and day are shown without leading zeros, so 5 March reads 2026-3-5.
        QCOMPARE(subtitleOf(sentCard),
                 QStringLiteral("Supplier: Northwind Supplies • Expected: 2026-3-5"));
        QCOMPARE(subtitleOf(cardOf(&window, draft.id)),
                 QStringLiteral("Supplier: Unknown supplier • Expected: 2026-3-5"));

        sentCard->setExpanded(true);
        // The quantity of 4.6 is rounded to 5 for display only, and a product id that is not found
        // reads as Unknown SKU.
        QCOMPARE(sentCard->body()->findChild<QLabel*>(QStringLiteral("orderItemName"))->text(),
                 QStringLiteral("Unknown SKU (5 units)"));
        QVERIFY(sentCard->body()->findChild<AppButton*>(overview::receiveButton));
        ExpandableCard* draftCard = cardOf(&window, draft.id);
        QVERIFY(!draftCard->body()); // items are laid out when the card is first opened
        draftCard->setExpanded(true);
        QVERIFY(draftCard->body()->findChild<QLabel*>(QStringLiteral("orderItemName")));
        // The draft lists the same item as the sent order but offers no button to receive it.
        QVERIFY(!draftCard->body()->findChild<AppButton*>(overview::receiveButton));

        // A state replaced keeps an open card open.
        holdProcurement(container, container.read(procurementProvider).copyWith({}));
        // The card is looked up again on each try instead of through sentCard, so the check holds
        // whether the card was kept or made again.
        QTRY_VERIFY(cardOf(&window, sent.id) && cardOf(&window, sent.id)->isExpanded());

        // The second tab holds the suppliers. The one above was given no rating, and its chip
        // shows that as 0.0.
        page->tabs()->setCurrentIndex(1);
        auto* rating = window.findChild<StatusChip*>(QStringLiteral("supplierRating"));
        QVERIFY(rating && rating->isVisible());
        QCOMPARE(rating->label(), QStringLiteral("★ 0.0"));
    }

    // An order's number and total and its items' heading are bold with the theme's sheet
    // installed, whose text roles would otherwise give them their roles' lighter weights.
    void orderCardsKeepTheirBoldTexts_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void orderCardsKeepTheirBoldTexts() {
        QFETCH(bool, dark);
        // The theme's sheet is set on the whole application, so it would reach later tests if it
        // stayed.
        ThemeController theme(qApp);
        theme.setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        // Clears the sheet in a destructor because a failed QCOMPARE returns from the test at
        // once, and a plain call at the end would then be skipped. Being declared after the theme
        // and before the window, it runs once the window is gone and while the theme still exists.
        struct SheetGone {
            ~SheetGone() { qApp->setStyleSheet(QString()); }
        } sheetGone;
        state::ProviderContainer container;
        holdProcurementStates(container);
        PurchaseOrder sent;
        sent.id = QStringLiteral("po-a");
        sent.orderNumber = QStringLiteral("PO-2026-0001");
        sent.supplierId = QStringLiteral("sup-1");
        sent.status = QStringLiteral("Sent");
        sent.items = {
            PurchaseOrderItem{.productId = QStringLiteral("p-1"), .quantity = 2, .unitCost = 3}};
        holdProcurement(container, ProcurementState{.purchaseOrders = {sent}});
        QWidget window;
        window.resize(1440, 900);
        auto* page = new ProcurementScreen(container, &window);
        page->resize(window.size());
        window.show();
        ExpandableCard* card = cardOf(&window, sent.id);
        QVERIFY(card);
        // Takes the search as a function so that one helper serves labels found by name and by
        // text. A label not found gives -1, which fails the comparison instead of reading through
        // null.
        const auto weightOf = [](QWidget* parent, const auto& find) {
            QLabel* label = find(parent);
            return label ? int(label->font().weight()) : -1;
        };
        // 700 is the weight of QFont::Bold.
        QCOMPARE(weightOf(card,
                          [](QWidget* in) {
                              return in->findChild<QLabel*>(QStringLiteral("expandableCardTitle"));
                          }),
                 700);
        QCOMPARE(weightOf(card,
                          [](QWidget* in) {
                              return in->findChild<QLabel*>(QStringLiteral("orderTotal"));
                          }),
                 700);
        // The items' heading is part of the body, which does not exist until the card is opened.
        card->setExpanded(true);
        QCOMPARE(weightOf(card->body(),
                          [](QWidget* in) {
                              // This label is found by its text, so the search goes through the
                              // labels of the open body.
                              for (QLabel* label : in->findChildren<QLabel*>())
                                  if (label->text() == overview::itemsHeading)
                                      return label;
                              // The cast gives this return the same type as the one in the loop,
                              // which a lambda with a deduced return type requires.
                              return static_cast<QLabel*>(nullptr);
                          }),
                 700);
    }

    // A page built while the lists load warms its cards up once it has shown a frame: nothing
    // of it shows, the samples do not stay, and the order cards of a first screen wait hidden;
    // the orders that arrive next take those, a screen of them makes no card of its own.
    void aFirstVisitWarmsUpUnseen() {
        LoadingOverview o;
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        // Runs the event loop long enough for the warm-up, which starts only after the first
        // frame.
        QTest::qWait(200);
        // Kept as pointers so the later checks can tell whether the arriving orders took these
        // cards or had new ones made.
        const QList<ExpandableCard*> ahead = o.window.findChildren<ExpandableCard*>();
        QVERIFY(ahead.size() > 3);
        // The cards just found exist but are hidden, so the visible-only search must come back
        // empty. The loop below checks that none has been given an order yet.
        QVERIFY(orderCards(&o.window).isEmpty());
        for (const ExpandableCard* card : ahead)
            QVERIFY(card->property("orderId").toString().isEmpty());
        QVERIFY(o.window.findChildren<QWidget*>(overview::supplierCard).isEmpty());

        PurchaseOrder order;
        order.id = QStringLiteral("po-a");
        order.orderNumber = QStringLiteral("PO-2026-0001");
        order.status = QStringLiteral("Sent");
        holdProcurement(o.container, ProcurementState{.purchaseOrders = {order}});
        // No events are processed between the new state and this check, so the page has to show
        // the order as soon as the state changes.
        QCOMPARE(orderCards(&o.window).size(), 1);
        QCOMPARE(orderCards(&o.window).first()->property("orderId").toString(), order.id);
        QVERIFY(!orderCards(&o.window).first()->isExpanded());
        // The card shown is one of those built ahead, not a new one.
        QVERIFY(ahead.contains(orderCards(&o.window).first()));

        // A screen of orders and the reach below it, laid out the turn after their frame.
        QList<PurchaseOrder> orders;
        for (int i = 0; i < 200; ++i)
            orders.append(overviewOrder(i));
        holdProcurement(o.container, ProcurementState{.purchaseOrders = orders});
        // Gives the event loop time for the cards below the view, which are laid out a turn later
        // than those in it.
        QTest::qWait(50);
        const QStringList shown = orderIdsTopDown(&o.window);
        QVERIFY(shown.size() > 3);
        QCOMPARE(shown.first(), QStringLiteral("po-0"));
        // The number of cards is what it was before any order came, although 200 orders are now
        // listed.
        QCOMPARE(o.window.findChildren<ExpandableCard*>().size(), ahead.size());
    }

    // Orders arriving at a page that showed it was loading are placed once: the loading bar
    // goes and the page is laid out without it before the cards take their places, which the
    // page's layout catching up later leaves as they are.
    void arrivingOrdersArePlacedOnce() {
        LoadingOverview o;
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        QTest::qWait(50);
        auto* list = o.window.findChild<VirtualCardList*>(overview::orderList);
        // Taken while the loading bar still uses part of the page's height, as the measure for the
        // taller view later.
        const QRect loadingView = list->viewport()->geometry();

        QList<PurchaseOrder> orders;
        for (int i = 0; i < 200; ++i)
            orders.append(overviewOrder(i));
        holdProcurement(o.container, ProcurementState{.purchaseOrders = orders});
        // Read before any events run, so the list must already have its final size here and not
        // only after a later layout pass.
        const QRect view = list->viewport()->geometry();
        QVERIFY(view.height() > loadingView.height());
        // The geometries are copied as values, so a card that moves later will differ from its
        // entry here.
        QList<QRect> placed;
        for (const QWidget* card : list->cards())
            placed << card->geometry();
        QVERIFY(placed.size() > 3);
        // Lets any layout still pending run. If the cards had been placed against an outdated
        // view, they would move now and the comparisons below would fail.
        QCoreApplication::processEvents();
        QCOMPARE(list->viewport()->geometry(), view);
        for (qsizetype i = 0; i < placed.size(); ++i)
            QCOMPARE(list->cards().at(i)->geometry(), placed.at(i));
    }

    // Only a changed list redraws, and then only the cards whose order or supplier changed.
    void keepsTheCardsOfUnchangedOrders() {
        // Six orders are few enough for each to have a card, so the ids on screen can be compared
        // with the whole list.
        HeldOverview o(6);
        ExpandableCard* first = cardOf(&o.window, QStringLiteral("po-0"));
        ExpandableCard* second = cardOf(&o.window, QStringLiteral("po-1"));
        QVERIFY(first && second);
        first->setExpanded(true);
        QCOMPARE(first->body()->findChild<QLabel*>(QStringLiteral("orderItemName"))->text(),
                 QStringLiteral("Product 0 (2 units)"));

        // A loading flag or a message changes nothing on the page.
        holdProcurement(o.container, o.container.read(procurementProvider)
                                         .copyWith({.isLoadingPurchaseOrders = true,
                                                    .suppliersError = QStringLiteral("down")}));
        QCoreApplication::processEvents();
        // The same pointer means the card was kept, not just replaced by one that looks alike.
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-0")), first);

        // One order changed, one dropped and one added: the rest keep their cards.
        QList<PurchaseOrder> orders = o.container.read(procurementProvider).purchaseOrders;
        // The list is a copy, so the held state stays as it is until holdProcurement. From 0 1 2 3
        // 4 5, removing index 3 gives 0 1 2 4 5, and inserting at 2 gives 0 1 40 2 4 5.
        orders[1].status = QStringLiteral("Received");
        orders.removeAt(3);
        orders.insert(2, overviewOrder(40));
        holdProcurement(o.container,
                        o.container.read(procurementProvider).copyWith({.purchaseOrders = orders}));
        QCoreApplication::processEvents();
        QCOMPARE(o.shownOrderIdsInOrder(), overviewIds(orders));
        // Counts hidden cards too, so the dropped order po-3 must not have left its card under the
        // list.
        QCOMPARE(o.shownOrderIds().size(), orders.size());
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-0")), first);
        QVERIFY(first->isExpanded());
        // A changed order keeps its card, which shows it anew.
        ExpandableCard* changed = cardOf(&o.window, QStringLiteral("po-1"));
        QCOMPARE(changed, second);
        QCOMPARE(changed->findChild<StatusChip*>()->label(), QStringLiteral("Received"));

        // The same orders in the opposite order: every card moves, none is made again.
        std::reverse(orders.begin(), orders.end());
        holdProcurement(o.container,
                        o.container.read(procurementProvider).copyWith({.purchaseOrders = orders}));
        QCoreApplication::processEvents();
        QCOMPARE(o.shownOrderIdsInOrder(), overviewIds(orders));
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-0")), first);
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-1")), changed);

        // A renamed supplier makes its orders' cards again; a renamed product the open items.
        QList<Supplier> suppliers = o.container.read(procurementProvider).suppliers;
        // sup-0 supplies orders whose number divides by 3. With po-3 removed, po-0 is the only one
        // left in the list.
        suppliers[0].name = QStringLiteral("Renamed Supplier");
        holdProcurement(o.container,
                        o.container.read(procurementProvider).copyWith({.suppliers = suppliers}));
        QCoreApplication::processEvents();
        // Looked up again because the card may have been made anew for the new supplier name. It
        // must still be open either way.
        first = cardOf(&o.window, QStringLiteral("po-0"));
        QVERIFY(first && first->isExpanded());
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("expandableCardSubtitle"))->text(),
                 QStringLiteral("Supplier: Renamed Supplier • Expected: 2026-3-5"));
        // The catalog loaded again with the same names keeps the items laid out; a renamed
        // product lays out the items that name it.
        CatalogState catalog = o.container.read(catalogProvider);
        // Forces a separate copy of the products, so the list held next has equal contents in
        // different storage. Without it both states would share one list, and the test would not
        // show that the names themselves are compared.
        catalog.products.detach();
        const QWidget* items = first->body();
        holdCatalog(o.container, catalog);
        // The same body widget shows that the items were not laid out again.
        QCOMPARE(first->body(), items);
        catalog.products[0].name = QStringLiteral("Renamed Product");
        holdCatalog(o.container, catalog);
        // Reads through body() again, since the renaming may have replaced the widget that items
        // points to.
        QCOMPARE(first->body()->findChild<QLabel*>(QStringLiteral("orderItemName"))->text(),
                 QStringLiteral("Renamed Product (2 units)"));
    }

    // Items opened while the catalog is empty name their products once the catalog arrives.
    void openItemsNameALaterCatalog() {
        HeldOverview o(2);
        // Replaces the five products the fixture put in, so the card opened below finds no name
        // for p-0.
        holdCatalog(o.container, CatalogState{});
        // Fetches card and body on every call because a new catalog may replace the items. It
        // gives an empty string when either is missing, so the comparison fails cleanly.
        const auto itemName = [&o] {
            ExpandableCard* card = cardOf(&o.window, QStringLiteral("po-0"));
            return card && card->body()
                       ? card->body()->findChild<QLabel*>(QStringLiteral("orderItemName"))->text()
                       : QString();
        };
        QVERIFY(cardOf(&o.window, QStringLiteral("po-0")));
        cardOf(&o.window, QStringLiteral("po-0"))->setExpanded(true);
        QCOMPARE(itemName(), QStringLiteral("Unknown SKU (2 units)"));

        // The new catalog holds just p-0, the product po-0 orders (0 % 5 = 0).
        holdCatalog(o.container,
                    CatalogState{.products = {Product{.id = QStringLiteral("p-0"),
                                                      .name = QStringLiteral("Late Product")}}});
        QCOMPARE(itemName(), QStringLiteral("Late Product (2 units)"));
    }

    // The product names table filled in parts, as the page fills it while idle, is the table
    // filled at once: the first name of an id listed twice holds across parts, and starting
    // over forgets the names of the list before.
    void namesFilledInParts_data() {
        QTest::addColumn<int>("part");
        QTest::newRow("one at a time") << 1;
        // With two per part, the first part holds a and b and the second holds a and c, so the
        // repeated id arrives in a later part than the first one.
        QTest::newRow("across the twice listed id") << 2;
        QTest::newRow("all at once") << 100;
    }
    void namesFilledInParts() {
        QFETCH(int, part);
        const QList<Product> before = {
            Product{.id = QStringLiteral("old"), .name = QStringLiteral("Old")}};
        const QList<Product> products = {
            Product{.id = QStringLiteral("a"), .name = QStringLiteral("First A")},
            Product{.id = QStringLiteral("b"), .name = QStringLiteral("B")},
            Product{.id = QStringLiteral("a"), .name = QStringLiteral("Second A")},
            Product{.id = QStringLiteral("c"), .name = QStringLiteral("C")}};
        FirstNamesById names;
        // Fills the table with another list first, so that a part starting at index 0 has old
        // names to forget.
        names.reset(before);
        qsizetype next = 0;
        int parts = 0;
        do {
            // Each call returns the index to go on from, and passing that back in continues the
            // same filling. The loop stops after ten parts, so a call that made no progress would
            // fail the checks below instead of running forever.
            next = names.resetPart(products, next, part);
            ++parts;
        } while (next < products.size() && parts < 10);
        QCOMPARE(next, products.size());
        // This is the division rounded up. For four products, parts of 1 give 4 / 1 = 4, parts of
        // 2 give 5 / 2 = 2 and parts of 100 give 103 / 100 = 1.
        QCOMPARE(parts, int((products.size() + part - 1) / part));
        QCOMPARE(names.value(QStringLiteral("a"), QString()), QStringLiteral("First A"));
        QCOMPARE(names.value(QStringLiteral("b"), QString()), QStringLiteral("B"));
        QCOMPARE(names.value(QStringLiteral("c"), QString()), QStringLiteral("C"));
        QCOMPARE(names.value(QStringLiteral("old"), QStringLiteral("gone")),
                 QStringLiteral("gone"));
    }

    // A card opened while the page still fills the names of a long catalog in its idle, or
    // after a catalog came in the middle of it, names its products from the catalog shown.
    void aCardOpenedWhileNamesFillNamesItsProducts_data() {
        // The waits aim at different moments of the filling: before it, during it and after it.
        // The expected names are the same at each of them, so a slower or faster machine changes
        // which moment is hit but not the result.
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<bool>("catalogAgain");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("a little later") << 5 << false;
        QTest::newRow("once filled") << 300 << false;
        QTest::newRow("another catalog at once") << 0 << true;
        QTest::newRow("another catalog soon") << 2 << true;
        QTest::newRow("another catalog a little later") << 5 << true;
    }
    void aCardOpenedWhileNamesFillNamesItsProducts() {
        QFETCH(int, idleMs);
        QFETCH(bool, catalogAgain);
        HeldOverview o(1);
        ProcurementState state = o.container.read(procurementProvider);
        // The order names the first and the last product of the catalog below, so a table filled
        // only part of the way would lack the second.
        state.purchaseOrders[0].items = {
            PurchaseOrderItem{.productId = QStringLiteral("p-0"), .quantity = 2, .unitCost = 1},
            PurchaseOrderItem{.productId = QStringLiteral("p-4999"), .quantity = 3, .unitCost = 1}};
        holdProcurement(o.container, state);
        CatalogState catalog;
        for (int p = 0; p < 5000; ++p)
            catalog.products.append(Product{.id = QStringLiteral("p-%1").arg(p),
                                            .name = QStringLiteral("Product %1").arg(p)});
        holdCatalog(o.container, catalog);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        QTest::qWait(idleMs);
        if (catalogAgain) {
            // Only the first name changes, so a name left over from the earlier catalog would show
            // as Product 0 instead of Renamed.
            catalog.products[0].name = QStringLiteral("Renamed");
            holdCatalog(o.container, catalog);
        }
        ExpandableCard* card = cardOf(&o.window, QStringLiteral("po-0"));
        QVERIFY(card);
        card->setExpanded(true);
        QVERIFY(card->body());
        // Names are gathered in child order and compared as a list, so a missing, extra or swapped
        // item fails as well.
        QStringList shown;
        for (const QLabel* name :
             card->body()->findChildren<QLabel*>(QStringLiteral("orderItemName")))
            shown << name->text();
        QCOMPARE(shown, QStringList({catalogAgain ? QStringLiteral("Renamed (2 units)")
                                                  : QStringLiteral("Product 0 (2 units)"),
                                     QStringLiteral("Product 4999 (3 units)")}));
    }

    // Of 2,000 orders only the cards around the view exist; scrolled, they show the orders
    // now in view, in order, each its own.
    void aLongListShowsTheOrdersInView() {
        HeldOverview o(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        const QStringList first = o.shownOrderIdsInOrder();
        // The bounds are loose on purpose of row height: more than 3 cards means the view is
        // filled, fewer than 60 means the other orders have no card.
        QVERIFY(first.size() > 3);
        QVERIFY(first.size() < 60);
        QCOMPARE(first.first(), QStringLiteral("po-0"));
        auto* list = o.window.findChild<VirtualCardList*>(overview::orderList);
        QScrollBar* bar = list->verticalScrollBar();
        // Scrolls a page at a time and runs events at each stop, so the cards are handed on to new
        // orders many times instead of once.
        for (int screen = 0; screen < 20; ++screen) {
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
        }
        const QStringList shown = o.shownOrderIdsInOrder();
        QVERIFY(shown.size() < 60);
        // Drops the three characters of "po-", so po-137 gives 137. The ids after it must then
        // follow without a gap.
        const int top = shown.first().mid(3).toInt();
        QVERIFY(top > 100);
        for (int i = 0; i < shown.size(); ++i) {
            const QString id = QStringLiteral("po-%1").arg(top + i);
            QCOMPARE(shown.at(i), id);
            ExpandableCard* card = cardOf(&o.window, id);
            // The title is checked as well as the id, because a reused card could carry the new id
            // and still show the former order's text. For 137 it must read PO-2026-0137.
            QCOMPARE(card->findChild<QLabel*>(QStringLiteral("expandableCardTitle"))->text(),
                     QStringLiteral("PO-2026-%1").arg(top + i, 4, 10, QLatin1Char('0')));
            QVERIFY(!card->isExpanded());
        }
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        // Ids start at 0, so the last of 2,000 orders is po-1999.
        QCOMPARE(o.shownOrderIdsInOrder().constLast(), QStringLiteral("po-1999"));
    }

    // A reload and a loading flag keep the view where it was, the cards with their orders and
    // the keyboard focus on its card; an order opened far above is still open when back.
    void aReloadKeepsTheScrollPlaceAndTheFocus() {
        HeldOverview o(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        // Opened here and then scrolled far out of view, to be looked at again at the end.
        cardOf(&o.window, QStringLiteral("po-1"))->setExpanded(true);
        auto* list = o.window.findChild<VirtualCardList*>(overview::orderList);
        // The list's keys are the order ids.
        list->scrollToKey(QStringLiteral("po-700"));
        QCoreApplication::processEvents();
        ExpandableCard* focused = cardOf(&o.window, QStringLiteral("po-700"));
        QVERIFY(focused);
        focused->header()->setFocus();
        // The card's y and the bar's value are kept separately, because the reload should leave
        // the first alone and change the second.
        const int y = focused->y();
        const int scroll = list->verticalScrollBar()->value();

        holdProcurement(
            o.container,
            o.container.read(procurementProvider).copyWith({.isLoadingPurchaseOrders = true}));
        QList<PurchaseOrder> orders = o.container.read(procurementProvider).purchaseOrders;
        // Index 701 is po-701 only while nothing has been removed. Done after removeAt(5), this
        // line would change po-702.
        orders[701].status = QStringLiteral("Received");
        orders.removeAt(5);
        holdProcurement(o.container, o.container.read(procurementProvider)
                                         .copyWith({.purchaseOrders = orders,
                                                    .isLoadingPurchaseOrders = false}));
        QCoreApplication::processEvents();
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-700")), focused);
        QVERIFY(focused->header()->hasFocus());
        // One card fewer lies above the view, so the bar's value has to drop for the focused card
        // to stay at the same y.
        QCOMPARE(focused->y(), y);
        QVERIFY(list->verticalScrollBar()->value() < scroll);
        QCOMPARE(cardOf(&o.window, QStringLiteral("po-701"))->findChild<StatusChip*>()->label(),
                 QStringLiteral("Received"));

        // Back at the top, po-1 must be open again although its card left the view in between. The
        // check on po-2 makes sure the open state belongs to the order and did not travel with a
        // card to another one.
        list->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        ExpandableCard* open = cardOf(&o.window, QStringLiteral("po-1"));
        QVERIFY(open && open->isExpanded());
        QCOMPARE(open->body()->findChild<QLabel*>(QStringLiteral("orderItemName"))->text(),
                 QStringLiteral("Product 1 (2 units)"));
        QVERIFY(!cardOf(&o.window, QStringLiteral("po-2"))->isExpanded());
    }

    // Tab goes from a card's header to the controls of its open items, then to the next card.
    void tabReachesTheCardsControls() {
        HeldOverview o(300);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        // Keyboard focus belongs to the active window, so until this one is active focusWidget()
        // could be null and the key clicks would have no target.
        o.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&o.window));
        ExpandableCard* second = cardOf(&o.window, QStringLiteral("po-1"));
        // Only po-1 is open, so Tab should stop inside that card and nowhere inside its
        // neighbours.
        second->setExpanded(true);
        QCoreApplication::processEvents();
        cardOf(&o.window, QStringLiteral("po-0"))->header()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 second->body()->findChild<AppButton*>(overview::receiveButton));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cardOf(&o.window, QStringLiteral("po-2"))->header());
        // On down the list, past the cards there were at first.
        for (int i = 3; i < 60; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Focus stood on po-2, and the loop from 3 to 59 pressed Tab 57 times. Closed cards take
        // one stop each, so it ends on po-59.
        ExpandableCard* far = cardOf(&o.window, QStringLiteral("po-59"));
        QVERIFY(far);
        QCOMPARE(QApplication::focusWidget(), far->header());
        // The visible part is as large as the header itself, so the list has scrolled the focused
        // card's header fully into view.
        QCOMPARE(far->header()->visibleRegion().boundingRect().size(), far->header()->size());
    }

    // Follows a draft from the button to the stored order: the dialog's checks, one request sent,
    // its contents, the message, and the list catching up.
    void draftsAnOrderOnTheService() {
        OverviewOnService o;
        QVERIFY(o.loaded());
        ProcurementFixture& f = o.f;
        QWidget& window = o.window;
        ProcurementScreen* page = o.page;
        // The list may take its orders a little after the state has them, so the counts are
        // compared until they agree.
        QTRY_COMPARE(overviewListedOrders(&window), f.procurement().purchaseOrders.size());

        QTest::mouseClick(window.findChild<AppButton*>(overview::newOrderButton), Qt::LeftButton);
        FieldDialog* dialog = page->draftDialog();
        QVERIFY(dialog);
        auto* supplier = dialog->findChild<AppComboBox*>(overview::supplierField);
        auto* product = dialog->findChild<AppComboBox*>(overview::productField);
        auto* quantity = dialog->findChild<QLineEdit*>(overview::quantityField);
        auto* cost = dialog->findChild<QLineEdit*>(overview::costField);
        // The dialog opens on the first entry of both boxes with no cost filled in, and cannot be
        // confirmed in that state.
        QCOMPARE(supplier->currentIndex(), 0);
        QCOMPARE(product->currentIndex(), 0);
        QVERIFY(cost->text().isEmpty());
        QVERIFY(!dialog->confirmButton()->isActive());

        // Entry 1 of the product box is expected to be the catalog's product at index 1, whose
        // cost the field takes over when it is chosen.
        const Product chosen = f.container.read(catalogProvider).products.value(1);
        QVERIFY(chooseEntry(supplier, QStringLiteral("Northwind Supplies")));
        QVERIFY(chooseEntry(product, product->itemText(1)));
        QCOMPARE(cost->text(), decimalText(chosen.cost));
        // Overwrites the cost that came with the product, so the request can show that the typed
        // value is the one sent.
        cost->setText(QStringLiteral("7.25"));
        // A quantity of 0 does not count as filled in. The field is then cleared, since typing 3
        // after the 0 would give 03.
        QTest::keyClicks(quantity, QStringLiteral("0"));
        QVERIFY(!dialog->confirmButton()->isActive());
        quantity->clear();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        QVERIFY(dialog->confirmButton()->isActive());

        const int before = f.requestCount(QStringLiteral("POST"), overviewOrdersPath);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The second click comes straight after the first, before the answer is awaited. The count
        // below must still have risen by one only.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->draftDialog(), 20000);
        QCOMPARE(f.requestCount(QStringLiteral("POST"), overviewOrdersPath), before + 1);
        const standin::Json body = f.lastBody(QStringLiteral("POST"), overviewOrdersPath);
        // The order number is not typed in the dialog, so it is read from the request and used to
        // find the message and the stored order.
        const QString number = QString::fromStdString(body.at("orderNumber").get<std::string>());
        QVERIFY(number.startsWith(QStringLiteral("PO-%1-").arg(QDate::currentDate().year())));
        // The payment term has no field filled in here. It comes from the chosen supplier's
        // default.
        QCOMPARE(QString::fromStdString(body.at("paymentTermId").get<std::string>()),
                 *f.supplier(QStringLiteral("Northwind Supplies"))->defaultPaymentTermId);
        // dump() writes a JSON string with its quotes, so this checks that amounts travel as text
        // and not as numbers. The quantity typed as 3 is sent as "3.0".
        QCOMPARE(body.at("items").at(0).at("unitCost").dump(), std::string("\"7.25\""));
        QCOMPARE(body.at("items").at(0).at("quantity").dump(), std::string("\"3.0\""));
        QCOMPARE(overviewToast(&window), overview::created.arg(number));
        // The new order appears once the list has caught up with the service, so this waits
        // instead of comparing once.
        QTRY_COMPARE_WITH_TIMEOUT(overviewListedOrders(&window),
                                  f.procurement().purchaseOrders.size(), 20000);
        QVERIFY(f.order(number));
    }

    // The chosen supplier has no default payment term, so confirming must fail within the dialog
    // and send nothing.
    void refusesASupplierWithoutDefaultTerm() {
        OverviewOnService o;
        QVERIFY(o.loaded());
        ProcurementFixture& f = o.f;
        QWidget& window = o.window;
        ProcurementScreen* page = o.page;
        page->showCreateOrderDialog();
        FieldDialog* dialog = page->draftDialog();
        QVERIFY(chooseEntry(dialog->findChild<AppComboBox*>(overview::supplierField),
                            QStringLiteral("Adventure Works Cables")));
        // The product stays on the entry the box opened with. Choosing none also means no cost is
        // filled in, so that is typed below.
        QTest::keyClicks(dialog->findChild<QLineEdit*>(overview::quantityField),
                         QStringLiteral("2"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(overview::costField), QStringLiteral("5"));
        // Forgets the requests made while loading, so the count at the end is about this attempt
        // alone.
        f.server.clearRequests();
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->failureLabel()->isVisible());
        QCOMPARE(dialog->failureLabel()->text(), overview::notCreated);
        // The same dialog is still open with its input kept, unlike after a success, where it
        // closes.
        QCOMPARE(page->draftDialog(), dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(overview::quantityField)->text(),
                 QStringLiteral("2"));
        QCOMPARE(f.requestCount(QStringLiteral("POST"), overviewOrdersPath), 0);
        QVERIFY(overviewToast(&window).isEmpty());
    }
};

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestProcurementScreen)
#include "TestProcurementScreen.moc"
