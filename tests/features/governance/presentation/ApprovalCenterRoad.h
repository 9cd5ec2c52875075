#pragma once

#include "ApprovalTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "features/governance/presentation/approvals/ApprovalCenterScreen.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"
#include "features/governance/presentation/approvals/ApprovalRequestList.h"

#include <QPlainTextEdit>
#include <QTest>

namespace kiv::testing {

// The toast the window shows now; empty when none.
inline QString roadToast(QWidget* window) {
    SnackBarHost* host = SnackBarHost::of(window);
    return host && host->current() ? host->current()->message() : QString();
}

// The approval center in a window of its own, driven by pressing its buttons.
struct CenterRoadWindow {
    QWidget window;
    ApprovalCenterScreen* page;

    explicit CenterRoadWindow(state::ProviderContainer& container) {
        window.resize(1440, 900);
        page = new ApprovalCenterScreen(container, &window);
        page->resize(window.size());
        window.show();
    }
    bool loaded() {
        return QTest::qWaitFor([this] { return !page->isLoading(); }, 10000);
    }
    // Clicks the painted button of the request's card.
    static bool press(approvalcenter::ApprovalRequestList* list, const QString& id,
                      approvalcenter::RequestAction action) {
        const QRect button = list->cards()->buttonRect(list->rowOf(id), action);
        if (button.isEmpty())
            return false;
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, button.center());
        return true;
    }
};

// Signs the reviewer in and approves the request with the reason in the approval center.
inline bool approvedInCenter(StandInFixture& f, const QString& requestId, const QString& reason) {
    signInAs(f, reviewerAccount);
    CenterRoadWindow center(f.container);
    if (!center.loaded() || !CenterRoadWindow::press(center.page->inboxList(), requestId,
                                                     approvalcenter::RequestAction::Approve))
        return false;
    QTest::keyClicks(center.window.findChild<QPlainTextEdit*>(approvalcenter::name::reason),
                     reason);
    QTest::mouseClick(center.window.findChild<AppButton*>(approvalcenter::name::confirm),
                      Qt::LeftButton);
    return QTest::qWaitFor(
        [&] { return !holdsId(center.page->inbox(), requestId) && !center.page->isLoading(); },
        10000);
}

// The signed-in requester executes the approved request in the approval center; true once the
// page has said so and lists the request as executed.
inline bool executedInCenter(StandInFixture& f, const QString& requestId) {
    CenterRoadWindow center(f.container);
    if (!center.loaded() || !CenterRoadWindow::press(center.page->ownList(), requestId,
                                                     approvalcenter::RequestAction::Execute))
        return false;
    return QTest::qWaitFor(
               [&] { return roadToast(&center.window) == approvalcenter::text::executed; },
               10000) &&
           QTest::qWaitFor(
               [&] {
                   return !center.page->isLoading() &&
                          recordWithId(center.page->ownRequests(), requestId).status ==
                              QLatin1String("executed");
               },
               10000);
}

} // namespace kiv::testing
