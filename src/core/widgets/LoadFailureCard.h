#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kiv {

// The card a view shows in place of its content after a failed load: a cloud-off icon, the
// view's fixed title as headline, the failure's text below it and a "Retry" text button, on
// the theme's error-container colour.
class LoadFailureCard : public QWidget {
    Q_OBJECT
public:
    // Object names: prefix + "LoadFailed", "LoadFailedMessage", "RetryButton".
    LoadFailureCard(const QString& objectNamePrefix, const QString& title,
                    std::function<void()> onRetry, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    // Views whose card has no icon hide it.
    void setIconVisible(bool visible);
    QString title() const;
    QString message() const;
    QLabel* messageLabel() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }
    // The fill behind the texts.
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

// Gives a failure notice's icon, texts and text button the theme's on-error-container colour.
void paintErrorNoticeTexts(QLabel* icon, int iconSize, const QList<QWidget*>& texts,
                           QPushButton* button, const QWidget* owner);

} // namespace kiv
