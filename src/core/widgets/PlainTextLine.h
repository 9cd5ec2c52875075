#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QString>

#include <memory>

class QTextLayout;

namespace kiv {

// A text in a font: the key of the caches of laid-out and measured lines.
struct TextInFont {
    QString text;
    QFont font;
    bool operator==(const TextInFont&) const = default;
    friend size_t qHash(const TextInFont& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.font);
    }
};

// Whether QPainter draws text as one plain left-to-right line: no character it turns into a
// break, a space or a length variant first, and none that its bidirectional pass places apart.
// Only such text can be drawn from a line laid out ahead with layOutPlainLine.
bool isPlainLeftToRightLine(const QString& text);

// text in font laid out as QPainter lays a line of plain text out: left aligned, as wide as it
// likes, at the layout's origin.
std::unique_ptr<QTextLayout> layOutPlainLine(const QString& text, const QFont& font);

// The same line, laid out once for every label of the process that shows text in font: the
// cards of a list repeat their status and progress lines, and a list shown again finds its
// texts laid out. Bounded; a line dropped from it lives on in the labels that hold it.
std::shared_ptr<const QTextLayout> sharedPlainLine(const QString& text, const QFont& font);

} // namespace kiv
