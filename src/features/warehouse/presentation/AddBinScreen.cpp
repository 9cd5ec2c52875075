/*
 * Sets up the bin page for adding or editing, depending on whether an id is given.
 */
#include "features/warehouse/presentation/AddBinScreen.h"

namespace kiv {

AddBinScreen::AddBinScreen(state::ProviderContainer& container, std::optional<QString> id,
                           QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("AddBinScreen"),
                      id ? QStringLiteral("Edit Bin") : QStringLiteral("Add Bin"), parent)
    , m_id(std::move(id)) {
    // Reads the member because the parameter has been moved from; the base, built earlier, still
    // saw it whole.
    if (m_id)
        setDetail(*m_id);
}

} // namespace kiv
