#pragma once

#include <QString>

#include <memory>

class QFont;
class QTextLayout;

namespace kiv {

// Whether QPainter draws text as one plain left-to-right line: no character it turns into a
// break, a space or a length variant first, and none that its bidirectional pass places apart.
// Only such text can be drawn from a line laid out ahead with layOutPlainLine.
bool isPlainLeftToRightLine(const QString& text);

// text in font laid out as QPainter lays a line of plain text out: left aligned, as wide as it
// likes, at the layout's origin.
std::unique_ptr<QTextLayout> layOutPlainLine(const QString& text, const QFont& font);

} // namespace kiv
