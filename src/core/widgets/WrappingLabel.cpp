/*
 * Keeps the heights QLabel works out for a wrapped text in a ring of four, keyed by width.
 * heightForWidth first empties the ring when text, font, indent or margin differ from those last
 * answered for, then asks QLabel only for a width it does not find. changeEvent empties it for the
 * changes that this comparison cannot see.
 */
#include "core/widgets/WrappingLabel.h"

#include <QEvent>

#include <iterator>

namespace kiv {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const {
    if (m_answeredText != text() || m_answeredFont != font() || m_answeredIndent != indent() ||
        m_answeredMargin != margin()) {
        m_answeredText = text();
        m_answeredFont = font();
        m_answeredIndent = indent();
        m_answeredMargin = margin();
        for (Answer& answer : m_answers)
            answer = {};
    }
    for (const Answer& answer : m_answers) {
        if (answer.width == width)
            return answer.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_answers[m_nextAnswer] = {width, height};
    // Slots fill in turn, so a fifth new width replaces the oldest.
    m_nextAnswer = (m_nextAnswer + 1) % int(std::size(m_answers));
    return height;
}

void WrappingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // What else shapes the text's lines (style, margins) forgets the answers.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ContentsRectChange ||
        event->type() == QEvent::FontChange)
        for (Answer& answer : m_answers)
            answer = {};
}

} // namespace kiv
