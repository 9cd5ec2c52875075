/*
 * Keeps one list of notifications for all accounts in the workspace and serves each caller the
 * entries that carry their user id. addNotification() is the one place that puts an owner on an
 * entry; the demo entries and the "/__standin/notifications" route both go through it. The inbox
 * route copies matching entries out, while the read and dismiss routes share stamp(), which
 * changes the kept entry in place. These three learn the caller from signedInUser() before they
 * touch the list.
 */
#include "standin/NotificationRoutes.h"

#include "standin/RequestScope.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInReply.h"
#include "standin/StandInServer.h"

#include <QDateTime>

namespace kiv::standin {

namespace {

const char* const kDemoEmail = "demo@kiv.test";

// Gives the time that many minutes before now: 95 minutes are 5700 seconds back. The minutes are
// widened before they are multiplied, so the product cannot overflow an int. The closing "Z" is
// plain text in the pattern, so now has to be in UTC already.
std::string isoAgo(const QDateTime& now, int minutes) {
    return now.addSecs(-qint64(minutes) * 60)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

// Returns the kept list itself, so changes made through the reference stay. A missing value, or
// one that is no array, is replaced by an empty list first.
Json& notifications(StandInServer& server) {
    Json& workspace = server.state().workspace();
    if (!workspace.contains("notifications") || !workspace["notifications"].is_array())
        workspace["notifications"] = Json::array();
    return workspace["notifications"];
}

Json demoEntries(const QDateTime& now) {
    // The entries carry no owner; addNotification() adds it. Ages are in minutes, so 60 * 26 is 26
    // hours ago, and the same entry was read one hour later. Parameters with a single key need the
    // double braces, since a single pair of braces would make an array of two strings.
    return Json::array({
        {{"id", "n-1001"},
         {"code", "inventory.low_stock"},
         {"priority", "high"},
         {"parameters",
          {{"title", "Low stock: USB-C Charging Cable"},
           {"message", "Only 4 left in Central Store, below the reorder point of 20."}}},
         {"resolved_locale", "en"},
         {"created_at", isoAgo(now, 12)},
         {"read_at", nullptr},
         {"dismissed_at", nullptr}},
        {{"id", "n-1002"},
         {"code", "approvals.request_pending"},
         {"priority", "normal"},
         {"parameters",
          {{"message", "A stock adjustment of -12 units is waiting for a decision."}}},
         {"resolved_locale", "en"},
         {"created_at", isoAgo(now, 95)},
         {"read_at", nullptr},
         {"dismissed_at", nullptr}},
        {{"id", "n-1003"},
         {"code", "procurement.purchase_order_received"},
         {"priority", "normal"},
         {"parameters",
          {{"title", "Purchase order PO-1042 received"},
           {"message", "All 6 lines from Northwind Supplies were received at North Depot."}}},
         {"resolved_locale", "en"},
         {"created_at", isoAgo(now, 60 * 26)},
         {"read_at", isoAgo(now, 60 * 25)},
         {"dismissed_at", nullptr}},
        {{"id", "n-1004"},
         {"code", "workspace.maintenance_scheduled"},
         {"priority", "normal"},
         {"parameters", nullptr},
         {"created_at", isoAgo(now, 60 * 50)},
         {"read_at", nullptr},
         {"dismissed_at", nullptr}},
        {{"id", "n-1005"},
         {"code", "inventory.sync_completed"},
         {"priority", "normal"},
         {"parameters", {{"title", "Stock sync completed"}}},
         {"resolved_locale", "en"},
         {"created_at", isoAgo(now, 60 * 72)},
         {"read_at", isoAgo(now, 60 * 70)},
         {"dismissed_at", isoAgo(now, 60 * 70)}},
    });
}

StandInReply notificationNotFound() {
    return StandInReply::error(404, QStringLiteral("NOTIFICATION_NOT_FOUND"),
                               QStringLiteral("No such notification."));
}

// The caller's session, or the refusal to answer with.
std::optional<StandInReply> signedInUser(StandInServer& server, const StandInRequest& request,
                                         QString* userId) {
    // The user id is written only when the session is accepted, so callers must return the refusal
    // before they use it.
    const StandInSessions::Session* session = nullptr;
    if (auto refused = sessionRefusal(server, request, &session))
        return refused;
    *userId = session->userId;
    return std::nullopt;
}

// Sets field to now on the caller's entry id; keepEarlier leaves a time already set.
StandInReply stamp(StandInServer& server, const StandInRequest& request, const char* field,
                   bool keepEarlier) {
    QString userId;
    if (auto refused = signedInUser(server, request, &userId))
        return *refused;
    const std::string id = request.pathParam(QStringLiteral("id")).toStdString();
    // Taken by reference, as the time has to land in the kept entry and not in a copy.
    for (Json& entry : notifications(server)) {
        if (textOf(entry, "id") != id || textOf(entry, "user_id") != userId.toStdString())
            continue;
        // Writes when an earlier time need not be kept, or when the field is missing or null.
        // Marking n-1003 as read again keeps its time of 25 hours ago; dismissing n-1005 again
        // replaces its time with now. The answer is 204 in both cases.
        if (!keepEarlier || !entry.contains(field) || entry[field].is_null())
            entry[field] = isoAgo(QDateTime::currentDateTimeUtc(), 0);
        return StandInReply::noContent();
    }
    return notificationNotFound();
}

} // namespace

bool addNotification(StandInServer& server, const QString& email, Json entry) {
    const Json* user = server.state().findUserByEmail(email);
    if (!user || !entry.is_object())
        return false;
    // Overwrites a "user_id" the entry may bring along, so the owner follows from the e-mail
    // alone.
    entry["user_id"] = textOf(*user, "id");
    notifications(server).push_back(std::move(entry));
    return true;
}

void registerNotificationRoutes(StandInServer& server) {
    StandInServer* srv = &server;
    // Seeds only an empty list, so a workspace that already has notifications keeps them
    // unchanged. The demo account has to exist by now: without it addNotification() returns false
    // and the list stays empty.
    if (notifications(server).empty()) {
        for (Json entry : demoEntries(QDateTime::currentDateTimeUtc()))
            addNotification(server, QString::fromLatin1(kDemoEmail), std::move(entry));
    }

    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/notifications/inbox"),
                 [srv](const StandInRequest& request) {
                     QString userId;
                     if (auto refused = signedInUser(*srv, request, &userId))
                         return *refused;
                     Json inbox = Json::array();
                     for (const Json& entry : notifications(*srv)) {
                         if (textOf(entry, "user_id") != userId.toStdString())
                             continue;
                         // The owner is removed from a copy; erasing it from the kept entry would
                         // take the entry out of its account's inbox.
                         Json shown = entry;
                         shown.erase("user_id");
                         inbox.push_back(std::move(shown));
                     }
                     return StandInReply::json(inbox);
                 });

    server.route(
        QStringLiteral("POST"), QStringLiteral("/api/v1/notifications/:id/read"),
        [srv](const StandInRequest& request) { return stamp(*srv, request, "read_at", true); });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/notifications/:id/dismiss"),
                 [srv](const StandInRequest& request) {
                     return stamp(*srv, request, "dismissed_at", false);
                 });

    server.route(QStringLiteral("POST"), QStringLiteral("/__standin/notifications"),
                 [srv](const StandInRequest& request) {
                     const std::optional<Json> body = request.json();
                     // The key is tested here because at() below throws when it is missing.
                     if (!body || !body->is_object() || !body->contains("entry"))
                         return StandInReply::error(
                             400, QStringLiteral("VALIDATION_ERROR"),
                             QStringLiteral("email and entry are required."));
                     if (!addNotification(*srv, QString::fromStdString(textOf(*body, "email")),
                                          body->at("entry")))
                         return StandInReply::error(404, QStringLiteral("USER_NOT_FOUND"),
                                                    QStringLiteral("No account has that e-mail."));
                     return StandInReply::noContent(201);
                 });
}

} // namespace kiv::standin
