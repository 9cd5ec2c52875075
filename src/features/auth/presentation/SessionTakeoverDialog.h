#pragma once

#include <QWidget>

#include <optional>

class QPushButton;

namespace kiv {

// Asks whether to take over the session that is active in another application. Shown over
// its parent, which it covers with a dim barrier; a click on the barrier or Escape counts as
// "Cancel". Answers once and then deletes itself; going away with its parent answers nothing.
class SessionTakeoverDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Switch active application?");
    static inline const QString defaultMessage =
        QStringLiteral("This account is active in another Orvane application.");
    static inline const QString consequence = QStringLiteral(
        "Continuing will sign out the other application and move the session to KIV Desktop.");

    // The dialog's text for the service's message, or for none.
    static QString textFor(const std::optional<QString>& serviceMessage);

    SessionTakeoverDialog(const QString& text, bool dark, QWidget* parent);

    // Shows the dialog over the whole parent and gives it the keyboard focus.
    void open();
    // Answers as the button of that choice does.
    void answer(bool confirmed);

Q_SIGNALS:
    void answered(bool confirmed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_card = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    bool m_answered = false;
};

} // namespace kiv
