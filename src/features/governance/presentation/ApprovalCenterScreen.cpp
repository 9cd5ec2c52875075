/*
 * Builds the page as a plain PlaceholderPage, passing on its name and the title "Approval Center".
 */
#include "features/governance/presentation/ApprovalCenterScreen.h"

namespace kiv {

ApprovalCenterScreen::ApprovalCenterScreen(state::ProviderContainer& container, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("ApprovalCenterScreen"),
                      QStringLiteral("Approval Center"), parent) {}

} // namespace kiv
