#include "core/update/presentation/DesktopUpdateGate.h"

#include "core/state/ProviderContainer.h"
#include "core/update/DesktopUpdaterService.h"
#include "core/update/InstallationFiles.h"
#include "core/update/presentation/UpdateDialog.h"
#include "core/widgets/FirstFrame.h"

#include <QStackedLayout>

namespace kiv {

namespace {
constexpr std::chrono::milliseconds firstCheckDelayAfterFrame(500);
} // namespace

DesktopUpdateGate::DesktopUpdateGate(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_layout(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("DesktopUpdateGate"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_timer.setInterval(defaultCheckInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
}

DesktopUpdateGate::~DesktopUpdateGate() = default;

UpdateDialog* DesktopUpdateGate::openDialog() const {
    return m_dialog;
}

void DesktopUpdateGate::setChild(QWidget* child) {
    if (child == m_child)
        return;
    QWidget* previous = m_child;
    m_child = child;
    if (child) {
        m_layout->addWidget(child);
        m_layout->setCurrentWidget(child);
    }
    // The router owns the pages it hands out; the gate only stops showing the old one.
    if (previous)
        m_layout->removeWidget(previous);
    // An open update dialog stays above the new page.
    if (m_dialog)
        m_dialog->raise();
}

void DesktopUpdateGate::setCheckInterval(std::chrono::milliseconds interval) {
    m_timer.setInterval(interval);
}

void DesktopUpdateGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // A check loads the TLS backend and reads the certificate store, which holds the UI thread
    // for a while: not before the first frame, nor while the user starts typing.
    afterFirstFrame(this, [this] {
        QTimer::singleShot(firstCheckDelayAfterFrame, this, [this] { startChecking(); });
    });
}

void DesktopUpdateGate::startChecking() {
    m_timer.start();
    check();
}

QCoro::Task<> DesktopUpdateGate::check() {
    QPointer<DesktopUpdateGate> self(this);
    try {
        const QString installationId = getOrCreateInstallationUuid();
        auto service = m_container.read(desktopUpdaterProvider);
        co_await service->reportCompletedInstallation(installationId);
        if (!self)
            co_return;
        const DesktopUpdateResult result = co_await service->check(installationId);
        if (!self || !result.release || m_dialog)
            co_return;

        // Drawn over everything the gate shows. It deletes itself once closed, which clears
        // m_dialog: one open at a time.
        auto* dialog = new UpdateDialog(m_container, result, installationId, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog = dialog;
        dialog->open();
    } catch (...) {
        // A failed check shows nothing; the next tick tries again.
    }
}

} // namespace kiv
