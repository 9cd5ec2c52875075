#include "core/widgets/WrappedLabel.h"

#include "core/widgets/PlainTextLine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QMovie>
#include <QPainter>
#include <QPicture>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kiv {

// A plain text laid out in a box as QPainter lays out a word-wrapped text in it: lines as wide
// as the box, each starting on a whole pixel below the one before, and none laid out below the
// first line that reaches the box's bottom. width and height are those of the lines laid out.
struct WrappedText {
    QTextLayout layout;
    qreal width = 0;
    qreal height = 0;

    WrappedText(const QString& text, const QFont& font, QSize box)
        : layout(text, font) {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        const qreal leading = QFontMetricsF(font).leading();
        height = -leading;
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(0, box.width()));
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            // The line's unrounded height: its height() is rounded up.
            height += line.ascent() + line.descent();
            width = std::max(width, line.naturalTextWidth());
            if (height >= box.height())
                break;
        }
        layout.endLayout();
    }
};

namespace {

struct TextInBox {
    TextInFont text;
    QSize box;
    bool operator==(const TextInBox&) const = default;
    friend size_t qHash(const TextInBox& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.box.width(), key.box.height());
    }
};

// The texts laid out for every label of the process: a page opened again paints its texts in
// the boxes it painted them in before. Dropped all at once beyond this many; a text dropped
// lives on in the label that painted it.
constexpr qsizetype sharedTextLimit = 1024;

std::shared_ptr<const WrappedText> sharedText(const QString& text, const QFont& font, QSize box) {
    static QHash<TextInBox, std::shared_ptr<const WrappedText>> texts;
    TextInBox key{{text, font}, box};
    if (const auto found = texts.constFind(key); found != texts.cend())
        return *found;
    if (texts.size() >= sharedTextLimit)
        texts.clear();
    auto laidOut = std::make_shared<const WrappedText>(text, font, box);
    texts.insert(std::move(key), laidOut);
    return laidOut;
}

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

WrappedLabel::~WrappedLabel() = default;

bool WrappedLabel::paintsItself() const {
    constexpr Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    const QString shown = text();
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    const QFont& shownIn = font();
    // Text that takes focus or can be selected QLabel draws as a document, not as a text.
    // No '&': QLabel takes it out (or underlines what follows) before laying the text out.
    // A style sheet of its own is only a list of properties (a weight, a colour) for every
    // state of the label: rules of their own may colour the text for a state.
    const bool ownRules = styleSheet().contains(u'{');
    return wordWrap() && plain && !shown.isEmpty() && !ownRules && frameWidth() == 0 && !buddy() &&
           !(textInteractionFlags() & selectable) && focusPolicy() == Qt::NoFocus &&
           !(alignment() & Qt::AlignJustify) && layoutDirection() == Qt::LeftToRight &&
           pixmap().isNull() && !movie() && picture().isNull() && !shownIn.underline() &&
           !shownIn.overline() && !shownIn.strikeOut() && !shown.contains(u'&') &&
           isPlainLeftToRightLine(shown);
}

void WrappedLabel::paintEvent(QPaintEvent* event) {
    if (!paintsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // The box QLabel gives a plain text: its contents less its margin and indent.
    const Qt::Alignment visual = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (const int shift = indent(); shift > 0) {
        if (visual & Qt::AlignLeft)
            box.setLeft(box.left() + shift);
        if (visual & Qt::AlignRight)
            box.setRight(box.right() - shift);
        if (visual & Qt::AlignTop)
            box.setTop(box.top() + shift);
        if (visual & Qt::AlignBottom)
            box.setBottom(box.bottom() - shift);
    }
    const QFont shownIn = painter.font();
    if (!m_painted || m_painted->layout.text() != text() || m_painted->layout.font() != shownIn ||
        m_paintedBox != box.size()) {
        m_painted = sharedText(text(), shownIn, box.size());
        m_paintedBox = box.size();
    }
    const WrappedText& laidOut = *m_painted;

    // Placed, pen and clip as QPainter::drawText places a word-wrapped text in its box.
    qreal top = 0;
    if (visual & Qt::AlignBottom)
        top = box.height() - laidOut.height;
    else if (visual & Qt::AlignVCenter)
        top = (box.height() - laidOut.height) / 2;
    qreal boundsLeft = 0;
    if (visual & Qt::AlignRight)
        boundsLeft = box.width() - laidOut.width;
    else if (visual & Qt::AlignHCenter)
        boundsLeft = (box.width() - laidOut.width) / 2;
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    if (!QRectF(box).contains(
            QRectF(box.x() + boundsLeft, box.y() + top, laidOut.width, laidOut.height)))
        painter.setClipRect(box, Qt::IntersectClip);
    for (int i = 0; i < laidOut.layout.lineCount(); ++i) {
        const QTextLine line = laidOut.layout.lineAt(i);
        qreal left = 0;
        if (visual & Qt::AlignRight)
            left = box.width() - line.horizontalAdvance();
        else if (visual & Qt::AlignHCenter)
            left = (box.width() - line.horizontalAdvance()) / 2;
        line.draw(&painter, QPointF(box.x() + left, box.y() + top));
    }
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
