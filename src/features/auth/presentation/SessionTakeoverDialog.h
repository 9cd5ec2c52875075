#pragma once

#include "core/widgets/OverlayDialog.h"

#include <optional>

class QPushButton;

namespace kiv {

// Asks whether to take over the session that is active in another application. Shown over
// its parent, which it covers with a dim barrier; a click on the barrier or Escape counts as
// "Cancel". Answers once and then deletes itself; going away with its parent answers nothing.
class SessionTakeoverDialog : public OverlayDialog {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Switch active application?");
    static inline const QString defaultMessage =
        QStringLiteral("This account is active in another Orvane application.");
    static inline const QString consequence = QStringLiteral(
        "Continuing will sign out the other application and move the session to KIV Desktop.");

    // The dialog's text for the service's message, or for none.
    static QString textFor(const std::optional<QString>& serviceMessage);

    // The card takes the colours of the window's theme.
    SessionTakeoverDialog(const QString& text, QWidget* parent);

    // Answers as the button of that choice does.
    void answer(bool confirmed);

Q_SIGNALS:
    void answered(bool confirmed);

private:
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    bool m_answered = false;
};

} // namespace kiv
