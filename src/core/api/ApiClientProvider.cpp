#include "core/api/ApiClientProvider.h"

#include "core/config/AppConfig.h"

#include <QNetworkRequest>
#include <QPointer>

namespace kiv {

namespace {

int effectivePort(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80
                                                                                          : 443);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(a) == effectivePort(b);
}

} // namespace

ApiClientOptions compiledInApiClientOptions() {
    return ApiClientOptions::forService(QUrl(BuildSettings::compiledIn().coreQelBaseUrl));
}

std::shared_ptr<ApiClient> createSharedApiClient(state::Ref& ref) {
    auto client = std::make_shared<ApiClient>(ref.read(apiClientOptionsProvider));
    QPointer<state::ProviderContainer> container(&ref.container());
    const QUrl baseUrl = client->options().baseUrl;

    client->setRequestHook([container, baseUrl](QNetworkRequest& request) {
        if (!container)
            return;
        // The bearer token is for the service alone, never for an absolute address elsewhere.
        if (!sameOrigin(request.url(), baseUrl))
            return;
        const auto& session = container->read(apiSessionProvider);
        // A request that names its store leaves only while that store is selected; thrown
        // before anything is sent.
        if (request.hasRawHeader(storeIdHeader) &&
            (!session || !session->storeId ||
             request.rawHeader(storeIdHeader) != session->storeId->toUtf8()))
            throw TransportFailure(TransportFailure::Kind::Cancelled, std::nullopt,
                                   storeSwitchedMessage);
        if (session)
            applySessionHeaders(request, *session);
    });
    client->setFailureHook(
        [container](const TransportFailure& failure, const QNetworkRequest& sent) {
            if (!container || failure.statusCode() != 401)
                return;
            // Only the session that sent the request ends: a late refusal of a request from
            // before sign-out must not end the next sign-in.
            const auto& session = container->read(apiSessionProvider);
            if (session && sent.rawHeader("Authorization") == bearerOf(*session))
                apiSessionProvider.set(*container, std::nullopt);
        });
    return client;
}

RequestOptions inStore(const QString& storeId, const RequestOptions& options) {
    return options.withHeader(storeIdHeader, storeId.toUtf8());
}

QByteArray bearerOf(const ApiSession& session) {
    return "Bearer " + session.accessToken.toUtf8();
}

void applySessionHeaders(QNetworkRequest& request, const ApiSession& session) {
    request.setRawHeader("Authorization", bearerOf(session));
    request.setRawHeader("X-Tenant-Id", session.tenantId.toUtf8());
    if (session.companyId)
        request.setRawHeader("X-Company-Id", session.companyId->toUtf8());
    if (session.storeId)
        request.setRawHeader(storeIdHeader, session.storeId->toUtf8());
}

} // namespace kiv
