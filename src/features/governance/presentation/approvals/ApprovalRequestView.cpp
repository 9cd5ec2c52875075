/*
 * Turns an approval request into the label, icon name, chips and flag its card shows, and an
 * exception into one line of text. requestView builds the whole card by passing the record's
 * fields through the small mapping functions above it, none of which keeps state. An operation key
 * without a case of its own is passed through as its label and still gets an icon, so it gives a
 * card instead of an error.
 */
#include "features/governance/presentation/approvals/ApprovalRequestView.h"

#include "core/api/ApiException.h"
#include "core/config/AppConfig.h"
#include "features/governance/domain/ApprovalOperations.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"

namespace kiv::approvalcenter {

QString operationLabel(const QString& operation) {
    if (operation == approvalops::adjustmentPost)
        return text::adjustmentLabel;
    if (operation == approvalops::stocktakeApprove)
        return text::stocktakeApproveLabel;
    if (operation == approvalops::stocktakePost)
        return text::stocktakePostLabel;
    if (operation == approvalops::quarantineWriteOff)
        return text::writeOffLabel;
    if (operation == approvalops::quarantineDisposition)
        return text::dispositionLabel;
    return operation;
}

QString operationIconName(const QString& operation) {
    // The stocktake test comes first, so a key holding both words gets the checklist.
    if (operation.contains(QLatin1String("stocktake")))
        return QStringLiteral("checklist");
    if (operation.contains(QLatin1String("quarantine")))
        return QStringLiteral("health-and-safety");
    return QStringLiteral("tune");
}

bool offersExecute(const ApprovalRequestRecord& record) {
    return record.status == QLatin1String("approved");
}

QString chipText(const QString& word) {
    QString shown = word;
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

RequestView requestView(const ApprovalRequestRecord& record,
                        const std::function<QString(const PreciseTime&)>& timeText) {
    RequestView view;
    view.label = operationLabel(record.operation);
    view.iconName = operationIconName(record.operation);
    view.reason = record.reason;
    view.chips << chipText(record.status) << chipText(record.resourceType);
    // timeText is called only here, so a record without an expiry gets two chips and no time
    // formatting.
    if (record.expiresAt)
        view.chips << text::expires.arg(timeText(*record.expiresAt));
    view.executable = offersExecute(record);
    return view;
}

QString failureText(const std::exception_ptr& failure) {
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure& transport) {
        // Returned at once: the service's message skips the prefix removal below.
        return ApiException::fromHttpError(transport).message;
    } catch (const StateError& error) {
        message = error.message();
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The prefix is 11 characters long and is looked for anywhere in the text: "Load: Bad state:
    // closed" becomes "Load: closed".
    const qsizetype at = message.indexOf(QLatin1String("Bad state: "));
    if (at >= 0)
        message.remove(at, 11);
    return message;
}

} // namespace kiv::approvalcenter
