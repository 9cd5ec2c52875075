#include "features/dashboard/presentation/DashboardScreen.h"

namespace kiv {

DashboardScreen::DashboardScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("DashboardScreen"), QStringLiteral("Dashboard"),
                      parent) {}

} // namespace kiv
