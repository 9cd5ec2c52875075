#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kiv {

// The strip a page shows above its content after a failed load, on the theme's
// error-container colour: a cloud-off icon, the page's fixed title as headline ("Orders could
// not be loaded"), the error below it and "Retry". The content below stays as it was.
class LoadErrorStrip : public QWidget {
    Q_OBJECT
public:
    LoadErrorStrip(const QString& title, std::function<void()> onRetry, QWidget* parent = nullptr);
    // The one strip whose headline is the error itself, over a fixed line that says what the
    // page shows instead.
    static LoadErrorStrip* errorOverLine(const QString& line, std::function<void()> onRetry,
                                         QWidget* parent);

    void setError(const QString& error);
    // Retry is disabled while a load runs.
    void setRetryEnabled(bool enabled);

    QString title() const;
    QString error() const;
    QLabel* errorLabel() const { return m_errorIsHeadline ? m_title : m_subtitle; }
    QPushButton* retryButton() const { return m_retry; }
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_retry = nullptr;
    bool m_errorIsHeadline = false;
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
    // Draws the icon and lays out and paints the message at size, off screen, while the view
    // is hidden: a list emptied later (every row deleted) shows the view without drawing or
    // laying out any of it in that frame. Nothing on a view on screen.
    void warmUp(QSize size);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    // A list that has rows never shows its empty state: the icon is drawn when it first shows.
    bool m_iconStale = true;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace kiv
