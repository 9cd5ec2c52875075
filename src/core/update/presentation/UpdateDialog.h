#pragma once

#include "core/update/DesktopRelease.h"
#include "core/widgets/OverlayDialog.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kiv::state {
class ProviderContainer;
}

namespace kiv {

// Offers one release and runs its installation, drawn inside the window over a barrier. A
// release that is not required is put off by "Later", Escape or a click beside the dialog; a
// required one cannot be: the dialog then has no "Later" and ignores all three, and closing.
// Nor can it close while the installer downloads.
class UpdateDialog : public OverlayDialog {
    Q_OBJECT
public:
    // result must carry a release.
    UpdateDialog(state::ProviderContainer& container, DesktopUpdateResult result,
                 QString installationId, QWidget* parent = nullptr);

    const DesktopUpdateResult& result() const { return m_result; }
    // The downloaded fraction while a download runs.
    std::optional<double> progress() const { return m_progress; }
    // The text of the last failed installation.
    std::optional<QString> failureText() const { return m_failureText; }
    bool canClose() const { return !m_result.required() && !m_progress; }

    // Closes the dialog when it may close.
    void reject();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyErrorColor();
    QCoro::Task<> install();
    void rebuild();

    state::ProviderContainer& m_container;
    DesktopUpdateResult m_result;
    QString m_installationId;
    std::optional<double> m_progress;
    std::optional<QString> m_failureText;

    QWidget* m_progressRow;
    QProgressBar* m_progressBar;
    QWidget* m_failureRow;
    QLabel* m_failureLabel;
    QPushButton* m_laterButton;
    QPushButton* m_installButton;
};

} // namespace kiv
