#pragma once

#include "core/utils/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// One entry of the user's workspace inbox, as the service keeps it.
struct CoreNotification {
    static inline const QString fallbackMessage =
        QStringLiteral("A new workspace notification is available.");

    QString id;
    QString code;     // dot-separated words, e.g. "inventory.low_stock"
    QString priority; // "high" marks an urgent entry
    Json parameters = Json::object();
    QDateTime createdAt;
    std::optional<QDateTime> readAt;
    std::optional<QDateTime> dismissedAt;

    // Strict: a key of the wrong type, a missing required key or an unreadable time throws
    // strictjson::ReadError.
    static CoreNotification fromJson(const Json& object);

    // The "title" parameter when it is text, otherwise the code in words ("inventory.low_stock"
    // gives "Inventory Low_stock").
    QString title() const;
    // The "message" parameter when it is text, otherwise fallbackMessage.
    QString message() const;

    bool isUnread() const { return !readAt.has_value(); }
    bool isUrgent() const { return priority == QLatin1String("high"); }

    bool operator==(const CoreNotification&) const = default;
};

using NotificationList = QList<CoreNotification>;

} // namespace kiv
