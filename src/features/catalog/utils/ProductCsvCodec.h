#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv {

// The product CSV format: comma-separated, one record per line, a header line of fifteen
// column names first. Pure functions without state; bad text never throws.
class ProductCsvCodec {
public:
    static const QStringList& headers();

    // The header line and "\n".
    static QString templateText();

    // Puts the cell between double quotes, each double quote in it doubled.
    static QString escape(const QString& cell);

    // Splits text into records of cells. A double quote outside quotes enters them, even in
    // the middle of a cell; inside, a doubled quote is one quote and any other leaves them.
    // CR, LF and CR LF end a record outside quotes; a record whose cells are all empty is
    // dropped. A quote never closed takes the rest of the text into its cell.
    static QList<QStringList> parseRows(const QString& text);
};

} // namespace kiv
