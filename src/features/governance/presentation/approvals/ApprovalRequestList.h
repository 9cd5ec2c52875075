#pragma once

#include "features/governance/presentation/approvals/ApprovalRequestModel.h"

#include <QListView>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace kiv::approvalcenter {

// The cards of one tab, painted by the view so that a thousand requests cost no more than
// the cards on screen. Their buttons are pressed with the mouse or from the keyboard: Tab
// and Shift+Tab move from button to button, Enter or Space presses the focused one.
class ApprovalCardView : public QListView {
    Q_OBJECT
public:
    using OnAction = std::function<void(const ApprovalRequestRecord&, RequestAction)>;

    ApprovalCardView(ApprovalRequestModel* model, OnAction onAction, QWidget* parent = nullptr);

    ApprovalRequestModel* requests() const { return m_model; }
    // The button of the row's card in viewport coordinates (the row scrolled into view
    // first); empty when the card has no such button.
    QRect buttonRect(int row, RequestAction action);
    // The focused button, when the view has the keyboard focus.
    std::optional<std::pair<int, RequestAction>> focusedButton() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Stop {
        int row = -1;
        int button = 0;
    };
    std::optional<std::pair<int, RequestAction>> buttonAt(const QPoint& point) const;
    // The next (or previous) button after the given one, over all cards; none past the ends.
    std::optional<Stop> step(Stop from, bool next) const;
    void focusStop(Stop stop);
    void press(int row, RequestAction action);
    void modelChanged();

    ApprovalRequestModel* m_model;
    OnAction m_onAction;
    Stop m_focus;
    std::optional<std::pair<int, RequestAction>> m_pressed;
    QTimer m_spin; // repaints the spinner of a running button
};

// A tab's list: the cards, or the tab's sentence when there are none.
class ApprovalRequestList : public QStackedWidget {
    Q_OBJECT
public:
    ApprovalRequestList(bool decisionMode, const QString& emptyText,
                        ApprovalCardView::OnAction onAction, QWidget* parent = nullptr);

    void setRequests(std::vector<ApprovalRequestRecord> requests,
                     std::function<QString(const PreciseTime&)> timeText);
    void setBusy(const QString& requestId, std::optional<RequestAction> running);

    ApprovalRequestModel* requests() const { return m_model; }
    ApprovalCardView* cards() const { return m_view; }
    QLabel* emptyLabel() const { return m_empty; }
    int requestCount() const { return m_model->rowCount(); }
    // The row of the request with that id; -1 when it is not listed.
    int rowOf(const QString& requestId) const;

private:
    ApprovalRequestModel* m_model;
    ApprovalCardView* m_view;
    QLabel* m_empty;
};

} // namespace kiv::approvalcenter
