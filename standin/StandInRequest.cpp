/*
 * Looks up headers and query values of a received request and parses its body on demand; absent or
 * unusable data comes back as an empty result, not as an error.
 */
#include "standin/StandInRequest.h"

#include <QUrl>

namespace kiv::standin {

QByteArray StandInRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool StandInRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString StandInRequest::queryValue(const QString& key) const {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

std::optional<Json> StandInRequest::json() const {
    if (body.isEmpty())
        return std::nullopt;
    // The last argument turns exceptions off: broken input yields a discarded value, which the
    // check below maps to none.
    Json parsed = Json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

} // namespace kiv::standin
