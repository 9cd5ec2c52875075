#pragma once

#include "core/widgets/CardDialog.h"
#include "features/warehouse/domain/BinLocation.h"

#include <QFontMetrics>
#include <QString>

namespace kiv {

// The QR label of one bin: a QR picture (not an encoded code), the label id and the bin's
// display name. "Print Label" closes it and says the label was queued; nothing is sent.
class BinLabelDialog : public CardDialog {
    Q_OBJECT
public:
    static constexpr int cardWidth = 320;
    static constexpr int maxIdLines = 3;

    BinLabelDialog(QWidget* anyWidgetInWindow, const BinLocation& bin);

    // Lays out and paints the label of a sample bin off screen, so that the first label
    // opened finds its QR picture drawn and its texts' typefaces ready.
    static void warmUp();

    const QString& labelId() const { return m_labelId; }

    // text broken into lines of at most width pixels, at a blank where the line has one and
    // inside a word otherwise, the last of at most maxLines cut with an ellipsis: an id
    // without blanks cannot overflow the card.
    static QString wrapAnywhere(const QString& text, const QFontMetrics& metrics, int width,
                                int maxLines);

private:
    QString m_labelId;
};

} // namespace kiv
