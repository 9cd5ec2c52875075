/*
 * Builds a placeholder page titled for editing or adding, depending on whether an id was passed.
 */
#include "features/warehouse/presentation/WarehouseMasterScreen.h"

namespace kiv {

WarehouseMasterScreen::WarehouseMasterScreen(state::ProviderContainer& container,
                                             std::optional<QString> id, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("WarehouseMasterScreen"),
                      id ? QStringLiteral("Edit Warehouse") : QStringLiteral("Add Warehouse"),
                      parent)
    , m_id(std::move(id)) {
    // An empty but present id still counts as editing.
    if (m_id)
        setDetail(*m_id);
}

} // namespace kiv
