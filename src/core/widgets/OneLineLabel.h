#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

namespace kiv {

// A label of one line of plain text (as a QLabel without word wrap shows it) that lays its
// text out once to tell its size: QLabel lays the whole text out three times for its size
// hints, each time the text or the font changes. Any other use (no text, a style sheet of its
// own, rich text, wrapping, a frame, an indent, selectable text, a picture) is answered by
// QLabel itself.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool isOneLine() const;
    QSize oneLineSize() const;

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
