#pragma once

#include "features/reports/data/ReportAnswerReader.h"
#include "features/reports/data/ReportLoad.h"
#include "features/reports/data/SessionReport.h"

#include <QList>
#include <QString>

#include <memory>

namespace kiv {

template <class Line> using ReportListNotifier = SessionReportNotifier<QList<Line>>;

// GETs path and reads the answer as a report list of Line records, straight from its text,
// a slice of lines in each turn of the event loop.
template <class Line>
QCoro::Task<QList<Line>> loadReportList(std::shared_ptr<ApiClient> client, QString path) {
    QCoro::Task<ApiResponse> fetching = fetchReportBytes(std::move(client), std::move(path));
    ApiResponse answer = co_await std::move(fetching);
    QCoro::Task<QList<Line>> reading = readReportAnswerInTurns<Line>(std::move(answer));
    co_return co_await std::move(reading);
}

// The notifier of a report list provider: loads path once when created.
template <class Line>
std::unique_ptr<ReportListNotifier<Line>> makeReportListNotifier(state::Ref& ref, QString path) {
    return std::make_unique<ReportListNotifier<Line>>(
        ref, [path = std::move(path)](std::shared_ptr<ApiClient> client) {
            return loadReportList<Line>(std::move(client), path);
        });
}

} // namespace kiv
