#pragma once

#include <QWidget>

class QScrollArea;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class CircularProgress;
class DashboardBody;
class ReportStateView;

// The landing page after sign-in: the store's stock figures as the service derives them from
// its ledger, kept for the signed-in session, and the valuation report as a PDF file. Pulling
// the page down at its top, or the refresh key, loads the figures again.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    ReportStateView* view() const { return m_view; }
    DashboardBody* body() const { return m_body; }
    AppButton* exportButton() const { return m_export; }
    bool isRefreshing() const { return m_refreshing; }

    // The refresh gesture: loads the figures again, showing its own indicator until done.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void exportValuation();

    state::ProviderContainer& m_container;
    QScrollArea* m_scroll = nullptr;
    AppButton* m_export = nullptr;
    CircularProgress* m_refreshIndicator = nullptr;
    ReportStateView* m_view = nullptr;
    DashboardBody* m_body = nullptr;
    bool m_refreshing = false;
    int m_pull = 0;
    qint64 m_lastPullMs = 0;
};

} // namespace kiv
