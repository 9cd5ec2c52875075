#pragma once

#include "core/utils/Json.h"
#include "features/warehouse/domain/DispatchItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kiv {

// One outbound dispatch that is picked, packed and shipped. Immutable. Its status is the
// display word ("Picking", "Packed", "Dispatched", "Cancelled", or the service's own word for
// anything else); the client never sets it, the service's answers do.
struct DispatchTask {
    static inline const QString picking = QStringLiteral("Picking");
    static inline const QString packed = QStringLiteral("Packed");
    static inline const QString dispatched = QStringLiteral("Dispatched");
    static inline const QString cancelled = QStringLiteral("Cancelled");

    QString id = {};
    QString dispatchNumber = {};
    QString salesOrderRef = {};
    QString customer = {};
    QList<DispatchItem> items = {};
    QString status = picking;
    QDateTime createdAt = {};

    // Forgiving; "items" that is present but not an array, or an item the item reader
    // refuses, throws strictjson::ReadError. An unreadable time gives the current local time.
    static DispatchTask fromJson(const Json& object);

    // The display word of a service status: the four known words capitalised, none
    // "Picking", any other text unchanged.
    static QString displayStatus(const std::optional<QString>& serviceStatus);

    struct Changes {
        std::optional<QList<DispatchItem>> items = {};
    };
    DispatchTask copyWith(const Changes& changes) const;

    // The share of the progress bar: 0.66 packed, 1.0 dispatched, otherwise a third of the
    // share of picked lines (a third when there are no lines).
    double progress() const;

    bool operator==(const DispatchTask&) const = default;
};

} // namespace kiv

// No member points into the dispatch itself, so a snapshot's list of thousands grows by moving
// its memory, not by moving each one into fresh memory.
Q_DECLARE_TYPEINFO(kiv::DispatchTask, Q_RELOCATABLE_TYPE);
