/*
 * Paints one dispatch card per list row and works out where its parts lie. For each row, paint
 * turns the task into a DispatchCardLook, passes that look and the row's rectangle to
 * DispatchCardGeometry::of, and draws into the rectangles it gets back; hit tests use the same
 * geometry, so a control is clicked where it is drawn. Focus, hover and press come in through
 * setMarks beforehand, while the busy state is read from the model. Widths, fonts and emoji
 * pictures are kept in function statics, shared by all delegates of the process.
 */
#include "features/warehouse/presentation/dispatch/DispatchCardDelegate.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/dispatch/DispatchListModel.h"
#include "features/warehouse/presentation/dispatch/DispatchPageTexts.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace kiv {

namespace {

constexpr qreal padding = 16;
constexpr qreal avatarSize = 40;
constexpr qreal controlHeight = 36;
constexpr qreal buttonPadding = 14;
constexpr qreal iconSize = 18;
constexpr qreal gap = 8;

QFont numberFont() {
    return WidgetTheme::font(TextRole::TitleMedium, 700, 15);
}
QFont smallFont() {
    return WidgetTheme::font(TextRole::BodyMedium, -1, 13);
}
QFont buttonFont() {
    return WidgetTheme::font(TextRole::LabelLarge, 600, 13);
}
QFont chipFont() {
    return WidgetTheme::font(TextRole::LabelMedium, 700, 12);
}

// Both the layout and the painting build the badge here, so the chip's rectangle is measured with
// the very font and height it is drawn with.
TintedBadge chipOf(const DispatchCardLook& look) {
    TintedBadge badge = StatusChip::badge(look.chipText, look.color);
    badge.font = chipFont();
    badge.fillAlpha = 0.12;
    badge.radius = 8;
    badge.height = 26;
    return badge;
}

// The three labels' widths, measured once: every paint and every mouse move lays out a card.
qreal buttonWidth(DispatchAction action) {
    static const std::array<qreal, 3> widths = [] {
        const QFontMetricsF metrics(buttonFont());
        std::array<qreal, 3> all{};
        // The enum value is the array index, so the three actions must keep the values 0 to 2, and
        // a further action needs a larger array.
        for (DispatchAction each :
             {DispatchAction::Cancel, DispatchAction::ProcessPicking, DispatchAction::Ship})
            all[size_t(each)] =
                std::ceil(buttonPadding * 2 + iconSize + gap +
                          metrics.horizontalAdvance(DispatchCardDelegate::labelOf(each)));
        return all;
    }();
    return widths[size_t(action)];
}

// A status emoji drawn once per text, colour, size and pixel ratio and kept: a card list
// repaints it for every visible card on every scroll step.
struct PictureKey {
    QString name;
    QRgb color;
    QSize size;
    qreal ratio;
    bool operator==(const PictureKey&) const = default;
    friend size_t qHash(const PictureKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.name, key.color, key.size.width(), key.size.height(),
                          key.ratio);
    }
};

// Draw is called as draw(size, ratio), and only when no kept picture matches the key; anything
// else that changes the picture would have to join the key.
template <typename Draw>
void paintKept(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color,
               Draw draw) {
    static QHash<PictureKey, QPixmap> kept;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const PictureKey key{name, color.rgba(), rect.size().toSize(), ratio};
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Clearing comes before the insert, so found stays valid. With 65 pictures kept, the next
        // new one empties the store first.
        if (kept.size() > 64)
            kept.clear();
        found = kept.insert(key, draw(key.size, ratio));
    }
    painter.drawPixmap(rect.topLeft(), *found);
}

void paintIcon(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(rect.topLeft(),
                       AppIcon::tinted(AppIcon::named(name), rect.size().toSize(), color, ratio));
}

// A colour emoji font decodes its glyph's picture afresh on every draw.
void paintEmoji(QPainter& painter, const QString& emoji, const QRectF& rect, const QColor& color) {
    paintKept(painter, emoji, rect, color, [&](QSize size, qreal ratio) {
        static const QFont font = WidgetTheme::font(TextRole::BodyLarge, -1, 18);
        // The pixmap is sized in device pixels and then told its ratio, so that drawing uses
        // logical ones: the 40 pixel avatar at ratio 2 is an 80 by 80 picture.
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setFont(font);
        onPicture.setPen(color);
        onPicture.drawText(QRectF(QPointF(0, 0), rect.size()), Qt::AlignCenter, emoji);
        // The painter must let go of the pixmap before it is returned.
        onPicture.end();
        return picture;
    });
}

QString iconOf(DispatchAction action) {
    switch (action) {
    case DispatchAction::Cancel:
        return QStringLiteral("cancel-outlined");
    case DispatchAction::ProcessPicking:
        return QStringLiteral("checklist");
    case DispatchAction::Ship:
        return QStringLiteral("local-shipping");
    }
    return {};
}

} // namespace

// buttonWidth measures this text and paint draws it, so a changed label resizes its button too.
QString DispatchCardDelegate::labelOf(DispatchAction action) {
    switch (action) {
    case DispatchAction::Cancel:
        return dispatchpage::cancelTooltip;
    case DispatchAction::ProcessPicking:
        return dispatchpage::processPicking;
    case DispatchAction::Ship:
        return dispatchpage::ship;
    }
    return {};
}

// A row starting at y 0 has its card from 6 to 126, the avatar from 22 to 62, the progress bar
// from 76 to 80 and the items line from 92 to 111. These offsets don't adapt to the row's height,
// so rowHeight must grow with a part made taller.
DispatchCardGeometry DispatchCardGeometry::of(const QRect& row, const DispatchCardLook& look) {
    DispatchCardGeometry g;
    g.card = QRectF(row).adjusted(0, 6, 0, -6);
    const qreal left = g.card.left() + padding;
    const qreal right = g.card.right() - padding;
    const qreal top = g.card.top() + padding;
    g.avatar = QRectF(left, top, avatarSize, avatarSize);
    g.step = look.nextStep;
    g.cancelEnabled = look.nextStep && look.cancelEnabled;

    qreal trailingLeft = right;
    const qreal controlTop = top + (avatarSize - controlHeight) / 2;
    // A card ends either in cancel and next step or in a chip, never in both; the unset optionals
    // tell paint and controlAt which it is.
    if (look.nextStep) {
        const qreal width = buttonWidth(*look.nextStep);
        g.nextStep = QRectF(right - width, controlTop, width, controlHeight);
        g.cancel = QRectF(g.nextStep->left() - gap - controlHeight, controlTop, controlHeight,
                          controlHeight);
        trailingLeft = g.cancel->left();
    } else {
        const QSizeF size = chipOf(look).size();
        g.chip = QRectF(right - size.width(), top + (avatarSize - size.height()) / 2, size.width(),
                        size.height());
        trailingLeft = g.chip->left();
    }
    const qreal textLeft = g.avatar.right() + 12;
    // On a narrow row the trailing part can reach past the start of the text: with textLeft at 68,
    // a chip at 60 would give 60 - 8 - 68 = -16, which becomes 0.
    const qreal textWidth = std::max<qreal>(0, trailingLeft - gap - textLeft);
    g.number = QRectF(textLeft, top, textWidth, 21);
    g.subtitle = QRectF(textLeft, top + 21, textWidth, 19);
    g.progress = QRectF(left, g.avatar.bottom() + 14, right - left, 4);
    g.items = QRectF(left, g.progress.bottom() + 12, right - left, 19);
    return g;
}

// ProcessPicking and Ship share one rectangle, and the answer doesn't tell which of them the card
// shows; step does.
std::optional<QRectF> DispatchCardGeometry::rectOf(DispatchAction action) const {
    return action == DispatchAction::Cancel ? cancel : nextStep;
}

// A disabled cancel button is no hit. Busy cards are not known here, so a caller has to rule them
// out itself, as DispatchListView::slotAt does.
std::optional<DispatchAction> DispatchCardGeometry::controlAt(const QPointF& point) const {
    if (cancel && cancelEnabled && cancel->contains(point))
        return DispatchAction::Cancel;
    if (nextStep && nextStep->contains(point))
        return step;
    return std::nullopt;
}

DispatchCardDelegate::DispatchCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QSize DispatchCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), DispatchCardGeometry::rowHeight);
}

void DispatchCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The card needs the whole task and not just roles, so the index must come straight from a
    // DispatchListModel; through a proxy model nothing is drawn.
    const auto* model = qobject_cast<const DispatchListModel*>(index.model());
    if (!model)
        return;
    const DispatchTask& task = model->dispatchAt(index.row());
    const DispatchCardLook look = DispatchCardLook::of(task, model->usingOfflineSnapshot());
    const DispatchCardGeometry g = DispatchCardGeometry::of(option.rect, look);
    const WidgetTheme theme = WidgetTheme::of(option.widget);
    // Marks name a single row, and their default of -1 matches no valid index.
    const bool marked = m_marks.row == index.row();
    const bool viewFocused = option.widget && option.widget->hasFocus();
    const bool busy = model->isBusy(task.id);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    RoundedBox::paint(*painter, g.card, 12, theme.surface, theme.divider);

    painter->setPen(Qt::NoPen);
    painter->setBrush(WidgetTheme::withAlpha(look.color, 0.10));
    painter->drawEllipse(g.avatar);
    paintEmoji(*painter, look.emoji, g.avatar, theme.text);
    static const QFont number = numberFont();
    static const QFont small = smallFont();
    m_texts.draw(*painter, task.dispatchNumber, number, theme.text, g.number.toRect(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    m_texts.draw(*painter, dispatchSubtitle(task), small, theme.mutedText, g.subtitle.toRect(),
                 Qt::AlignLeft | Qt::AlignVCenter);

    if (g.cancel) {
        // Busy dims the icon like a disabled one and suppresses the hover circle, in step with
        // slotAt, which gives no control on a busy card.
        const bool enabled = look.cancelEnabled && !busy;
        const bool hovered = enabled && marked && m_marks.hovered == DispatchAction::Cancel;
        if (hovered) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(WidgetTheme::withAlpha(theme.text, m_marks.pressed ? 0.16 : 0.08));
            painter->drawEllipse(*g.cancel);
        }
        const QColor ink =
            enabled ? theme.mutedText : WidgetTheme::withAlpha(theme.mutedText, 0.35);
        paintIcon(*painter, iconOf(DispatchAction::Cancel),
                  QRectF(g.cancel->center() - QPointF(11, 11), QSizeF(22, 22)), ink);
        if (viewFocused && marked && m_marks.focused == DispatchAction::Cancel)
            FocusRing::paint(*painter, *g.cancel, controlHeight / 2, theme.primary);
    }
    if (g.nextStep) {
        const DispatchAction step = *look.nextStep;
        // The fill alone tells the button's states apart: half transparent while busy, darker
        // under the mouse and darker still when pressed.
        QColor fill = busy ? WidgetTheme::withAlpha(look.color, 0.5) : look.color;
        if (!busy && marked && m_marks.hovered == step)
            fill = m_marks.pressed ? fill.darker(125) : fill.darker(110);
        RoundedBox::paint(*painter, *g.nextStep, 8, fill);
        const QRectF icon(g.nextStep->left() + buttonPadding,
                          g.nextStep->center().y() - iconSize / 2, iconSize, iconSize);
        paintIcon(*painter, iconOf(step), icon, Qt::white);
        static const QFont button = buttonFont();
        m_texts.draw(*painter, labelOf(step), button, Qt::white,
                     QRectF(icon.right() + gap, g.nextStep->top(),
                            g.nextStep->right() - icon.right() - gap, g.nextStep->height())
                         .toRect(),
                     Qt::AlignLeft | Qt::AlignVCenter);
        if (viewFocused && marked && m_marks.focused == step)
            FocusRing::paint(*painter, g.nextStep->adjusted(-3, -3, 3, 3), 10, theme.primary);
    }
    if (g.chip)
        chipOf(look).paint(*painter, *g.chip);

    // Clamped so that the bar cannot run past its track. On a track 608 wide, a share of 0.5 gives
    // 304; 0.001 would give 0.6 and is drawn 4 wide, which keeps a small start visible. At 0 only
    // the track is drawn.
    const qreal share = std::clamp(task.progress(), 0.0, 1.0);
    RoundedBox::paint(*painter, g.progress, 2, WidgetTheme::withAlpha(look.color, 0.10));
    if (share > 0)
        RoundedBox::paint(
            *painter,
            QRectF(g.progress.topLeft(), QSizeF(std::max(4.0, g.progress.width() * share), 4)), 2,
            look.color);

    m_texts.draw(*painter, dispatchItemsLine(task), small, theme.text, g.items.toRect(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    painter->restore();
}

} // namespace kiv
