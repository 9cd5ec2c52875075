/*
 * Declares the receiving drafts placeholder; its constructor is all it adds.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class OfflineReceivingScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit OfflineReceivingScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
