#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kiv {

class Router;

// What builders and redirect rules see of one location.
struct RouteState {
    QString location;              // as navigated to, query included
    QString path;                  // the location without query and fragment
    QMap<QString, QString> params; // decoded ":name" segments of the matched route
};

// Builds the page of a route; the caller owns the result.
using PageBuilder = std::function<QWidget*(const RouteState&)>;
// Builds the page of one location when called (again for each call); the caller owns it.
using PageFactory = std::function<QWidget*()>;
// Frames a page of the shell, which decides when to build it. `previousFrame` is the frame
// shown for the previous location when that was inside the shell as well (else null); handing
// it back keeps its own state.
using ShellBuilder = std::function<QWidget*(Router& router, const RouteState& state,
                                            PageFactory buildPage, QWidget* previousFrame)>;
// Run before any route-level redirect for every location; no value means no redirect.
using RedirectRule = std::function<std::optional<QString>(const RouteState&)>;

struct Route {
    QString path; // segments match exactly and case-sensitively; ":name" matches one segment
    PageBuilder build;
    QString redirectTo; // set on routes that only redirect
    bool inShell = false;

    static Route page(QString path, PageBuilder build, bool inShell = true);
    static Route redirect(QString path, QString target, bool inShell = true);
};

struct Resolution;

// Builds the page shown for a location no route matches (or a redirect chain past the limit).
using ErrorPageBuilder = std::function<QWidget*(const Resolution&)>;

struct RouteTable {
    std::vector<Route> routes;
    ShellBuilder shell;
    // Empty: a plain error page.
    ErrorPageBuilder errorPage;
    RedirectRule redirect;
    QString initialLocation = QStringLiteral("/");
    int redirectLimit = 5;
};

// Where one navigation ends.
struct Resolution {
    enum class Outcome { Matched, NotFound, TooManyRedirects };

    Outcome outcome = Outcome::NotFound;
    // The final location; for TooManyRedirects the last one reached before the refused redirect.
    RouteState state;
    int routeIndex = -1; // into RouteTable::routes when matched
    // The requested location, then every redirect target in order (for TooManyRedirects the
    // refused target last).
    QStringList chain;

    int redirectCount() const { return int(chain.size()) - 1; }
};

// Matches `location` against the routes alone, without redirects.
Resolution matchLocation(const RouteTable& table, const QString& location);
// Follows the top-level redirect, then the matched route's redirect, from the top again after
// each one, until a location stays or the redirect limit is passed.
Resolution resolveLocation(const RouteTable& table, const QString& location);

} // namespace kiv
