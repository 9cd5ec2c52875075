/*
 * Maps status words to a colour and label, and shows them as a chip. The widget holds only label,
 * colour and style; both measuring and painting build a fresh badge from these, so they can't
 * drift apart.
 */
#include "core/widgets/StatusChip.h"

#include "core/widgets/WidgetTheme.h"

#include <QPainter>

#include <cmath>

namespace kiv {

// The first match wins. The result keeps the caller's spelling: "ACTIVE" found under "active"
// comes back as "ACTIVE", which is also the label when the entry has none.
StatusLook lookUpStatus(QStringView word, const QList<StatusLook>& table, const QColor& fallback) {
    for (const StatusLook& look : table) {
        if (QStringView(look.word).compare(word, Qt::CaseInsensitive) == 0)
            return {word.toString(), look.color,
                    look.label.isEmpty() ? word.toString() : look.label};
    }
    return {word.toString(), fallback, word.toString()};
}

StatusChip::StatusChip(const QString& label, const QColor& color, QWidget* parent)
    : StatusChip(label, color, Style(), parent) {}

StatusChip::StatusChip(const QString& label, const QColor& color, Style style, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_color(color)
    , m_style(style) {
    setObjectName(QStringLiteral("statusChip"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
}

StatusChip::StatusChip(const StatusLook& look, QWidget* parent)
    : StatusChip(look.label.isEmpty() ? look.word : look.label, look.color, parent) {}

void StatusChip::setStatus(const QString& label, const QColor& color) {
    m_label = label;
    m_color = color;
    setAccessibleName(label);
    updateGeometry();
    update();
}

TintedBadge StatusChip::badge(const QString& label, const QColor& color, Style style) {
    TintedBadge b;
    b.text = label;
    b.color = color;
    b.font = WidgetTheme::font(TextRole::LabelSmall, QFont::Bold, style.pixelSize);
    b.fillAlpha = style.fillAlpha;
    b.borderAlpha = style.borderAlpha;
    b.radius = style.radius;
    b.horizontalPadding = 8;
    // The height follows the font: the default 11 px text gives a 22 px chip.
    b.height = style.pixelSize + 11;
    return b;
}

QSize StatusChip::sizeHint() const {
    const QSizeF size = badge(m_label, m_color, m_style).size();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize StatusChip::minimumSizeHint() const {
    // Lets a layout squeeze a chip down to 24 px; one that is narrower already, say 20 px, keeps
    // its full width.
    return {std::min(sizeHint().width(), 24), sizeHint().height()};
}

void StatusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    badge(m_label, m_color, m_style).paint(painter, QRectF(rect()));
}

} // namespace kiv
