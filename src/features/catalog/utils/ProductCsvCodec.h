#pragma once

#include "features/catalog/domain/Category.h"
#include "features/catalog/domain/Product.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv {

// What an import read: the accepted rows as new products (temporary "import-" ids) and a
// message for the header or for each refused row, in row order.
struct ProductCsvImportResult {
    QList<Product> products = {};
    QStringList errors = {};
    int rowCount = 0; // records after the header line, as split

    // A single refused row blocks the whole import.
    bool canImport() const { return !products.isEmpty() && errors.isEmpty(); }
};

// The product CSV format: comma-separated, one record per line, a header line of fifteen
// column names first. Pure functions without state; bad text never throws.
class ProductCsvCodec {
public:
    static const QStringList& headers();

    // The header line and "\n".
    static QString templateText();

    // The header line and one quoted line per product; categories give their names.
    static QString encode(const QList<Product>& products, const QList<Category>& categories);

    // Reads CSV text into new products, checking every row against the brand and supplier
    // names that may be used, the active categories and the SKUs of existing products and
    // of rows accepted before. Any text yields a result; now stamps ids and creation times.
    static ProductCsvImportResult decode(const QStringList& brandNames,
                                         const QStringList& supplierNames,
                                         const QList<Category>& categories, const QString& text,
                                         const QList<Product>& existingProducts,
                                         const QDateTime& now = QDateTime::currentDateTime());

    // Puts the cell between double quotes, each double quote in it doubled.
    static QString escape(const QString& cell);

    // Splits text into records of cells. A double quote outside quotes enters them, even in
    // the middle of a cell; inside, a doubled quote is one quote and any other leaves them.
    // CR, LF and CR LF end a record outside quotes; a record whose cells are all empty is
    // dropped. A quote never closed takes the rest of the text into its cell.
    static QList<QStringList> parseRows(const QString& text);
};

} // namespace kiv
