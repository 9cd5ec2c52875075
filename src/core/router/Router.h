#pragma once

#include "core/router/RouteTable.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kiv {

// Shows one location at a time from a route table. There is no back stack: go() replaces the
// location. The widget to show is built on demand by currentWidget().
class Router : public QObject {
    Q_OBJECT
public:
    // Starts at the table's initial location (redirects applied).
    explicit Router(RouteTable table, QObject* parent = nullptr);
    // The widget last handed out is deleted (later) with the router.
    ~Router() override;

    const RouteTable& table() const { return m_table; }
    const Resolution& resolution() const { return m_resolution; }
    QString location() const { return m_resolution.state.location; }
    QString path() const { return m_resolution.state.path; }
    // The matched route, or null for an error page.
    const Route* route() const;

    // Replaces the location; emits pageChanged() unless it ends where the router already is
    // (the resolution, redirect chain included, is updated either way).
    void go(const QString& location);

    // The top-level widget for the current location: the shell frame around the page, a page
    // outside the shell on its own, or the error page. Built on the first call after each
    // navigation; the same pointer until the next one (a shell frame may be kept across
    // navigations inside the shell, with its page replaced). The router deletes it (later) when
    // it is replaced, so callers may reparent it but must not delete it.
    QWidget* currentWidget();

Q_SIGNALS:
    void pageChanged();

private:
    QWidget* buildWidget();

    RouteTable m_table;
    Resolution m_resolution;
    QPointer<QWidget> m_widget;
    bool m_widgetIsShellFrame = false;
    bool m_widgetIsCurrent = false;
};

} // namespace kiv
