/*
 * Shows what is owed to suppliers: three totals, the bills with their approval step, and the
 * payment history, with dialogs to add a bill or record a payment. render() rebuilds the view from
 * the two providers' states, and the listeners set up in the constructor call it whenever either
 * changes. Writes go out through the supplier payment notifier and come back as new state, so the
 * page never edits the lists itself. A change of store closes the open dialog and holds back
 * writes until the new store's bills and orders have loaded. The warm-up functions at the top draw
 * the same pieces off screen beforehand, so the first visit is quicker.
 */
#include "features/procurement/presentation/payments/SupplierPaymentsScreen.h"

#include "core/api/ApiSession.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/ListPageView.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/WrappedLabel.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/data/SupplierPaymentNotifier.h"
#include "features/procurement/presentation/payments/SupplierBillDialogs.h"
#include "features/procurement/presentation/payments/SupplierBillRules.h"
#include "features/procurement/presentation/payments/SupplierPaymentsTexts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace paymentTexts = supplier_payments;

namespace {

// With the 40 high header and 44 high rows set in the constructor, at most three whole rows fit:
// 40 + 3 * 44 = 172, while a fourth would need 216.
constexpr int billsCardHeight = 190;

// Being signed out and having a session without a store both give nullopt, so sessionChanged()
// sees no change between those two.
std::optional<QString> paymentsPageStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

MetricTile* paymentsSummaryTile(const QString& objectName, const QString& label,
                                const QString& icon, const QColor& colour, QWidget* parent) {
    // Starts at a zero amount; render() puts in the real figure.
    auto* tile = new MetricTile({label, dollarsText(0), QString(), icon, colour}, parent);
    tile->setObjectName(objectName);
    return tile;
}

QLabel* paymentsSectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Stops QLabel from guessing that a text is rich text and reading characters such as "<" as
    // markup.
    label->setTextFormat(Qt::PlainText);
    setTextRole(label, TextRole::TitleMedium);
    return label;
}

QWidget* paymentsCentredText(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new WrappedLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    setTextRole(label, TextRole::BodyMedium);
    return label;
}

// The page's own wrapped texts (its subtitle and the two lists' empty texts) laid out and
// painted off screen as the page holds them, so the first visit finds their measures kept.
void warmUpPaymentsTexts() {
    QWidget host;
    // Lets Qt lay out and paint the widget without a window appearing. The host lives on the stack
    // and takes its child widgets with it when the function ends.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.setObjectName(paymentTexts::page);
    auto* column = new QVBoxLayout(&host);
    addPageHeader(column, &host, paymentTexts::title, paymentTexts::subtitle, nullptr);
    const struct {
        QString card;
        QString name;
        QString text;
    } lists[] = {
        {paymentTexts::billsCard, paymentTexts::billsEmpty, paymentTexts::noBills},
        {paymentTexts::paymentsCard, paymentTexts::paymentsEmpty, paymentTexts::noPayments}};
    for (const auto& list : lists) {
        QStackedWidget* views = addListCard(column, &host, list.card);
        views->addWidget(paymentsCentredText(list.name, list.text, views));
    }
    host.resize(1024, 640);
    renderOffScreen(host);
}

// Paints widget, laid out at size, into a picture that is then dropped.
void paintOffScreen(QWidget& widget, const QSize& size) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    renderOffScreen(widget);
}

// The page's chrome as it first shows: its two buttons and three tiles with their icons in
// their colours, and the two tables' headers, so the first visit finds their icons tinted and
// their labels laid out.
void warmUpPaymentsChrome() {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* actions = new QHBoxLayout;
    // The labels and icon names repeat those of the constructor's buttons. When one changes there,
    // change it here too, or the warm-up prepares something the page does not show.
    for (const auto& [label, icon] : {std::pair{paymentTexts::newBill, "post-add"},
                                      std::pair{paymentTexts::recordPayment, "payments"}}) {
        auto* button =
            new AppButton(label, nullptr, AppButtonVariant::Primary, AppButtonSize::Normal, &host);
        button->setIcon(AppIcon::named(QLatin1String(icon)));
        actions->addWidget(button);
    }
    column->addLayout(actions);
    auto* tiles = new QHBoxLayout;
    // Icon and colour must match the constructor's tiles, because an icon tinted in another colour
    // is of no use to the first visit.
    tiles->addWidget(paymentsSummaryTile(QString(), paymentTexts::totalPayables,
                                         QStringLiteral("wallet"), QColor(0x3B, 0x82, 0xF6),
                                         &host));
    tiles->addWidget(paymentsSummaryTile(QString(), paymentTexts::completedPayments,
                                         QStringLiteral("check-circle"), QColor(0x10, 0xB9, 0x81),
                                         &host));
    tiles->addWidget(paymentsSummaryTile(QString(), paymentTexts::overduePayables,
                                         QStringLiteral("warning"), QColor(0xF5, 0x9E, 0x0B),
                                         &host));
    column->addLayout(tiles);
    paintOffScreen(host, QSize(1024, 200));
}

// A table of the page over a row of each word its cells come in, laid out and painted off
// screen: the first visit finds the header, the words and the table's first paint ready and
// lays out only the texts of its own rows.
template <typename Row>
void warmUpPaymentsTable(QList<StickyTableColumn<Row>> columns, QList<Row> rows) {
    // The column and row lists are moved in, so the callers must not use theirs afterwards.
    StickyResizableTable<Row> table(std::move(columns));
    table.setSelectable(false);
    table.setRows(std::move(rows));
    paintOffScreen(table, QSize(1024, 48 * 7));
}

// One bill for each status brings up the different words and both buttons: "draft" gives the
// submit button, "pending_approval" the approve button, and the other three leave the Actions cell
// empty. The default looks are writable with nothing busy, so the buttons are drawn enabled, and
// the handler does nothing.
void warmUpBillsTable() {
    QList<SupplierBill> bills;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const char* status : {"draft", "pending_approval", "approved", "partially_paid", "paid"})
        bills.append(SupplierBill{.currencyCode = QStringLiteral("USD"),
                                  .matchStatus = QStringLiteral("matched"),
                                  .status = QLatin1String(status),
                                  .dueDate = now});
    warmUpPaymentsTable(supplierBillColumns(std::make_shared<SupplierBillLooks>(),
                                            [](const SupplierBill&, BillAction) {}),
                        std::move(bills));
}

// The four statuses are those with a colour of their own in paymentStatusColor(), so each badge is
// drawn once. The lookups hold no lists, so the order and supplier cells show their fallback
// texts.
void warmUpPaymentsHistoryTable() {
    QList<SupplierPayment> payments;
    for (const char* status : {"Completed", "Pending", "Scheduled", "Failed"})
        payments.append(SupplierPayment{.status = QLatin1String(status),
                                        .method = QStringLiteral("Bank Transfer"),
                                        .paymentDate = QDateTime::currentDateTimeUtc()});
    warmUpPaymentsTable(supplierPaymentColumns(std::make_shared<SupplierPaymentLookups>()),
                        std::move(payments));
}

} // namespace

// Registers the warm-up work under the page's name. The steps are handed over as functions instead
// of being called here, and the last two prepare the spare tables that the constructor takes.
void SupplierPaymentsScreen::addShellWarmUp() {
    addPageWarmUpSteps(paymentTexts::page,
                       {warmUpPaymentsTexts, warmUpPaymentsChrome, warmUpBillsTable,
                        warmUpPaymentsHistoryTable, SpareTable<SupplierBill>::prepare,
                        SpareTable<SupplierPayment>::prepare});
}

// Builds the widgets first, then listens to the providers, then renders, because render() touches
// nearly every widget member. The store is noted at the start so that sessionChanged() has
// something to compare with.
SupplierPaymentsScreen::SupplierPaymentsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_storeId(paymentsPageStore(container)) {
    setObjectName(paymentTexts::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    // Created without a parent; adding it to actionRow below makes the actions widget its owner.
    auto* newBillButton = new AppButton(paymentTexts::newBill, [this] { newBill(); });
    newBillButton->setObjectName(paymentTexts::newBillButton);
    newBillButton->setIcon(AppIcon::named(QStringLiteral("post-add")));
    auto* payButton = new AppButton(paymentTexts::recordPayment, [this] { recordPayment(); });
    payButton->setObjectName(paymentTexts::recordPaymentButton);
    payButton->setIcon(AppIcon::named(QStringLiteral("payments")));
    actionRow->addWidget(newBillButton);
    actionRow->addWidget(payButton);
    QLabel* subtitle =
        addPageHeader(column, this, paymentTexts::title, paymentTexts::subtitle, actions);
    subtitle->setText(paymentTexts::subtitle);

    // Retry reloads the supplier payment state only, which is also the only state whose error the
    // strip shows.
    m_errorStrip = new LoadErrorStrip(
        paymentTexts::loadFailedTitle,
        [this] { supplierPaymentProvider.notifier(m_container).refresh(); }, this);
    m_errorStrip->setObjectName(paymentTexts::errorStrip);
    m_errorStrip->hide();
    column->addWidget(m_errorStrip);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(14);
    m_total = paymentsSummaryTile(paymentTexts::totalTile, paymentTexts::totalPayables,
                                  QStringLiteral("wallet"), QColor(0x3B, 0x82, 0xF6), this);
    m_completed =
        paymentsSummaryTile(paymentTexts::completedTile, paymentTexts::completedPayments,
                            QStringLiteral("check-circle"), QColor(0x10, 0xB9, 0x81), this);
    m_overdue = paymentsSummaryTile(paymentTexts::overdueTile, paymentTexts::overduePayables,
                                    QStringLiteral("warning"), QColor(0xF5, 0x9E, 0x0B), this);
    for (MetricTile* tile : {m_total, m_completed, m_overdue})
        tiles->addWidget(tile, 1);
    column->addLayout(tiles);

    column->addWidget(paymentsSectionHeading(paymentTexts::billsHeading, this));
    m_billViews = addListCard(column, this, paymentTexts::billsCard);
    // Fixed in height; its table scrolls, so every bill can be reached.
    m_billViews->parentWidget()->setFixedHeight(billsCardHeight);
    column->setStretchFactor(m_billViews->parentWidget(), 0);
    m_billsLoading = addListLoadingView(m_billViews, paymentTexts::billsLoading);
    m_billsEmpty =
        paymentsCentredText(paymentTexts::billsEmpty, paymentTexts::noBills, m_billViews);
    m_billViews->addWidget(m_billsEmpty);
    // The columns share m_billLooks with the page, which is how the values written in render()
    // reach cells built later. The click handler captures this, and the table is owned by the
    // page's own views.
    m_bills = SpareTable<SupplierBill>::take(
        supplierBillColumns(
            m_billLooks,
            [this](const SupplierBill& bill, BillAction action) { runBillAction(bill, action); }),
        m_billViews);
    m_bills->setObjectName(paymentTexts::billsTable);
    m_bills->setSelectable(false);
    m_bills->setHeaderHeight(40);
    m_bills->setRowHeight(44);
    m_billViews->addWidget(m_bills);

    column->addWidget(paymentsSectionHeading(paymentTexts::paymentsHeading, this));
    m_paymentViews = addListCard(column, this, paymentTexts::paymentsCard);
    m_paymentsEmpty =
        paymentsCentredText(paymentTexts::paymentsEmpty, paymentTexts::noPayments, m_paymentViews);
    m_paymentViews->addWidget(m_paymentsEmpty);
    m_payments =
        SpareTable<SupplierPayment>::take(supplierPaymentColumns(m_lookups), m_paymentViews);
    m_payments->setObjectName(paymentTexts::paymentsTable);
    m_payments->setSelectable(false);
    m_payments->setHeaderHeight(44);
    m_payments->setRowHeight(48);
    m_paymentViews->addWidget(m_payments);
    setTabOrder(newBillButton, payButton);

    // All three listeners are tied to this page as their context. The session has its own handler
    // because a change of store must do more than redraw.
    container.listen(supplierPaymentProvider, this, [this] { render(); });
    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    // Fills the page from whatever the providers already hold, without waiting for their next
    // change.
    render();
    // The next visit's tables, made once this one's frame is up.
    warmUpWhenIdle(this, QList<std::function<void()>>{SpareTable<SupplierBill>::prepare,
                                                      SpareTable<SupplierPayment>::prepare});
}

SupplierPaymentsScreen::~SupplierPaymentsScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->finish(false);
}

// Answers whether the page may write, and clears the hold as a side effect once both the bills and
// the purchase orders have finished loading. If only one has arrived, the hold stays. Once cleared
// it remains so until the store changes again, so an ordinary refresh does not block writes. The
// suppliers are not waited for, as they only provide names for the history.
bool SupplierPaymentsScreen::writesAllowed() {
    if (m_awaitingStoreReload && !m_container.read(supplierPaymentProvider).isLoading &&
        !m_container.read(procurementProvider).isLoadingPurchaseOrders)
        m_awaitingStoreReload = false;
    return !m_awaitingStoreReload;
}

// Derives everything shown from the current states, with no memory of what changed, so it can be
// called at any time and repeatedly. Besides the listeners, transition() and sessionChanged() call
// it when only the page's own marks have changed.
void SupplierPaymentsScreen::render() {
    const SupplierPaymentState& state = m_container.read(supplierPaymentProvider);
    // Taken once, so that the overdue tile and the red due dates judge every bill at the same
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool writable = writesAllowed();

    const PayablesSummary summary = payablesSummary(state.bills, state.payments, now);
    m_total->setValue(dollarsText(summary.totalPayables));
    m_completed->setValue(dollarsText(summary.completedPayments));
    m_overdue->setValue(dollarsText(summary.overduePayables));

    // An error kept from the last load stays hidden while a new one runs and reappears only if it
    // is still there afterwards. The text is set only when there is an error to show.
    m_errorStrip->setVisible(state.error.has_value() && !state.isLoading);
    if (state.error)
        m_errorStrip->setError(*state.error);
    m_errorStrip->setRetryEnabled(!state.isLoading);

    // The tables hold the lists themselves: only the rows in view are ever read.
    m_billLooks->now = now;
    m_billLooks->busy = m_busyBills;
    m_billLooks->writable = writable;
    // Set on every render, even when the list is the same, because the time, the busy marks or the
    // write hold may have changed and the cells pick those up only when rebuilt. The looks above
    // must therefore be written first.
    m_bills->setRows(state.bills);
    const ListPageView billView = listPageViewFor(state.isLoading, state.error.has_value(),
                                                  int(state.bills.size()), int(state.bills.size()));
    // After a failed load the strip says why: the lists show what they hold, never "none".
    m_billViews->setCurrentWidget(billView == ListPageView::Loading ? m_billsLoading
                                  : billView == ListPageView::Empty ? m_billsEmpty
                                                                    : m_bills);

    const ProcurementState& procurement = m_container.read(procurementProvider);
    // Called on its own line and not inside the condition below, where short-circuiting could skip
    // it and leave old lists held.
    const bool lookupsChanged = m_lookups->hold(procurement.purchaseOrders, procurement.suppliers);
    // A payment's cells depend only on the payment and the lookups, so unchanged rows are left
    // alone. Marking a bill busy, for example, renders the page without rebuilding the history.
    if (lookupsChanged || !m_payments->rows().isSharedWith(state.payments))
        m_payments->setRows(state.payments);
    m_paymentViews->setCurrentWidget(state.payments.isEmpty() && !state.error ? m_paymentsEmpty
                                                                              : m_payments);
}

// Each check returns before a dialog is made: one still open, a store still loading, or no order
// to bill. The last one also keeps the dialog's condition that its list is not empty. A dialog
// that has finished but still exists does not block a new one.
void SupplierPaymentsScreen::newBill() {
    if (m_dialog && !m_dialog->isFinished())
        return;
    if (!writesAllowed()) {
        showAppSnackBar(this, paymentTexts::storeChanged, SnackKind::Warning);
        return;
    }
    const QList<PurchaseOrder> orders =
        billableOrders(m_container.read(procurementProvider).purchaseOrders);
    if (orders.isEmpty()) {
        showAppSnackBar(this, paymentTexts::noEligibleOrder, SnackKind::Warning);
        return;
    }
    showDialog(newSupplierBillDialog(this, orders, &supplierPaymentProvider.notifier(m_container)),
               paymentTexts::billCreated);
}

// Has the same order of checks as newBill(), but offers bills instead of orders. If the only
// approved bill has a total of 100 and 100 paid, nothing is outstanding and the warning appears
// instead of the dialog.
void SupplierPaymentsScreen::recordPayment() {
    if (m_dialog && !m_dialog->isFinished())
        return;
    if (!writesAllowed()) {
        showAppSnackBar(this, paymentTexts::storeChanged, SnackKind::Warning);
        return;
    }
    const QList<SupplierBill> bills = payableBills(m_container.read(supplierPaymentProvider).bills);
    if (bills.isEmpty()) {
        showAppSnackBar(this, paymentTexts::noPayableBill, SnackKind::Warning);
        return;
    }
    showDialog(supplierPaymentDialog(this, bills, &supplierPaymentProvider.notifier(m_container)),
               paymentTexts::paymentRecorded);
}

// Keeps the dialog in m_dialog so that the destructor and sessionChanged() can close it, and
// connects before opening so that no result is missed. The success text is copied into the
// handler, which runs long after this call has returned, and closing without accepting shows no
// message.
void SupplierPaymentsScreen::showDialog(FieldDialog* dialog, const QString& success) {
    m_dialog = dialog;
    connect(dialog, &CardDialog::finished, this, [this, success](bool accepted) {
        if (accepted)
            showAppSnackBar(this, success);
    });
    dialog->open();
}

// Checks again although a busy row's button is disabled, since a click can come from a button
// built before the state changed. The returned task is not awaited: a QCoro task starts at once
// and carries on by itself.
void SupplierPaymentsScreen::runBillAction(const SupplierBill& bill, BillAction action) {
    if (!writesAllowed() || m_busyBills.contains(bill.id))
        return;
    transition(bill, action);
}

// Takes the bill by value because the coroutine outlives the click, and the render below may
// replace the row that a reference would point into.
QCoro::Task<> SupplierPaymentsScreen::transition(SupplierBill bill, BillAction action) {
    // Becomes null if the page is deleted while the request is under way, which the page could not
    // tell from this alone.
    QPointer<SupplierPaymentsScreen> self(this);
    SupplierPaymentNotifier* notifier = &supplierPaymentProvider.notifier(m_container);
    // Marked before the first suspension, so a second click on the same bill is already turned
    // away by runBillAction(). Other bills stay usable, as the mark is kept per id.
    m_busyBills.insert(bill.id);
    render();
    // Catching everything lets a failed request reach the clean-up below. If the exception left
    // the coroutine here, the bill would stay marked and its button disabled.
    try {
        // No message either way: the reloaded list shows the new status.
        co_await notifier->transitionBill(bill.id, billActionWord(action));
    } catch (...) {
    }
    // Must come before any member is used after the wait, since the page may be gone by now.
    if (!self)
        co_return;
    m_busyBills.remove(bill.id);
    render();
}

// Runs on every session change but acts only when the store differs, so a change that keeps the
// store leaves an open dialog alone.
void SupplierPaymentsScreen::sessionChanged() {
    const std::optional<QString> store = paymentsPageStore(m_container);
    if (store == m_storeId)
        return;
    m_storeId = store;
    // Nothing chosen under the previous store may be written under this one.
    if (m_dialog)
        m_dialog->finish(false);
    // Set before the refreshes, so that a render they trigger already finds writes held.
    // writesAllowed() lifts it when the new lists are in.
    m_awaitingStoreReload = true;
    supplierPaymentProvider.notifier(m_container).refresh();
    // The orders feed both the new bill dialog and the history's order numbers, and the suppliers
    // feed its names, so all of them have to follow the store.
    ProcurementNotifier& procurement = procurementProvider.notifier(m_container);
    procurement.refreshSuppliers();
    procurement.refreshPurchaseOrders();
    // Redraws at once with writes held, which disables the bills' buttons even if no provider has
    // reported a change yet.
    render();
}

} // namespace kiv
