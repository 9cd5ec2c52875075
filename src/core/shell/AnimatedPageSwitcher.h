#pragma once

#include "core/router/RouteTable.h"
#include "core/shell/ShellTimings.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace kiv {

class CrossFade;

enum class PlaceholderKind { Dashboard, Form, Table };

// The placeholder that stands in for the page of a route while it is prepared.
PlaceholderKind placeholderKindFor(const QString& route);

// Shows the pages of the shell. On its first route and on every change of route it shows a
// placeholder shaped like the coming page, builds the page only when the placeholder time is
// over, and cross-fades between the two. Only the timer of the newest route change counts.
class AnimatedPageSwitcher : public QWidget {
    Q_OBJECT
public:
    static inline const QList<int> tableColumnWidths = {100, 200, 120, 100, 150, 80};
    static constexpr int tableRowCount = 7;

    explicit AnimatedPageSwitcher(ShellTimings timings, QWidget* parent = nullptr);
    ~AnimatedPageSwitcher() override;

    // A new route brings the placeholder back; the same route again only replaces the page's
    // builder (and the page, if it is already shown) without a placeholder.
    void setPage(const QString& currentRoute, PageFactory buildPage);

    QString currentRoute() const { return m_currentRoute; }
    bool isLoading() const { return m_isLoading; }
    // The page built for the current route; null while the placeholder shows.
    QWidget* page() const { return m_isLoading ? nullptr : m_content.data(); }
    // The placeholder on show; null once the page is.
    QWidget* placeholder() const { return m_isLoading ? m_content.data() : nullptr; }
    PlaceholderKind placeholderKind() const { return placeholderKindFor(m_currentRoute); }
    bool isCrossFading() const;

    // Ends the placeholder now (for callers that need the page itself).
    void finishLoading();

    // Hands the built page over to another switcher (a change of layout): null while the
    // placeholder shows. The page keeps everything typed and chosen in it.
    QWidget* takePage();
    // Shows a page built before, as is, for the route; buildPage makes the next one.
    void adoptPage(const QString& currentRoute, PageFactory buildPage, QWidget* page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void startTimer();
    void showPlaceholder();
    void showPage();
    // Gives the keyboard focus to the page's first control, unless the page took it itself.
    void focusFirstControl();
    QWidget* buildPage();
    void swapTo(QWidget* next, bool animate);

    ShellTimings m_timings;
    PageFactory m_buildPage;
    QString m_currentRoute;
    bool m_started = false;
    bool m_isLoading = true;
    int m_generation = 0;
    QPointer<QWidget> m_content;
    // Cleared by the fade's own end, also when that comes while this switcher is destroyed.
    QPointer<CrossFade> m_fade;
};

} // namespace kiv
