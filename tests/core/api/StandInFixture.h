#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/offline/MemoryKeyStore.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInServer.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace kiv::testing {

inline const QString standInPassword = QStringLiteral("test password, not a secret");

// A loopback port nobody listens on.
inline quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // nothing listens once probe is gone
}

inline standin::StandInOptions standInOptions() {
    standin::StandInOptions options;
    options.certificatePath = QStringLiteral(KIV_DEV_DIR "/certs/standin.pem");
    options.privateKeyPath = QStringLiteral(KIV_DEV_DIR "/certs/standin-key.pem");
    options.accountPassword = standInPassword;
    return options;
}

// An in-process stand-in on a free loopback port over TLS, and a provider container whose
// shared client talks to it. Declared in this order so the container goes first.
class StandInFixture {
public:
    // receiveTimeout and deadline replace the service's 10 s and two minutes so tests can run
    // into them quickly.
    explicit StandInFixture(std::chrono::milliseconds receiveTimeout = std::chrono::seconds(10),
                            std::chrono::milliseconds deadline = ApiClientOptions::requestDeadline)
        : server(standInOptions())
        , m_receiveTimeout(receiveTimeout)
        , m_deadline(deadline) {
        started = server.start(0);
        pointClientAt(server.baseUrl());
        // Sign-out clears the offline cache: keep it in a scratch folder with a key held in
        // memory, never the real credential store or application-support directory.
        container.overrideWith(continuityKeyStoreProvider, [](state::Ref&) {
            return std::shared_ptr<CacheKeyStore>(std::make_shared<MemoryKeyStore>());
        });
        container.overrideWith(continuityCacheFileProvider, [this](state::Ref&) {
            return std::make_shared<ContinuityCacheFile>(
                scratch.filePath(QStringLiteral("kiv-continuity.enc")));
        });
    }

    std::shared_ptr<ApiClient> client() { return container.read(apiClientProvider); }

    // Points the shared client at a port nobody listens on: from now on every request fails
    // before anything of it is sent, as to a host that cannot be reached.
    void refuseConnections() {
        pointClientAt(QUrl(QStringLiteral("https://localhost:%1").arg(closedPort())));
        container.invalidate(apiClientOptionsProvider);
        container.invalidate(apiClientProvider);
    }
    // The shared client reaches the stand-in again.
    void acceptConnections() {
        pointClientAt(server.baseUrl());
        container.invalidate(apiClientOptionsProvider);
        container.invalidate(apiClientProvider);
    }
    // From now on the shared client gives up after receiveTimeout without a byte: a test loads
    // with the service's own time and runs only the write it looks at into the short one.
    void useReceiveTimeout(std::chrono::milliseconds receiveTimeout) {
        m_receiveTimeout = receiveTimeout;
        acceptConnections();
    }
    standin::StandInSessions& sessions() { return *standin::StandInSessions::of(server); }

    // The recorded requests as "METHOD path".
    QStringList requestLines() const {
        QStringList lines;
        for (const auto& request : server.requests())
            lines.append(request.method + QLatin1Char(' ') + request.path);
        return lines;
    }
    QList<standin::StandInRequest> requestsTo(const QString& path) const {
        QList<standin::StandInRequest> out;
        for (const auto& request : server.requests()) {
            if (request.path == path)
                out.append(request);
        }
        return out;
    }

    QTemporaryDir scratch;
    standin::StandInServer server;
    state::ProviderContainer container;
    bool started = false;

private:
    void pointClientAt(const QUrl& url) {
        container.overrideWith(apiClientOptionsProvider, [url, receiveTimeout = m_receiveTimeout,
                                                          deadline = m_deadline](state::Ref&) {
            ApiClientOptions options = ApiClientOptions::forService(url);
            options.receiveTimeout = receiveTimeout;
            options.deadline = deadline;
            return options;
        });
    }

    std::chrono::milliseconds m_receiveTimeout;
    std::chrono::milliseconds m_deadline;
};

// Runs the task to its end in a nested event loop and gives its result or throws its
// exception (QCoro 0.8's waitFor never returns when the task throws).
template <class T> T runToEnd(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto wait = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await task;
            else
                result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto waiting = wait();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs the call to its end and gives the transport failure it ended with, if any.
template <class T> std::optional<TransportFailure> failureOf(QCoro::Task<T>&& task) {
    try {
        runToEnd(std::move(task));
    } catch (const TransportFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

} // namespace kiv::testing
