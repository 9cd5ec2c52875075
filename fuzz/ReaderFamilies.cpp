/*
 * Turns raw bytes into calls on the client's readers and counts how many accept them. feedReaders
 * gives the CSV, report, continuity and event families the bytes themselves; the others share one
 * parsed Json tree, and bytes that do not parse count 0. A Readers object runs each reader in its
 * own try block, so a std::exception costs only that reader's point. Where one input can be read
 * in several ways, the results are compared and a difference returns -1, which the fuzz target
 * turns into an abort.
 */
#include "ReaderFamilies.h"

#include "core/api/ApiResponse.h"
#include "core/api/OfflineAuthorization.h"
#include "core/api/StoreScope.h"
#include "core/notifications/CoreNotification.h"
#include "core/offline/ContinuityCacheCipher.h"
#include "core/offline/ContinuityCacheDocument.h"
#include "core/update/DesktopRelease.h"
#include "core/update/ReleaseManifest.h"
#include "core/utils/Json.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/auth/data/LineSplitter.h"
#include "features/catalog/domain/Brand.h"
#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"
#include "features/catalog/domain/ProductMediaAttachment.h"
#include "features/catalog/domain/ProductVariation.h"
#include "features/catalog/domain/ProductWarehouseDefault.h"
#include "features/catalog/utils/ProductCsvCodec.h"
#include "features/governance/domain/ApprovalRequestRecord.h"
#include "features/governance/utils/ServiceAnswer.h"
#include "features/inventory/domain/InventoryExceptionRecords.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/inventory/domain/Stocktake.h"
#include "features/procurement/domain/GoodsReceipt.h"
#include "features/procurement/domain/PurchaseOrder.h"
#include "features/procurement/domain/PurchaseRequest.h"
#include "features/procurement/domain/Supplier.h"
#include "features/procurement/domain/SupplierBill.h"
#include "features/procurement/domain/SupplierPayment.h"
#include "features/reports/data/ReportAnswerReader.h"
#include "features/reports/data/ReportLoad.h"
#include "features/reports/domain/CountVarianceReportLine.h"
#include "features/reports/domain/ExpiryReportLine.h"
#include "features/reports/domain/InventoryValuationLine.h"
#include "features/reports/domain/LotTraceReportLine.h"
#include "features/reports/domain/ReplenishmentReportLine.h"
#include "features/reports/domain/ReservationReportLine.h"
#include "features/reports/domain/SerialTraceReportLine.h"
#include "features/reports/domain/StockAgingLine.h"
#include "features/settings/data/PaymentTerm.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/domain/DispatchTask.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kiv::fuzz {

namespace {

// Counts the readers that accept a body; a refusal only ends the reader that refused.
class Readers {
public:
    explicit Readers(const Json& body)
        : m_body(body) {}

    // read as a single record, and over the object elements of a list answer.
    template <class Read> void record(Read read) {
        attempt([&] { read(m_body); });
        // Counts once for the whole list: the first element refused ends the loop and loses the
        // point. A body that is not a list passes with nothing read, so an object scores 2 when
        // the reader accepts it and 1 when it refuses.
        attempt([&] {
            if (m_body.is_array())
                for (const Json& element : m_body)
                    if (element.is_object())
                        read(element);
        });
    }
    // The strict list readers: any element that is not a readable object fails the list.
    template <class Read> void strictList(Read read) {
        attempt([&] { strictjson::readObjects(m_body, "list", read); });
    }
    // For readers that take the answer as one piece; the elements of a list are not tried one by
    // one.
    template <class Read> void whole(Read read) {
        attempt([&] { read(m_body); });
    }
    int accepted() const { return m_accepted; }

private:
    // The count rises only after the step returns, so a throw skips it. Only std::exception is
    // caught; a crash or a sanitizer report still reaches the fuzzer.
    template <class Step> void attempt(Step step) {
        try {
            step();
            ++m_accepted;
        } catch (const std::exception&) {
        }
    }

    // A reference, so the parsed body must outlive this object; the callers keep it in a local
    // declared before the Readers.
    const Json& m_body;
    int m_accepted = 0;
};

// Readers are passed by name and their results dropped: what matters here is whether they return
// or throw. The score is the total over all attempts, so it can exceed the number of readers
// listed.
int feedCatalog(Readers& readers) {
    readers.record(Product::fromJson);
    readers.record(Category::fromJson);
    readers.record(Brand::fromJson);
    readers.record(ProductVariation::fromJson);
    readers.record(ProductMediaAttachment::fromJson);
    readers.record(ProductWarehouseDefault::fromJson);
    readers.whole([](const Json& body) { return textForm(body); });
    return readers.accepted();
}

int feedInventory(Readers& readers) {
    readers.record(StockLevel::fromJson);
    readers.record([](const Json& object) { return StockMovement::fromJson(object); });
    readers.record(LowStockAlert::fromJson);
    readers.record(StocktakeSummary::fromJson);
    readers.record(StocktakeLine::fromJson);
    readers.record(StocktakeDetail::fromJson);
    readers.record(QuarantineItem::fromJson);
    readers.record(ReplenishmentResult::fromJson);
    return readers.accepted();
}

int feedWarehouse(Readers& readers) {
    readers.record(WarehouseLocation::fromJson);
    readers.record(BinLocation::fromJson);
    readers.record(DispatchTask::fromJson);
    readers.record(DispatchItem::fromJson);
    // The snapshot reader takes the body in one piece, so it is not run over list elements as the
    // record readers above are.
    readers.whole(
        [](const Json& body) { return WarehouseNotifier::stateFromOfflineSnapshot(body); });
    return readers.accepted();
}

// Each type is read as a strict list, where one bad element fails the whole. Suppliers and
// purchase orders are also read as records, which lets a body that is a single object reach them.
int feedProcurement(Readers& readers) {
    readers.strictList(PurchaseOrder::fromJson);
    readers.strictList(PurchaseRequest::fromJson);
    readers.strictList(GoodsReceipt::fromJson);
    readers.strictList(SupplierBill::fromJson);
    readers.strictList(SupplierPayment::fromJson);
    readers.strictList([](const Json& object) { return Supplier::fromJson(object); });
    readers.record([](const Json& object) { return Supplier::fromJson(object); });
    readers.record(PurchaseOrder::fromJson);
    return readers.accepted();
}

// Everything but the text is fixed, including the time, which is the epoch and not the clock, so
// the same bytes give the same result when a finding is replayed.
int feedCsv(QByteArrayView bytes) {
    // One active and one inactive category, so that a row can name either kind.
    const QList<Category> categories{{.id = "cat-1", .name = "Office", .isActive = true},
                                     {.id = "cat-2", .name = "Seasonal", .isActive = false}};
    // A product already on file, so that rows can repeat its SKU or its variation suffix as well
    // as bring new ones.
    Product existing;
    existing.id = "p-1";
    existing.sku = "SKU-1";
    existing.variations = {ProductVariation{.skuSuffix = "Red"}};
    // Qt puts replacement characters in place of invalid UTF-8, so any bytes become some text and
    // decoding always has input.
    const QString text = QString::fromUtf8(bytes);
    const ProductCsvImportResult result =
        ProductCsvCodec::decode({"Brand"}, {"Supplier"}, categories, text, {existing},
                                QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // Run for its own pass over the text; the rows it returns are dropped and do not affect the
    // score.
    ProductCsvCodec::parseRows(text);
    return result.canImport() ? 1 : 0;
}

// A reading's outcome: its result as text, or its failure's message.
struct Outcome {
    bool failed = false;
    QByteArray text;

    // Messages count too: two readings that both fail, but with different messages, are a
    // disagreement.
    bool operator==(const Outcome&) const = default;
};

template <class Read> Outcome outcomeOf(Read read) {
    try {
        return {false, read()};
    } catch (const std::exception& failure) {
        // Copies the message, since the exception is gone once the handler ends.
        return {true, QByteArray(failure.what())};
    }
}

// Pieces of bytes of the lengths the bytes themselves suggest (1 to 64), so that the fuzzer
// moves the boundaries: into a character, between a carriage return and its line feed.
class Pieces {
public:
    explicit Pieces(QByteArrayView bytes)
        : m_bytes(bytes) {}

    // Returns an empty view only at the end of the bytes, because a piece is at least 1 long;
    // callers may use emptiness as the end mark.
    QByteArrayView next() {
        if (m_at >= m_bytes.size())
            return {};
        // For "ABC" the first byte is 65, giving 1 + 65 % 64 = 2 and the piece "AB"; then 67 + 7
        // gives 11, cut to the 1 byte left. The count term varies the lengths within a run of
        // equal bytes: zeros give 1, 8, 15.
        const qsizetype length = std::min<qsizetype>(
            1 + (std::uint8_t(m_bytes[m_at]) + m_count++ * 7) % 64, m_bytes.size() - m_at);
        const QByteArrayView piece = m_bytes.sliced(m_at, length);
        m_at += length;
        return piece;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    int m_count = 0;
};

// The lines of a report as read straight from the text and as read from its tree, which must
// be the same lines or the same failure.
template <class Line> bool reportReadingsAgree(QByteArrayView bytes) {
    // Filled from inside the two readings, because an Outcome carries only a word or a message and
    // the lines themselves must be compared as well.
    std::optional<QList<Line>> direct;
    std::optional<QList<Line>> former;
    const Outcome now = outcomeOf([&] {
        direct = readReportText<Line>(bytes);
        return QByteArray(direct ? "lines" : "not JSON");
    });
    const Outcome before = outcomeOf([&] {
        const std::optional<Json> parsed = parseJson(bytes);
        // Text that does not parse leaves the list unset, to match a direct reading that returned
        // nothing.
        if (parsed)
            former = readReportList<Line>(*parsed, &Line::fromJson);
        return QByteArray(parsed ? "lines" : "not JSON");
    });
    // When both readings throw, both lists are unset and the messages decide; when both succeed,
    // the lines do.
    return now == before && direct == former;
}

// The comparisons stop at the first line type that disagrees. Only when all agree are the bytes
// also read as a service answer and as a tree of valuation lines, which add to the score.
int feedReports(QByteArrayView bytes) {
    const bool agree = reportReadingsAgree<StockAgingLine>(bytes) &&
                       reportReadingsAgree<ExpiryReportLine>(bytes) &&
                       reportReadingsAgree<CountVarianceReportLine>(bytes) &&
                       reportReadingsAgree<ReplenishmentReportLine>(bytes) &&
                       reportReadingsAgree<LotTraceReportLine>(bytes) &&
                       reportReadingsAgree<SerialTraceReportLine>(bytes) &&
                       reportReadingsAgree<ReservationReportLine>(bytes);
    if (!agree)
        return -1;
    // Dressed as a JSON answer for readReportAnswer. Its outcome is not compared with the others;
    // it only adds a point when it does not throw.
    ApiResponse answer;
    answer.bytes = bytes.toByteArray();
    answer.headers = {{"Content-Type", "application/json"}};
    const Outcome answered = outcomeOf(
        [&] { return QByteArray::number(readReportAnswer<StockAgingLine>(answer).size()); });
    const std::optional<Json> body = parseJson(bytes);
    if (!body)
        return 0;
    Readers readers(*body);
    readers.whole([](const Json& tree) {
        return readReportList<InventoryValuationLine>(tree, &InventoryValuationLine::fromJson);
    });
    return readers.accepted() + (answered.failed ? 0 : 1);
}

// The cache file's text read as it streams past, as the former reader read it (nlohmann's
// parser over pieces), and sealed: the same document or the same failure each time.
int feedContinuity(QByteArrayView bytes) {
    // Documents are compared by the bytes they write back. The writing happens inside outcomeOf,
    // so a failure to write is compared like a failure to read.
    const auto written = [](const ContinuityCacheDocument& document) { return document.toBytes(); };
    const Outcome streamed =
        outcomeOf([&] { return written(ContinuityCacheDocument::fromBytes(bytes)); });
    const Outcome former = outcomeOf([&] {
        Pieces pieces(bytes);
        return written(ContinuityCacheDocument::fromPieces([&] { return pieces.next(); }));
    });
    // One key for the life of the process, made on the first call; sealing and opening must use
    // the same one.
    static const ContinuityCacheCipher cipher(ContinuityCacheCipher::generateKey());
    QByteArray sealed = cipher.seal(bytes);
    // The buffer reads from sealed without owning it, so sealed must stay alive and unchanged
    // until readSealed is done.
    QBuffer file(&sealed);
    file.open(QIODevice::ReadOnly);
    const Outcome opened =
        outcomeOf([&] { return written(ContinuityCacheDocument::readSealed(file, cipher)); });
    // Two comparisons cover all three readings, since both have the former one in common.
    if (!(streamed == former) || !(opened == former))
        return -1;
    const std::optional<Json> body = parseJson(bytes);
    if (!body)
        return streamed.failed ? 0 : 1;
    Readers readers(*body);
    readers.whole(ContinuityCacheDocument::identityOf);
    readers.whole(ContinuityCacheDocument::fromJson);
    return readers.accepted() + (streamed.failed ? 0 : 1);
}

int feedUpdate(Readers& readers) {
    // Any key id is trusted, so that every signature that decodes reaches the check.
    const TrustedKeyLookup anyKey = [](const QString&) {
        return std::optional<QString>(
            QStringLiteral("O2onvM62pC1io6jQKm8Nc2UyFXcd4kOmOsBIoYtZ2ik="));
    };
    // Stays false once any manifest fails to parse. It is a flag and not a throw because Readers
    // would swallow an exception as an ordinary refusal, and the -1 at the end would be lost.
    bool manifestsRead = true;
    const auto release = [&](const DesktopRelease& read) {
        // The canonical manifest is JSON the client could read back.
        manifestsRead = manifestsRead && parseJson(buildCanonicalManifestV1Json(read)).has_value();
        verifyReleaseManifest(read, anyKey);
    };
    // An answer without a release is accepted as it stands. The bytes are then tried as a bare
    // release too, so the manifest check is reached without the surrounding answer.
    readers.whole([&](const Json& body) {
        const DesktopUpdateResult result = DesktopUpdateResult::fromJson(body);
        if (result.release)
            release(*result.release);
    });
    readers.record([&](const Json& object) { release(DesktopRelease::fromJson(object)); });
    return manifestsRead ? readers.accepted() : -1;
}

int feedGovernance(Readers& readers) {
    readers.whole([](const Json& body) {
        for (const Json& object : listAnswerObjects(body, QStringLiteral("approval request")))
            ApprovalRequestRecord::fromJson(object);
    });
    readers.record(ApprovalRequestRecord::fromJson);
    readers.strictList(PaymentTerm::fromJson);
    readers.record(PaymentTerm::fromJson);
    // The inbox: null is empty, anything but a list fails, and so does any entry.
    readers.whole([](const Json& body) {
        // nlohmann iterates an object's values, and a plain value as one element, so without this
        // check such bodies would be read as entries. Null iterates nothing and passes as an empty
        // inbox.
        if (!body.is_null() && !body.is_array())
            throw strictjson::ReadError(QStringLiteral("not a list"));
        for (const Json& entry : body)
            CoreNotification::fromJson(entry).title();
    });
    readers.record([](const Json& object) { return CoreNotification::fromJson(object).message(); });
    return readers.accepted();
}

int feedSession(Readers& readers) {
    // The three texts are required in turn, and the first one refused ends the step, so the point
    // needs all of them.
    readers.whole([](const Json& body) {
        for (const char* key : {"access_token", "user_id", "tenant_id"})
            strictjson::requireText(body, key);
    });
    readers.record(StoreScope::fromJson);
    // An answer of false counts as accepted as well: only a throw withholds the point.
    readers.whole([](const Json& body) { return jsonread::isTrue(body, "allowed"); });
    readers.whole(OfflineAuthorization::fromAnswer);
    return readers.accepted();
}

// The stream's lines are the same however its bytes arrive, and none holds a line break.
int feedEvents(QByteArrayView bytes) {
    // Drains a source of pieces through a new splitter, so nothing carries over between the two
    // readings. An empty piece ends the loop, and finish then yields any last line that had no
    // line break.
    const auto linesOf = [](const std::function<QByteArrayView()>& next) {
        LineSplitter splitter;
        QStringList lines;
        for (QByteArrayView piece = next(); !piece.isEmpty(); piece = next())
            lines += splitter.feed(piece.toByteArray());
        if (std::optional<QString> last = splitter.finish())
            lines.append(*last);
        return lines;
    };
    bool given = false;
    // Gives all the bytes on the first call and an empty view on the next, which ends the loop.
    const QStringList whole =
        linesOf([&] { return std::exchange(given, true) ? QByteArrayView() : bytes; });
    Pieces pieces(bytes);
    const QStringList split = linesOf([&] { return pieces.next(); });
    const bool broken = std::any_of(whole.begin(), whole.end(), [](const QString& line) {
        return line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'));
    });
    return whole == split && !broken ? int(whole.size()) : -1;
}

} // namespace

// Names match exactly, case included, and an unknown one gives nullopt. A new family needs an
// entry here as well as a case in feedReaders.
std::optional<ReaderFamily> readerFamilyNamed(const QString& name) {
    static const std::pair<ReaderFamily, const char*> names[] = {
        {ReaderFamily::catalog, "catalog"},         {ReaderFamily::csv, "csv"},
        {ReaderFamily::inventory, "inventory"},     {ReaderFamily::warehouse, "warehouse"},
        {ReaderFamily::procurement, "procurement"}, {ReaderFamily::reports, "reports"},
        {ReaderFamily::continuity, "continuity"},   {ReaderFamily::update, "update"},
        {ReaderFamily::governance, "governance"},   {ReaderFamily::session, "session"},
        {ReaderFamily::events, "events"},
    };
    for (const auto& entry : names) {
        if (name == QLatin1String(entry.second))
            return entry.first;
    }
    return std::nullopt;
}

int feedReaders(ReaderFamily family, QByteArrayView bytes) {
    // These families come before the parse because they need the raw bytes, even when those are
    // not JSON.
    switch (family) {
    case ReaderFamily::csv:
        return feedCsv(bytes);
    case ReaderFamily::reports:
        return feedReports(bytes);
    case ReaderFamily::continuity:
        return feedContinuity(bytes);
    case ReaderFamily::events:
        return feedEvents(bytes);
    default:
        break;
    }
    const std::optional<Json> body = parseJson(bytes);
    if (!body)
        return 0; // the client's failure for an answer it cannot read
    Readers readers(*body);
    switch (family) {
    case ReaderFamily::catalog:
        return feedCatalog(readers);
    case ReaderFamily::inventory:
        return feedInventory(readers);
    case ReaderFamily::warehouse:
        return feedWarehouse(readers);
    case ReaderFamily::procurement:
        return feedProcurement(readers);
    case ReaderFamily::update:
        return feedUpdate(readers);
    case ReaderFamily::governance:
        return feedGovernance(readers);
    case ReaderFamily::session:
        return feedSession(readers);
    default:
        break;
    }
    // Reached only by a value that has no case in either switch.
    return 0;
}

} // namespace kiv::fuzz
