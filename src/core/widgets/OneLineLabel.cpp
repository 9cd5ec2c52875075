#include "core/widgets/OneLineLabel.h"

#include "core/widgets/PlainTextLine.h"

#include <QFontMetrics>
#include <QMovie>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTextLayout>

#include <utility>

namespace kiv {

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

OneLineLabel::~OneLineLabel() = default;

bool OneLineLabel::isOneLine() const {
    constexpr Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    // A style sheet of its own may give it a box of its own, known once polished.
    ensurePolished();
    return !text().isEmpty() && styleSheet().isEmpty() && textFormat() == Qt::PlainText &&
           !wordWrap() && indent() < 0 && frameWidth() == 0 &&
           !(textInteractionFlags() & selectable) && pixmap().isNull() && !movie() &&
           picture().isNull();
}

QSize OneLineLabel::oneLineSize() const {
    ensurePolished();
    Question asked{text(), font(), contentsMargins(), margin(), alignment(), minimumSize()};
    if (m_size.isValid() && asked == m_asked)
        return m_size;
    // As QLabel measures a line of plain text: at most 2,000 pixels wide, centring left out.
    const int extra = 2 * asked.margin;
    const int flags = int(QStyle::visualAlignment(layoutDirection(), asked.alignment) &
                          ~(Qt::AlignVCenter | Qt::AlignHCenter));
    QSize bounds;
    if (!(flags & (Qt::AlignRight | Qt::AlignBottom | Qt::AlignJustify)) &&
        isPlainLeftToRightLine(asked.text)) {
        // Measured from the line it paints, laid out once for both.
        const QTextLine line = shapedLine(font());
        bounds = QRectF(0, 0, line.naturalTextWidth(), line.height()).toAlignedRect().size();
    } else {
        bounds =
            fontMetrics()
                .boundingRect(0, 0, 2000 - extra - asked.contents.left() - asked.contents.right(),
                              2000, flags, asked.text)
                .size();
    }
    const QSize contents(bounds.width() + extra, bounds.height() + extra);
    m_size = (contents + QSize(asked.contents.left() + asked.contents.right(),
                               asked.contents.top() + asked.contents.bottom()))
                 .expandedTo(asked.minimum);
    m_asked = std::move(asked);
    return m_size;
}

QSize OneLineLabel::sizeHint() const {
    return isOneLine() ? oneLineSize() : QLabel::sizeHint();
}

QTextLine OneLineLabel::shapedLine(const QFont& font) const {
    if (!m_line || m_lineText != text() || m_lineFont != font) {
        m_lineText = text();
        m_lineFont = font;
        m_line = sharedPlainLine(m_lineText, m_lineFont);
    }
    return m_line->lineAt(0);
}

qreal OneLineLabel::oneLineAdvance() const {
    if (!isPlainLeftToRightLine(text()))
        return -1;
    return shapedLine(font()).horizontalAdvance();
}

bool OneLineLabel::paintsItself(Qt::Alignment visual) const {
    return isOneLine() && !buddy() && !(visual & (Qt::AlignRight | Qt::AlignJustify)) &&
           isPlainLeftToRightLine(text());
}

void OneLineLabel::paintEvent(QPaintEvent* event) {
    // A text with no right-to-left character is laid out left to right, as QLabel lays it out.
    const Qt::Alignment visual = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    if (!paintsItself(visual)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QRect box = contentsRect();
    box.adjust(margin(), margin(), -margin(), -margin());

    const QTextLine line = shapedLine(painter.font());

    // Placed, pen and clip as QPainter::drawText places a line of QLabel's text in its box: the
    // line's unrounded height (its height() is rounded up) and its offsets left unrounded, the
    // glyphs then put on whole pixels.
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    qreal top = 0;
    if (visual & Qt::AlignBottom)
        top = box.height() - height;
    else if (visual & Qt::AlignVCenter)
        top = (box.height() - height) / 2;
    qreal boundsLeft = 0;
    qreal left = 0;
    if (visual & Qt::AlignHCenter) {
        boundsLeft = (box.width() - width) / 2;
        left = (box.width() - line.horizontalAdvance()) / 2;
    }
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    if (!QRectF(box).contains(QRectF(box.x() + boundsLeft, box.y() + top, width, height)))
        painter.setClipRect(box, Qt::IntersectClip);
    line.draw(&painter, QPointF(box.x() + left, box.y() + top));
}

QSize OneLineLabel::minimumSizeHint() const {
    // Without wrapping, the least a line asks for is the whole line.
    return isOneLine() ? oneLineSize() : QLabel::minimumSizeHint();
}

} // namespace kiv
