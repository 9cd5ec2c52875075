#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kiv {

// The tinted strip a list page shows above its list after a failed load: a cloud-off icon,
// the error as title, a fixed subtitle and "Retry". The list below stays as it was.
class LoadErrorStrip : public QWidget {
    Q_OBJECT
public:
    LoadErrorStrip(const QString& subtitle, std::function<void()> onRetry,
                   QWidget* parent = nullptr);

    // A fixed title ("Orders could not be loaded"): the error then shows below it in place of
    // the subtitle.
    void setTitle(const QString& title);
    void setError(const QString& error);
    // Retry is disabled while a load runs.
    void setRetryEnabled(bool enabled);

    QString error() const;
    QPushButton* retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_retry = nullptr;
    bool m_titled = false;
};

// The thin indeterminate bar a page shows above its content while a load runs.
QProgressBar* thinLoadingBar(const QString& objectName, QWidget* parent);
// The bar while loading, the strip with the error after a failed load (Retry off meanwhile).
void showLoadNotices(QProgressBar* bar, LoadErrorStrip* strip, bool loading,
                     const std::optional<QString>& error);

// The centred empty state of a list: a large muted icon above a message.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& iconName, const QString& message, QWidget* parent = nullptr);

    QString message() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace kiv
