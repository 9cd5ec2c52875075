/*
 * Sets up a placeholder page whose title follows from whether a product id was given.
 */
#include "features/catalog/presentation/AddProductScreen.h"

namespace kiv {

AddProductScreen::AddProductScreen(state::ProviderContainer& container,
                                   std::optional<QString> productId, QWidget* parent)
    : PlaceholderPage(container, QStringLiteral("AddProductScreen"),
                      productId ? QStringLiteral("Edit Product") : QStringLiteral("Add Product"),
                      parent)
    , m_productId(std::move(productId)) {
    // The parameter has been moved from by now, so the id is read from the member.
    if (m_productId)
        setDetail(*m_productId);
}

} // namespace kiv
