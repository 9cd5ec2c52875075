#include "core/widgets/WrappedLabel.h"

#include <QHash>
#include <QList>
#include <QPicture>

namespace kiv {

namespace {

struct Answer {
    WrappedLabel::Question question;
    QSize size;
};

// The answers by text; forgotten all at once when it holds this many texts.
constexpr qsizetype rememberedTexts = 512;
constexpr qsizetype rememberedPerText = 16;

QHash<QString, QList<Answer>>& answers() {
    static QHash<QString, QList<Answer>> byText;
    return byText;
}

} // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Question WrappedLabel::questionFor(int width) const {
    return {.width = width,
            .text = text(),
            .font = font(),
            .contents = contentsMargins(),
            .margin = margin(),
            .indent = indent(),
            .frameWidth = frameWidth(),
            .alignment = alignment(),
            .format = textFormat(),
            .wordWrap = wordWrap(),
            .mnemonic = buddy() != nullptr,
            .minimum = minimumSize(),
            .maximumWidth = maximumWidth()};
}

template <class Measure> QSize WrappedLabel::remembered(int width, Measure&& measure) const {
    // A picture or a movie is not a text to remember.
    if (!pixmap().isNull() || !picture().isNull() || movie())
        return measure();
    Question question = questionFor(width);
    QHash<QString, QList<Answer>>& byText = answers();
    auto known = byText.find(question.text);
    if (known != byText.end()) {
        for (const Answer& answer : std::as_const(*known))
            if (answer.question == question)
                return answer.size;
    }
    const QSize size = measure();
    if (known == byText.end()) {
        if (byText.size() >= rememberedTexts)
            byText.clear();
        known = byText.insert(question.text, {});
    }
    // A text asked at many widths (a window being resized) keeps the latest few.
    if (known->size() >= rememberedPerText)
        known->removeFirst();
    known->append({std::move(question), size});
    return size;
}

int WrappedLabel::heightForWidth(int width) const {
    return remembered(width, [&] { return QSize(width, QLabel::heightForWidth(width)); }).height();
}

QSize WrappedLabel::sizeHint() const {
    // Polished first, as QLabel does, so the question has the font the label is shown in.
    ensurePolished();
    return remembered(sizeHintWidth, [&] { return QLabel::sizeHint(); });
}

QSize WrappedLabel::minimumSizeHint() const {
    ensurePolished();
    return remembered(minimumSizeHintWidth, [&] { return QLabel::minimumSizeHint(); });
}

} // namespace kiv
