/*
 * Turns status words into display text; letters after the first of a piece keep their case, so
 * "in_QA" becomes "In QA".
 */
#include "features/procurement/domain/StatusLabel.h"

#include <QStringList>

namespace kiv {

QString statusLabel(const QString& word) {
    QStringList pieces;
    for (const QString& piece : word.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        pieces.append(piece.left(1).toUpper() + piece.mid(1));
    return pieces.join(QLatin1Char(' '));
}

} // namespace kiv
