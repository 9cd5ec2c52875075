#pragma once

#include "standin/StandInJson.h"

#include <QString>

namespace kiv::standin {

class StandInServer;

// The workspace inbox of each account, kept in the workspace under "notifications" (each entry
// with the "user_id" it belongs to). The demo account starts with a few entries: unread and
// read ones, an urgent one, one without parameters and one already dismissed.
//
//   GET  "/api/v1/notifications/inbox"         the caller's entries, dismissed ones included
//   POST "/api/v1/notifications/:id/read"      204; sets "read_at" unless already read
//   POST "/api/v1/notifications/:id/dismiss"   204; sets "dismissed_at"
//   POST "/__standin/notifications"            {"email", "entry"}: adds entry for that account
//
// An id that is unknown or belongs to another account answers 404 "NOTIFICATION_NOT_FOUND".
// Every endpoint needs a live session (401) of the tenant named by "X-Tenant-Id" (403).
void registerNotificationRoutes(StandInServer& server);

// Adds entry (the service's shape, without "user_id") to the inbox of the account with that
// e-mail; false when there is no such account.
bool addNotification(StandInServer& server, const QString& email, Json entry);

} // namespace kiv::standin
