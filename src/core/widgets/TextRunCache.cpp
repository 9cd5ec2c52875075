#include "core/widgets/TextRunCache.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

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
    // Laid out at once: the layout gives the width too, so a new text is shaped only once.
    made->layout.setText(made->shown);
    made->layout.setTextFormat(Qt::PlainText);
    made->layout.prepare(QTransform(), font);
    made->width = made->shown.isEmpty() ? 0 : made->layout.size().width();
    made->height = fm.height();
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

bool TextRunCache::draw(QPainter& painter, const QString& text, const QFont& font,
                        const QColor& color, const QRect& rect, Qt::Alignment alignment) {
    if (text.isEmpty())
        return false;
    if (rect.width() <= 0)
        return true;
    // A static text places its font's lines wrongly under a translated painter (they land to the
    // left of the text in table cells): it is laid out without them and they are drawn here.
    QFont bare = font;
    bare.setStrikeOut(false);
    bare.setUnderline(false);
    Run* shown = &run(text, bare, -1);
    const bool cut = shown->width > rect.width();
    if (cut)
        shown = &run(text, bare, rect.width());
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
    painter.setFont(bare);
    painter.setPen(color);
    // Not even the ellipsis fits a very narrow rect: what shows stays inside it.
    const bool overflows = shown->width > rect.width();
    if (overflows) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(x, y), shown->layout);
    if (font.strikeOut() || font.underline()) {
        const QFontMetricsF fm(font);
        const qreal baseline = y + fm.ascent();
        const qreal thickness = std::max<qreal>(1, qRound(fm.lineWidth()));
        const qreal width = std::min<qreal>(shown->width, rect.right() + 1 - x);
        const auto line = [&](qreal centre) {
            painter.fillRect(QRectF(x, qRound(centre - thickness / 2), width, thickness), color);
        };
        if (font.strikeOut())
            line(baseline - fm.strikeOutPos());
        if (font.underline())
            line(baseline + fm.underlinePos());
    }
    if (overflows)
        painter.restore();
    return cut;
}

} // namespace kiv
