/*
 * Builds a map search address from the texts of a form. Both public methods rely on
 * coordinatesText() to choose between coordinates and the street address, so they agree on the
 * search term.
 */
#include "features/warehouse/presentation/warehouses/WarehouseMapLink.h"

#include "core/utils/DecimalText.h"

#include <optional>

namespace kiv {

namespace {

std::optional<QString> coordinatesText(const QString& latitudeText, const QString& longitudeText) {
    const std::optional<double> latitude = parseDecimal(latitudeText);
    const std::optional<double> longitude = parseDecimal(longitudeText);
    // One readable coordinate is not enough: "11.55" with an empty longitude falls back to the
    // address.
    if (!latitude || !longitude)
        return std::nullopt;
    return decimalText(*latitude) + QLatin1Char(',') + decimalText(*longitude);
}

} // namespace

QString WarehouseMapLink::queryFor(const QString& latitudeText, const QString& longitudeText,
                                   const QString& address) {
    return coordinatesText(latitudeText, longitudeText).value_or(address);
}

QUrl WarehouseMapLink::searchUrl(const QString& latitudeText, const QString& longitudeText,
                                 const QString& address) {
    // Everything is encoded but the comma between coordinates ("1e+21" keeps its "+" as %2B).
    const std::optional<QString> coordinates = coordinatesText(latitudeText, longitudeText);
    // Encoding turns an "&" in an address into %26, so it stays part of the search term.
    const QByteArray value =
        coordinates ? QUrl::toPercentEncoding(*coordinates, ",") : QUrl::toPercentEncoding(address);
    QUrl url(origin + searchPath);
    // Strict mode takes the query as already encoded, and the percent sequences made above are
    // kept.
    url.setQuery(QStringLiteral("api=1&query=") + QString::fromLatin1(value), QUrl::StrictMode);
    return url;
}

} // namespace kiv
