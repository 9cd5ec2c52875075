#include "core/router/Router.h"

#include "core/router/RouteErrorPage.h"

namespace kiv {

Router::Router(RouteTable table, QObject* parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_resolution(resolveLocation(m_table, m_table.initialLocation)) {}

Router::~Router() {
    // Later, not now: the router may go away inside a click handler of its own page.
    if (m_widget)
        m_widget->deleteLater();
}

const Route* Router::route() const {
    return m_resolution.routeIndex >= 0 ? &m_table.routes[size_t(m_resolution.routeIndex)]
                                        : nullptr;
}

void Router::go(const QString& location) {
    Resolution next = resolveLocation(m_table, location);
    const bool samePage = next.outcome == Resolution::Outcome::Matched &&
                          m_resolution.outcome == Resolution::Outcome::Matched &&
                          next.state.location == m_resolution.state.location;
    m_resolution = std::move(next);
    // Ending where it already is keeps the page as it is, with its state.
    if (samePage)
        return;
    m_widgetIsCurrent = false;
    Q_EMIT pageChanged();
}

QWidget* Router::currentWidget() {
    if (m_widget && m_widgetIsCurrent)
        return m_widget;
    QWidget* built = buildWidget();
    // Later, not now: the navigation may have started from a click inside the old widget.
    if (m_widget && m_widget != built)
        m_widget->deleteLater();
    m_widget = built;
    m_widgetIsCurrent = true;
    return built;
}

QWidget* Router::buildWidget() {
    const Route* matched = route();
    if (!matched || !matched->build) {
        m_widgetIsShellFrame = false;
        if (m_table.errorPage)
            return m_table.errorPage(m_resolution);
        return new RouteErrorPage(m_resolution);
    }
    if (!matched->inShell || !m_table.shell) {
        m_widgetIsShellFrame = false;
        return matched->build(m_resolution.state);
    }
    QWidget* previousFrame = m_widgetIsShellFrame ? m_widget.data() : nullptr;
    m_widgetIsShellFrame = true;
    PageFactory buildPage = [build = matched->build, state = m_resolution.state] {
        return build(state);
    };
    return m_table.shell(*this, m_resolution.state, std::move(buildPage), previousFrame);
}

} // namespace kiv
