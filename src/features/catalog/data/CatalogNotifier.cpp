/*
 * Loads a store's products and categories and carries product and category writes to the service.
 * A load runs three requests side by side and publishes their lists together, or only an error if
 * one of them fails. Adding, updating and deleting a product change the rows first, then wait for
 * the service and afterwards confirm or undo the change; restoring a product and creating a
 * category wait first and then load again. The identifier index has to change together with the
 * product rows, because validation before a write relies on it. Coroutines hold a QPointer to the
 * notifier and test it after waiting.
 */
#include "features/catalog/data/CatalogNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/api/PathSegment.h"
#include "core/utils/JsonRead.h"
#include "core/utils/StrictJson.h"
#include "features/catalog/domain/ProductIdentifierRules.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <exception>

namespace kiv {

namespace {

const QString productsPath = QStringLiteral("/api/v1/kiv/catalog/products");
const QString categoriesPath = QStringLiteral("/api/v1/kiv/catalog/categories");

// One answer of the parallel load, or how it failed.
struct ListAnswer {
    Json body;
    std::exception_ptr failure;
};

// Takes its arguments by value because the coroutine still needs them after the caller's
// temporaries, such as the query, are gone.
QCoro::Task<ListAnswer> fetchList(std::shared_ptr<ApiClient> client, QString path,
                                  QUrlQuery query) {
    ListAnswer answer;
    try {
        const ApiResponse response = co_await client->get(path, RequestOptions().withQuery(query));
        answer.body = response.body;
    } catch (...) {
        // Keeping the exception as a value lets refresh wait for the three answers in turn without
        // one failure cutting the others short.
        answer.failure = std::current_exception();
    }
    co_return answer;
}

// For deleted products the query is limit=100&status=deleted; for current ones it is limit=100
// alone.
QUrlQuery productQuery(bool deleted) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
    if (deleted)
        query.addQueryItem(QStringLiteral("status"), QStringLiteral("deleted"));
    return query;
}

// The object elements of a list answer; null counts as an empty list.
JsonRefs objectsOf(const Json& body) {
    if (body.is_null())
        return {};
    if (!body.is_array())
        throw strictjson::ReadError(QStringLiteral("A catalog answer is not a list."));
    JsonRefs out;
    for (const Json& item : body) {
        // The result holds references into body, not copies, so body must outlive it. In refresh
        // the bodies belong to local answers that last until the coroutine ends.
        if (item.is_object())
            out.push_back(std::cref(item));
    }
    return out;
}

// The load error of a transport failure: the answer body's top-level "message".
QString loadErrorOf(const TransportFailure& failure) {
    // A failure without a response, or whose body has no message, falls back to the general load
    // message.
    if (failure.response()) {
        if (const Json* message = jsonread::find(failure.response()->body, "message"))
            return textForm(*message);
    }
    return CatalogNotifier::loadFailedMessage;
}

// A success status whose body could not be read: the write may have been made.
bool mayHaveWritten(const TransportFailure& failure) {
    // For example 200 and 204 give true, while 404 or a failure without a status gives false. The
    // callers load again on true and put the old row back on false.
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 200 && *status < 300;
}

Product productOf(const ApiResponse& answer) {
    return Product::fromJson(strictjson::requireObject(answer.body, "product"));
}

// Company, currency, then the product itself. Throws TransportFailure for a missing company
// or functional currency, without sending the product.
QCoro::Task<Product> createOnService(std::shared_ptr<ApiClient> client,
                                     std::optional<QString> companyId, Product product) {
    // Checked first because the company id is part of the currency path, so nothing at all is
    // requested without it.
    if (!companyId || companyId->isEmpty())
        throw TransportFailure(TransportFailure::Kind::Other, std::nullopt,
                               CatalogNotifier::noCompanyMessage);
    const QString currenciesPath = QStringLiteral("/api/v1/companies/") +
                                   pathSegment(*companyId, QStringLiteral("Invalid company id.")) +
                                   QStringLiteral("/currencies");
    const ApiResponse currencies = co_await client->get(currenciesPath);
    const QString currencyCode = jsonread::text(currencies.body, "functional_currency_code");
    // The currencies answer travels with the failure, so the caller can still inspect what the
    // service sent.
    if (currencyCode.isEmpty())
        throw TransportFailure(TransportFailure::Kind::Other, currencies,
                               CatalogNotifier::noCurrencyMessage);
    const Json body = product.toApiJson(companyId, currencyCode);
    const ApiResponse created = co_await client->post(productsPath, body);
    co_return productOf(created);
}

// Takes the rows with id out of products and their identifiers out of the index.
void takeOutRows(QList<Product>& products, ProductIdentifierIndex& identifiers,
                 const QString& id) noexcept {
    // The predicate also updates the index, and does so while the row still holds the identifiers
    // to be removed.
    products.removeIf([&identifiers, &id](const Product& product) {
        if (product.id != id)
            return false;
        identifiers.remove(product);
        return true;
    });
}

} // namespace

CatalogNotifier::CatalogNotifier(state::Ref& ref)
    : Notifier(ref, CatalogState{}) {
    // Sets the store that sessionReplaced compares against, before the listener is registered.
    m_storeId = currentStoreId();
    ref.listen(apiSessionProvider, [this] { sessionReplaced(); });
}

void CatalogNotifier::onAttached() {
    refresh();
}

std::optional<QString> CatalogNotifier::currentStoreId() const {
    // An empty store id counts as no store, the same as a missing session.
    const auto& session = ref().read(apiSessionProvider);
    if (!session || !session->storeId || session->storeId->isEmpty())
        return std::nullopt;
    return session->storeId;
}

// m_storeId follows the session even when no store is left, though the lists then stay. Going from
// store A to none and back to A therefore counts as a change the second time and loads again.
void CatalogNotifier::sessionReplaced() {
    const std::optional<QString> storeId = currentStoreId();
    const bool changed = storeId != m_storeId;
    m_storeId = storeId;
    if (changed && storeId) {
        // The previous store's rows go at once: nothing may act on them under the new store.
        m_identifiers = {};
        // A fresh state instead of copyWith drops the rows along with the index just cleared, and
        // shows loading until refresh has an answer.
        setState(CatalogState{.isLoading = true});
        refresh();
    }
}

QCoro::Task<> CatalogNotifier::refresh() {
    QPointer<CatalogNotifier> self(this);
    const std::optional<QString> storeId = currentStoreId();
    if (!storeId)
        co_return;
    setState(state().copyWith({.isLoading = true, .clearLoadError = true}));

    const auto client = ref().read(apiClientProvider);
    // Started together; each runs until its first wait before the next one starts.
    auto current = fetchList(client, productsPath, productQuery(false));
    auto deleted = fetchList(client, productsPath, productQuery(true));
    auto categories = fetchList(client, categoriesPath, QUrlQuery());
    // The requests are already running, so waiting in this order takes about as long as the
    // slowest one, not the sum of the three.
    const ListAnswer currentAnswer = co_await current;
    const ListAnswer deletedAnswer = co_await deleted;
    const ListAnswer categoriesAnswer = co_await categories;
    if (!self)
        co_return;

    // The order decides which error is shown: the first failure wins. If the deleted products and
    // the categories both fail, the message comes from the deleted products.
    const ListAnswer* answers[] = {&currentAnswer, &deletedAnswer, &categoriesAnswer};
    std::optional<QString> error;
    for (const ListAnswer* answer : answers) {
        if (!answer->failure || error)
            continue;
        try {
            std::rethrow_exception(answer->failure);
        } catch (const TransportFailure& failure) {
            error = loadErrorOf(failure);
        } catch (...) {
            error = unreadableAnswerMessage;
        }
    }
    const std::optional<QString> storeNow = currentStoreId();
    if (storeNow != storeId) {
        // The answers are for a store no longer selected. A new store's own load fills the
        // state; with no store left (signed out, or the session refused) no load follows, so
        // this one ends here, keeping the lists.
        if (!storeNow)
            setState(state().copyWith({.isLoading = false, .loadError = error}));
        co_return;
    }
    // Records are read into local lists first, so one refused record leaves the shown lists and
    // the index as they were.
    QList<Product> products;
    QList<Category> readCategories;
    if (!error) {
        try {
            // Current products are read before deleted ones, which gives the order CatalogState
            // promises.
            for (const ListAnswer* list : {&currentAnswer, &deletedAnswer}) {
                for (const Json& item : objectsOf(list->body))
                    products.append(Product::fromJson(item));
            }
            for (const Json& item : objectsOf(categoriesAnswer.body))
                readCategories.append(Category::fromJson(item));
        } catch (...) {
            // A refused record ends the load like a failed request: never a load that runs on.
            error = unreadableAnswerMessage;
        }
    }
    if (error) {
        setState(state().copyWith({.isLoading = false, .loadError = error}));
        co_return;
    }
    // The index must be built before the next statement moves products away; afterwards the list
    // would have nothing dependable to index.
    m_identifiers = ProductIdentifierIndex(products);
    setState(state().copyWith({.categories = std::move(readCategories),
                               .products = std::move(products),
                               .isLoading = false,
                               .clearLoadError = true}));
}

QCoro::Task<bool> CatalogNotifier::addProduct(Product product) {
    QPointer<CatalogNotifier> self(this);
    if (!ProductIdentifierRules::validate(product, m_identifiers).isEmpty())
        co_return false;
    // Entered before the request, so another product validated while this one is being sent is
    // already checked against its identifiers.
    m_identifiers.add(product);
    changeState([&product](CatalogState& next) noexcept { next.products.append(product); });

    // The company is copied out of the session before the wait, so a session replaced meanwhile
    // does not alter the request.
    const auto& session = ref().read(apiSessionProvider);
    const std::optional<QString> companyId = session ? session->companyId : std::nullopt;
    auto creation = createOnService(ref().read(apiClientProvider), companyId, product);
    std::optional<TransportFailure> failure;
    try {
        // The local row is found by the id it was added with, since the service's row may carry a
        // different one. From here on the list shows the service's row.
        const Product created = co_await creation;
        if (self)
            replaceRows(product.id, withFallbackMedia(created, product));
        co_return true;
    } catch (const TransportFailure& e) {
        failure = e;
    }
    // Undoes the optimistic row and its index entries together. If a store change has already
    // cleared the list, there is no such row and nothing happens.
    if (self)
        removeRows(product.id);
    throw *failure;
}

QCoro::Task<bool> CatalogNotifier::updateProduct(Product product) {
    QPointer<CatalogNotifier> self(this);
    if (!ProductIdentifierRules::validate(product, m_identifiers).isEmpty())
        co_return false;
    const QString path = productPath(product.id);
    // The list as it was before the optimistic change, from which putBack takes the old row. QList
    // shares its data implicitly, so this copy is cheap until one side is modified.
    const QList<Product> before = state().products;
    // Remembered so that a failure arriving after a store change does not put an old row into the
    // new store's list.
    const std::optional<QString> storeId = m_storeId;
    replaceRows(product.id, product);

    const auto& session = ref().read(apiSessionProvider);
    const std::optional<QString> companyId = session ? session->companyId : std::nullopt;
    const auto client = ref().read(apiClientProvider);
    const Json body = product.toApiJson(companyId);
    // C++ does not allow co_await inside a catch handler. The failure is therefore kept here, so
    // that the handler can end before refresh is awaited and the failure is thrown on.
    std::optional<TransportFailure> failure;
    try {
        const ApiResponse answer = co_await client->patch(path, body);
        const Product saved = productOf(answer);
        // Uses the id from the answer to find the row, and the images just edited if the service
        // sent no attachments.
        if (self)
            replaceRows(saved.id, withFallbackMedia(saved, product));
        co_return true;
    } catch (const TransportFailure& e) {
        failure = e;
    }
    // Not saved: the row shows what the service still holds, without waiting for a load; an
    // answer that may hide a made write is settled by loading again.
    if (self && m_storeId == storeId) {
        // A 200 with an unreadable body leads to a new load, because the old row may no longer be
        // true; a 409 puts the old row back.
        if (mayHaveWritten(*failure))
            co_await refresh();
        else
            putBack(before, product.id);
    }
    // Uses only a local value, as the notifier may have been destroyed while refresh was waiting.
    throw *failure;
}

QCoro::Task<> CatalogNotifier::deleteProduct(QString id) {
    QPointer<CatalogNotifier> self(this);
    const QString path = productPath(id);
    // Must be taken before removeRows, since it keeps both the row and its position for putBack.
    const QList<Product> before = state().products;
    const std::optional<QString> storeId = m_storeId;
    removeRows(id);
    const auto client = ref().read(apiClientProvider);
    std::optional<TransportFailure> failure;
    try {
        co_await client->del(path);
    } catch (const TransportFailure& e) {
        failure = e;
    }
    if (failure) {
        if (self && m_storeId == storeId) {
            if (mayHaveWritten(*failure))
                co_await refresh();
            else
                putBack(before, id);
        }
        throw *failure;
    }
    // The deleted product moves among the deleted ones.
    if (self)
        co_await refresh();
}

QCoro::Task<> CatalogNotifier::restoreProduct(QString id) {
    QPointer<CatalogNotifier> self(this);
    const QString path = productPath(id) + QStringLiteral("/restore");
    const auto client = ref().read(apiClientProvider);
    // Nothing has been changed locally yet, so a failure can leave from here with nothing to undo.
    co_await client->post(path);
    if (self)
        co_await refresh();
}

QCoro::Task<bool> CatalogNotifier::createCategory(Category category) {
    QPointer<CatalogNotifier> self(this);
    const QString code = categoryCode(category.name);
    if (code.isEmpty())
        co_return false;
    Json body = Json::object();
    body["code"] = toStd(code);
    body["name"] = toStd(category.name.trimmed());
    // Without a parent the field is still sent, as JSON null.
    body["parent_id"] = category.parentId ? Json(toStd(*category.parentId)) : Json();
    const auto client = ref().read(apiClientProvider);
    try {
        co_await client->post(categoriesPath, body);
    } catch (const TransportFailure&) {
        co_return false;
    }
    // The result stays true even if this load fails, because the category was created; the load
    // reports its own error in the state.
    if (self)
        co_await refresh();
    co_return true;
}

Product CatalogNotifier::withFallbackMedia(const Product& serviceRow, const Product& localRow) {
    // Attachments from the service win, and without local ones there is nothing to fall back on.
    if (!serviceRow.mediaAttachments.isEmpty() || localRow.mediaAttachments.isEmpty())
        return serviceRow;
    // Image names are decided separately: names the service sent are kept even when the
    // attachments come from the local row.
    return serviceRow.copyWith({.imageNames = serviceRow.imageNames.isEmpty()
                                                  ? localRow.imageNames
                                                  : serviceRow.imageNames,
                                .mediaAttachments = localRow.mediaAttachments});
}

QString CatalogNotifier::categoryCode(const QString& name) {
    static const QRegularExpression others(QStringLiteral("[^A-Z0-9]+"));
    QString code = name.trimmed().toUpper();
    // Each run of other characters becomes a single underscore: "(New) Shoes" turns into
    // "_NEW_SHOES" and, once the ends are trimmed, "NEW_SHOES". Letters outside A to Z count as
    // others, so "Café" gives "CAF".
    code.replace(others, QStringLiteral("_"));
    while (code.startsWith(QLatin1Char('_')))
        code.remove(0, 1);
    while (code.endsWith(QLatin1Char('_')))
        code.chop(1);
    return code;
}

QString CatalogNotifier::productPath(const QString& id) {
    return productsPath + QLatin1Char('/') + pathSegment(id, invalidProductIdMessage);
}

void CatalogNotifier::replaceRows(const QString& id, const Product& row) {
    changeState([this, &id, &row](CatalogState& next) noexcept {
        for (Product& product : next.products) {
            if (product.id == id) {
                // The index entry goes while the row still holds the old identifiers; after the
                // assignment they could no longer be looked up from it.
                m_identifiers.remove(product);
                product = row;
                m_identifiers.add(row);
            }
        }
    });
}

void CatalogNotifier::removeRows(const QString& id) {
    changeState([this, &id](CatalogState& next) noexcept {
        takeOutRows(next.products, m_identifiers, id);
    });
}

void CatalogNotifier::putBack(const QList<Product>& before, const QString& id) {
    changeState([this, &before, &id](CatalogState& next) noexcept {
        // Only rows with this id are exchanged, so changes made to other products during the
        // request survive.
        takeOutRows(next.products, m_identifiers, id);
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before.at(i).id == id) {
                // The old index is capped at the present size. With A, B, C before and B deleted,
                // B returns at index 1 between A and C; if the list is empty by now, it goes in at
                // 0.
                next.products.insert(std::min(i, next.products.size()), before.at(i));
                m_identifiers.add(before.at(i));
            }
        }
    });
}

} // namespace kiv
