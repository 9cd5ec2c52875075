#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <memory>

class QTextLayout;
class QTextLine;

namespace kiv {

// A label of one line of plain text (as a QLabel without word wrap shows it) that lays its
// text out once to tell its size: QLabel lays the whole text out three times for its size
// hints, each time the text or the font changes. Any other use (no text, a style sheet of its
// own, rich text, wrapping, a frame, an indent, selectable text, a picture) is answered by
// QLabel itself. It paints that line from one layout of it, kept while the text and the font
// stay, where QLabel lays the text out again on every paint; the pixels are QLabel's.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(const QString& text = {}, QWidget* parent = nullptr);
    ~OneLineLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The advance of the text in the label's font, taken from the line it is measured and
    // painted from; -1 where that line is not laid out (the text breaks or runs right to left).
    qreal oneLineAdvance() const;

private:
    bool isOneLine() const;
    QSize oneLineSize() const;
    bool paintsItself(Qt::Alignment visual) const;
    // The text laid out left to right as one line in font, kept for the next paint or measure
    // that asks the same, and shared with the other labels of that text and font.
    QTextLine shapedLine(const QFont& font) const;

    mutable std::shared_ptr<const QTextLayout> m_line;
    mutable QString m_lineText;
    mutable QFont m_lineFont;

    // What the size depends on, besides the style, whose change changes the font.
    struct Question {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        Qt::Alignment alignment;
        QSize minimum;
        bool operator==(const Question&) const = default;
    };
    mutable Question m_asked;
    mutable QSize m_size; // invalid until asked
};

} // namespace kiv
