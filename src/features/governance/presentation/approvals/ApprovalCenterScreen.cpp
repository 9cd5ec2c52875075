/*
 * Shows the user's approval inbox and own requests on two tabs, and lets them approve, reject or
 * execute a request. refresh loads both lists and render picks the loading, error or lists page
 * from m_loading and m_error. A press on a request enters at act, which opens the reason dialog or
 * executes at once; both routes run through whileBusy and then reload the lists. m_busy holds the
 * ids with an action under way and blocks a second one. The coroutines may outlive the page, so
 * after a wait they test a QPointer before touching members.
 */
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"

#include "core/api/ApiSession.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/TimeText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/ToolbarActionButton.h"
#include "core/widgets/WidgetTheme.h"
#include "features/governance/data/ApprovalRepository.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"
#include "features/governance/presentation/approvals/ApprovalRequestView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace kiv {

using approvalcenter::ApprovalRequestList;
using approvalcenter::RequestAction;
namespace text = approvalcenter::text;
namespace name = approvalcenter::name;

namespace {

// The values are indexes into m_states, so they must follow the order in which the constructor
// adds its pages.
enum StatePage { LoadingPage, ErrorPage, ListsPage };

// One list of a refresh: what it yielded, or what it failed with.
struct ListRead {
    std::vector<ApprovalRequestRecord> records;
    // Null when the list was read; records stays empty when it was not.
    std::exception_ptr failure;
};

// Stores the exception instead of letting it out, so that refresh can wait for both lists and then
// choose which failure to show.
QCoro::Task<ListRead> readList(QCoro::Task<std::vector<ApprovalRequestRecord>> load) {
    ListRead out;
    try {
        out.records = co_await std::move(load);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// A one-argument function that can be handed to both lists as their way of writing an expiry.
QString expiryText(const PreciseTime& time) {
    return timeText(time);
}

} // namespace

ApprovalCenterScreen::ApprovalCenterScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(name::screen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    m_refresh = new ToolbarActionButton(AppIcon::named(QStringLiteral("refresh")), text::refresh,
                                        nullptr, WidgetTheme::of(this).primary, this);
    m_refresh->setObjectName(name::refresh);
    addPageHeader(column, this, text::title, text::subtitle, m_refresh);

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(name::tabs);
    m_tabs->addTab(QStringLiteral("move-to-inbox"), text::inboxTab, QStringLiteral("inboxTab"));
    m_tabs->addTab(QStringLiteral("outbox"), text::mineTab, QStringLiteral("mineTab"));
    column->addWidget(m_tabs);

    m_states = new QStackedWidget(this);
    auto* loading = new QWidget(m_states);
    loading->setObjectName(name::spinner);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    // An empty range from 0 to 0 makes QProgressBar show a moving busy bar instead of a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_states->addWidget(loading);

    m_errorLabel = new QLabel(m_states);
    m_errorLabel->setObjectName(name::error);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    // Failure texts may contain markup characters; plain text shows them literally.
    m_errorLabel->setTextFormat(Qt::PlainText);
    setTextRole(m_errorLabel, TextRole::BodyLarge);
    m_states->addWidget(m_errorLabel);

    auto* lists = new QStackedWidget(m_states);
    const auto onAction = [this](const ApprovalRequestRecord& record, RequestAction action) {
        act(record, action);
    };
    m_inboxList = new ApprovalRequestList(true, text::inboxEmpty, onAction, lists);
    m_inboxList->setObjectName(name::inboxList);
    m_mineList = new ApprovalRequestList(false, text::mineEmpty, onAction, lists);
    m_mineList->setObjectName(name::mineList);
    // Added in the order of the tabs, inbox at 0 and own requests at 1, so that a tab's index
    // matches its list.
    lists->addWidget(m_inboxList);
    lists->addWidget(m_mineList);
    m_tabs->bindStack(lists);
    m_states->addWidget(lists);
    column->addWidget(m_states, 1);

    const auto& session = container.read(apiSessionProvider);
    // Remembered before listening, so that sessionChanged can tell a switch of store from other
    // changes of the session.
    m_storeId = session ? session->storeId : std::nullopt;
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });

    m_tabs->setCurrentIndex(0);
    render();
    // The task is not awaited: a QCoro::Task starts at once and runs on without its handle, and
    // refresh turns load failures into m_error.
    refresh();
}

ApprovalCenterScreen::~ApprovalCenterScreen() {
    // The dialog lives on the window; a decision must not outlive the page that asked.
    if (m_reasonDialog)
        m_reasonDialog->finish(false);
}

void ApprovalCenterScreen::sessionChanged() {
    const auto& session = m_container.read(apiSessionProvider);
    const std::optional<QString> storeId = session ? session->storeId : std::nullopt;
    // A session without a store changes nothing here, and m_storeId keeps the last one: going from
    // A to none and back to A loads nothing, from A to none to B loads again.
    if (!storeId || storeId == m_storeId)
        return;
    m_storeId = storeId;
    // The lists and an open decision were the previous store's.
    if (m_reasonDialog)
        m_reasonDialog->finish(false);
    // Outdates loads begun for the previous store, so that their late answers are not shown.
    m_loads.supersede();
    refresh();
}

void ApprovalCenterScreen::render() {
    // While loading, the button gets an empty callback; a store switch or a finished action can
    // still start a newer load, which is why refresh needs its tickets.
    m_refresh->setOnPressed(m_loading ? std::function<void()>() : [this] { refresh(); });
    m_errorLabel->setText(m_error.value_or(QString()));
    const QString errorLook = QStringLiteral("color: %1;").arg(WidgetTheme::of(this).error.name());
    // Setting a style sheet makes Qt restyle the label even if the text is the same, so it is set
    // just when the theme's colour differs.
    if (m_errorLabel->styleSheet() != errorLook)
        m_errorLabel->setStyleSheet(errorLook);
    // Loading takes precedence over an error, and an error over the lists.
    m_states->setCurrentIndex(m_loading ? LoadingPage : m_error ? ErrorPage : ListsPage);
}

QCoro::Task<> ApprovalCenterScreen::refresh() {
    QPointer<ApprovalCenterScreen> self(this);
    // Taken before the first wait. A load that finds its ticket outdated returns without touching
    // m_loading, which by then belongs to the newer load.
    const state::LoadGenerations::Ticket ticket = m_loads.begin();
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QString> failed;
    ListRead inbox;
    ListRead mine;
    try {
        const std::shared_ptr<ApprovalRepository> approvals =
            m_container.read(approvalRepositoryProvider);
        QCoro::Task<ListRead> inboxRead = readList(approvals->inbox());
        // Both reads are started before the first co_await, so the requests run side by side and
        // the wait is about that of the slower one.
        QCoro::Task<ListRead> mineRead = readList(approvals->mine());
        inbox = co_await std::move(inboxRead);
        mine = co_await std::move(mineRead);
    } catch (...) {
        failed = approvalcenter::failureText(std::current_exception());
    }
    // A newer load (the one a store switch starts among them) owns the lists now.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // One failed list is enough for the error page, and the other list's records are dropped. If
    // both failed, the inbox's failure is the one shown.
    if (!failed && (inbox.failure || mine.failure))
        failed = approvalcenter::failureText(inbox.failure ? inbox.failure : mine.failure);
    if (failed) {
        m_error = failed;
        m_loading = false;
        render();
        co_return;
    }
    showLists(std::move(inbox.records), std::move(mine.records));
}

void ApprovalCenterScreen::showLists(std::vector<ApprovalRequestRecord> inbox,
                                     std::vector<ApprovalRequestRecord> mine) {
    m_inbox = std::move(inbox);
    m_mine = std::move(mine);
    m_inboxList->setRequests(m_inbox, expiryText);
    m_mineList->setRequests(m_mine, expiryText);
    // Cleared after both lists are filled, so that render switches to them with the new rows in
    // place.
    m_loading = false;
    m_error.reset();
    render();
}

void ApprovalCenterScreen::act(const ApprovalRequestRecord& record, RequestAction action) {
    // Ids are shared by both tabs, so a request that is busy in one list is blocked in the other
    // too.
    if (m_busy.contains(record.id))
        return;
    switch (action) {
    case RequestAction::Reject:
        askReason(record, QStringLiteral("reject"));
        break;
    case RequestAction::Approve:
        askReason(record, QStringLiteral("approve"));
        break;
    case RequestAction::Execute:
        execute(record);
        break;
    }
}

void ApprovalCenterScreen::askReason(const ApprovalRequestRecord& record, const QString& decision) {
    const bool approve = decision == QLatin1String("approve");
    // One dialog at a time: a press on another request while it is open is ignored.
    if (m_reasonDialog)
        return;
    auto* dialog =
        new FieldDialog(this, approve ? text::approveTitle : text::rejectTitle, text::confirm);
    m_reasonDialog = dialog;
    dialog->setObjectName(name::reasonDialog);
    dialog->confirmButton()->setObjectName(name::confirm);
    dialog->cancelButton()->setObjectName(name::cancel);
    auto* reason = new QPlainTextEdit;
    reason->setObjectName(name::reason);
    // Lets Tab leave the field instead of typing a tab character.
    reason->setTabChangesFocus(true);
    const int lineHeight = reason->fontMetrics().lineSpacing();
    // Room for three lines plus 16 pixels: a line spacing of 17 gives 67.
    reason->setFixedHeight(lineHeight * 3 + 16);
    dialog->addField(text::reasonField, reason, &QPlainTextEdit::textChanged, {});
    auto* help = new QLabel(text::reasonHelp);
    help->setWordWrap(true);
    setTextRole(help, TextRole::BodySmall);
    dialog->addContent(help);
    // Shared by the two lambdas below: the request writes the trimmed reason and the finished
    // handler reads it, without going back to the edit.
    auto typed = std::make_shared<QString>();
    // A blank reason keeps the dialog open without a message (an empty failure shows none).
    dialog->setRequest([reason, typed]() -> QCoro::Task<std::optional<QString>> {
        *typed = reason->toPlainText().trimmed();
        if (typed->isEmpty())
            co_return QString();
        co_return std::nullopt;
    });
    // The record is captured by value because the lists may be reloaded while the dialog is open.
    // With this page as the context, Qt drops the connection when the page is destroyed.
    connect(dialog, &CardDialog::finished, this, [this, record, decision, typed](bool accepted) {
        if (accepted && !typed->isEmpty())
            decide(record, decision, *typed);
    });
    dialog->open();
}

// Runs one repository call with the request marked busy and yields the failure's text, or none on
// success. After a success the caller has to clear the mark itself, once it has reloaded the
// lists.
QCoro::Task<std::optional<QString>>
ApprovalCenterScreen::whileBusy(QString requestId, RequestAction running, RepositoryCall call) {
    QPointer<ApprovalCenterScreen> self(this);
    setBusy(requestId, running);
    std::optional<QString> failure;
    try {
        // Held in the coroutine's frame, so the repository lives until the call ends even if the
        // provider replaces it meanwhile.
        const std::shared_ptr<ApprovalRepository> approvals =
            m_container.read(approvalRepositoryProvider);
        QCoro::Task<> sending = call(*approvals);
        co_await std::move(sending);
    } catch (...) {
        failure = approvalcenter::failureText(std::current_exception());
    }
    // A request that was decided or executed stays busy until the lists show its new status,
    // so a press arriving between the answer and the reload sends nothing.
    if (self && failure)
        setBusy(requestId, std::nullopt);
    co_return failure;
}

QCoro::Task<> ApprovalCenterScreen::decide(ApprovalRequestRecord record, QString decision,
                                           QString reason) {
    QPointer<ApprovalCenterScreen> self(this);
    // Tested again although act did so, because time has passed in the reason dialog since then.
    if (m_busy.contains(record.id))
        co_return;
    const RequestAction running =
        decision == QLatin1String("approve") ? RequestAction::Approve : RequestAction::Reject;
    QCoro::Task<std::optional<QString>> deciding = whileBusy(
        record.id, running, [id = record.id, decision, reason](ApprovalRepository& approvals) {
            return approvals.decide(id, decision, reason);
        });
    const std::optional<QString> failure = co_await std::move(deciding);
    if (!self)
        co_return;
    // whileBusy has already lifted the mark, so the user can try again; the lists are not
    // reloaded.
    if (failure) {
        showMessage(*failure);
        co_return;
    }
    // Awaited before the mark is cleared, so the old row does not become active again while the
    // reload runs.
    co_await refresh();
    if (self)
        setBusy(record.id, std::nullopt);
}

// The record is taken by value: the reload inside replaces the lists that the caller's reference
// may point into.
QCoro::Task<> ApprovalCenterScreen::execute(ApprovalRequestRecord record) {
    QPointer<ApprovalCenterScreen> self(this);
    if (m_busy.contains(record.id))
        co_return;
    QCoro::Task<std::optional<QString>> executing =
        whileBusy(record.id, RequestAction::Execute,
                  [record](ApprovalRepository& approvals) { return approvals.execute(record); });
    const std::optional<QString> failure = co_await std::move(executing);
    if (!self)
        co_return;
    if (failure) {
        showMessage(*failure);
        co_return;
    }
    co_await refresh();
    if (!self)
        co_return;
    setBusy(record.id, std::nullopt);
    // refresh keeps a load failure in m_error and returns normally, so the message confirms the
    // execution even if the reload after it failed.
    showMessage(text::executed);
}

// An action marks the request as busy, and none clears it. Both lists are told because the id may
// stand in either.
void ApprovalCenterScreen::setBusy(const QString& requestId, std::optional<RequestAction> running) {
    if (running)
        m_busy.insert(requestId);
    else
        m_busy.remove(requestId);
    m_inboxList->setBusy(requestId, running);
    m_mineList->setBusy(requestId, running);
}

void ApprovalCenterScreen::showMessage(const QString& message) {
    showPlainSnackBar(this, message);
}

} // namespace kiv
