#include "core/widgets/WrappedLabel.h"

#include <QEvent>

namespace kiv {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Question WrappedLabel::questionFor(int width) const {
    return {width,    text(),      font(),       contentsMargins(), margin(),
            indent(), alignment(), textFormat(), wordWrap()};
}

int WrappedLabel::heightForWidth(int width) const {
    const Question question = questionFor(width);
    for (const Answer& answer : m_answers) {
        if (answer.height >= 0 && answer.question == question)
            return answer.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_answers[m_next] = {question, height};
    m_next = (m_next + 1) % m_answers.size();
    return height;
}

void WrappedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_answers = {};
    QLabel::changeEvent(event);
}

} // namespace kiv
