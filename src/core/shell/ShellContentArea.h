#pragma once

#include "core/shell/ShellTimings.h"

#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}
class AnimatedPageSwitcher;
class TopHeaderBar;

// The page side of the desktop and tablet layouts: the header bar above the page switcher.
class ShellContentArea : public QWidget {
    Q_OBJECT
public:
    ShellContentArea(state::ProviderContainer& container, const ShellTimings& timings,
                     QWidget* parent = nullptr);

    TopHeaderBar* header() const { return m_header; }
    AnimatedPageSwitcher* switcher() const { return m_switcher; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TopHeaderBar* m_header;
    AnimatedPageSwitcher* m_switcher;
};

} // namespace kiv
