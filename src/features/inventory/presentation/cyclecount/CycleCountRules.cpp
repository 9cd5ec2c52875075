/*
 * Holds the decisions of the cycle count page apart from its widgets. Stocktakes and offline work
 * go in, and headers and rows ready to show come out; typed text becomes a CountEntry and
 * exceptions become messages. The functions keep no state, so a result depends on the arguments
 * and the fixed texts alone.
 */
#include "features/inventory/presentation/cyclecount/CycleCountRules.h"

#include "core/api/ApiException.h"
#include "core/api/FailureText.h"
#include "core/config/AppConfig.h"
#include "core/utils/DecimalText.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"

#include <cmath>

namespace kiv::cyclecount {

// The status picks the one step on offer, and an unlisted status offers none. Submitting needs
// every line counted: with 9 of 10 the button shows but is disabled, and with 10 of 10 it is
// enabled.
StocktakeHeader headerFor(const StocktakeSummary& stocktake, bool requestPending) {
    StocktakeHeader header;
    header.title = stocktake.reference;
    header.progress = text::progress.arg(stocktake.status, QString::number(stocktake.countedCount),
                                         QString::number(stocktake.lineCount),
                                         QString::number(stocktake.varianceCount));
    if (stocktake.status == QLatin1String("counting")) {
        header.action = StocktakeAction::Submit;
        header.actionEnabled = stocktake.countedCount >= stocktake.lineCount;
    } else if (stocktake.status == QLatin1String("submitted")) {
        header.action = StocktakeAction::RequestApproval;
        header.actionEnabled = true;
    } else if (stocktake.status == QLatin1String("approved")) {
        header.action = StocktakeAction::RequestPosting;
        header.actionEnabled = true;
    }
    // The first test on action matters because an empty optional also compares unequal to Submit,
    // and a finished stocktake would then claim a pending request. Submitting files no approval
    // request, so the flag leaves it alone.
    if (requestPending && header.action && header.action != StocktakeAction::Submit) {
        header.action.reset();
        header.actionEnabled = false;
        header.requestPending = true;
    }
    return header;
}

QString actionLabel(StocktakeAction action) {
    switch (action) {
    case StocktakeAction::Submit:
        return text::submit;
    case StocktakeAction::RequestApproval:
        return text::requestApproval;
    case StocktakeAction::RequestPosting:
        return text::requestPosting;
    }
    return {};
}

bool showsLines(const StocktakeSummary& stocktake) {
    return stocktake.status == QLatin1String("counting");
}

QString lineHint(const StocktakeLine& line) {
    return text::hint.arg(line.variantSku, line.locationCode);
}

CountRow lineRow(const StocktakeLine& line, const QString& mode) {
    CountRow row;
    row.key = line.stockLocationId + QLatin1Char('/') + line.productVariantId;
    row.title = line.productName;
    // A blind count never shows what the books expect.
    row.hint = mode == QLatin1String("guided")
                   ? text::guidedHint.arg(line.variantSku, line.locationCode,
                                          decimalText(line.expectedQuantity))
                   : lineHint(line);
    // Tests whether a count exists, not its value, so a line counted as 0 offers a recount.
    row.buttonLabel = line.countedQuantity ? text::recount : text::count;
    return row;
}

QString workHint(const CycleCountWork& work) {
    return text::hint.arg(work.productSku, work.locationCode);
}

CountRow workRow(const CycleCountWork& work) {
    CountRow row;
    // The session is part of the key, so the same variant at the same location in two sessions
    // makes two distinct rows.
    row.key = work.sessionId + QLatin1Char('/') + work.stockLocationId + QLatin1Char('/') +
              work.productVariantId;
    row.title = work.productName;
    row.hint = text::offlineHint.arg(work.reference, work.productSku, work.locationCode);
    row.detail =
        work.isBlind() ? text::blindCount : text::expected.arg(decimalText(work.expectedQuantity));
    row.buttonLabel = work.countedQuantity ? text::recount : text::count;
    row.countable = work.canCount();
    if (!row.countable)
        row.blockedReason = text::cannotCount;
    return row;
}

std::optional<QString> CountEntry::sentNote() const {
    return note.isEmpty() ? std::nullopt : std::optional(note);
}

std::optional<CountEntry> readCount(const QString& quantityText, const QString& noteText) {
    const std::optional<double> quantity = parseDecimal(quantityText);
    // The finite test is needed beside the sign test, because NaN < 0 is false and would pass. A
    // parsed 2.5 with the note " shelf " gives 2.5 and "shelf".
    if (!quantity || !std::isfinite(*quantity) || *quantity < 0)
        return std::nullopt;
    // -0 reads as 0 and is sent as "0.0".
    return CountEntry{*quantity == 0 ? 0.0 : *quantity, noteText.trimmed()};
}

QString prefilledCount(const std::optional<double>& quantity) {
    return quantity ? decimalText(*quantity) : QString();
}

QList<WarehouseLocation> activeWarehouses(const QList<WarehouseLocation>& warehouses) {
    QList<WarehouseLocation> out;
    for (const WarehouseLocation& warehouse : warehouses) {
        if (warehouse.status.toLower() == QLatin1String("active"))
            out.append(warehouse);
    }
    return out;
}

// Only a StateError gets the prefix; everything else is worded by failureMessage(). The pointer
// must hold an exception, since rethrowing a null one is undefined.
QString failureTextForm(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return QStringLiteral("Bad state: ") + error.message();
    } catch (...) {
        return failureMessage(std::current_exception());
    }
}

// Rethrows to sort the failure by type. Handlers are tried in order, so the specific ones must
// stay above std::exception. A request whose answer could not be read gets its own wording, as the
// write may have gone through.
QString failureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return error.message();
    } catch (const TransportFailure& transport) {
        if (isUnreadableAnswer(transport))
            return unreadableWriteAnswerMessage;
        return ApiException::fromHttpError(transport).message;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace kiv::cyclecount
