/*
 * Declares the supplier payments placeholder, which only adds a constructor.
 */
#pragma once

#include "core/widgets/PlaceholderPage.h"

namespace kiv {

class SupplierPaymentsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SupplierPaymentsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace kiv
