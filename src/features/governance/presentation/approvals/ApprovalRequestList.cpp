/*
 * Paints approval requests as cards in a list view and turns mouse and key presses on their
 * painted buttons into one callback. Requests go into the model, whose reset or change signals
 * make the view check its focus, its spinner timer and its repaint; the delegate then draws from
 * the model. The buttons are not widgets: painting and hit testing both compute their rectangles
 * with the same functions, so geometry must be changed there and not in one of the two. A press
 * reports the record and the action and changes no request itself. The busy state comes back
 * through the model.
 */
#include "features/governance/presentation/approvals/ApprovalRequestList.h"

#include "core/theme/AppTheme.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/governance/presentation/approvals/ApprovalCenterTexts.h"

#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTime>

#include <cmath>

namespace kiv::approvalcenter {

namespace {

// The gap is part of each row's height, below the card, because the rows themselves touch.
constexpr int cardGap = 10;
constexpr int padX = 16;
constexpr int padY = 14;
constexpr int badgeSize = 40;
constexpr int buttonGap = 8;
constexpr int chipGap = 6;
constexpr int iconPixels = 16;
constexpr Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;

QFont titleFont() {
    return WidgetTheme::font(TextRole::TitleMedium);
}
QFont reasonFont() {
    return WidgetTheme::font(TextRole::BodyMedium);
}
// Takes its pixel size from the small AppButton, as the height, padding and colors do, so the
// painted buttons follow the real ones.
QFont buttonFont() {
    return WidgetTheme::font(TextRole::BodyLarge, 500,
                             AppButton::metrics(AppButtonSize::Small).fontPixelSize);
}

// Execute leaves the switch for the final return, which also gives every path a value.
QString actionLabel(RequestAction action) {
    switch (action) {
    case RequestAction::Reject:
        return text::reject;
    case RequestAction::Approve:
        return text::approve;
    case RequestAction::Execute:
        break;
    }
    return text::execute;
}

AppButtonVariant actionVariant(RequestAction action) {
    return action == RequestAction::Reject ? AppButtonVariant::Outline : AppButtonVariant::Primary;
}

// The width depends on the action alone, not on whether it is running, so buttons don't move when
// a spinner appears. Text width is rounded up and given one spare pixel so that the caption is not
// cut by a fraction.
int buttonWidth(RequestAction action) {
    const AppButtonMetrics m = AppButton::metrics(AppButtonSize::Small);
    int width = int(std::ceil(sharedTextRuns().width(actionLabel(action), buttonFont()))) + 1 +
                2 * m.horizontalPadding;
    if (action == RequestAction::Execute)
        width += iconPixels + AppButton::iconSpacing;
    return width;
}

// The buttons of a card at rect, left to right.
QList<QRect> buttonRects(const QRect& card, const QList<RequestAction>& actions) {
    // Works from the right edge inwards, and prepends so the result keeps the order of the
    // actions. QRect edges are inclusive, hence the + 1: with a card ending at 800 and widths 90
    // and 80, the last button covers 705 to 784 and the first 607 to 696, which leaves 8 pixels
    // between them.
    const int height = AppButton::metrics(AppButtonSize::Small).height;
    QList<QRect> rects;
    int right = card.right() - padX;
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const int width = buttonWidth(actions[i]);
        rects.prepend(QRect(right - width + 1, card.center().y() - height / 2, width, height));
        right -= width + buttonGap;
    }
    return rects;
}

// Removes the gap from the row: a row 110 high holds a card 100 high. A click in the gap still
// finds the row, but no button.
QRect cardRect(const QRect& row) {
    return row.adjusted(0, 0, -1, -cardGap);
}

// The status in its hue; the resource type and the expiry quietly.
QColor chipHue(qsizetype chip, const QString& status, const QColor& quiet) {
    // Only the first chip is looked up, so the status must stay first in the chips. A status that
    // is not in this table gets the quiet color.
    static const QList<StatusLook> hues{
        {QStringLiteral("pending"), StatusPalette::amber(), {}},
        {QStringLiteral("approved"), StatusPalette::green(), {}},
        {QStringLiteral("rejected"), StatusPalette::red(), {}},
        {QStringLiteral("executed"), StatusPalette::blue(), {}},
    };
    return chip == 0 ? lookUpStatus(status, hues, quiet).color : quiet;
}

// Draws a whole card, buttons included, without creating child widgets. It asks the view which
// button has the focus and the model which one is running, so it holds nothing but caches.
class CardDelegate : public QStyledItemDelegate {
public:
    explicit CardDelegate(ApprovalCardView* view)
        : QStyledItemDelegate(view)
        , m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every card is as tall as the next; the fonts are the same in both themes.
        if (m_height == 0) {
            // Adds up the title, reason and chip lines with their gaps of 4 and 8, using a sample
            // chip for the height. With lines of 20, 18 and 22 that is 72, more than the badge's
            // 40, so the row becomes 72 + 28 + 10 = 110.
            const int lines =
                QFontMetrics(titleFont()).height() + 4 + QFontMetrics(reasonFont()).height() + 8 +
                int(std::ceil(StatusChip::badge(QStringLiteral("x"), {}).size().height()));
            m_height = std::max(lines, badgeSize) + 2 * padY + cardGap;
        }
        // The width is nominal: a list view in list mode stretches its rows to the viewport.
        return {200, m_height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cast is unchecked, so the view must show an ApprovalRequestModel directly; a proxy
        // model in between would break it.
        const auto* model = static_cast<const ApprovalRequestModel*>(index.model());
        const int row = index.row();
        const RequestView& view = model->view(row);
        const WidgetTheme theme = WidgetTheme::of(m_view);
        const QRect card = cardRect(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        RoundedBox::paint(*painter, card, 12, theme.surface, theme.divider);

        const QRect badge(card.left() + padX, card.top() + padY, badgeSize, badgeSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(WidgetTheme::withAlpha(theme.primary, theme.dark ? 0.22 : 0.12));
        painter->drawEllipse(badge);
        AppIcon::paint(*painter, icon(view.iconName), QRectF(badge).adjusted(10, 10, -10, -10),
                       theme.primary);

        const QList<RequestAction> actions = model->actions(row);
        const QList<QRect> buttons = buttonRects(card, actions);
        // The inclusive right edge makes 15 a gap of 14 pixels. The text ends 16 pixels before the
        // first button, or before the padding when the card has none.
        const int textLeft = badge.right() + 15;
        const int textRight =
            (buttons.isEmpty() ? card.right() - padX : buttons.first().left()) - 16;
        // In a narrow window the buttons can reach the text's start; the clamp keeps the width
        // from turning negative.
        const int width = std::max(0, textRight - textLeft);
        int y = card.top() + padY;
        const int titleHeight = QFontMetrics(titleFont()).height();
        sharedTextRuns().draw(*painter, view.label, titleFont(), theme.text,
                              QRect(textLeft, y, width, titleHeight), leftMiddle);
        y += titleHeight + 4;
        const int reasonHeight = QFontMetrics(reasonFont()).height();
        sharedTextRuns().draw(*painter, view.reason, reasonFont(), theme.mutedText,
                              QRect(textLeft, y, width, reasonHeight), leftMiddle);
        y += reasonHeight + 8;
        qreal x = textLeft;
        for (qsizetype i = 0; i < view.chips.size(); ++i) {
            const TintedBadge chip = StatusChip::badge(
                view.chips[i], chipHue(i, model->record(row).status, theme.mutedText));
            const QSizeF size = chip.size();
            // A chip that does not fit is squeezed into what is left, and at 24 pixels or less the
            // rest are dropped. With 200 pixels and chips of 90, 80 and 60, the third would start
            // at 182 with 18 left, so it is not drawn.
            const qreal room = textLeft + width - x;
            if (room <= 24)
                break;
            chip.paint(*painter, QRectF(x, y, std::min(size.width(), room), size.height()));
            x += size.width() + chipGap;
        }

        // Busy belongs to the request, not to one button: all buttons of the card take the
        // disabled colors, and the running one also gets the spinner.
        const std::optional<RequestAction> running = model->busy(row);
        const auto focused = m_view->focusedButton();
        for (qsizetype i = 0; i < actions.size(); ++i)
            paintButton(*painter, buttons[i], actions[i], running, theme,
                        focused && focused->first == row && focused->second == actions[i]);
        painter->restore();
    }

private:
    // One icon per name, so the tinted pixmaps stay cached between paints.
    const QIcon& icon(const QString& name) const {
        auto found = m_icons.find(name);
        if (found == m_icons.end())
            found = m_icons.insert(name, AppIcon::named(name));
        return *found;
    }

    void paintButton(QPainter& painter, const QRect& rect, RequestAction action,
                     std::optional<RequestAction> running, const WidgetTheme& theme,
                     bool focused) const {
        const bool spinning = running == action;
        const AppButtonColors colors =
            AppButton::colorsFor(actionVariant(action), !running, theme.dark, theme.primary);
        RoundedBox::paint(painter, rect, AppButton::cornerRadius, colors.fill, colors.border,
                          colors.borderWidth);
        const QString label = actionLabel(action);
        const bool withIcon = spinning || action == RequestAction::Execute;
        // Reject and Approve reserve no icon width, so while one of them spins, the spinner and
        // caption, centered together, take their extra room from the padding on both sides.
        const int content = int(std::ceil(sharedTextRuns().width(label, buttonFont()))) +
                            (withIcon ? iconPixels + AppButton::iconSpacing : 0);
        int x = rect.center().x() - content / 2;
        if (withIcon) {
            const QRectF icon(x, rect.center().y() - iconPixels / 2.0, iconPixels, iconPixels);
            if (spinning) {
                // The angle comes from the clock, one turn a second, so no counter is kept between
                // paints: 250 ms into a second gives 90 degrees. Qt counts arcs in sixteenths of a
                // degree and counterclockwise, so the minus sign turns it clockwise.
                const int angle = QTime::currentTime().msecsSinceStartOfDay() % 1000 * 360 / 1000;
                painter.setPen(QPen(colors.foreground, 2, Qt::SolidLine, Qt::RoundCap));
                painter.setBrush(Qt::NoBrush);
                painter.drawArc(icon.adjusted(1, 1, -1, -1), -angle * 16, 270 * 16);
            } else {
                AppIcon::paint(painter, this->icon(QStringLiteral("play-arrow")), icon,
                               colors.foreground);
            }
            x += iconPixels + AppButton::iconSpacing;
        }
        sharedTextRuns().draw(painter, label, buttonFont(), colors.foreground,
                              QRect(x, rect.top(), rect.right() - x, rect.height()), leftMiddle);
        if (focused) {
            // The focus ring lies 3 pixels outside the button, so its corner radius grows by the
            // same 3.
            painter.setPen(QPen(theme.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect).adjusted(-3, -3, 3, 3),
                                    AppButton::cornerRadius + 3, AppButton::cornerRadius + 3);
        }
    }

    ApprovalCardView* m_view;
    // Both caches are mutable because painting and measuring are const. A height of 0 means not
    // measured yet.
    mutable QHash<QString, QIcon> m_icons;
    mutable int m_height = 0;
};

} // namespace

ApprovalCardView::ApprovalCardView(ApprovalRequestModel* model, OnAction onAction, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_onAction(std::move(onAction)) {
    setModel(model);
    setItemDelegate(new CardDelegate(this));
    // Lets the view take one row's size for all, which holds because sizeHint ignores the index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Leaves Tab to focusNextPrevChild, which walks over the buttons instead of the rows.
    setTabKeyNavigation(false);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Started and stopped in modelChanged, so an idle list does not repaint. At 60 ms the spinner
    // moves about 21 degrees each time.
    m_spin.setInterval(60);
    connect(&m_spin, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::modelReset, this, [this] { modelChanged(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { modelChanged(); });
    modelChanged();
}

// Runs after a reset and after each busy change, and once from the constructor, to bring
// everything derived from the model up to date.
void ApprovalCardView::modelChanged() {
    bool anyButton = false;
    for (int row = 0; row < m_model->rowCount() && !anyButton; ++row)
        anyButton = !m_model->actions(row).isEmpty();
    // Cards without buttons hold nothing to press: Tab passes them by.
    setFocusPolicy(anyButton ? Qt::StrongFocus : Qt::NoFocus);
    // Drops a focus whose row or button no longer exists, so later lookups don't index past the
    // end of the actions.
    if (m_focus.row >= m_model->rowCount() ||
        (m_focus.row >= 0 && m_focus.button >= m_model->actions(m_focus.row).size()))
        m_focus = {};
    if (m_model->anyBusy())
        m_spin.start();
    else
        m_spin.stop();
    viewport()->update();
}

QRect ApprovalCardView::buttonRect(int row, RequestAction action) {
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const QModelIndex index = m_model->index(row);
    // Must come before visualRect, whose result depends on the scroll position.
    scrollTo(index);
    const QList<RequestAction> actions = m_model->actions(row);
    const qsizetype at = actions.indexOf(action);
    if (at < 0)
        return {};
    return buttonRects(cardRect(visualRect(index)), actions)[at];
}

std::optional<std::pair<int, RequestAction>> ApprovalCardView::focusedButton() const {
    // The remembered stop outlives a loss of focus; it just isn't reported, so no ring is drawn
    // and no key presses it meanwhile.
    if (!hasFocus() || m_focus.row < 0 || m_focus.row >= m_model->rowCount())
        return std::nullopt;
    const QList<RequestAction> actions = m_model->actions(m_focus.row);
    if (m_focus.button >= actions.size())
        return std::nullopt;
    return std::pair(m_focus.row, actions[m_focus.button]);
}

std::optional<std::pair<int, RequestAction>> ApprovalCardView::buttonAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    const QList<RequestAction> actions = m_model->actions(index.row());
    const QList<QRect> rects = buttonRects(cardRect(visualRect(index)), actions);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point))
            return std::pair(index.row(), actions[i]);
    }
    return std::nullopt;
}

void ApprovalCardView::mousePressEvent(QMouseEvent* event) {
    m_pressed =
        event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : std::nullopt;
    if (m_pressed) {
        const qsizetype at = m_model->actions(m_pressed->first).indexOf(m_pressed->second);
        // Set before setFocus, because focusInEvent runs inside that call and would move to the
        // first button if no valid one were remembered.
        m_focus = {m_pressed->first, int(at)};
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ApprovalCardView::mouseReleaseEvent(QMouseEvent* event) {
    const auto pressed = m_pressed;
    m_pressed.reset();
    // Counts as a press only when the release is over the same button, so dragging away cancels
    // it.
    if (pressed && buttonAt(event->position().toPoint()) == pressed) {
        event->accept();
        press(pressed->first, pressed->second);
        return;
    }
    QListView::mouseReleaseEvent(event);
}

// Mouse and keyboard both end here, so this check is what keeps a running request from being sent
// again; its buttons can still be focused.
void ApprovalCardView::press(int row, RequestAction action) {
    if (row < 0 || row >= m_model->rowCount() || m_model->busy(row))
        return;
    // Copied first: the callback may replace the list.
    const ApprovalRequestRecord record = m_model->record(row);
    const OnAction onAction = m_onAction;
    invokeWidgetCallback(onAction, record, action);
}

void ApprovalCardView::keyPressEvent(QKeyEvent* event) {
    const auto focused = focusedButton();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (focused) {
            press(focused->first, focused->second);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // step would go on into the next card, so a result in another row is ignored and Left and
        // Right stop at the card's ends.
        if (const auto next = step(m_focus, event->key() == Qt::Key_Right);
            next && next->row == m_focus.row) {
            focusStop(*next);
        }
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        // Passes over cards without buttons: if rows 0 and 2 offer Execute and row 1 nothing, Down
        // goes from 0 to 2. The column is kept as far as the new card has one, so button 1 becomes
        // 0 on a card with a single button.
        for (int row = m_focus.row + (down ? 1 : -1); row >= 0 && row < m_model->rowCount();
             row += down ? 1 : -1) {
            const qsizetype count = m_model->actions(row).size();
            if (count > 0) {
                focusStop({row, int(std::min<qsizetype>(m_focus.button, count - 1))});
                break;
            }
        }
        event->accept();
        return;
    }
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ApprovalCardView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    // Other reasons, such as the window becoming active again, keep the button that was focused
    // before, if it still exists.
    if (event->reason() == Qt::TabFocusReason || backwards || !focusedButton()) {
        // From outside: the first button, or the last one going back.
        if (const auto first =
                step(backwards ? Stop{m_model->rowCount(), 0} : Stop{-1, 0}, !backwards))
            focusStop(*first);
    }
    viewport()->update();
}

bool ApprovalCardView::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        // Past the first or last button step gives nothing, and the base class moves the focus on
        // to a neighboring widget.
        if (const auto stop = step(m_focus, next)) {
            focusStop(*stop);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// The start may lie just outside the rows, at -1 or rowCount, which is how focusInEvent asks for
// the first or last button. With two cards of two buttons, forward from {0, 1} tries button 2,
// finds none and lands on {1, 0}; back from there it tries -1 and lands on {0, 1}. A card without
// buttons fails the range check in both directions and is passed over.
std::optional<ApprovalCardView::Stop> ApprovalCardView::step(Stop from, bool next) const {
    int row = from.row;
    int button = from.button + (next ? 1 : -1);
    while (true) {
        if (row >= 0 && row < m_model->rowCount()) {
            const qsizetype count = m_model->actions(row).size();
            if (button >= 0 && button < count)
                return Stop{row, button};
        }
        row += next ? 1 : -1;
        if (row < 0 || row >= m_model->rowCount())
            return std::nullopt;
        button = next ? 0 : int(m_model->actions(row).size()) - 1;
    }
}

void ApprovalCardView::focusStop(Stop stop) {
    m_focus = stop;
    scrollTo(m_model->index(stop.row));
    viewport()->update();
}

// The model must be created before the view that receives it, which the declaration order of the
// members ensures. The empty sentence shows until requests are set.
ApprovalRequestList::ApprovalRequestList(bool decisionMode, const QString& emptyText,
                                         ApprovalCardView::OnAction onAction, QWidget* parent)
    : QStackedWidget(parent)
    , m_model(new ApprovalRequestModel(decisionMode, this))
    , m_view(new ApprovalCardView(m_model, std::move(onAction), this))
    , m_empty(new QLabel(emptyText, this)) {
    m_empty->setObjectName(name::empty);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    setTextRole(m_empty, TextRole::BodyLarge);
    m_view->setObjectName(name::cards);
    addWidget(m_view);
    addWidget(m_empty);
    setCurrentWidget(m_empty);
}

void ApprovalRequestList::setRequests(std::vector<ApprovalRequestRecord> requests,
                                      std::function<QString(const PreciseTime&)> timeText) {
    // The model is filled first, since its new row count decides which page shows.
    m_model->setRequests(std::move(requests), std::move(timeText));
    setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget*>(m_empty) : m_view);
}

void ApprovalRequestList::setBusy(const QString& requestId, std::optional<RequestAction> running) {
    m_model->setBusy(requestId, running);
}

// Searches from the top and returns the first match. The row holds until the next setRequests.
int ApprovalRequestList::rowOf(const QString& requestId) const {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->record(row).id == requestId)
            return row;
    }
    return -1;
}

} // namespace kiv::approvalcenter
