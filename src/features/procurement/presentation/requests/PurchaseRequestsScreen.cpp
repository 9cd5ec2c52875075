/*
 * Draws the requisitions page and carries out the actions pressed in its table. The constructor
 * builds the widgets once; after that render() is the one path from the providers' state to the
 * tiles, table and notices, run when requisitions or catalog change. A pressed action goes through
 * runAction(), which either starts transition() or opens the dialog of createOrderFrom(), whose
 * request is createDraftOrder(). m_busyIds links the two directions: transition() changes it and
 * render() passes it to the rows. Both ways of writing first compare the session's store with the
 * one the page was opened in.
 */
#include "features/procurement/presentation/requests/PurchaseRequestsScreen.h"

#include "core/api/ApiSession.h"
#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TileGrid.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/data/PurchaseRequestNotifier.h"
#include "features/procurement/presentation/requests/PurchaseRequestColumns.h"
#include "features/procurement/presentation/requests/PurchaseRequestsTexts.h"

#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace requestPageTexts = purchase_requests;

namespace {

// Without a session the result is nullopt, and two nullopt values compare equal: a page opened
// without a session counts as being in the same store for as long as there is none.
std::optional<QString> requestPageStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

// The draft order through the notifiers, then the reloaded requisitions; the failure text for
// the dialog, or none. Everything is copied in: it runs on when the page has gone.
QCoro::Task<std::optional<QString>> createDraftOrder(state::ProviderContainer* container,
                                                     QPointer<QWidget> page,
                                                     std::optional<QString> storeId,
                                                     PurchaseRequest request, Supplier supplier) {
    // One clock reading serves both the milliseconds and the year, so the two cannot fall on
    // different sides of New Year.
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<PurchaseOrder> order =
        orderFromRequest(request, supplier, now.toMSecsSinceEpoch(), now.date().year());
    // Ends here before any request is made; the text goes back to the dialog.
    if (!order)
        co_return requestPageTexts::noDefaultTerm;
    // Compared when the draft is asked for, not when the dialog opens, since the session may
    // change in between. Opened in store A with the session now in B, this returns the text and
    // creates nothing.
    if (requestPageStore(*container) != storeId)
        co_return requestPageTexts::storeChanged;
    bool created = false;
    // A thrown std::exception and an answer of false end the same way, in the one failure text
    // below.
    try {
        created =
            co_await procurementProvider.notifier(*container).createPurchaseOrderRemote(*order);
    } catch (const std::exception&) {
        created = false;
    }
    if (!created)
        co_return requestPageTexts::orderFailed;
    // Awaited before the message, so the reload is over by the time the user reads that the order
    // exists.
    co_await purchaseRequestProvider.notifier(*container).refresh();
    // The page may have been destroyed during either await, which leaves this pointer null. The
    // order stands all the same; only the message is dropped.
    if (page)
        showAppSnackBar(page, requestPageTexts::orderCreated.arg(order->orderNumber));
    co_return std::nullopt;
}

// The "0" is a placeholder until the constructor's first render() sets the real count. The parent
// owns the tile.
MetricTile* requestTile(const QString& name, const QString& label, const QString& icon,
                        const QColor& colour, QWidget* parent) {
    auto* tile = new MetricTile({label, QStringLiteral("0"), QString(), icon, colour}, parent);
    tile->setObjectName(name);
    return tile;
}

// The equal stretches before and after the content keep it in the middle of the page's height.
QWidget* requestsEmptyView(QWidget* parent) {
    auto* empty = new QWidget(parent);
    empty->setObjectName(requestPageTexts::emptyView);
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    column->addWidget(
        new EmptyStateView(QStringLiteral("fact-check"), requestPageTexts::emptyTitle, empty));
    auto* text = new WrappedLabel(requestPageTexts::emptyText, empty);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    setTextRole(text, TextRole::BodyMedium);
    text->setProperty("muted", true);
    column->addWidget(text);
    column->addStretch(1);
    return empty;
}

} // namespace

// m_storeId is read here once and not set again, so it stays the store the page was opened in
// whatever the session does later. The child widgets must all exist before render() runs at the
// end, because it writes to them without null checks.
PurchaseRequestsScreen::PurchaseRequestsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_storeId(requestPageStore(container)) {
    setObjectName(requestPageTexts::page);
    auto* newRequest = new AppButton(requestPageTexts::newRequest, [this] {
        goToLocation(m_container, requestPageTexts::newRequestLocation);
    });
    newRequest->setObjectName(requestPageTexts::newRequestButton);
    newRequest->setIcon(AppIcon::named(QStringLiteral("add")));
    m_frame = new ListPageFrame(ListPageNames::withPrefix(requestPageTexts::prefix),
                                requestPageTexts::title, newRequest, this, ListPagePager::None);
    m_frame->subtitle()->setText(requestPageTexts::subtitle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    // Everything is made under the parent it stays in: moved there after Qt styled it (a
    // table styles its scroll bars as it is made), it would be styled again whole.
    m_loadingBar = new QProgressBar(m_frame);
    m_loadingBar->setObjectName(ListPageNames::withPrefix(requestPageTexts::prefix).loading);
    // Equal minimum and maximum make Qt show a moving busy bar without a percentage.
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setFixedHeight(3);
    // Retry only starts the refresh and waits for nothing; the outcome comes back through the
    // provider's listener and render().
    m_errorStrip = new LoadErrorStrip(
        requestPageTexts::loadFailedTitle,
        [this] { purchaseRequestProvider.notifier(m_container).refresh(); }, m_frame);
    m_errorStrip->setObjectName(ListPageNames::withPrefix(requestPageTexts::prefix).loadFailed);
    m_frame->notices()->addWidget(m_loadingBar);
    m_frame->notices()->addWidget(m_errorStrip);

    auto* tiles = new TileGrid({{0, 3}}, m_frame);
    tiles->setSpacing(16);
    m_open = requestTile(requestPageTexts::openTile, requestPageTexts::openRequests,
                         QStringLiteral("fact-check"), StatusPalette::blue(), tiles);
    m_awaiting = requestTile(requestPageTexts::awaitingTile, requestPageTexts::awaitingApproval,
                             QStringLiteral("approval"), StatusPalette::amber(), tiles);
    m_ready = requestTile(requestPageTexts::readyTile, requestPageTexts::readyToSource,
                          QStringLiteral("shopping-cart"), StatusPalette::green(), tiles);
    for (MetricTile* tile : {m_open, m_awaiting, m_ready})
        tiles->addTile(tile);
    m_frame->notices()->addWidget(tiles);
    m_tiles = tiles;

    // Made ahead while the window was idle, where it could be.
    m_table = SpareTable<PurchaseRequestRow>::take(
        purchaseRequestColumns(
            [this](const PurchaseRequest& request, PurchaseRequestAction action) {
                // Only forwards: the busy and store checks for a press are made in runAction().
                runAction(request, action);
            }),
        m_frame->views());
    // A table made ahead knows nothing of this page, so its name and selection mode are set after
    // it is taken.
    m_table->setObjectName(requestPageTexts::table);
    m_table->setSelectable(false);
    m_frame->setBody(m_table);
    m_frame->setEmptyView(requestsEmptyView(m_frame->views()));

    // The listeners cover later changes, and the direct render() after them draws the state as it
    // is now. The session has its own handler because a change of it concerns only the open
    // dialog.
    container.listen(purchaseRequestProvider, this, [this] { render(); });
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    render();
    // The next visit's table, made once this one's frame is up.
    warmUpWhenIdle(this, SpareTable<PurchaseRequestRow>::prepare);
}

// Registers the same step the constructor schedules for the next visit, so that the first visit
// can also find a table ready.
void PurchaseRequestsScreen::addShellWarmUp() {
    addPageWarmUpSteps(requestPageTexts::page, {SpareTable<PurchaseRequestRow>::prepare});
}

// m_dialog is a QPointer and reads null when the dialog is already gone. deleteLater() leaves the
// deletion to the event loop, so a dialog still handling an event is not destroyed under it.
PurchaseRequestsScreen::~PurchaseRequestsScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->deleteLater();
}

// Redraws the whole page from the current state and may be called at any time. Besides the
// listeners, transition() calls it whenever it changes m_busyIds.
void PurchaseRequestsScreen::render() {
    const PurchaseRequestState& state = m_container.read(purchaseRequestProvider);
    m_loadingBar->setVisible(state.isLoading);
    m_errorStrip->setVisible(state.error.has_value());
    if (state.error)
        m_errorStrip->setError(*state.error);
    // Off while a load runs, so the strip cannot start a second one beside it.
    m_errorStrip->setRetryEnabled(!state.isLoading);

    // A failed first load has no figures to show, only its failure.
    const bool nothingLoaded = state.error.has_value() && state.requests.isEmpty();
    // With an error and 0 requisitions the tiles are hidden; with an error and 5 left from an
    // earlier load they stay and count those 5.
    m_tiles->setVisible(!nothingLoaded);
    // The figures overlap. One requisition "Pending Approval", one "Approved" and one "Rejected"
    // should give 2 open, 1 awaiting and 1 ready.
    const PurchaseRequestCounts counts = countPurchaseRequests(state.requests);
    m_open->setValue(QString::number(counts.open));
    m_awaiting->setValue(QString::number(counts.awaiting));
    m_ready->setValue(QString::number(counts.ready));

    const QList<Product>& products = m_container.read(catalogProvider).products;
    // The names are made again only when the products differ. The null check is needed for an
    // empty catalog: it equals the initially empty m_namedProducts, and m_names would otherwise
    // stay null. A new hash is built instead of changing the old one, which rows already handed
    // out still share.
    if (!m_names || products != m_namedProducts) {
        auto names = std::make_shared<QHash<QString, QString>>();
        names->reserve(products.size());
        for (const Product& product : products)
            names->insert(product.id, product.name);
        m_names = std::move(names);
        m_namedProducts = products;
    }
    // Busy marks reach the table only through this call, so a change of m_busyIds shows after the
    // next render().
    m_table->setRows(purchaseRequestRows(state.requests, m_names, m_busyIds));
    // The empty texts also stand while the first load runs, under the loading bar; after a
    // failed load the table stays (empty or with the rows loaded before), never the texts.
    m_frame->show(state.requests.isEmpty() && !state.error ? ListPageView::Empty
                                                           : ListPageView::Rows);
}

bool PurchaseRequestsScreen::sameStore() const {
    return requestPageStore(m_container) == m_storeId;
}

// The dialog's suppliers and requisition belong to the former store, so it is closed when the
// store changes. A busy one is left, as its request is already running. A session change within
// the same store does nothing.
void PurchaseRequestsScreen::sessionChanged() {
    if (!sameStore() && m_dialog && !m_dialog->isBusy())
        m_dialog->finish(false);
}

// The entry for each pressed action. A press on a requisition whose transition is still running is
// ignored without a message, so the same id is never sent twice at once from this page.
void PurchaseRequestsScreen::runAction(const PurchaseRequest& request,
                                       PurchaseRequestAction action) {
    if (m_busyIds.contains(request.id))
        return;
    if (!sameStore()) {
        showAppSnackBar(this, requestPageTexts::storeChanged, SnackKind::Error);
        return;
    }
    switch (action) {
    case PurchaseRequestAction::Submit:
        // The returned task is not awaited. It runs at once up to its first suspension, so the id
        // is already marked busy when control comes back here.
        transition(request, QStringLiteral("submit"), std::nullopt);
        return;
    case PurchaseRequestAction::Approve:
        transition(request, QStringLiteral("approve"), std::nullopt);
        return;
    case PurchaseRequestAction::Reject:
        // Of the three transitions only this one passes a reason, and it is a fixed text, not one
        // the user enters.
        transition(request, QStringLiteral("reject"), requestPageTexts::rejectReason);
        return;
    case PurchaseRequestAction::CreateOrder:
        createOrderFrom(request);
        return;
    }
}

// The arguments are taken by value because the coroutine outlives the call, and the first render()
// already replaces the rows that a reference could point into.
QCoro::Task<> PurchaseRequestsScreen::transition(PurchaseRequest request, QString action,
                                                 std::optional<QString> reason) {
    QPointer<PurchaseRequestsScreen> self(this);
    // Marked before render(), so the row is drawn busy while the request runs.
    m_busyIds.insert(request.id);
    render();
    bool done = false;
    try {
        done = co_await purchaseRequestProvider.notifier(m_container)
                   .transitionRemote(request.id, action, reason);
    } catch (const std::exception&) {
        done = false;
    }
    // The page may have been destroyed during the await; no member may be touched before this
    // check.
    if (!self)
        co_return;
    // Removed after success and failure alike; an id left behind would block that requisition's
    // actions for as long as the page lives.
    m_busyIds.remove(request.id);
    render();
    if (!done)
        showAppSnackBar(this, requestPageTexts::transitionFailed, SnackKind::Error);
}

// Works on a copy of the supplier list taken now. The combo box is filled from that copy, so its
// indexes stay valid for it even if the provider reloads while the dialog is open.
void PurchaseRequestsScreen::createOrderFrom(const PurchaseRequest& request) {
    const QList<Supplier> suppliers = m_container.read(procurementProvider).suppliers;
    if (suppliers.isEmpty()) {
        showAppSnackBar(this, requestPageTexts::noSupplier, SnackKind::Warning);
        return;
    }
    // One order dialog at a time. The QPointer turns null when the dialog is deleted, which allows
    // the next one.
    if (m_dialog)
        return;
    auto* dialog = new FieldDialog(this, requestPageTexts::dialogTitle.arg(request.requestNumber),
                                   requestPageTexts::createDraft, 468);
    dialog->setObjectName(requestPageTexts::orderDialog);
    auto* supplierBox = new AppComboBox(dialog);
    supplierBox->setObjectName(requestPageTexts::supplierBox);
    supplierBox->setAccessibleName(requestPageTexts::supplierLabel);
    supplierBox->setMinimumHeight(40);
    supplierBox->setFixedWidth(420);
    // Added in list order, since the chosen supplier is later looked up by index and not by the
    // stored id.
    for (const Supplier& supplier : suppliers)
        supplierBox->addItem(supplier.name, supplier.id);
    // The list is not empty here, so index 0 is a real supplier and the dialog opens with a choice
    // made.
    supplierBox->setCurrentIndex(0);
    dialog->addField(requestPageTexts::supplierLabel, supplierBox, &QComboBox::currentIndexChanged,
                     [] { return QString(); });
    // The request may outlive the page, so it gets a guarded pointer and copies in place of this.
    QPointer<QWidget> page(this);
    state::ProviderContainer* container = &m_container;
    const std::optional<QString> storeId = m_storeId;
    // This lambda is not itself a coroutine: it copies its captures into createDraftOrder()'s
    // parameters, so the running task does not depend on the lambda or the dialog.
    dialog->setRequest([container, page, storeId, request, suppliers, supplierBox] {
        // Read before anything is awaited: the dialog may go while the request runs.
        const Supplier supplier = suppliers.value(supplierBox->currentIndex());
        return createDraftOrder(container, page, storeId, request, supplier);
    });
    // Stored before opening, so the one-dialog check, sessionChanged() and the destructor all know
    // of it from the start.
    m_dialog = dialog;
    dialog->open();
}

} // namespace kiv
