#pragma once

#include "core/api/ApiResponse.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace kiv {

// The lines of a report list answer asked for as bytes (ResponseType::Bytes), read straight
// from the JSON text without building its tree: the same lines, or the same failure, as
// readReportList over the body the client would have decoded. No body gives no lines; a JSON
// body that does not parse fails as an unreadable answer, any other body as no list. For the
// line records of the health and reservation reports.
template <class Line> QList<Line> readReportAnswer(const ApiResponse& answer);

// The same for a JSON text: none when it does not parse.
template <class Line> std::optional<QList<Line>> readReportText(QByteArrayView text);

} // namespace kiv
