/*
 * Stacks the header bar over the page switcher in one column and paints the background behind
 * both.
 */
#include "core/shell/ShellContentArea.h"

#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/TopHeaderBar.h"
#include "core/widgets/WidgetTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

ShellContentArea::ShellContentArea(state::ProviderContainer& container, const ShellTimings& timings,
                                   QWidget* parent)
    : QWidget(parent)
    , m_header(new TopHeaderBar(container, this))
    , m_switcher(new AnimatedPageSwitcher(timings, this)) {
    setObjectName(QStringLiteral("shellContentArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The stretch hands spare height to the switcher, so the header keeps its own.
    column->addWidget(m_switcher, 1);
}

void ShellContentArea::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    // The theme is read on each paint, so nothing is cached here that a theme change could leave
    // stale.
    p.fillRect(rect(), theme.dark ? theme.scaffold : QColor(0xF8FAFC));
}

} // namespace kiv
