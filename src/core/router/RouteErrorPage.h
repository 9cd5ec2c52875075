#pragma once

#include "core/router/RouteTable.h"

#include <QWidget>

namespace kiv {

// The page shown, outside any shell, for a location no route matches or a redirect chain
// past the limit.
class RouteErrorPage : public QWidget {
    Q_OBJECT
public:
    explicit RouteErrorPage(const Resolution& resolution, QWidget* parent = nullptr);
};

} // namespace kiv
