/*
 * Puts the online and offline count lists in two tabs under a header with a start button, and runs
 * the dialogs and requests they ask for. The tabs' signals lead to act(), countLine() and
 * countWork(). After an online write the providers are invalidated, and the listeners react to the
 * reload. m_busy holds stocktakes with a step under way; m_settling holds those whose step was
 * taken and that wait for the reloaded list. Requests can outlast the page, so those that touch it
 * hold a QPointer and test it after waiting.
 */
#include "features/inventory/presentation/cyclecount/CycleCountScreen.h"

#include "core/api/ApiSession.h"
#include "core/api/FailureText.h"
#include "core/state/Providers.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/PageHeader.h"
#include "features/inventory/data/CycleCountRecorder.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CountDialog.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/OfflineWorkTab.h"
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

CycleCountScreen::CycleCountScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(cyclecount::name::screen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    m_start = addButton(
        cyclecount::text::startStocktake, cyclecount::name::startStocktake, [this] { create(); },
        this);
    addPageHeader(column, this, cyclecount::text::title, cyclecount::text::subtitle, m_start);

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(cyclecount::name::tabs);
    m_tabs->addTab(QStringLiteral("checklist"), cyclecount::text::onlineTab,
                   cyclecount::name::onlineTab);
    m_tabs->addTab(QStringLiteral("cloud-off"), cyclecount::text::offlineTab,
                   cyclecount::name::offlineTab);
    column->addWidget(m_tabs);

    auto* pages = new QStackedWidget(this);
    // The pages go in the same order as the tabs above, online first, so an index means the same
    // in both.
    m_online = new cyclecount::OnlineStocktakesTab(container, pages);
    m_offline = new cyclecount::OfflineWorkTab(container, pages);
    pages->addWidget(m_online);
    pages->addWidget(m_offline);
    m_tabs->bindStack(pages);
    m_tabs->setCurrentIndex(0);
    column->addWidget(pages, 1);

    connect(m_online, &cyclecount::OnlineStocktakesTab::actionRequested, this,
            [this](const StocktakeSummary& stocktake) { act(stocktake); });
    connect(m_online, &cyclecount::OnlineStocktakesTab::countRequested, this,
            &CycleCountScreen::countLine);
    connect(m_offline, &cyclecount::OfflineWorkTab::countRequested, this,
            &CycleCountScreen::countWork);

    const auto& session = container.read(apiSessionProvider);
    // Taken before listening starts, so that sessionChanged() has a store to compare with and does
    // not mistake the first notice for a switch.
    m_storeId = session ? session->storeId : std::nullopt;
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    container.listen(stocktakesProvider, this, [this] { stocktakesChanged(); });
    // Read now so the warehouses have arrived by the time "Start stocktake" is pressed.
    container.listen(warehouseProvider, this, [this] { warehousesChanged(); });
}

CycleCountScreen::~CycleCountScreen() {
    // The dialog lives on the window; nothing of this page may write after it has gone.
    if (dialogOpen())
        m_dialog->finish(false);
}

// Reacts only to a change of store. A session that is renewed with the same store id leaves lists,
// dialogs and busy buttons as they are, and no session compares equal to a session without a
// store.
void CycleCountScreen::sessionChanged() {
    const auto& session = m_container.read(apiSessionProvider);
    const std::optional<QString> storeId = session ? session->storeId : std::nullopt;
    if (storeId == m_storeId)
        return;
    m_storeId = storeId;
    // The stocktakes and an open dialog were the previous store's.
    if (dialogOpen())
        m_dialog->finish(false);
    m_online->clear();
    // Both sets are emptied before the list is invalidated, so the reload for the new store finds
    // no earlier step left to release.
    m_busy.clear();
    m_settling.clear();
    m_offline->storeChanged();
    m_container.invalidate(stocktakesProvider);
}

// Ends the wait that act() began. Notices that arrive while the list is still loading are ignored,
// because the cards would still show the old status and a freed button could send the same step
// twice.
void CycleCountScreen::stocktakesChanged() {
    if (m_settling.isEmpty() || m_container.read(stocktakesProvider).isLoading())
        return;
    for (const QString& id : std::as_const(m_settling)) {
        m_busy.remove(id);
        m_online->setActionBusy(id, false);
    }
    m_settling.clear();
}

void CycleCountScreen::warehousesChanged() {
    if (!m_startWaiting || m_container.read(warehouseProvider).isLoading)
        return;
    // Cleared before create(), which returns at once while it is set. Loading is over by now, so
    // create() either opens the dialog or reports that no warehouse is active; if a count dialog
    // was opened meanwhile, the press is dropped.
    m_startWaiting = false;
    m_start->setLoading(false);
    create();
}

// create(), countLine() and countWork() ask this first, so the page has at most one dialog open.
bool CycleCountScreen::dialogOpen() const {
    return m_dialog && !m_dialog->isFinished();
}

void CycleCountScreen::showMessage(const QString& message) {
    showPlainSnackBar(this, message);
}

void CycleCountScreen::create() {
    if (dialogOpen() || m_startWaiting)
        return;
    const WarehouseState& warehouses = m_container.read(warehouseProvider);
    // Waits only when there is nothing to choose from yet. During a reload the warehouses already
    // known are used. The press is remembered in m_startWaiting and resumed by
    // warehousesChanged().
    if (warehouses.isLoading && warehouses.warehouses.isEmpty()) {
        m_startWaiting = true;
        m_start->setLoading(true);
        return;
    }
    const QList<WarehouseLocation> active = cyclecount::activeWarehouses(warehouses.warehouses);
    if (active.isEmpty()) {
        showMessage(cyclecount::text::needActiveWarehouse);
        return;
    }
    openStartDialog(active);
}

void CycleCountScreen::openStartDialog(const QList<WarehouseLocation>& warehouses) {
    auto* dialog = new FieldDialog(this, cyclecount::text::startTitle, cyclecount::text::start);
    m_dialog = dialog;
    dialog->setObjectName(cyclecount::name::startDialog);
    dialog->confirmButton()->setObjectName(cyclecount::name::start);
    dialog->cancelButton()->setObjectName(cyclecount::name::cancelStart);
    QLineEdit* reference =
        dialog->addTextField(cyclecount::text::reference, cyclecount::name::reference);
    // The current time in milliseconds makes a suggestion that differs from one opening to the
    // next; the user may overwrite it.
    reference->setText(cyclecount::text::referencePrefix +
                       QString::number(QDateTime::currentMSecsSinceEpoch()));
    auto* warehouse = new AppComboBox;
    warehouse->setObjectName(cyclecount::name::warehouse);
    // Each item shows code and name but carries the id, which the request reads back with
    // currentData().
    for (const WarehouseLocation& choice : warehouses)
        warehouse->addItem(cyclecount::text::warehouseChoice.arg(choice.code, choice.name),
                           choice.id);
    dialog->addField(cyclecount::text::warehouse, warehouse, &QComboBox::currentIndexChanged, {});
    auto* mode = new AppComboBox;
    mode->setObjectName(cyclecount::name::mode);
    // The item data is the mode sent to the service. lineRow() compares with "guided" to decide
    // whether the expected quantity is shown, so the spelling must match there.
    mode->addItem(cyclecount::text::blindMode, QStringLiteral("blind"));
    mode->addItem(cyclecount::text::guidedMode, QStringLiteral("guided"));
    dialog->addField(cyclecount::text::countMode, mode, &QComboBox::currentIndexChanged, {});

    state::ProviderContainer* container = &m_container;
    // The returned optional tells the dialog how it went: no value means the stocktake was
    // created, and any text, even an empty one, means it was not and the dialog stays open. The
    // request captures the container and the fields but not the page, so it touches no page member
    // when the answer arrives.
    dialog->setRequest(
        [container, reference, warehouse, mode]() -> QCoro::Task<std::optional<QString>> {
            // Read before the first wait: the dialog may go while the request runs.
            const QString typed = reference->text().trimmed();
            const QString warehouseId = warehouse->currentData().toString();
            const QString chosenMode = mode->currentData().toString();
            // A blank reference keeps the dialog open without a message.
            if (typed.isEmpty())
                co_return QString();
            try {
                const std::shared_ptr<StocktakeRepository> stocktakes =
                    container->read(stocktakeRepositoryProvider);
                QCoro::Task<> creating = stocktakes->create(warehouseId, typed, chosenMode);
                co_await std::move(creating);
            } catch (const TransportFailure& failure) {
                // Made, as far as anyone can tell: show it rather than invite a second one.
                if (isUnreadableAnswer(failure))
                    container->invalidate(stocktakesProvider);
                co_return cyclecount::failureTextForm(std::current_exception());
            } catch (...) {
                co_return cyclecount::failureTextForm(std::current_exception());
            }
            // Reached only after success; each failure has returned from its handler above.
            container->invalidate(stocktakesProvider);
            co_return std::nullopt;
        });
    dialog->open();
}

// Sends the next step of a stocktake and settles its button. The stocktake is taken by value,
// because a reference from the signal could be gone when the coroutine resumes. Success keeps the
// button busy, reloads the list and reports the step. An unreadable answer does the same but shows
// the failure text. Any other failure frees the button and reloads nothing.
QCoro::Task<> CycleCountScreen::act(StocktakeSummary stocktake) {
    QPointer<CycleCountScreen> self(this);
    if (m_busy.contains(stocktake.id))
        co_return;
    // Remembered so that the answer can be told apart from one for a store chosen while waiting.
    const std::optional<QString> store = m_storeId;
    // Only "counting" is submitted; the later statuses both go through an approval request.
    const bool submitting = stocktake.status == QLatin1String("counting");
    // Marked before the first wait, so a second press during the request ends at the test above.
    m_busy.insert(stocktake.id);
    m_online->setActionBusy(stocktake.id, true);
    std::optional<QString> failure;
    bool unreadable = false;
    try {
        const std::shared_ptr<StocktakeRepository> stocktakes =
            m_container.read(stocktakeRepositoryProvider);
        QCoro::Task<> sending =
            submitting ? stocktakes->submit(stocktake.id) : stocktakes->requestApproval(stocktake);
        co_await std::move(sending);
    } catch (const TransportFailure& transport) {
        unreadable = isUnreadableAnswer(transport);
        failure = cyclecount::failureTextForm(std::current_exception());
    } catch (...) {
        failure = cyclecount::failureTextForm(std::current_exception());
    }
    // The page may have been destroyed during the wait, so no member may be used before this test.
    if (!self)
        co_return;
    // The card's stocktake is still listed (its card may be out of view).
    const bool listed = m_online->lists(stocktake.id);
    // A step that was taken keeps its button busy until the list shows the new status, so a
    // press arriving between the answer and the reload sends nothing.
    if (failure && !unreadable) {
        m_busy.remove(stocktake.id);
        m_online->setActionBusy(stocktake.id, false);
    } else {
        // Must come before the list is invalidated below, since stocktakesChanged() frees only the
        // ids it finds here.
        m_settling.insert(stocktake.id);
    }
    // An answer for the store the user has left says nothing here.
    if (store != m_storeId)
        co_return;
    // Filed (or, with an unreadable answer, as good as filed): never offered a second time.
    if (!submitting && (!failure || unreadable))
        m_online->markFiled(stocktake);
    // A plain failure changed nothing on the service as far as is known, so the list is left as it
    // is.
    if (!failure || unreadable)
        m_container.invalidate(stocktakesProvider);
    // The reload above happens either way; only the message is dropped for a stocktake that was no
    // longer listed.
    if (!listed)
        co_return;
    if (failure)
        showMessage(*failure);
    else
        showMessage(submitting ? cyclecount::text::submitted : cyclecount::text::approvalRequested);
}

// Opens the count dialog for an online line, prefilled with its earlier count and note. The save
// step copies the line and the stocktake's id, because it runs long after these references were
// passed in.
void CycleCountScreen::countLine(const StocktakeSummary& stocktake, const StocktakeLine& line) {
    if (dialogOpen())
        return;
    QPointer<CycleCountScreen> self(this);
    state::ProviderContainer* container = &m_container;
    const QString stocktakeId = stocktake.id;
    m_dialog = cyclecount::openCountDialog(
        this, line.productName, cyclecount::lineHint(line), line.countedQuantity, line.note,
        [self, container, stocktakeId,
         line](cyclecount::CountEntry entry) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> failure;
            // Stays true for a kept count and for an unreadable answer. Any other failure turns it
            // off, and the dialog then keeps the typed count with nothing reloaded.
            bool reload = true;
            try {
                const std::shared_ptr<StocktakeRepository> stocktakes =
                    container->read(stocktakeRepositoryProvider);
                QCoro::Task<> observing =
                    stocktakes->observe(stocktakeId, line, entry.quantity, entry.sentNote());
                co_await std::move(observing);
            } catch (const TransportFailure& transport) {
                // The count may have been kept when the answer could not be read.
                reload = isUnreadableAnswer(transport);
                failure = cyclecount::failureMessage(std::current_exception());
            } catch (...) {
                reload = false;
                failure = cyclecount::failureMessage(std::current_exception());
            }
            // Accepted: on screen at once; the reload below confirms it.
            if (!failure && self)
                if (cyclecount::StocktakeCard* card = self->m_online->cardOf(stocktakeId))
                    card->showCounted(line, entry);
            if (reload) {
                // Both are needed: the detail holds the lines, while the list holds the counted
                // and variance totals in the card's header. Those totals also decide whether
                // submitting is enabled.
                container->invalidate(stocktakeDetailProvider(stocktakeId));
                container->invalidate(stocktakesProvider);
            }
            co_return failure;
        });
}

// Opens the same dialog for an assigned offline item. The note starts empty even on a recount,
// since no earlier note is passed. canCount() is tested here as well as in workRow(), so the rule
// does not rest on the row's state alone.
void CycleCountScreen::countWork(const CycleCountWork& work) {
    if (dialogOpen() || !work.canCount())
        return;
    QPointer<CycleCountScreen> self(this);
    state::ProviderContainer* container = &m_container;
    m_dialog = cyclecount::openCountDialog(
        this, work.productName, cyclecount::workHint(work), work.countedQuantity, std::nullopt,
        [self, container,
         work](cyclecount::CountEntry entry) -> QCoro::Task<std::optional<QString>> {
            CountRecording outcome = CountRecording::recorded;
            try {
                CycleCountRecorder recorder(*container);
                QCoro::Task<CountRecording> recording =
                    recorder.record(work, entry.quantity, entry.note);
                // A count that was queued and not yet recorded is a success too: the dialog
                // closes, and only the message differs. An exception is what keeps the dialog
                // open.
                outcome = co_await std::move(recording);
            } catch (...) {
                co_return cyclecount::failureMessage(std::current_exception());
            }
            // The count is already recorded or queued by now, so a page that has gone costs only
            // the message.
            if (self)
                self->showMessage(outcome == CountRecording::recorded
                                      ? cyclecount::text::observationRecorded
                                      : cyclecount::text::observationQueued);
            co_return std::nullopt;
        });
}

} // namespace kiv
