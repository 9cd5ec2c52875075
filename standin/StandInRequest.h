#pragma once

#include "standin/StandInJson.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace kiv::standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the stand-in received it; also the entry of the request record.
struct StandInRequest {
    QString method; // "GET", "POST", ...
    QString path;   // percent-decoded, without the query
    QUrlQuery query;
    HeaderList headers; // as received
    QByteArray body;
    QHash<QString, QString> pathParams; // filled for the route that answers

    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QString pathParam(const QString& name) const { return pathParams.value(name); }
    QString queryValue(const QString& key) const;
    // The body as JSON; none when the body is empty or not JSON.
    std::optional<Json> json() const;
};

} // namespace kiv::standin
