#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace kiv::state {
class ProviderContainer;
}

namespace kiv {

// Wraps everything the router shows, the sign-in page included, so that update checks run
// whether or not anybody is signed in.
class DesktopUpdateGate : public QWidget {
    Q_OBJECT
public:
    explicit DesktopUpdateGate(state::ProviderContainer& container, QWidget* parent = nullptr);

    // Shows child in place of the previous one; null shows nothing. The gate does not own them.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

private:
    QStackedLayout* m_layout;
    QPointer<QWidget> m_child;
};

} // namespace kiv
