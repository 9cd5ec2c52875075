#include "core/widgets/ElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QResizeEvent>

namespace kiv {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : OneLineLabel(QString(), parent) {
    setWordWrap(false);
    // The width comes from the layout alone, so cells of one column line up in every row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    m_fullWidth = -1;
    setToolTip(text);
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    return {qRound(fullWidth()) + 2, OneLineLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, OneLineLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fullWidth = -1;
        elide();
    }
}

void ElidedLabel::elide() {
    // Until the label is given its size (by its layout, or as it is shown) the whole text
    // stands: cut at the width it was made with, it would be measured for that and again for
    // its real width.
    if (!testAttribute(Qt::WA_Resized)) {
        if (text() != m_full)
            QLabel::setText(m_full);
        return;
    }
    // A text that fits is shown whole without being laid out once more to be cut.
    const int width = contentsRect().width();
    const QString shown =
        fullWidth() <= width ? m_full : fontMetrics().elidedText(m_full, Qt::ElideRight, width);
    if (shown != text())
        QLabel::setText(shown);
}

qreal ElidedLabel::fullWidth() const {
    // Shown whole, the text's line is laid out already for its height and its paint.
    if (m_fullWidth < 0 && text() == m_full)
        m_fullWidth = oneLineAdvance();
    if (m_fullWidth < 0)
        m_fullWidth = QFontMetricsF(font()).horizontalAdvance(m_full);
    return m_fullWidth;
}

} // namespace kiv
