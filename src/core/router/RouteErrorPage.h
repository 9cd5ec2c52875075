#pragma once

#include "core/router/RouteTable.h"

#include <QWidget>

namespace kiv {

namespace state {
class ProviderContainer;
}

// The page shown, outside any shell, for a location no route matches or a redirect chain
// past the limit. Given the container, it has a title bar of its own (drag area and window
// buttons), as the frameless window has no other way to be moved or closed.
class RouteErrorPage : public QWidget {
    Q_OBJECT
public:
    explicit RouteErrorPage(const Resolution& resolution,
                            state::ProviderContainer* container = nullptr,
                            QWidget* parent = nullptr);
};

} // namespace kiv
