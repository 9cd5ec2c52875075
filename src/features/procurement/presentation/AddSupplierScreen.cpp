/*
 * Placeholder page for a supplier, titled for editing when an id is given and for adding
 * otherwise.
 */
#include "features/procurement/presentation/AddSupplierScreen.h"

namespace kiv {

AddSupplierScreen::AddSupplierScreen(state::ProviderContainer& container, std::optional<QString> id,
                                     QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("AddSupplierScreen"),
                      id ? QStringLiteral("Edit Supplier") : QStringLiteral("Add Supplier"), parent)
    , m_id(std::move(id)) {
    // Tests m_id because id has been moved from by now; the title could still read id, as the base
    // is initialized first.
    if (m_id)
        setDetail(*m_id);
}

} // namespace kiv
