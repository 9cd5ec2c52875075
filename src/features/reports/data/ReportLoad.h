#pragma once

#include "core/api/ApiClient.h"
#include "core/utils/Json.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

namespace kiv {

// A report load that failed; its message is what the failure card shows.
class ReportLoadError : public std::runtime_error {
public:
    explicit ReportLoadError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// GETs path and gives the decoded answer (null for an answer without a body). A failed
// request throws ReportLoadError with the client's description of the failure.
QCoro::Task<Json> fetchReportAnswer(std::shared_ptr<ApiClient> client, QString path);
// As fetchReportAnswer, but the answer's body left as its bytes (ApiResponse::bytes).
QCoro::Task<ApiResponse> fetchReportBytes(std::shared_ptr<ApiClient> client, QString path);
// The failure of an answer whose JSON body does not parse, as fetchReportAnswer reports it.
ReportLoadError unreadableReportAnswer(const ApiResponse& answer);
// The failure of an answer that is not a list.
ReportLoadError reportAnswerNotAList();

// The answer of a report list: null gives no lines, anything but a list throws
// ReportLoadError, elements that are not objects are skipped and each object is read by read
// (whose throw fails the whole list), in the answer's order.
template <class T, class Read> QList<T> readReportList(const Json& answer, Read read) {
    QList<T> lines;
    if (answer.is_null())
        return lines;
    if (!answer.is_array())
        throw reportAnswerNotAList();
    lines.reserve(qsizetype(answer.size()));
    for (const Json& element : answer) {
        if (element.is_object())
            lines.append(read(element));
    }
    return lines;
}

} // namespace kiv
