/*
 * Declares a page that adds just a constructor to what PlaceholderPage provides.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class ApprovalCenterScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ApprovalCenterScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
