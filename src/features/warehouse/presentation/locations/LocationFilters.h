#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kiv {

// The locations page's filters: one warehouse or all, and the bin-type and status labels
// chosen (an empty set restricts nothing). Labels are kept as shown ("Pick Face").
struct LocationFilters {
    static inline const QString allWarehouses = QStringLiteral("all");

    QString warehouseId = allWarehouses;
    QSet<QString> types = {};
    QSet<QString> statuses = {};

    // The chosen types and statuses, and one for a single warehouse.
    int activeCount() const;

    bool operator==(const LocationFilters&) const = default;
};

// The labels the drawer offers, in its order.
const QStringList& binTypeLabels();
const QStringList& binStatusLabels();

} // namespace kiv
