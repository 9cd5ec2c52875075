/*
 * Turns a location into the route that shows it. resolveLocation() asks matchLocation() for each
 * location in turn, which strips query and fragment and compares the path with the table segment
 * by segment. The functions keep no state of their own, so the result depends on the table, its
 * redirect rule and the location alone.
 */
#include "core/router/RouteTable.h"

#include <QUrl>

namespace kiv {

Route Route::page(QString path, PageBuilder build, bool inShell) {
    return Route{std::move(path), std::move(build), QString(), inShell};
}

Route Route::redirect(QString path, QString target, bool inShell) {
    return Route{std::move(path), {}, std::move(target), inShell};
}

namespace {

// Cuts at whichever mark comes first, so "/a#b?c" gives "/a".
QString pathOf(const QString& location) {
    qsizetype end = location.size();
    for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = location.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    return location.left(end);
}

// Both sides must split into equally many segments: "/users/:id" matches "/users/a%2Fb" with id
// "a/b", but not "/users/", whose last segment is empty.
std::optional<QMap<QString, QString>> matchPath(const QString& pattern, const QString& path) {
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList have = path.split(QLatin1Char('/'));
    if (want.size() != have.size())
        return std::nullopt;
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':'))) {
            if (have[i].isEmpty())
                return std::nullopt;
            // Split first, decode after: an encoded "/" stays inside the one segment.
            params.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return std::nullopt;
        }
    }
    return params;
}

} // namespace

Resolution matchLocation(const RouteTable& table, const QString& location) {
    Resolution result;
    result.state.location = location;
    result.state.path = pathOf(location);
    result.chain = {location};
    // The first match wins, so a fixed path has to stand before a ":name" pattern that would match
    // it too.
    for (size_t i = 0; i < table.routes.size(); ++i) {
        if (auto params = matchPath(table.routes[i].path, result.state.path)) {
            result.outcome = Resolution::Outcome::Matched;
            result.state.params = std::move(*params);
            result.routeIndex = int(i);
            break;
        }
    }
    return result;
}

Resolution resolveLocation(const RouteTable& table, const QString& location) {
    QStringList chain{location};
    Resolution current = matchLocation(table, location);
    for (;;) {
        std::optional<QString> target;
        if (table.redirect)
            target = table.redirect(current.state);
        // A redirect to the location being shown is no redirect.
        if (!target || *target == current.state.location) {
            target.reset();
            if (current.routeIndex >= 0) {
                const QString& routeTarget = table.routes[size_t(current.routeIndex)].redirectTo;
                if (!routeTarget.isEmpty() && routeTarget != current.state.location)
                    target = routeTarget;
            }
        }
        if (!target) {
            // matchLocation() put only its own location here; the full history replaces it.
            current.chain = chain;
            return current;
        }
        chain.append(*target);
        // The chain starts with the requested location, so its size less one counts the redirects.
        // With a limit of 5 the sixth target is refused and never matched.
        if (chain.size() - 1 > table.redirectLimit) {
            current.outcome = Resolution::Outcome::TooManyRedirects;
            // The last location may have matched a route; clearing the index makes Router::route()
            // return null, so the error page is built.
            current.routeIndex = -1;
            current.chain = chain;
            return current;
        }
        current = matchLocation(table, *target);
    }
}

} // namespace kiv
