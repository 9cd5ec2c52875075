#pragma once

#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include <QList>

class QWidget;

namespace kiv {

// Puts the CSV text of products on the clipboard and reports it with a toast over page's
// window; an empty list only warns.
void exportProductsCsv(QWidget* page, const QList<Product>& products,
                       const QList<Category>& categories);

} // namespace kiv
