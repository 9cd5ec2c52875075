#pragma once

#include "core/api/ApiResponse.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <QCoroTask>

#include <optional>

namespace kiv {

// The lines of a report list answer asked for as bytes (ResponseType::Bytes), read straight
// from the JSON text without building its tree: the same lines, or the same failure, as
// readReportList over the body the client would have decoded. No body gives no lines; a JSON
// body that does not parse fails as an unreadable answer, any other body as no list. For the
// line records of the valuation, health and reservation reports.
template <class Line> QList<Line> readReportAnswer(const ApiResponse& answer);

// The same for a JSON text: none when it does not parse.
template <class Line> std::optional<QList<Line>> readReportText(QByteArrayView text);

// Lines read from a large answer in one go would hold the UI thread for more than a frame.
inline constexpr qsizetype reportLinesPerTurn = 500;

// As readReportAnswer, reading linesPerTurn lines in each turn of the event loop, so that
// input and painting go on between them.
template <class Line>
QCoro::Task<QList<Line>> readReportAnswerInTurns(ApiResponse answer,
                                                 qsizetype linesPerTurn = reportLinesPerTurn);

// As readReportText, in turns.
template <class Line>
QCoro::Task<std::optional<QList<Line>>>
readReportTextInTurns(QByteArray text, qsizetype linesPerTurn = reportLinesPerTurn);

} // namespace kiv
