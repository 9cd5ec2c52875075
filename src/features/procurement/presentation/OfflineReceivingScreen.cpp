/*
 * Builds a placeholder page whose heading, "Receiving Drafts", differs from the class name it
 * passes as page name.
 */
#include "features/procurement/presentation/OfflineReceivingScreen.h"

namespace kiv {

OfflineReceivingScreen::OfflineReceivingScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("OfflineReceivingScreen"),
                      QStringLiteral("Receiving Drafts"), parent) {}

} // namespace kiv
