/*
 * Loads a company's brands from the service and sends single brand writes, publishing the outcome
 * as one BrandState. Each request coroutine notes the company before it waits and compares it with
 * the session afterwards, so a late answer cannot land in another company's list. The writes read
 * the list again after the answer and pass the changed copy through setBrandsFor, while a load
 * replaces the list whole.
 */
#include "features/catalog/data/BrandNotifier.h"

#include "core/api/ApiClientProvider.h"
#include "core/api/ApiSession.h"
#include "core/api/PathSegment.h"
#include "core/utils/StrictJson.h"

#include <QPointer>

namespace kiv {

namespace {

// A null body gives an empty list and elements that are not objects are skipped; another kind of
// body throws, which refresh turns into a failed load.
QList<Brand> readBrands(const Json& body) {
    if (body.is_null())
        return {};
    if (!body.is_array())
        throw strictjson::ReadError(QStringLiteral("The brand list is not a list."));
    QList<Brand> brands;
    for (const Json& element : body) {
        if (element.is_object())
            brands.append(Brand::fromJson(element));
    }
    return brands;
}

Brand readStoredBrand(const Json& body) {
    if (!body.is_object())
        throw strictjson::ReadError(QStringLiteral("The service did not return the stored brand."));
    return Brand::fromJson(body);
}

QString brandPath(const QString& id) {
    return BrandNotifier::collectionPath + QLatin1Char('/') +
           pathSegment(id, QStringLiteral("Invalid brand id."));
}

} // namespace

BrandNotifier::BrandNotifier(state::Ref& ref)
    : Notifier(ref, BrandState{})
    , m_companyId(currentCompanyId()) {
    ref.listen(apiSessionProvider, [this] { sessionReplaced(); });
}

void BrandNotifier::onAttached() {
    refresh();
}

std::optional<QString> BrandNotifier::currentCompanyId() const {
    const std::optional<ApiSession>& session = ref().read(apiSessionProvider);
    return session ? session->companyId : std::nullopt;
}

// The session can be replaced while the company stays the same; comparing with m_companyId avoids
// a needless load then.
void BrandNotifier::sessionReplaced() {
    const std::optional<QString> companyId = currentCompanyId();
    if (companyId == m_companyId)
        return;
    m_companyId = companyId;
    refresh();
}

QCoro::Task<> BrandNotifier::refresh() {
    // The notifier may be destroyed while the coroutine waits. The QPointer turns null in that
    // case, so it is tested after the wait before members are used.
    QPointer<BrandNotifier> self(this);
    const std::optional<QString> companyId = currentCompanyId();
    if (!companyId) {
        setState(BrandState{.isLoading = false});
        co_return;
    }
    setState(state().copyWith({.isLoading = true, .clearError = true}));

    // Stays unset on failure, which keeps a failed load apart from a successful load of no brands.
    std::optional<QList<Brand>> loaded;
    QString failureMessage = loadFailedMessage;
    try {
        const auto client = ref().read(apiClientProvider);
        const ApiResponse answer = co_await client->get(collectionPath);
        if (!self)
            co_return;
        loaded = readBrands(answer.body);
    } catch (const TransportFailure& failure) {
        failureMessage = failure.message().value_or(loadFailedMessage);
    } catch (...) {
        // A list the reader refuses ends the load like a failed one, never stuck loading.
    }
    if (!self || currentCompanyId() != companyId)
        co_return; // an answer for a company no longer selected; its own load follows
    if (loaded)
        setState(BrandState{.brands = std::move(*loaded), .isLoading = false});
    else
        setState(state().copyWith({.isLoading = false, .errorMessage = failureMessage}));
}

QCoro::Task<Brand> BrandNotifier::addBrand(Brand brand) {
    QPointer<BrandNotifier> self(this);
    const std::optional<QString> companyId = currentCompanyId();
    const auto client = ref().read(apiClientProvider);
    const ApiResponse answer = co_await client->post(collectionPath, brand.toApiJson());
    // Throws before the list is touched when the answer is not an object.
    const Brand stored = readStoredBrand(answer.body);
    if (self) {
        // Read after the wait, so changes made to the list during the request are kept.
        QList<Brand> brands = state().brands;
        brands.append(stored);
        setBrandsFor(companyId, std::move(brands));
    }
    co_return stored;
}

QCoro::Task<Brand> BrandNotifier::updateBrand(Brand brand) {
    QPointer<BrandNotifier> self(this);
    const std::optional<QString> companyId = currentCompanyId();
    const QString path = brandPath(brand.id);
    const auto client = ref().read(apiClientProvider);
    const ApiResponse answer = co_await client->patch(path, brand.toApiJson());
    const Brand stored = readStoredBrand(answer.body);
    if (self) {
        QList<Brand> brands = state().brands;
        // Matches on the id the service returned; without a matching row the list keeps its
        // content and nothing is appended.
        for (Brand& b : brands) {
            if (b.id == stored.id)
                b = stored;
        }
        setBrandsFor(companyId, std::move(brands));
    }
    co_return stored;
}

QCoro::Task<> BrandNotifier::deleteBrand(QString id) {
    QPointer<BrandNotifier> self(this);
    const std::optional<QString> companyId = currentCompanyId();
    // Built before the request, so an id that pathSegment refuses throws with nothing sent.
    const QString path = brandPath(id);
    const auto client = ref().read(apiClientProvider);
    co_await client->del(path);
    if (!self)
        co_return;
    QList<Brand> brands = state().brands;
    for (Brand& b : brands) {
        if (b.id == id)
            b = b.copyWith(false);
    }
    setBrandsFor(companyId, std::move(brands));
}

void BrandNotifier::setBrandsFor(const std::optional<QString>& companyId, QList<Brand> brands) {
    if (currentCompanyId() != companyId)
        return; // the list on show belongs to another company now
    setState(state().copyWith({.brands = std::move(brands)}));
}

} // namespace kiv
