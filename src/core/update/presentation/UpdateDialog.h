#pragma once

#include "core/update/DesktopRelease.h"

#include <QCoroTask>
#include <QDialog>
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

// Offers one release and runs its installation. A required release cannot be put off: the
// dialog then has no "Later" and ignores Escape and closing. Nor can it close while the
// installer downloads.
class UpdateDialog : public QDialog {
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

    void reject() override;

private:
    QCoro::Task<> install();
    void rebuild();
    void applyErrorColor();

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
