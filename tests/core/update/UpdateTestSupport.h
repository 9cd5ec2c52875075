#pragma once

#include "core/config/AppConfig.h"
#include "core/update/InstallerLauncher.h"
#include "standin/StandInServer.h"

#include <QCoroTask>
#include <QStringList>
#include <QTest>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

namespace updatetest {

// The result of a coroutine run to its end by runTask().
template <class T> struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T> QCoro::Task<> captureInto(QCoro::Task<T> task, Outcome<T>* out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->value.emplace();
        } else {
            out->value.emplace(co_await task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Runs the event loop until task has finished (or the time is up: done stays false).
template <class T> Outcome<T> runTask(QCoro::Task<T> task, int timeoutMs = 15000) {
    Outcome<T> out;
    captureInto(std::move(task), &out);
    (void)QTest::qWaitFor([&out] { return out.done; }, timeoutMs);
    return out;
}

// Records what the service asks of the processes instead of starting any.
class RecordingLauncher : public kiv::InstallerLauncher {
public:
    QString queryOutput = QStringLiteral("NotSigned|");
    bool failStart = false;
    std::function<void(const QString&)> onStart;
    QStringList queried;
    QStringList started;

    QCoro::Task<QString> queryAuthenticodeSignature(QString installerPath) override {
        queried << installerPath;
        co_return queryOutput;
    }
    void startInstaller(const QString& installerPath) override {
        if (onStart)
            onStart(installerPath);
        if (failStart)
            throw kiv::StateError(QStringLiteral("The Windows Installer could not be started."));
        started << installerPath;
    }
};

inline kiv::standin::StandInOptions standInOptions() {
    const QString dev = QStringLiteral(KIV_DEV_DIR);
    kiv::standin::StandInOptions options;
    options.certificatePath = dev + QStringLiteral("/certs/standin.pem");
    options.privateKeyPath = dev + QStringLiteral("/certs/standin-key.pem");
    options.accountPassword = QStringLiteral("test-only-password");
    options.updateSigningKeyPath = dev + QStringLiteral("/update/signing-key.pem");
    return options;
}

// An installer of that many bytes that does not repeat in short periods.
inline QByteArray sampleInstaller(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xff);
    }
    return bytes;
}

} // namespace updatetest

#include "core/api/ApiClientProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/update/DesktopUpdaterService.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace updatetest {

// A stand-in offering a release and a provider container whose update service talks to it,
// records process starts and counts exits instead of ending the test.
struct UpdateFixture {
    std::unique_ptr<kiv::standin::StandInServer> server;
    std::unique_ptr<kiv::state::ProviderContainer> container;
    std::unique_ptr<QTemporaryDir> temp;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<int> exits = std::make_shared<int>(0);

    // Empty when all is set up, else what went wrong.
    QString setUp() {
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        server = std::make_unique<kiv::standin::StandInServer>(standInOptions());
        if (!server->start(0))
            return server->errorString();
        temp = std::make_unique<QTemporaryDir>();
        container = std::make_unique<kiv::state::ProviderContainer>();
        const QUrl base = server->baseUrl();
        container->overrideWith(kiv::apiClientOptionsProvider, [base](kiv::state::Ref&) {
            return kiv::ApiClientOptions::forService(base);
        });
        kiv::DesktopUpdaterOptions options;
        options.temporaryDirectory = temp->path();
        options.launcher = launcher;
        options.exitDelay = std::chrono::milliseconds(0);
        options.exitClient = [exits = exits] { ++*exits; };
        container->overrideWith(kiv::desktopUpdaterProvider, [options](kiv::state::Ref& ref) {
            return std::make_shared<kiv::DesktopUpdaterService>(
                ref.read(kiv::apiClientProvider), ref.read(kiv::transferClientProvider), options);
        });
        return {};
    }

    int checkRequests() const {
        int count = 0;
        for (const auto& request : server->requests())
            count += request.path == QLatin1String("/api/v1/desktop-updates/check") ? 1 : 0;
        return count;
    }
};

} // namespace updatetest
