/*
 * Builds the window buttons from one table: each entry gives a button its icon, its texts and the
 * channel method its click invokes, and the loop treats the entries alike but for the colours of
 * the close button.
 */
#include "core/shell/WindowButtons.h"

#include "core/shell/ShellIconButton.h"

#include <QHBoxLayout>

namespace kiv {

WindowButtons::WindowButtons(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_channel(container, this) {
    setObjectName(QStringLiteral("windowButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
#if !defined(Q_OS_MACOS) && !defined(Q_OS_IOS) && !defined(Q_OS_ANDROID)
    struct WindowButton {
        const char* name;
        const char* icon;
        const char* label;
        QString method;
    };
    const WindowButton buttons[] = {
        {"windowMinimizeButton", "minimize", "Minimize", WindowControlChannel::minimize},
        {"windowMaximizeButton", "crop-square", "Maximize", WindowControlChannel::maximize},
        {"windowCloseButton", "close", "Close", WindowControlChannel::close},
    };
    for (const WindowButton& entry : buttons) {
        auto* button = new ShellIconButton(QString::fromLatin1(entry.icon), 18, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setToolTip(QString::fromLatin1(entry.label));
        button->setAccessibleName(QString::fromLatin1(entry.label));
        button->setFixedSize(36, 36);
        // The lambda keeps its own copy of the method, because the table is gone once the
        // constructor returns.
        connect(button, &QToolButton::clicked, this,
                [this, method = entry.method] { m_channel.invoke(method); });
        // Close alone gets a red wash: alpha 26 of 255 is about 10 % on hover, 51 of 255 is 20 %
        // while pressed.
        if (entry.method == WindowControlChannel::close) {
            button->setStyleSheet(
                QStringLiteral("QToolButton:hover { background-color: rgba(244, 67, 54, 26); }"
                               "QToolButton:pressed { background-color: rgba(244, 67, 54, 51); }"));
        }
        row->addWidget(button);
    }
#endif
}

} // namespace kiv
