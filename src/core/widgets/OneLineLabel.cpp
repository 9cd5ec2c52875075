#include "core/widgets/OneLineLabel.h"

#include <QFontMetrics>
#include <QMovie>
#include <QPicture>
#include <QPixmap>
#include <QStyle>

#include <utility>

namespace kiv {

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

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
    const QRect bounds = fontMetrics().boundingRect(
        0, 0, 2000 - extra - asked.contents.left() - asked.contents.right(), 2000, flags,
        asked.text);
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

QSize OneLineLabel::minimumSizeHint() const {
    // Without wrapping, the least a line asks for is the whole line.
    return isOneLine() ? oneLineSize() : QLabel::minimumSizeHint();
}

} // namespace kiv
