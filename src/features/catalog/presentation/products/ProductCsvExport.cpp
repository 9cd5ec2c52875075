/*
 * Encodes the given products as CSV, replaces the clipboard's text with it and tells the user how
 * many were copied. An empty list returns before the clipboard is touched, so whatever the user
 * had copied earlier survives.
 */
#include "features/catalog/presentation/products/ProductCsvExport.h"

#include "core/theme/SnackBar.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kiv {

void exportProductsCsv(QWidget* page, const QList<Product>& products,
                       const QList<Category>& categories) {
    if (products.isEmpty()) {
        showAppSnackBar(page, QStringLiteral("There are no products to export."),
                        SnackKind::Warning);
        return;
    }
    QGuiApplication::clipboard()->setText(ProductCsvCodec::encode(products, categories));
    const qsizetype n = products.size();
    showAppSnackBar(page, n == 1 ? QStringLiteral("1 product copied as CSV.")
                                 : QStringLiteral("%1 products copied as CSV.").arg(n));
}

} // namespace kiv
