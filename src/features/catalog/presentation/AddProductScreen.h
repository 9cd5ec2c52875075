#pragma once

#include "core/widgets/PlaceholderPage.h"

#include <optional>

namespace kiv {

// Adds a new record when productId is absent, else edits the record with that id.
class AddProductScreen : public PlaceholderPage {
    Q_OBJECT
public:
    AddProductScreen(state::ProviderContainer& container, std::optional<QString> productId,
                     QWidget* parent = nullptr);

    const std::optional<QString>& productId() const { return m_productId; }

private:
    std::optional<QString> m_productId;
};

} // namespace kiv
