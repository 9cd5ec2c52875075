#pragma once

#include "core/widgets/WindowControlChannel.h"

#include <QWidget>

namespace kiv {

// The window buttons of the client's own title bars, "Minimize", "Maximize" and "Close",
// sent on the window channel. On macOS, iOS and Android the platform keeps its own, and the
// row stays empty.
class WindowButtons : public QWidget {
    Q_OBJECT
public:
    explicit WindowButtons(state::ProviderContainer& container, QWidget* parent = nullptr);

private:
    WindowControlChannel m_channel;
};

} // namespace kiv
