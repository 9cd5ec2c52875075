#pragma once

#include "core/widgets/WindowControlChannel.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace kiv::testing {

// Stands in for the native window: records each operation, and the window it was for.
class RecordingNativeWindow : public NativeWindow {
public:
    struct Log {
        QStringList calls;
        QList<QWidget*> windows;
    };

    RecordingNativeWindow(std::shared_ptr<Log> log, QWidget* window)
        : m_log(std::move(log))
        , m_window(window) {}

    void startSystemMove() override { record(QStringLiteral("startSystemMove")); }
    void minimize() override { record(QStringLiteral("minimize")); }
    void toggleMaximized() override { record(QStringLiteral("toggleMaximized")); }
    void close() override { record(QStringLiteral("close")); }

private:
    void record(const QString& call) {
        m_log->calls.append(call);
        m_log->windows.append(m_window);
    }

    std::shared_ptr<Log> m_log;
    QWidget* m_window;
};

// Makes every window channel of the container act on recording doubles.
inline std::shared_ptr<RecordingNativeWindow::Log>
recordWindowCalls(state::ProviderContainer& container) {
    auto log = std::make_shared<RecordingNativeWindow::Log>();
    container.overrideWith(nativeWindowProvider, [log](state::Ref&) -> NativeWindowFactory {
        return
            [log](QWidget* window) { return std::make_unique<RecordingNativeWindow>(log, window); };
    });
    return log;
}

} // namespace kiv::testing
