/*
 * Builds the dispatch page from the shared PlaceholderPage, adding no widgets of its own.
 */
#include "features/warehouse/presentation/DispatchScreen.h"

namespace kiv {

DispatchScreen::DispatchScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("DispatchScreen"),
                      QStringLiteral("Dispatch & Pick"), parent) {}

} // namespace kiv
