#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>

class QColor;
class QPainter;
class QRect;

namespace kiv {

// Single lines of text laid out once and drawn again from the layout. A table repaints the
// same cell texts on every hover, selection, resize or theme change; shaping them anew
// each time would be most of a frame.
class TextRunCache {
public:
    explicit TextRunCache(int capacity = 2048);

    // Draws text in one line, vertically centred in rect and aligned horizontally by
    // alignment, cut with an ellipsis when it is wider than rect. True when it was cut.
    bool draw(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
              const QRect& rect, Qt::Alignment alignment);
    // The text's natural width in font.
    qreal width(const QString& text, const QFont& font);

    int size() const { return int(m_runs.size()); }
    void clear() { m_runs.clear(); }

private:
    struct Key {
        QString text;
        QFont font;
        // The width the text was cut to; -1 for the whole text.
        int cutTo;
        bool operator==(const Key& other) const {
            return cutTo == other.cutTo && text == other.text && font == other.font;
        }
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.font, key.cutTo);
        }
    };
    struct Run {
        QString shown;
        qreal width = 0;
        qreal height = 0;
        QStaticText layout;
    };

    Run& run(const QString& text, const QFont& font, int cutTo);

    QCache<Key, Run> m_runs;
};

// The runs that tables and painted cards share (cell texts, status words, button labels,
// titles): a view without its own cache draws through this one. Bounded, the texts drawn
// least recently go first.
TextRunCache& sharedTextRuns();

} // namespace kiv
