#include "features/warehouse/data/WarehouseNotifier.h"

#include "core/api/PathSegment.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiException.h"
#include "core/api/ApiSession.h"
#include "core/api/FailureText.h"
#include "core/api/ServiceWrite.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/utils/Ids.h"
#include "core/utils/JsonRead.h"
#include "core/utils/OffUiThread.h"
#include "core/utils/StrictJson.h"
#include "features/warehouse/data/StockReload.h"
#include "features/warehouse/domain/WarehouseConflictException.h"
#include "features/warehouse/domain/WarehouseJson.h"

#include <QCoroFuture>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace kiv {

namespace {

QString warehousePath(const QString& warehouseId) {
    return WarehouseNotifier::warehousesPath + QLatin1Char('/') + pathSegment(warehouseId);
}

QString locationsPath(const QString& warehouseId) {
    return warehousePath(warehouseId) + QStringLiteral("/locations");
}

QString binPath(const QString& warehouseId, const QString& binId) {
    return locationsPath(warehouseId) + QLatin1Char('/') + pathSegment(binId);
}

QString dispatchPath(const QString& dispatchId, const QString& action) {
    return WarehouseNotifier::dispatchesPath + QLatin1Char('/') + pathSegment(dispatchId) +
           QLatin1Char('/') + action;
}

QString itemPath(const QString& dispatchId, const QString& itemId) {
    return dispatchPath(dispatchId, QStringLiteral("items")) + QLatin1Char('/') +
           pathSegment(itemId);
}

// The objects of a list answer read one by one (an empty body is an empty list).
template <class Record, class Reader> QList<Record> readList(const Json& body, Reader read) {
    if (!body.is_null() && !body.is_array())
        throw strictjson::ReadError(QStringLiteral("Expected a list."));
    QList<Record> out;
    if (body.is_null())
        return out;
    for (const Json& entry : body) {
        if (entry.is_object())
            out.append(read(entry));
    }
    return out;
}

// The keys an offline snapshot's records are read by, each record's found in one walk over it.
enum LocationKey { locationId, locationWarehouse, locationKind, locationCode };
constexpr std::array<std::string_view, 4> locationKeys{"id", "warehouseId", "kind", "code"};

enum PickKey {
    pickId,
    pickVariant,
    pickName,
    pickSku,
    pickQuantity,
    pickLocation,
    pickPicked,
    pickVersion,
};
constexpr std::array<std::string_view, 8> pickKeys{
    "id",       "productVariantId", "productName", "productSku",
    "quantity", "stockLocationId",  "isPicked",    "resourceVersion"};

// A dispatch's own fields, read from its first line.
enum DispatchKey { dispatchNumber, dispatchOrder, dispatchCustomer, dispatchCreated };
constexpr std::array<std::string_view, 4> dispatchKeys{"dispatchNumber", "salesOrderRef",
                                                       "customer", "createdAt"};
constexpr std::array<std::string_view, 1> dispatchKey{"dispatchId"};

// The texts of a snapshot's repeated values made once each: thousands of pick lines name the
// same few products and bins, and share their texts.
class SharedTexts {
public:
    explicit SharedTexts(qsizetype lines) { m_texts.reserve(lines); }

    QString of(const Json* value) {
        if (!value || !value->is_string())
            return jsonread::textOf(value);
        const QByteArrayView bytes(value->get_ref<const std::string&>());
        auto text = m_texts.constFind(bytes);
        if (text == m_texts.cend())
            text = m_texts.insert(bytes, jsonread::textOf(value));
        return *text;
    }

private:
    QHash<QByteArrayView, QString> m_texts; // views into the snapshot
};

// Pick lines' dispatches by the text of their ids, in first-seen order. A text id is found by
// its bytes, so that the later lines of a dispatch make no text of their own. Distinct bytes
// read as UTF-8 are distinct texts, so the texts are compared only once an id may share its
// text with another's: one that is no JSON text (17 and "17" are one dispatch), or one with
// U+FFFD in it (what bytes that are not UTF-8 read as).
class DispatchGroups {
public:
    // Room for as many dispatches as lines: a table grown as they come would be rebuilt
    // again and again for a snapshot of thousands.
    explicit DispatchGroups(qsizetype lines) {
        m_byBytes.reserve(lines);
        m_ids.reserve(lines);
        m_firstLines.reserve(lines);
    }

    // The index of the dispatch with that id, a new one taking the next; line is the index of
    // the pick line it is read from.
    qsizetype indexOf(const Json* id, qsizetype line) {
        const std::string* bytes =
            id && id->is_string() ? &id->get_ref<const std::string&>() : nullptr;
        if (bytes) {
            const auto known = m_byBytes.constFind(QByteArrayView(*bytes));
            if (known != m_byBytes.cend())
                return *known;
        }
        QString text = jsonread::textOf(id);
        qsizetype index = -1;
        if (!bytes || m_byTextKept || text.contains(QChar::ReplacementCharacter)) {
            keepTexts();
            index = m_byText.value(text, -1);
        }
        if (index < 0) {
            index = m_ids.size();
            if (m_byTextKept)
                m_byText.insert(text, index);
            m_ids.append(std::move(text));
            m_firstLines.append(line);
        }
        if (bytes)
            m_byBytes.insert(QByteArrayView(*bytes), index);
        return index;
    }

    qsizetype size() const { return m_ids.size(); }
    const QString& id(qsizetype group) const { return m_ids[group]; }
    // The first pick line of the dispatch, which its own fields are read from.
    qsizetype firstLine(qsizetype group) const { return m_firstLines[group]; }

private:
    void keepTexts() {
        if (m_byTextKept)
            return;
        m_byTextKept = true;
        m_byText.reserve(m_ids.size());
        for (qsizetype i = 0; i < m_ids.size(); ++i)
            m_byText.insert(m_ids[i], i);
    }

    QHash<QByteArrayView, qsizetype> m_byBytes; // views into the snapshot
    QHash<QString, qsizetype> m_byText;         // kept from the first id that needs it
    bool m_byTextKept = false;
    QList<QString> m_ids;
    QList<qsizetype> m_firstLines;
};

} // namespace

WarehouseNotifier::WarehouseNotifier(state::Ref& ref)
    : Notifier(ref, WarehouseState{}) {
    m_storeId = currentStoreId();
    ref.listen(apiSessionProvider, [this] { sessionChanged(); });
}

void WarehouseNotifier::onAttached() {
    refresh();
}

std::optional<QString> WarehouseNotifier::currentStoreId() const {
    const auto& session = ref().read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

void WarehouseNotifier::sessionChanged() {
    const std::optional<QString> storeId = currentStoreId();
    const bool changed = storeId != m_storeId;
    m_storeId = storeId;
    if (!changed)
        return;
    supersedeLoads();
    if (!storeId)
        return;
    setState(WarehouseState::freshLoading());
    refresh();
}

WarehouseState WarehouseNotifier::stateFromOfflineSnapshot(const std::optional<Json>& snapshot) {
    static const Json nothing;
    static const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const Json& source = snapshot ? *snapshot : nothing;
    WarehouseState offline;

    const JsonRefs locations = jsonread::objects(source, "locations");
    offline.bins.reserve(qsizetype(locations.size()));
    for (const Json& location : locations) {
        const auto found = jsonread::findEach(location, locationKeys);
        offline.bins.append(BinLocation{
            .id = jsonread::textOf(found[locationId]),
            .warehouseId = jsonread::textOf(found[locationWarehouse]),
            .zone = jsonread::textOf(found[locationKind], QStringLiteral("Offline")),
            .aisle = {},
            .rack = {},
            .code = jsonread::textOf(found[locationCode]),
            .itemCount = 0,
            .maxCapacity = 0,
            .shelf = {},
            .kind = jsonread::textOf(found[locationKind], QStringLiteral("storage")),
            .status = QStringLiteral("Active"),
            .fromOfflineSnapshot = true,
        });
    }

    // The lines' dispatches first, so that each dispatch's list of lines is made once at its
    // size: grown line by line, the lists of a snapshot of thousands would be copied again and
    // again, and leave as much memory behind as they keep.
    const JsonRefs lines = jsonread::objects(source, "assignedPicks");
    DispatchGroups groups(qsizetype(lines.size()));
    std::vector<qsizetype> groupOf(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        groupOf[i] =
            groups.indexOf(jsonread::findEach(lines[i].get(), dispatchKey)[0], qsizetype(i));
    std::vector<qsizetype> sizes(std::size_t(groups.size()));
    for (const qsizetype group : groupOf)
        ++sizes[std::size_t(group)];

    offline.dispatchTasks.reserve(groups.size());
    for (qsizetype group = 0; group < groups.size(); ++group) {
        const QString& id = groups.id(group);
        const auto found =
            jsonread::findEach(lines[std::size_t(groups.firstLine(group))].get(), dispatchKeys);
        offline.dispatchTasks.append(DispatchTask{
            .id = id,
            .dispatchNumber = jsonread::textOf(found[dispatchNumber], id),
            .salesOrderRef = jsonread::textOf(found[dispatchOrder]),
            .customer = jsonread::textOf(found[dispatchCustomer]),
            .items = {},
            .status = DispatchTask::picking,
            .createdAt = jsonread::dateTimeOf(found[dispatchCreated], epoch),
        });
        offline.dispatchTasks.last().items.reserve(sizes[std::size_t(group)]);
    }

    SharedTexts shared(qsizetype(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found = jsonread::findEach(lines[i].get(), pickKeys);
        offline.dispatchTasks[groupOf[i]].items.append(DispatchItem{
            .id = jsonread::textOf(found[pickId]),
            .productId = shared.of(found[pickVariant]),
            .productName = shared.of(found[pickName]),
            .productSku = shared.of(found[pickSku]),
            .quantity = jsonread::decimalOf(found[pickQuantity]),
            .stockLocationId = shared.of(found[pickLocation]),
            .isPicked = jsonread::isTrueValue(found[pickPicked]),
            .resourceVersion =
                warehousejson::wholeNumberValue(found[pickVersion], "resourceVersion", 1),
        });
    }

    offline.usingOfflineSnapshot = !offline.dispatchTasks.isEmpty();
    return offline;
}

// Grouped on the thread pool, from the snapshot held when it starts: at thousands of picks the
// grouping takes longer than a frame, and the window keeps answering meanwhile.
QCoro::Task<WarehouseState> WarehouseNotifier::offlineState() const {
    std::function<WarehouseState()> group =
        [snapshot = continuityProvider.notifier(ref().container()).sharedSnapshot()] {
            try {
                return stateFromOfflineSnapshot(*snapshot);
            } catch (const std::exception&) {
                return WarehouseState{}; // a snapshot the readers refuse is no help offline
            }
        };
    co_return co_await offUiThread(std::move(group));
}

void WarehouseNotifier::endLoadWithError() {
    WarehouseState failed = state().copyWith({.isLoading = false});
    failed.loadError = loadErrorMessage;
    setState(std::move(failed));
}

QCoro::Task<> WarehouseNotifier::refresh() {
    QPointer<WarehouseNotifier> self(this);
    const std::optional<QString> storeId = currentStoreId();
    if (!storeId)
        co_return;
    const state::LoadGenerations::Ticket ticket = beginLoad();
    setState(
        state().copyWith({.isLoading = true, .clearLoadError = true, .clearDispatchError = true}));
    const auto client = ref().read(apiClientProvider);
    // A newer load, or the one a store switch starts, owns the state from then on.
    const auto sameStore = [&] {
        return self && isLatestLoad(ticket) && currentStoreId() == storeId;
    };

    std::optional<TransportFailure> failure;
    bool refused = false;
    QList<WarehouseLocation> warehouses;
    QList<BinLocation> bins;
    try {
        const ApiResponse answer = co_await client->get(warehousesPath);
        if (!sameStore())
            co_return; // the reload started by the store change takes over
        warehouses = readList<WarehouseLocation>(answer.body, &WarehouseLocation::fromJson);

        std::vector<QCoro::Task<ApiResponse>> requests;
        requests.reserve(size_t(warehouses.size()));
        for (const WarehouseLocation& warehouse : warehouses)
            requests.push_back(client->get(locationsPath(warehouse.id)));
        std::vector<ApiResponse> answers;
        for (auto& request : requests) {
            try {
                answers.push_back(co_await request);
            } catch (const TransportFailure& error) {
                if (!failure)
                    failure = error;
            }
        }
        if (!failure) {
            for (const ApiResponse& binAnswer : answers)
                bins.append(readList<BinLocation>(binAnswer.body, &BinLocation::fromJson));
        }
    } catch (const TransportFailure& error) {
        failure = error;
    } catch (const std::exception&) {
        refused = true;
    }
    if (!sameStore())
        co_return;
    if (failure && isUnreadableAnswer(*failure))
        refused = true;
    if (refused) {
        endLoadWithError();
        co_return;
    }
    if (failure) {
        const WarehouseState offline = co_await offlineState();
        if (!sameStore())
            co_return;
        if (!offline.dispatchTasks.isEmpty()) {
            setState(offline);
            co_return;
        }
        WarehouseState failed;
        failed.loadError = serviceMessageOr(*failure, loadErrorMessage);
        setState(std::move(failed));
        co_return;
    }

    setState(state().copyWith({.warehouses = warehouses,
                               .bins = bins,
                               .isLoading = false,
                               .usingOfflineSnapshot = false,
                               .clearLoadError = true}));

    std::optional<TransportFailure> dispatchFailure;
    QList<DispatchTask> dispatches;
    try {
        const ApiResponse answer = co_await client->get(dispatchesPath);
        if (sameStore())
            dispatches = readList<DispatchTask>(answer.body, &DispatchTask::fromJson);
    } catch (const TransportFailure& error) {
        dispatchFailure = error;
    } catch (const std::exception&) {
        refused = true;
    }
    if (!sameStore())
        co_return;
    if (refused || (dispatchFailure && isUnreadableAnswer(*dispatchFailure))) {
        setState(state().copyWith({.dispatchError = loadErrorMessage}));
        co_return;
    }
    if (dispatchFailure) {
        // The snapshot stands in for the dispatch list alone: the bins just loaded stay.
        const WarehouseState offline = co_await offlineState();
        if (!sameStore())
            co_return;
        if (!offline.dispatchTasks.isEmpty()) {
            setState(state().copyWith(
                {.dispatchTasks = offline.dispatchTasks, .usingOfflineSnapshot = true}));
            co_return;
        }
        setState(state().copyWith(
            {.dispatchError = serviceRefusal(*dispatchFailure).value_or(loadErrorMessage)}));
        co_return;
    }
    setState(state().copyWith({.dispatchTasks = dispatches}));
}

QCoro::Task<WarehouseWriteResult> WarehouseNotifier::addWarehouse(WarehouseLocation warehouse) {
    QPointer<WarehouseNotifier> self(this);
    const QString localId = warehouse.id;
    QList<WarehouseLocation> added = state().warehouses;
    added.append(warehouse);
    setState(state().copyWith({.warehouses = added}));

    const auto client = ref().read(apiClientProvider);
    const Json body = warehouse.toApiJson(currentStoreId());
    std::optional<TransportFailure> failure;
    try {
        const ApiResponse answer = co_await client->post(warehousesPath, body);
        if (!self)
            co_return WarehouseWriteResult{};
        if (answer.body.is_object()) {
            const WarehouseLocation saved = WarehouseLocation::fromJson(answer.body);
            QList<WarehouseLocation> replaced = state().warehouses;
            std::replace_if(
                replaced.begin(), replaced.end(),
                [&](const WarehouseLocation& w) { return w.id == localId; }, saved);
            setState(state().copyWith({.warehouses = replaced}));
            co_return WarehouseWriteResult{};
        }
    } catch (const TransportFailure& error) {
        if (!isUnreadableAnswer(error))
            failure = error;
    } catch (const std::exception&) {
        // Answered, but unreadable: treated below like an answer without the record.
    }
    if (!self)
        co_return WarehouseWriteResult{!failure};
    if (failure) {
        QList<WarehouseLocation> undone = state().warehouses;
        undone.removeIf([&](const WarehouseLocation& w) { return w.id == localId; });
        setState(state().copyWith({.warehouses = undone}));
        co_return WarehouseWriteResult{false, ApiException::fromHttpError(*failure).message};
    }
    // Created, but the answer does not show the row: the reload brings the service's one.
    co_await refresh();
    co_return WarehouseWriteResult{};
}

QCoro::Task<WarehouseWriteResult> WarehouseNotifier::updateWarehouse(WarehouseLocation warehouse) {
    QPointer<WarehouseNotifier> self(this);
    if (!isPathSegmentId(warehouse.id))
        co_return WarehouseWriteResult{false, invalidIdMessage};
    QList<WarehouseLocation> updated = state().warehouses;
    std::replace_if(
        updated.begin(), updated.end(),
        [&](const WarehouseLocation& w) { return w.id == warehouse.id; }, warehouse);
    setState(state().copyWith({.warehouses = updated}));

    const auto client = ref().read(apiClientProvider);
    const Json body = warehouse.toApiJson(currentStoreId());
    std::optional<TransportFailure> failure;
    try {
        co_await client->patch(warehousePath(warehouse.id), body);
    } catch (const TransportFailure& error) {
        if (!isUnreadableAnswer(error)) // the answer is not read
            failure = error;
    }
    if (!self || !failure)
        co_return WarehouseWriteResult{!failure};
    const QString message = ApiException::fromHttpError(*failure).message;
    co_await refresh();
    co_return WarehouseWriteResult{false, message};
}

namespace {

// A bin write the service refused: a code conflict throws the editor's sentence; any other
// refusal that carries the service's message throws it, so it is shown instead of a guess.
void throwBinRefusal(const TransportFailure& error) {
    const std::optional<QString> message = serviceRefusal(error);
    // A bare 409 says no more than that: the code conflict, the likeliest one.
    if (error.statusCode() == 409 && (!message || ApiException::fromHttpError(error).code ==
                                                      WarehouseNotifier::codeConflictCode))
        throw WarehouseConflictException::instance();
    if (message)
        throw StateError(*message);
}

} // namespace

bool WarehouseNotifier::isSnapshotBin(const QString& id) const {
    for (const BinLocation& stored : state().bins) {
        if (stored.id == id)
            return stored.fromOfflineSnapshot;
    }
    return false;
}

QCoro::Task<bool> WarehouseNotifier::addBin(BinLocation bin) {
    QPointer<WarehouseNotifier> self(this);
    if (!isPathSegmentId(bin.warehouseId))
        co_return false;
    const auto client = ref().read(apiClientProvider);
    const Json body = bin.toApiJson();
    try {
        const ApiResponse answer = co_await client->post(locationsPath(bin.warehouseId), body);
        if (!self)
            co_return true;
        if (answer.body.is_object()) {
            const BinLocation created = BinLocation::fromJson(answer.body);
            QList<BinLocation> bins = state().bins;
            bins.append(created);
            setState(state().copyWith({.bins = bins}));
            co_return true;
        }
    } catch (const TransportFailure& error) {
        throwBinRefusal(error);
        if (!isUnreadableAnswer(error))
            co_return false;
    } catch (const std::exception&) {
        co_return false;
    }
    if (!self)
        co_return true;
    // Created, but the answer does not show the bin: the reload brings the service's one.
    co_await refresh();
    co_return true;
}

QCoro::Task<bool> WarehouseNotifier::updateBin(BinLocation bin) {
    QPointer<WarehouseNotifier> self(this);
    // The offline copy lacks most of a bin's fields: saving it would overwrite the real ones.
    if (isSnapshotBin(bin.id))
        throw StateError(snapshotBinMessage);
    // The bin is addressed in the warehouse it is stored in; a move names the new one.
    QString storedIn = bin.warehouseId;
    for (const BinLocation& stored : state().bins) {
        if (stored.id == bin.id) {
            storedIn = stored.warehouseId;
            break;
        }
    }
    if (!isPathSegmentId(storedIn) || !isPathSegmentId(bin.warehouseId) || !isPathSegmentId(bin.id))
        co_return false;
    const auto client = ref().read(apiClientProvider);
    Json body = bin.toApiJson();
    if (storedIn != bin.warehouseId)
        body["warehouse_id"] = toStd(bin.warehouseId);
    try {
        co_await client->patch(binPath(storedIn, bin.id), body);
    } catch (const TransportFailure& error) {
        throwBinRefusal(error);
        if (!isUnreadableAnswer(error)) // the answer is not read
            co_return false;
    }
    if (!self)
        co_return true;
    QList<BinLocation> bins = state().bins;
    std::replace_if(
        bins.begin(), bins.end(), [&](const BinLocation& b) { return b.id == bin.id; }, bin);
    setState(state().copyWith({.bins = bins}));
    co_return true;
}

QCoro::Task<BinDeleteResult> WarehouseNotifier::deleteBin(QString id) {
    QCoro::Task<BinDeleteResult> deleting = deleteBins(QStringList{std::move(id)});
    co_return co_await std::move(deleting);
}

QCoro::Task<BinDeleteResult> WarehouseNotifier::deleteBins(QStringList ids) {
    QPointer<WarehouseNotifier> self(this);
    const std::optional<QString> storeId = currentStoreId();
    // The list as it was, to put kept bins back in their places; once the state holds a new
    // list this is its only holder, and each deleted bin is let go when its answer lands, so
    // that freeing thousands of bins is spread over the answers.
    QList<BinLocation> before = state().bins;
    QHash<QString, qsizetype> indexOf;
    indexOf.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        indexOf.insert(std::as_const(before)[i].id, i);

    BinDeleteResult result;
    QList<qsizetype> sending; // positions in before, in the order asked
    std::vector<bool> leaving(size_t(before.size()), false);
    sending.reserve(ids.size());
    for (const QString& id : std::as_const(ids)) {
        const auto found = indexOf.constFind(id);
        if (found == indexOf.cend() || leaving[size_t(*found)])
            continue;
        const BinLocation& bin = std::as_const(before)[*found];
        if (!isPathSegmentId(bin.warehouseId) || !isPathSegmentId(id)) {
            result.refused.append({id, bin.displayName(), invalidIdMessage});
            continue;
        }
        if (bin.fromOfflineSnapshot) {
            result.refused.append({id, bin.displayName(), snapshotBinMessage});
            continue;
        }
        sending.append(*found);
        leaving[size_t(*found)] = true;
    }
    indexOf = {};
    if (sending.isEmpty() || !storeId)
        co_return result;
    // One replacement for all of them, however many are selected: the state still holds
    // before. The bins that stay are copied into a list of their own; removing from the list
    // shared with before would copy every bin first.
    changeState([&](WarehouseState& next) noexcept {
        QList<BinLocation> staying;
        staying.reserve(before.size() - sending.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!leaving[size_t(i)])
                staying.append(std::as_const(before)[i]);
        }
        next.bins = std::move(staying);
    });
    leaving = {};

    const auto client = ref().read(apiClientProvider);
    QSet<QString> kept; // refused or unanswered: the service still has them
    std::vector<bool> gone(size_t(before.size()), false);
    const auto letGo = [&](qsizetype at) {
        gone[size_t(at)] = true;
        // Only while nothing else holds the list: a write to a shared one copies it whole.
        if (before.isDetached())
            before[at] = BinLocation{};
    };
    QSet<QString> unanswered; // sent without an answer: the service may have deleted them
    for (qsizetype first = 0; first < sending.size(); first += deleteBatchSize) {
        // Nothing of this store is sent once another is selected.
        if (currentStoreId() != storeId) {
            for (qsizetype i = first; i < sending.size(); ++i)
                result.unsent.append(std::as_const(before)[sending[i]].id);
            co_return result;
        }
        const qsizetype last = std::min(first + deleteBatchSize, sending.size());
        std::vector<QCoro::Task<ApiResponse>> requests;
        requests.reserve(size_t(last - first));
        for (qsizetype i = first; i < last; ++i) {
            const BinLocation& bin = std::as_const(before)[sending[i]];
            requests.push_back(
                client->del(binPath(bin.warehouseId, bin.id), std::nullopt, inStore(*storeId)));
        }
        for (qsizetype i = first; i < last; ++i) {
            const qsizetype at = sending[i];
            try {
                co_await requests[size_t(i - first)];
                ++result.deleted;
                letGo(at);
            } catch (const TransportFailure& error) {
                if (isUnreadableAnswer(error)) {
                    ++result.deleted; // answered with success; its body is not read
                    letGo(at);
                    continue;
                }
                const BinLocation& bin = std::as_const(before)[at];
                if (gotNoAnswer(error))
                    unanswered.insert(bin.id);
                kept.insert(bin.id);
                result.refused.append(
                    {bin.id, bin.displayName(),
                     ApiException::fromHttpError(error, binNotDeletedMessage).message});
            }
        }
        if (!self)
            co_return result;
    }
    if (kept.isEmpty() || currentStoreId() != storeId)
        co_return result;
    // The bins the service kept go back where they were, in one replacement.
    changeState([&](WarehouseState& next) {
        QHash<QString, qsizetype> current;
        current.reserve(next.bins.size());
        for (qsizetype i = 0; i < next.bins.size(); ++i)
            current.insert(next.bins[i].id, i);
        QList<BinLocation> merged;
        merged.reserve(next.bins.size() + kept.size());
        QSet<QString> placed;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (gone[size_t(i)])
                continue;
            const BinLocation& bin = std::as_const(before)[i];
            const auto now = current.constFind(bin.id);
            if (now != current.cend())
                merged.append(next.bins[*now]);
            else if (kept.contains(bin.id))
                merged.append(bin);
            else
                continue;
            placed.insert(bin.id);
        }
        for (const BinLocation& bin : std::as_const(next.bins)) {
            if (!placed.contains(bin.id))
                merged.append(bin); // added since the delete began
        }
        next.bins = std::move(merged);
    });
    if (unanswered.isEmpty())
        co_return result;
    co_await refresh(); // some may have been deleted after all
    if (!self || currentStoreId() != storeId || state().loadError)
        co_return result;
    // An unanswered bin the service no longer lists was deleted: it is no refusal.
    QSet<QString> listed;
    for (const BinLocation& bin : state().bins) {
        if (unanswered.contains(bin.id))
            listed.insert(bin.id);
    }
    const qsizetype refusals = result.refused.size();
    result.refused.removeIf([&](const BinDeleteRefusal& refusal) {
        return unanswered.contains(refusal.id) && !listed.contains(refusal.id);
    });
    result.deleted += int(refusals - result.refused.size());
    co_return result;
}

std::optional<DispatchTask> WarehouseNotifier::findDispatch(const QString& id) const {
    for (const DispatchTask& task : state().dispatchTasks) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

std::optional<DispatchItem> WarehouseNotifier::findItem(const QString& dispatchId,
                                                        const QString& itemId) const {
    for (const DispatchTask& task : state().dispatchTasks) {
        if (task.id != dispatchId)
            continue;
        for (const DispatchItem& item : task.items) {
            if (item.id == itemId)
                return item;
        }
    }
    return std::nullopt;
}

void WarehouseNotifier::setItemFlag(const QString& dispatchId, const QString& itemId,
                                    bool isPicked) {
    QList<DispatchTask> tasks = state().dispatchTasks;
    for (DispatchTask& task : tasks) {
        if (task.id != dispatchId)
            continue;
        QList<DispatchItem> items = task.items;
        for (DispatchItem& item : items) {
            if (item.id == itemId)
                item = item.copyWith({.isPicked = isPicked});
        }
        task = task.copyWith({.items = items});
    }
    setState(state().copyWith({.dispatchTasks = tasks}));
}

void WarehouseNotifier::replaceDispatch(const DispatchTask& dispatch) {
    QList<DispatchTask> tasks = state().dispatchTasks;
    std::replace_if(
        tasks.begin(), tasks.end(), [&](const DispatchTask& t) { return t.id == dispatch.id; },
        dispatch);
    setState(state().copyWith({.dispatchTasks = tasks}));
}

void WarehouseNotifier::clearOperationError() {
    setState(state().copyWith({.clearOperationError = true}));
}

QCoro::Task<> WarehouseNotifier::failOperation(const TransportFailure& failure,
                                               const QString& fallback) {
    setState(state().copyWith({.operationError = serviceMessageOr(failure, fallback)}));
    co_await refresh(); // brings back the service's state
}

QCoro::Task<> WarehouseNotifier::togglePickItem(QString dispatchId, QString itemId, bool isPicked) {
    setItemFlag(dispatchId, itemId, isPicked);
    return setItemPicked(std::move(dispatchId), std::move(itemId), isPicked);
}

QCoro::Task<> WarehouseNotifier::setItemPicked(QString dispatchId, QString itemId, bool isPicked) {
    QPointer<WarehouseNotifier> self(this);
    const std::optional<DispatchItem> item = findItem(dispatchId, itemId);
    if (!item || !isPathSegmentId(dispatchId) || !isPathSegmentId(itemId))
        co_return;
    const auto client = ref().read(apiClientProvider);
    const Json body{{"is_picked", isPicked}, {"resource_version", item->resourceVersion}};
    // In a header: the pick's body has no place for it.
    const QString key = idempotencyKey(QStringLiteral("pick"));
    std::optional<TransportFailure> failure;
    try {
        const ApiResponse answer =
            co_await client->patch(itemPath(dispatchId, itemId), body,
                                   RequestOptions().withHeader(idempotencyKeyHeader, key.toUtf8()));
        if (!self)
            co_return;
        if (answer.body.is_object()) {
            replaceDispatch(DispatchTask::fromJson(answer.body));
            co_return;
        }
    } catch (const TransportFailure& error) {
        if (!isUnreadableAnswer(error))
            failure = error;
    } catch (const std::exception&) {
        // Answered, but unreadable: treated below like an answer without the record.
    }
    if (!self)
        co_return;
    if (!failure) {
        co_await refresh(); // saved, but the answer does not show the dispatch
        co_return;
    }
    const std::optional<DispatchItem> current = findItem(dispatchId, itemId);
    if (!gotNoAnswer(*failure) || !current) {
        co_await failOperation(*failure, pickFailedMessage);
        co_return;
    }

    OfflineCapture request{.commandType = QStringLiteral("pick_confirmation"),
                           .resourceType = QStringLiteral("warehouse_dispatch_item"),
                           .resourceId = itemId,
                           .lastKnownVersion = current->resourceVersion,
                           .payload = Json{{"isPicked", isPicked}},
                           .sentWithKey = key};
    std::optional<QString> refusal;
    try {
        QCoro::Task<OfflineCommand> capture =
            continuityProvider.notifier(ref().container()).capture(std::move(request));
        co_await capture;
    } catch (const StateError& error) {
        refusal = error.message();
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (!self || !refusal)
        co_return;
    // Nothing records the pick: the tick must not stay as if it did.
    setItemFlag(dispatchId, itemId, !isPicked);
    setState(state().copyWith({.operationError = *refusal}));
}

QCoro::Task<bool> WarehouseNotifier::packDispatchTask(QString id) {
    QPointer<WarehouseNotifier> self(this);
    if (!isPathSegmentId(id))
        co_return false;
    const auto client = ref().read(apiClientProvider);
    const QString key = idempotencyKey(QStringLiteral("pack"));
    std::optional<TransportFailure> failure;
    try {
        const ApiResponse answer =
            co_await client->post(dispatchPath(id, QStringLiteral("pack")), std::nullopt,
                                  RequestOptions().withHeader(idempotencyKeyHeader, key.toUtf8()));
        if (!self)
            co_return true;
        if (answer.body.is_object()) {
            replaceDispatch(DispatchTask::fromJson(answer.body));
            co_return true;
        }
    } catch (const TransportFailure& error) {
        if (!isUnreadableAnswer(error))
            failure = error;
    } catch (const std::exception&) {
        // Answered, but unreadable: treated below like an answer without the record.
    }
    if (!self)
        co_return !failure;
    if (!failure) {
        co_await refresh(); // packed, but the answer does not show the dispatch
        co_return true;
    }
    const std::optional<DispatchTask> dispatch = findDispatch(id);
    if (!gotNoAnswer(*failure) || !dispatch) {
        co_await failOperation(*failure, packFailedMessage);
        co_return false;
    }

    qint64 version = 1;
    if (!dispatch->items.isEmpty()) {
        version = std::max_element(dispatch->items.cbegin(), dispatch->items.cend(),
                                   [](const DispatchItem& a, const DispatchItem& b) {
                                       return a.resourceVersion < b.resourceVersion;
                                   })
                      ->resourceVersion;
    }
    const bool allPicked = std::all_of(dispatch->items.cbegin(), dispatch->items.cend(),
                                       [](const DispatchItem& item) { return item.isPicked; });
    OfflineCapture request{.commandType = QStringLiteral("pack_evidence"),
                           .resourceType = QStringLiteral("warehouse_dispatch"),
                           .resourceId = id,
                           .lastKnownVersion = version,
                           .payload = Json{{"allItemsPicked", allPicked}},
                           .sentWithKey = key};
    QCoro::Task<OfflineCommand> capture =
        continuityProvider.notifier(ref().container()).capture(std::move(request));
    co_await capture;
    co_return true;
}

QCoro::Task<bool> WarehouseNotifier::executeDispatch(QString id) {
    if (!findDispatch(id) || !isPathSegmentId(id))
        co_return false;
    QCoro::Task<bool> shipping = finishDispatch(dispatchPath(id, QStringLiteral("dispatch")),
                                                std::nullopt, shipFailedMessage);
    co_return co_await shipping;
}

QCoro::Task<bool> WarehouseNotifier::cancelDispatch(QString id, QString reason) {
    if (!isPathSegmentId(id))
        co_return false;
    QCoro::Task<bool> cancelling =
        finishDispatch(dispatchPath(id, QStringLiteral("cancel")), Json{{"reason", toStd(reason)}},
                       cancelFailedMessage);
    co_return co_await cancelling;
}

QCoro::Task<bool> WarehouseNotifier::finishDispatch(QString path, std::optional<Json> body,
                                                    QString fallback) {
    QPointer<WarehouseNotifier> self(this);
    const auto client = ref().read(apiClientProvider);
    std::optional<TransportFailure> failure;
    try {
        const ApiResponse answer = co_await client->post(path, body);
        if (self && answer.body.is_object())
            replaceDispatch(DispatchTask::fromJson(answer.body));
    } catch (const TransportFailure& error) {
        if (!isUnreadableAnswer(error))
            failure = error;
    } catch (const std::exception&) {
        // Done on the service, but its answer is unreadable: the reload below shows the result.
    }
    if (!self)
        co_return !failure;
    if (failure) {
        co_await failOperation(*failure, fallback);
        co_return false;
    }
    co_await refresh();
    if (!self)
        co_return true;
    co_await reloadStock();
    co_return true;
}

QCoro::Task<> WarehouseNotifier::reloadStock() {
    const StockReload reload = ref().read(stockReloadProvider);
    if (!reload)
        co_return;
    QCoro::Task<> reloading = reload();
    co_await reloading;
}

} // namespace kiv
