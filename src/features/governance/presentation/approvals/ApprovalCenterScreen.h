#pragma once

#include "core/state/LoadGenerations.h"
#include "features/governance/domain/ApprovalRequestRecord.h"
#include "features/governance/presentation/approvals/ApprovalRequestModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace kiv {

namespace state {
class ProviderContainer;
}

class ApprovalRepository;
class FieldDialog;
class IconTabBar;
class ToolbarActionButton;

namespace approvalcenter {
class ApprovalRequestList;
}

// Where guarded inventory writes end: the user decides the requests of their inbox with a
// reason, and executes their own approved requests, which posts the stored proposal
// unchanged. Loads both lists when created and after each completed decision or execution;
// keeps nothing between visits.
class ApprovalCenterScreen : public QWidget {
    Q_OBJECT
public:
    explicit ApprovalCenterScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~ApprovalCenterScreen() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::vector<ApprovalRequestRecord>& inbox() const { return m_inbox; }
    const std::vector<ApprovalRequestRecord>& ownRequests() const { return m_mine; }
    approvalcenter::ApprovalRequestList* inboxList() const { return m_inboxList; }
    approvalcenter::ApprovalRequestList* ownList() const { return m_mineList; }

    // Loads both lists together; applies them only when both arrived. Never throws.
    QCoro::Task<> refresh();
    // Shows the two lists as a refresh that succeeded does (also to set a test up).
    void showLists(std::vector<ApprovalRequestRecord> inbox,
                   std::vector<ApprovalRequestRecord> mine);

private:
    void render();
    void act(const ApprovalRequestRecord& record, approvalcenter::RequestAction action);
    void askReason(const ApprovalRequestRecord& record, const QString& decision);
    QCoro::Task<> decide(ApprovalRequestRecord record, QString decision, QString reason);
    QCoro::Task<> execute(ApprovalRequestRecord record);
    using RepositoryCall = std::function<QCoro::Task<>(ApprovalRepository&)>;
    // Runs the call with the request's buttons busy; the failure's text, or none.
    QCoro::Task<std::optional<QString>>
    whileBusy(QString requestId, approvalcenter::RequestAction running, RepositoryCall call);
    void setBusy(const QString& requestId, std::optional<approvalcenter::RequestAction> running);
    void showMessage(const QString& message);
    void sessionChanged();

    state::ProviderContainer& m_container;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::vector<ApprovalRequestRecord> m_inbox;
    std::vector<ApprovalRequestRecord> m_mine;
    // Requests whose decision or execution is running: pressed again, they send nothing.
    QSet<QString> m_busy;
    std::optional<QString> m_storeId;
    state::LoadGenerations m_loads;
    QPointer<FieldDialog> m_reasonDialog;

    ToolbarActionButton* m_refresh;
    IconTabBar* m_tabs;
    QStackedWidget* m_states;
    QLabel* m_errorLabel;
    approvalcenter::ApprovalRequestList* m_inboxList;
    approvalcenter::ApprovalRequestList* m_mineList;
};

} // namespace kiv
