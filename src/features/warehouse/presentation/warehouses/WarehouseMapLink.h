#pragma once

#include <QString>
#include <QUrl>

namespace kiv {

// The Google Maps search for a warehouse: the coordinates when both texts read as decimal
// numbers ("11.55,104.92", whole numbers as "11.0"), else the address as typed. The origin,
// path and parameters are fixed and the address is percent-encoded as one value, so no typed
// text can change the host or the scheme or add a parameter.
class WarehouseMapLink {
public:
    static inline const QString origin = QStringLiteral("https://www.google.com");
    static inline const QString searchPath = QStringLiteral("/maps/search/");

    // The search term before encoding.
    static QString queryFor(const QString& latitudeText, const QString& longitudeText,
                            const QString& address);
    static QUrl searchUrl(const QString& latitudeText, const QString& longitudeText,
                          const QString& address);
};

} // namespace kiv
