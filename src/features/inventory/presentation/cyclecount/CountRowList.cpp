/*
 * Shows count rows as a list in which the delegate paints each button, so no row holds a real
 * button widget. Mouse and key handlers work out which row's button is meant and end in press(),
 * which emits countRequested() for a countable row. Painting and hit testing share
 * countButtonRectIn(), so the visible button and the clickable area stay together. The hovered and
 * pressed rows are kept in the delegate, and each handler that changes them must ask the viewport
 * to repaint. A model reset fits the height again and makes the first row current.
 */
#include "features/inventory/presentation/cyclecount/CountRowList.h"

#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

namespace kiv::cyclecount {

namespace {

// Row heights are fixed and not measured from the fonts; paint() centres the text within them and
// fitHeight() multiplies them.
constexpr int plainRowHeight = 64;
constexpr int detailRowHeight = 80;
constexpr qreal countRowPadding = 16;
constexpr qreal countButtonHeight = 34;
constexpr qreal countButtonPadding = 16;

QFont countTitleFont() {
    return WidgetTheme::font(TextRole::TitleSmall, 600, 14);
}
QFont countLineFont() {
    return WidgetTheme::font(TextRole::BodySmall, -1, 13);
}
QFont countButtonFont() {
    return WidgetTheme::font(TextRole::LabelLarge, 600, 13);
}

// The width follows the label: an advance of 40.3 plus 16 on each side is 72.3, rounded up to 73.
// Vertically, a 64 pixel row starting at 0 has its integer centre at 31, so the button runs from
// 14.5 to 48.5.
QRectF countButtonRectIn(const QRect& row, const QString& label) {
    const QFontMetricsF metrics(countButtonFont());
    const qreal width = std::ceil(countButtonPadding * 2 + metrics.horizontalAdvance(label));
    return {row.right() - countRowPadding - width, row.center().y() - countButtonHeight / 2 + 0.5,
            width, countButtonHeight};
}

} // namespace

// Paints one row from the model's roles. The list writes hovered and pressed directly, with -1 for
// no row, and nothing here triggers a repaint when they change.
class CountRowList::Delegate : public QStyledItemDelegate {
public:
    Delegate(ButtonLook look, bool withDetail, QObject* parent)
        : QStyledItemDelegate(parent)
        , look(look)
        , withDetail(withDetail) {}

    ButtonLook look;
    bool withDetail;
    int hovered = -1;
    int pressed = -1;

    int height() const { return withDetail ? detailRowHeight : plainRowHeight; }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, height()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const WidgetTheme theme = WidgetTheme::of(option.widget);
        const QRect row = option.rect;
        const QString label = index.data(CountRowModel::ButtonRole).toString();
        const bool countable = index.data(CountRowModel::CountableRole).toBool();
        const QRectF button = countButtonRectIn(row, label);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (index.row() > 0) {
            painter->setPen(QPen(theme.divider, 1));
            painter->drawLine(QPointF(row.left() + countRowPadding, row.top() + 0.5),
                              QPointF(row.right() - countRowPadding, row.top() + 0.5));
        }

        const qreal textLeft = row.left() + countRowPadding;
        // The text ends 12 pixels before the button. In a very narrow row the difference would be
        // negative, so it is held at 0.
        const qreal textWidth = std::max<qreal>(0, button.left() - 12 - textLeft);
        const QFont title = countTitleFont();
        const QFont line = countLineFont();
        const qreal titleHeight = QFontMetricsF(title).height();
        const qreal lineHeight = QFontMetricsF(line).height();
        const int lines = withDetail ? 2 : 1;
        // Centres the title and its lines as one block. With a 64 pixel row, a title of 20 and one
        // line of 18, the block is 20 + 20 = 40 high and starts 12 below the row's top.
        qreal top = row.top() + (row.height() - titleHeight - lines * (lineHeight + 2)) / 2;
        const auto drawLine = [&](const QString& text, const QFont& font, const QColor& colour,
                                  qreal height) {
            painter->setFont(font);
            painter->setPen(colour);
            const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, textWidth);
            painter->drawText(QRectF(textLeft, top, textWidth, height),
                              Qt::AlignLeft | Qt::AlignVCenter, shown);
            top += height + 2;
        };
        drawLine(index.data(Qt::DisplayRole).toString(), title, theme.text, titleHeight);
        drawLine(index.data(CountRowModel::HintRole).toString(), line, theme.mutedText, lineHeight);
        if (withDetail)
            drawLine(index.data(CountRowModel::DetailRole).toString(), line, theme.mutedText,
                     lineHeight);

        const QColor accent = countable ? theme.primary : theme.mutedText;
        QColor fill = Qt::transparent;
        if (look == ButtonLook::Tonal)
            fill = WidgetTheme::withAlpha(accent, countable ? 0.14 : 0.08);
        // Pressed outranks hovered when both name this row. A row that cannot be counted keeps its
        // resting fill.
        if (countable && (hovered == index.row() || pressed == index.row()))
            fill = WidgetTheme::withAlpha(theme.primary, pressed == index.row() ? 0.26 : 0.2);
        painter->setPen(look == ButtonLook::Outlined
                            ? QPen(WidgetTheme::withAlpha(accent, countable ? 1.0 : 0.5), 1)
                            : Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setFont(countButtonFont());
        painter->setPen(WidgetTheme::withAlpha(accent, countable ? 1.0 : 0.6));
        painter->drawText(button, Qt::AlignCenter, label);
        // The ring goes round the button and not the row, since the button is what the keyboard
        // presses.
        if (view && view->hasFocus() && view->currentIndex() == index)
            FocusRing::paint(*painter, button.adjusted(-3, -3, 3, 3), 10, theme.primary);
        painter->restore();
    }
};

CountRowList::CountRowList(ButtonLook look, bool withDetail, QWidget* parent)
    : QListView(parent)
    , m_model(new CountRowModel(this))
    , m_delegate(new Delegate(look, withDetail, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(rowHeight() / 2);
    // Connected after setModel(), so the view's own reset, which drops the current index, runs
    // before the first row is made current. Changes that keep the keys cause no reset and leave
    // the current row alone.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitHeight();
        if (m_model->rowCount() > 0)
            setCurrentIndex(m_model->index(0));
    });
    fitHeight();
}

void CountRowList::setRows(std::vector<CountRow> rows) {
    m_model->setRows(std::move(rows));
}

void CountRowList::setMaximumVisibleRows(std::optional<int> rows) {
    m_maxVisibleRows = rows;
    fitHeight();
}

int CountRowList::rowHeight() const {
    return m_delegate->height();
}

// Without a cap the layout decides the height. With one the height is fixed: 12 plain rows capped
// at 5 give 5 * 64 = 320, and an empty list still takes one row. The cap must be at least 1,
// because std::clamp needs its lower bound not to exceed the upper.
void CountRowList::fitHeight() {
    if (!m_maxVisibleRows) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    const int rows = std::clamp(m_model->rowCount(), 1, *m_maxVisibleRows);
    setFixedHeight(rows * rowHeight() + 2 * frameWidth());
}

QSize CountRowList::sizeHint() const {
    // Without a cap the list asks for at most 8 rows, so 20 plain rows ask for 512 pixels.
    const int rows = std::clamp(m_model->rowCount(), 1, m_maxVisibleRows.value_or(8));
    return {480, rows * rowHeight() + 2 * frameWidth()};
}

QSize CountRowList::minimumSizeHint() const {
    return {240, rowHeight() + 2 * frameWidth()};
}

QRect CountRowList::buttonRect(int row) const {
    const QModelIndex index = m_model->index(row);
    const QRect rect = visualRect(index);
    if (!index.isValid() || rect.isEmpty())
        return {};
    // Rounds outwards to whole pixels: 14.5 to 48.5 becomes 14 to 49, so no painted edge falls
    // outside the hit area.
    return countButtonRectIn(rect, index.data(CountRowModel::ButtonRole).toString())
        .toAlignedRect();
}

// Gives -1 for a point outside the button and for a row that cannot be counted, so such a button
// neither highlights nor takes a press.
int CountRowList::buttonAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !index.data(CountRowModel::CountableRole).toBool())
        return -1;
    return buttonRect(index.row()).contains(point) ? index.row() : -1;
}

// Checks countable again because the keyboard comes here without passing through buttonAt().
void CountRowList::press(int row) {
    const QModelIndex index = m_model->index(row);
    if (index.isValid() && index.data(CountRowModel::CountableRole).toBool())
        Q_EMIT countRequested(row);
}

void CountRowList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid() && event->modifiers() == Qt::NoModifier) {
            press(currentIndex().row());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void CountRowList::mouseMoveEvent(QMouseEvent* event) {
    const int hovered = buttonAt(event->position().toPoint());
    // Repaints only when the pointer enters or leaves a button, not on every move.
    if (hovered != m_delegate->hovered) {
        m_delegate->hovered = hovered;
        viewport()->update();
    }
    setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void CountRowList::mousePressEvent(QMouseEvent* event) {
    // Any other mouse button stores -1, which also drops a press already under way.
    const int row = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    m_pressed = row;
    m_delegate->pressed = row;
    if (row >= 0) {
        setCurrentIndex(m_model->index(row));
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// Counts as a press only when the left button is released over the button it went down on; sliding
// off first cancels it. The pressed state is cleared before press(), so a dialog opened by the
// signal does not leave the button drawn as held.
void CountRowList::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = m_pressed;
    m_pressed = -1;
    m_delegate->pressed = -1;
    if (pressed >= 0) {
        viewport()->update();
        if (event->button() == Qt::LeftButton && buttonAt(event->position().toPoint()) == pressed)
            press(pressed);
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void CountRowList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two presses of the button, never an edit.
    mousePressEvent(event);
}

void CountRowList::leaveEvent(QEvent* event) {
    // No move event follows once the pointer has left, so the highlight would otherwise stay.
    if (m_delegate->hovered >= 0) {
        m_delegate->hovered = -1;
        viewport()->update();
    }
    QListView::leaveEvent(event);
}

} // namespace kiv::cyclecount
