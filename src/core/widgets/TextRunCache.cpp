#include "core/widgets/TextRunCache.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kiv {

TextRunCache::TextRunCache(int capacity)
    : m_runs(capacity) {}

TextRunCache::Run& TextRunCache::run(const QString& text, const QFont& font, int cutTo) {
    Key key{text, font, cutTo};
    if (Run* found = m_runs.object(key))
        return *found;
    auto* made = new Run;
    const QFontMetricsF fm(font);
    made->shown = cutTo < 0 ? text : fm.elidedText(text, Qt::ElideRight, cutTo);
    made->width = fm.horizontalAdvance(made->shown);
    made->height = fm.height();
    made->ascent = fm.ascent();
    m_runs.insert(key, made);
    return *m_runs.object(key);
}

TextRunCache& sharedTextRuns() {
    static TextRunCache runs(4096);
    return runs;
}

qreal TextRunCache::width(const QString& text, const QFont& font) {
    return run(text, font, -1).width;
}

void TextRunCache::draw(QPainter& painter, const QString& text, const QFont& font,
                        const QColor& color, const QRect& rect, Qt::Alignment alignment) {
    if (text.isEmpty() || rect.width() <= 0)
        return;
    Run* shown = &run(text, font, -1);
    if (shown->width > rect.width())
        shown = &run(text, font, rect.width());
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() + 1 - shown->width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - shown->width) / 2;
    qreal y = rect.top() + (rect.height() - shown->height) / 2;
    if (alignment & Qt::AlignTop)
        y = rect.top();
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() + 1 - shown->height;
    x = qRound(x);
    y = qRound(y);
    painter.setFont(font);
    painter.setPen(color);
    if (!shown->laidOut && ++shown->uses >= 2) {
        shown->layout.setText(shown->shown);
        shown->layout.setTextFormat(Qt::PlainText);
        shown->layout.prepare(QTransform(), font);
        shown->laidOut = true;
    }
    // Not even the ellipsis fits a very narrow rect: what shows stays inside it.
    const bool overflows = shown->width > rect.width();
    if (overflows) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    if (shown->laidOut)
        painter.drawStaticText(QPointF(x, y), shown->layout);
    else
        painter.drawText(QPointF(x, y + shown->ascent), shown->shown);
    if (overflows)
        painter.restore();
}

} // namespace kiv
