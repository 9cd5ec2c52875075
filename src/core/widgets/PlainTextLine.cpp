/*
 * Lays out single lines of text ahead of drawing and shares them across the process. A caller
 * tests the text with isPlainLeftToRightLine first, since neither layout function checks it.
 * sharedPlainLine then looks up text and font together and calls layOutPlainLine only on a miss.
 */
#include "core/widgets/PlainTextLine.h"

#include <QHash>
#include <QTextLayout>

namespace kiv {

bool isPlainLeftToRightLine(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
        // One such character refuses the whole text, even in an otherwise Latin line; empty text
        // passes.
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirAN:
            return false;
        default:
            break;
        }
    }
    return true;
}

std::unique_ptr<QTextLayout> layOutPlainLine(const QString& text, const QFont& font) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // Only one line is created, so its width of 16777216 keeps the text from wrapping and losing
    // its end.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

namespace {

// Lines beyond this many are all dropped at once: a screen of labels lays its own out again.
constexpr qsizetype sharedLineLimit = 4096;

} // namespace

std::shared_ptr<const QTextLayout> sharedPlainLine(const QString& text, const QFont& font) {
    static QHash<TextInFont, std::shared_ptr<const QTextLayout>> lines;
    TextInFont key{text, font};
    if (const auto found = lines.constFind(key); found != lines.cend())
        return *found;
    // Tested before the insert, so the hash never exceeds 4096 entries; the next new line then
    // empties it and leaves one.
    if (lines.size() >= sharedLineLimit)
        lines.clear();
    std::shared_ptr<const QTextLayout> line = layOutPlainLine(text, font);
    lines.insert(std::move(key), line);
    return line;
}

} // namespace kiv
