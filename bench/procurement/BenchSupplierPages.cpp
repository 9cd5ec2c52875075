// The supplier pages' work on the UI thread: with 10,000 suppliers, a search keystroke and a
// page change of the suppliers page, each followed by the repaint that puts it on screen; with
// 5,000 bills and 5,000 payments, the bills and payments page built and shown up to its first
// frame, and a reload of both lists drawn again. Prints the median and the worst of several
// runs in milliseconds, wall clock and CPU time.
#include "../../tests/features/procurement/HeldProcurementStates.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/PagedListState.h"
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"

#include <QApplication>

#include <cstdio>
#include <functional>

using namespace kiv;

namespace {

constexpr int runs = 15;

// suppliersOf picks the second word and the contact's word with a fixed % 10, so the list has to
// keep at least ten entries.
const QStringList benchWords = {"Northwind", "Contoso", "Fabrikam",  "Litware", "Tailspin",
                                "Wingtip",   "Adatum",  "Proseware", "Alpine",  "Coho"};

// Supplier 123 becomes "Litware Fabrikam Trading 123" with the contact "Buyer Contoso 26": its
// digits 3, 2 and 1 choose the words, and 123 % 97 is 26. Every 17th supplier is blocked, 589 of
// 10,000.
QList<Supplier> suppliersOf(int count) {
    QList<Supplier> suppliers;
    suppliers.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString word = benchWords[i % benchWords.size()];
        suppliers.append(Supplier{
            .id = QStringLiteral("sup-%1").arg(i),
            .name = QStringLiteral("%1 %2 Trading %3").arg(word, benchWords[(i / 10) % 10]).arg(i),
            .contactName =
                QStringLiteral("Buyer %1 %2").arg(benchWords[(i / 100) % 10]).arg(i % 97),
            .email = QStringLiteral("orders%1@%2.example").arg(i).arg(word.toLower()),
            .phone = QStringLiteral("+1 555 %1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            .address = QStringLiteral("%1 Harbour Road, Portland").arg(i),
            .status = i % 17 == 0 ? "blocked" : "active"});
    }
    return suppliers;
}

// now comes from the caller, so all dates of one call share a single moment and a second call can
// be shifted against the first.
SupplierPaymentState billsAndPaymentsOf(int count, const QDateTime& now) {
    // The order is tied to paidAmount below: index 3, partially paid, goes with 50 paid and index
    // 4, paid, with the full total. Bill 3 has 50 of 103 paid, bill 4 has 104 of 104. Moving an
    // entry would set status and amount at odds.
    static const QStringList statuses{"draft", "pending_approval", "approved", "partially_paid",
                                      "paid"};
    SupplierPaymentState state;
    state.bills.reserve(count);
    state.payments.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Due dates run from 45 days before now to 44 days after it, so the list holds both
        // overdue and coming bills.
        state.bills.append(SupplierBill{
            .id = QStringLiteral("bill-%1").arg(i),
            .billNumber = QStringLiteral("BILL-2026-%1").arg(i, 5, 10, QLatin1Char('0')),
            .supplierInvoiceNumber = QStringLiteral("INV-%1").arg(i),
            .supplierId = QStringLiteral("sup-%1").arg(i % 400),
            .currencyCode = "USD",
            .matchStatus = "matched",
            .status = statuses[i % statuses.size()],
            .dueDate = now.addDays(i % 90 - 45),
            .totalAmount = 100.0 + i,
            .paidAmount = i % 5 == 4 ? 100.0 + i : (i % 5 == 3 ? 50.0 : 0.0)});
        // Supplier and order ids stay within the 400 suppliers and 2,000 orders that main refers
        // to. Payment dates lie up to 299 days back, and every third payment is pending.
        state.payments.append(SupplierPayment{
            .id = QStringLiteral("pay-%1").arg(i),
            .paymentNumber = QStringLiteral("PMT-2026-%1").arg(i, 5, 10, QLatin1Char('0')),
            .supplierId = QStringLiteral("sup-%1").arg(i % 400),
            .purchaseOrderId = QStringLiteral("po-%1").arg(i % 2000),
            .amount = 50.0 + i,
            .status = i % 3 ? "Completed" : "Pending",
            .method = "Bank Transfer",
            .paymentDate = now.addDays(-(i % 300)),
            .reference = QStringLiteral("TRX-%1").arg(i)});
    }
    return state;
}

using Figure = bench::ActionSpread;

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenApplication app(argc, argv);
    const int supplierCount = bench::countArgument(argc, argv, 10000);
    // atoi gives 0 for text that is no number, and max raises that to 1, so there is at least one
    // bill and one payment.
    const int billCount = argc > 2 ? std::max(1, atoi(argv[2])) : 5000;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    state::ProviderContainer container;
    testing::holdProcurementStates(container);
    ProcurementState procurement;
    procurement.suppliers = suppliersOf(supplierCount);
    // One order for each id that payments refer to, po-0 to po-1999. Were there fewer, some
    // payments would point at orders the state does not have.
    for (int o = 0; o < 2000; ++o)
        procurement.purchaseOrders.append(PurchaseOrder{
            .id = QStringLiteral("po-%1").arg(o),
            .orderNumber = QStringLiteral("PO-2026-%1").arg(o, 5, 10, QLatin1Char('0')),
            .supplierId = QStringLiteral("sup-%1").arg(o % 400),
            .status = "Sent"});
    testing::holdProcurement(container, procurement);
    testing::holdSupplierPayments(container, billsAndPaymentsOf(billCount, now));

    QWidget window;
    window.resize(1440, 900);
    window.show();
    // Lets the empty window draw its first frame, so that the warm-up below runs after it, as in
    // the shell.
    QCoreApplication::processEvents();
    // The shell's window warms the page kit once idle after its first frame, before any page,
    // with the steps the client's pages add before the shell is made.
    SupplierPaymentsScreen::addShellWarmUp();
    const Figure warmUp = bench::shellIdleWarmUp();
    // The window is already visible, and Qt keeps a child added to a visible parent hidden until
    // show() is called on it.
    auto* suppliers = new SuppliersScreen(container, &window);
    suppliers->resize(window.size());
    suppliers->show();
    QCoreApplication::processEvents();

    // The painting is done at once by repaint(), inside the measured time, and not left to a later
    // turn of the event loop.
    const auto onScreen = [&](const std::function<void()>& change) {
        return bench::actionSpreadMs(
            [&] {
                change();
                suppliers->repaint();
            },
            runs);
    };
    bool toggle = false;
    // Of 10,000 supplier names 1,900 hold Northwind as first or second word, and both texts occur
    // in it. Each run therefore goes through the matching again without emptying the list.
    const Figure keystroke = onScreen([&] {
        toggle = !toggle;
        suppliers->setSearchText(toggle ? QStringLiteral("nor") : QStringLiteral("no"));
    });
    // Swaps between the whole list and one digit. Of the numbers 0 to 9,999 that end the names,
    // 3,439 contain a 5, so the result shrinks and grows by thousands of rows.
    const Figure clearing = onScreen([&] {
        toggle = !toggle;
        suppliers->setSearchText(toggle ? QString() : QStringLiteral("5"));
    });
    // The last run above may have left "5" in place; the next two figures are meant for the full
    // list.
    suppliers->setSearchText(QString());
    // An empty change leaves the painting alone, a base to compare the other figures of this page
    // with.
    const Figure repaintAlone = onScreen([] {});
    int pageIndex = 0;
    const Figure pageChange = onScreen([&] { suppliers->list()->setPage(++pageIndex % 400); });
    // The payments pages are built in the same window, and a suppliers page left there would be
    // laid out and painted with them.
    delete suppliers;
    QCoreApplication::processEvents();

    // The payments page from its construction to its first frame on screen.
    const Figure paymentsBuild = bench::actionSpreadMs(
        [&] {
            // The page is deleted inside the action so that the next run starts from a window
            // without one. The figure therefore includes taking the page down as well as building
            // it.
            auto* page = new SupplierPaymentsScreen(container, &window);
            page->resize(window.size());
            page->show();
            bench::paintShownPage(window);
            delete page;
        },
        runs);
    // The same page over empty lists: what the page's widgets cost without any rows.
    state::ProviderContainer empty;
    // This container is declared after the window and is destroyed before it, so no page over it
    // may stay in the window. The action below deletes its page each time.
    testing::holdProcurementStates(empty);
    testing::holdProcurement(empty, ProcurementState{});
    testing::holdSupplierPayments(empty, SupplierPaymentState{});
    // The same steps as for the filled page, so the difference between the two figures is what the
    // rows cost.
    const Figure emptyBuild = bench::actionSpreadMs(
        [&] {
            auto* page = new SupplierPaymentsScreen(empty, &window);
            page->resize(window.size());
            page->show();
            bench::paintShownPage(window);
            delete page;
        },
        runs);
    auto* payments = new SupplierPaymentsScreen(container, &window);
    payments->resize(window.size());
    payments->show();
    QCoreApplication::processEvents();
    // Made before the timing starts, so generating the rows is not counted. One second later,
    // every date differs from the state the page was built over.
    const SupplierPaymentState reloaded = billsAndPaymentsOf(billCount, now.addSecs(1));
    const Figure paymentsReload = bench::actionSpreadMs(
        [&] {
            testing::holdSupplierPayments(container, reloaded);
            payments->repaint();
        },
        runs);

    // The bill count is printed twice because one number makes both lists.
    std::printf("supplier pages: %d suppliers; %d bills and %d payments (%d runs; ms of UI-thread "
                "work including the repaint: median and worst wall clock, median and worst CPU)\n",
                supplierCount, billCount, billCount, runs);
    bench::printSpreadHeader();
    const auto print = bench::printSpreadRow;
    print("shell's idle warm-up, a step", warmUp);
    print("search keystroke", keystroke);
    print("search cleared / one digit", clearing);
    print("page change", pageChange);
    print("repaint alone (1440x900)", repaintAlone);
    print("payments page to first frame", paymentsBuild);
    print("  the same, no rows at all", emptyBuild);
    print("payments lists reloaded", paymentsReload);
    bench::printPageFooter();
    return 0;
}
