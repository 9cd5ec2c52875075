#pragma once

#include "core/widgets/PlaceholderPage.h"

#include <optional>

namespace kiv {

// Adds a new record when id is absent, else edits the record with that id.
class WarehouseMasterScreen : public PlaceholderPage {
    Q_OBJECT
public:
    WarehouseMasterScreen(state::ProviderContainer& container, std::optional<QString> id,
                          QWidget* parent = nullptr);

    const std::optional<QString>& id() const { return m_id; }

private:
    std::optional<QString> m_id;
};

} // namespace kiv
