/*
 * Passes the container and two fixed strings to PlaceholderPage and adds nothing of its own.
 */
#include "features/catalog/presentation/UnitsScreen.h"

namespace kiv {

UnitsScreen::UnitsScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("UnitsScreen"), QStringLiteral("Units of Measure"),
                      parent) {}

} // namespace kiv
