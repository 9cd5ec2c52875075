#pragma once

#include "core/api/ApiClient.h"
#include "core/api/ApiSession.h"
#include "core/state/Providers.h"

#include <memory>

namespace kiv {

ApiClientOptions compiledInApiClientOptions();
std::shared_ptr<ApiClient> createSharedApiClient(state::Ref& ref);

// The shared client's settings: the build's CORE_QEL_BASE_URL with the service time-outs and
// headers. Tests override it to reach a stand-in.
inline const state::Provider<ApiClientOptions> apiClientOptionsProvider{
    "apiClientOptions", [](state::Ref&) { return compiledInApiClientOptions(); }};

// The one client for every call to the service. It adds the session headers to each request
// for the service's own address and clears the session on an answer with status 401 to a
// request that this session sent.
inline const state::Provider<std::shared_ptr<ApiClient>> apiClientProvider{"apiClient",
                                                                           createSharedApiClient};

// The transfer client's settings: the service time-outs without base URL or headers. Tests
// override it to shorten the time-outs.
inline const state::Provider<ApiClientOptions> transferClientOptionsProvider{
    "transferClientOptions", [](state::Ref&) { return ApiClientOptions::forTransfers(); }};

// A client without base URL, default headers or session headers, for transfers to addresses
// that the service hands out (photo uploads) and installer downloads.
inline const state::Provider<std::shared_ptr<ApiClient>> transferClientProvider{
    "transferClient", [](state::Ref& ref) {
        return std::make_shared<ApiClient>(ref.read(transferClientOptionsProvider));
    }};

inline const QByteArray storeIdHeader = QByteArrayLiteral("X-Store-Id");
inline const QString storeSwitchedMessage =
    QStringLiteral("The store was switched before this was sent; nothing was sent.");

// Options for a request of that store: the shared client sends it only while that store is
// selected, else it fails at once as Cancelled with storeSwitchedMessage and nothing leaves.
RequestOptions inStore(const QString& storeId, const RequestOptions& options = RequestOptions());

// The "Authorization" value of the session's requests.
QByteArray bearerOf(const ApiSession& session);

// Sets "Authorization", "X-Tenant-Id" and, when the session has them, "X-Company-Id" and
// "X-Store-Id", replacing headers of the same name.
void applySessionHeaders(QNetworkRequest& request, const ApiSession& session);

} // namespace kiv
