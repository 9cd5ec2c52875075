#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QStackedLayout;

namespace kiv::state {
class ProviderContainer;
}

namespace kiv {

class UpdateDialog;

// Wraps everything the router shows, the sign-in page included, so that update checks run
// whether or not anybody is signed in: one check once the gate's window has shown its first
// frame, then one at every tick of a periodic timer. A release is offered in an UpdateDialog,
// one at a time; failed checks are ignored until the next tick.
class DesktopUpdateGate : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultCheckInterval = std::chrono::hours(4);

    explicit DesktopUpdateGate(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~DesktopUpdateGate() override;

    // Shows child in place of the previous one; null shows nothing. The gate does not own them.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // The time between two checks after the first.
    void setCheckInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds checkInterval() const { return m_timer.intervalAsDuration(); }

    // The update dialog while one is open.
    UpdateDialog* openDialog() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startChecking();
    QCoro::Task<> check();

    state::ProviderContainer& m_container;
    QStackedLayout* m_layout;
    QPointer<QWidget> m_child;
    QTimer m_timer;
    bool m_started = false;
    QPointer<UpdateDialog> m_dialog;
};

} // namespace kiv
