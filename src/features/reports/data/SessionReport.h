#pragma once

#include "core/api/ApiClientProvider.h"
#include "core/state/Notifier.h"
#include "core/state/Providers.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kiv {

// Figures or a report list loaded for the signed-in session. A reload keeps what was there
// (the value, or the failure) until its answer arrives; a failed reload keeps the value.
template <class T> struct SessionReportState {
    std::optional<T> value = {};
    std::optional<QString> error = {};
    bool isLoading = true;

    bool operator==(const SessionReportState&) const = default;
};

// Loads once when created; reload() is for "Retry" and the refresh gesture.
template <class T> class SessionReportNotifier : public state::Notifier<SessionReportState<T>> {
public:
    using Load = std::function<QCoro::Task<T>(std::shared_ptr<ApiClient>)>;

    SessionReportNotifier(state::Ref& ref, Load load)
        : state::Notifier<SessionReportState<T>>(ref, SessionReportState<T>{})
        , m_load(std::move(load)) {}

    void onAttached() override { run(); }

    // Loads again; while a load runs it starts none, so a second press sends nothing.
    QCoro::Task<> reload() {
        if (this->state().isLoading)
            return finished();
        return run();
    }

private:
    static QCoro::Task<> finished() { co_return; }

    QCoro::Task<> run() {
        QPointer<QObject> self(this);
        SessionReportState<T> loading = this->state();
        loading.isLoading = true;
        this->setState(std::move(loading));
        SessionReportState<T> next = this->state();
        next.isLoading = false;
        try {
            std::shared_ptr<ApiClient> client = this->ref().read(apiClientProvider);
            QCoro::Task<T> answer = m_load(std::move(client));
            T value = co_await std::move(answer);
            next.value = std::move(value);
            next.error.reset();
        } catch (const std::exception& failure) {
            next.error = QString::fromUtf8(failure.what());
        } catch (...) {
            next.error = QStringLiteral("The report could not be read.");
        }
        if (!self)
            co_return;
        this->setState(std::move(next));
    }

    Load m_load;
};

} // namespace kiv
