/*
 * Paints warehouses as cards in a list view and lays real menu buttons over the cards in view. New
 * rows go into the model, then the largest number of metric lines any card needs sets one height
 * for all cards, and finally the buttons are matched to the visible rows. Layout, scrolling and
 * key presses run the button step again. Buttons are keyed by row number; those that leave the
 * view are kept hidden as spares and given to other rows, so a button looks up its row only when a
 * menu entry is chosen.
 */
#include "features/warehouse/presentation/warehouses/WarehouseCardList.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kiv {

namespace {

struct Metric {
    QString icon;
    QString text;
};

// Measuring and painting both take their list from here, so the entries and their order agree.
// There are three entries, or four with a map pin.
QList<Metric> metricsOf(const WarehouseCardRow& row) {
    QList<Metric> metrics{{QStringLiteral("inventory-2-outlined"), row.stockText()},
                          {QStringLiteral("grid-view"), row.binsText()},
                          {QStringLiteral("local-shipping"), row.docksText()}};
    if (row.hasMapPin())
        metrics.append({QStringLiteral("location-on"), warehousepages::mapPinSet});
    return metrics;
}

QFont nameFont() {
    return WidgetTheme::font(TextRole::TitleMedium, 700, 15);
}
QFont lineFont() {
    return WidgetTheme::font(TextRole::BodyMedium, -1, 13);
}
QFont metricFont() {
    return WidgetTheme::font(TextRole::BodySmall, 600, 12);
}

constexpr int metricIcon = 16;
constexpr int metricIconGap = 6;

// Gives the full width of each metric, icon included: a text 49.3 px wide counts as 16 + 6 + 50 =
// 72. Rounding up keeps a fraction of a pixel from being cut off.
QList<int> metricWidths(const QList<Metric>& metrics) {
    // Every card of every layout measures its metrics: the widths are kept with the runs.
    static const QFont font = metricFont();
    QList<int> widths;
    for (const Metric& metric : metrics)
        widths.append(metricIcon + metricIconGap +
                      int(std::ceil(sharedTextRuns().width(metric.text, font))));
    return widths;
}

// The column between the icon and the menu button.
int textLeft(const QRect& card) {
    // Leaves 16 px between the icon box and the text.
    return card.left() + WarehouseCardGeometry::padding + WarehouseCardGeometry::iconSize + 16;
}
int textRight(const QRect& card) {
    return card.right() - WarehouseCardGeometry::padding - WarehouseCardGeometry::menuWidth;
}

TintedBadge badgeOf(const WarehouseCardRow& row, bool dark) {
    QColor colour = row.badgeColour();
    if (dark && colour == warehouseBadgeColour(QString()))
        colour = colour.lighter(190); // slate text stays readable on a dark card
    TintedBadge badge = StatusChip::badge(row.badgeText(), colour);
    badge.font = WidgetTheme::font(TextRole::BodySmall, 700, 11);
    // Half of the 22 px height that paint gives the badge, so its ends are half circles.
    badge.radius = 11;
    return badge;
}

// Later, not at once: the button's menu may be open when the rows are replaced.
void retire(QToolButton* button) {
    // Callers hold QPointers, which are null once the button has been destroyed.
    if (!button)
        return;
    // Hidden at once, because deleteLater leaves the button alive until the event loop gets to it.
    button->hide();
    button->deleteLater();
}

// The cards are painted, with no labels for a screen reader to find, so their content is repeated
// here as one line. A metric added to metricsOf has to be added here as well.
QString accessibleTextOf(const WarehouseCardRow& row) {
    QStringList parts{row.warehouse.name, row.badgeText(), row.identityLine(),
                      row.stockText(),    row.binsText(),  row.docksText()};
    if (row.hasMapPin())
        parts.append(warehousepages::mapPinSet);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// A full reset makes the view drop its current index and selection; WarehouseCardList::setRows
// puts the current row back.
void WarehouseCardModel::setRows(QList<WarehouseCardRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int WarehouseCardModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WarehouseCardModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, those of another model, rows out of range and indexes with a
    // parent, so the lookup below stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WarehouseCardRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.warehouse.name;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return accessibleTextOf(row);
    default:
        return {};
    }
}

// Fills lines greedily and returns how many items each line holds. If metricGap were 10, widths
// 80, 90 and 70 in 200 px would give {2, 1}: 80 + 10 + 90 = 180 fits, but 180 + 10 + 70 = 260 does
// not.
QList<int> WarehouseCardGeometry::wrap(const QList<int>& widths, int width) {
    QList<int> lines;
    int used = 0;
    for (int w : widths) {
        if (!lines.isEmpty() && lines.last() > 0 && used + metricGap + w <= width) {
            ++lines.last();
            used += metricGap + w;
            continue;
        }
        // The first item of a line is taken without a width check, so one wider than the whole
        // line still gets a line to itself.
        lines.append(1);
        used = w;
    }
    // No items still count as one empty line, so callers can rely on at least one.
    if (lines.isEmpty())
        lines.append(0);
    return lines;
}

// The sum follows paint step by step: 24 for the name and 6 below it, 20 for the identity line and
// 10 below it, then the metric lines with 6 between them. Two lines thus need 2 * metricLine + 6.
// A changed step in paint must be changed here too, or the content no longer fits the card.
int WarehouseCardGeometry::cardHeight(int lines) {
    const int metrics = lines * metricLine + (lines - 1) * 6;
    return padding + 24 + 6 + 20 + 10 + metrics + padding;
}

int WarehouseCardDelegate::metricLinesFor(const WarehouseCardRow& row, int cardWidth) {
    // Only the left and right edges are used below, so the height of 100 has no effect.
    const QRect card(0, 0, cardWidth, 100);
    // A card too narrow for any text counts as 1 px wide, which puts each metric on its own line.
    const int width = std::max(1, textRight(card) - textLeft(card));
    return int(WarehouseCardGeometry::wrap(metricWidths(metricsOf(row)), width).size());
}

// The index is ignored: all cards share the height for m_lines, as the view's uniform item sizes
// demand. The gap between cards is part of the item and is left unpainted.
QSize WarehouseCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex&) const {
    return {option.rect.width(),
            WarehouseCardGeometry::cardHeight(m_lines) + WarehouseCardGeometry::gap};
}

void WarehouseCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The row is read straight from the model rather than through data(), which offers only texts.
    // With any other model nothing is drawn.
    const auto* model = qobject_cast<const WarehouseCardModel*>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const WarehouseCardRow& row = model->rows()[index.row()];
    const WidgetTheme theme = WidgetTheme::of(option.widget);
    // Shared, so a list made again (the page visited again) finds its texts laid out.
    TextRunCache& texts = sharedTextRuns();
    // Takes off the gap that sizeHint added; menuRect makes the same adjustment, so the button is
    // centred on the painted card.
    const QRect card = option.rect.adjusted(0, 0, -1, -WarehouseCardGeometry::gap);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool hovered = option.state & QStyle::State_MouseOver;
    RoundedBox::paint(*painter, card, 12, theme.surface,
                      hovered ? WidgetTheme::withAlpha(theme.primary, 0.45) : theme.divider);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
        FocusRing::paint(*painter, QRectF(card), 12, theme.primary);

    const QRect icon(card.left() + WarehouseCardGeometry::padding,
                     card.top() + WarehouseCardGeometry::padding, WarehouseCardGeometry::iconSize,
                     WarehouseCardGeometry::iconSize);
    RoundedBox::paint(*painter, icon, 10, WidgetTheme::withAlpha(theme.primary, 0.12));
    AppIcon::paint(*painter, AppIcon::named(QStringLiteral("warehouse")),
                   QRectF(icon).adjusted(12, 12, -12, -12), theme.primary);

    const int left = textLeft(card);
    const int right = textRight(card);
    const int width = std::max(0, right - left);
    int y = card.top() + WarehouseCardGeometry::padding;

    const TintedBadge badge = badgeOf(row, theme.dark);
    // The badge gets at most 60% of the text column, so a long status cannot crowd out the name.
    // In a column of 200 px it stops at 120, and the name keeps 200 - 120 - 12 = 68.
    const qreal badgeWidth = std::min<qreal>(badge.size().width(), width * 0.6);
    const QRectF badgeRect(right - badgeWidth, y + 1, badgeWidth, 22);
    badge.paint(*painter, badgeRect);

    static const QFont name = nameFont();
    const int nameWidth = std::max(0, int(badgeRect.left()) - 12 - left);
    texts.draw(*painter, row.warehouse.name, name, theme.text, QRect(left, y, nameWidth, 24),
               Qt::AlignLeft | Qt::AlignVCenter);
    y += 30;

    static const QFont line = lineFont();
    // One line: a stored line break would otherwise push text out of the card.
    QString identity = row.identityLine();
    identity.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texts.draw(*painter, identity, line, theme.mutedText, QRect(left, y, width, 20),
               Qt::AlignLeft | Qt::AlignVCenter);
    y += 30;

    const QList<Metric> metrics = metricsOf(row);
    const QList<int> widths = metricWidths(metrics);
    // Wrapping is worked out per card here, so a card that needs fewer lines than the shared
    // height allows has free space at the bottom.
    const QList<int> lines = WarehouseCardGeometry::wrap(widths, std::max(1, width));
    static const QFont metric = metricFont();
    // Counts through all metrics across the lines, while i starts again on each line.
    int item = 0;
    for (int count : lines) {
        int x = left;
        for (int i = 0; i < count && item < metrics.size(); ++i, ++item) {
            const QRectF iconRect(x, y + (WarehouseCardGeometry::metricLine - metricIcon) / 2.0,
                                  metricIcon, metricIcon);
            AppIcon::paint(*painter, AppIcon::named(metrics[item].icon), iconRect, theme.mutedText);
            const int textX = x + metricIcon + metricIconGap;
            // The text ends at the right edge of the column whatever its measured width, which
            // matters for a metric wider than its line.
            texts.draw(
                *painter, metrics[item].text, metric, theme.mutedText,
                QRect(textX, y, std::max(0, right - textX), WarehouseCardGeometry::metricLine),
                Qt::AlignLeft | Qt::AlignVCenter);
            x += widths[item] + WarehouseCardGeometry::metricGap;
        }
        y += WarehouseCardGeometry::metricLine + 6;
    }
    painter->restore();
}

WarehouseCardList::WarehouseCardList(ActionHandler onAction, QWidget* parent)
    : QListView(parent)
    , m_model(new WarehouseCardModel(this))
    , m_delegate(new WarehouseCardDelegate(this))
    , m_onAction(std::move(onAction)) {
    setObjectName(warehousepages::cardList);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The view may then take one item's size for all of them, which holds because sizeHint does
    // not depend on the row.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    // Delivers mouse moves while no button is pressed, so the hover border can follow the pointer.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"
                                 "QListView::item, QListView::item:selected,"
                                 "QListView::item:hover { background: transparent; }"));
    verticalScrollBar()->setSingleStep(24);
}

void WarehouseCardList::setRows(QList<WarehouseCardRow> rows) {
    // Read before the reset, which clears the current index. The row is restored by position, not
    // by warehouse, and not at all when the new list is too short.
    const int current = currentIndex().row();
    m_model->setRows(std::move(rows));
    // Runs before the buttons are placed, because a new line count changes the card height and
    // with it every button position.
    updateMetricLines();
    if (current >= 0 && current < m_model->rowCount())
        setCurrentIndex(m_model->index(current));
    // Buttons stay with their rows; only what a row's menu offers is brought up to date.
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        showRowOn(it.value(), it.key());
    // Gives buttons to rows that have come into view and takes them from rows past the new end.
    syncButtons();
}

// Null for a row without a button, which is the usual case for rows outside the viewport.
QToolButton* WarehouseCardList::menuButton(int row) const {
    return m_buttons.value(row).data();
}

// Finds the largest line count over all rows, not just the visible ones, and at least 1. With
// cards needing 1, 2 and 1 lines, every card is made high enough for 2.
void WarehouseCardList::updateMetricLines() {
    int lines = 1;
    const int width = viewport()->width();
    // Cards with the same counts wrap alike, and counts repeat: each set is measured once.
    std::map<std::tuple<int, int, int, int, bool>, int> measured;
    for (const WarehouseCardRow& row : m_model->rows()) {
        // try_emplace adds a 0 only for a new key, and added tells whether it must still be
        // measured. The key has to hold everything the metric texts depend on; otherwise cards
        // that differ would share one result.
        const auto [at, added] =
            measured.try_emplace({row.stockCount, row.binCount, row.warehouse.receivingDockCount,
                                  row.warehouse.dispatchDockCount, row.hasMapPin()},
                                 0);
        if (added)
            at->second = WarehouseCardDelegate::metricLinesFor(row, width);
        lines = std::max(lines, at->second);
    }
    // Most width changes leave the count alone, and stopping here spares them a new layout.
    if (lines == m_delegate->metricLines())
        return;
    m_delegate->setMetricLines(lines);
    // Uniform sizes: the view keeps its one item size until told the hint changed.
    emit m_delegate->sizeHintChanged(m_model->index(0));
}

// The width decides how metrics wrap, so the line count is checked again after each resize.
void WarehouseCardList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    updateMetricLines();
}

// The view calls this when its layout or scroll ranges change, and the cards under the buttons may
// have moved.
void WarehouseCardList::updateGeometries() {
    QListView::updateGeometries();
    syncButtons();
}

// Scrolling brings other rows into view, so buttons change hands as well as places.
void WarehouseCardList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    syncButtons();
}

// In viewport coordinates, like the buttons' parent. The + 4 moves the button 4 px into the card's
// right padding, and it is centred vertically: on a card 100 px high it starts (100 - 32) / 2 = 34
// px down.
QRect WarehouseCardList::menuRect(int row) const {
    const QRect item = visualRect(m_model->index(row));
    const QRect card = item.adjusted(0, 0, -1, -WarehouseCardGeometry::gap);
    const int size = 32;
    return {card.right() - WarehouseCardGeometry::padding - size + 4,
            card.top() + (card.height() - size) / 2, size, size};
}

// Drops the spares too, so that the next syncButtons has to make new buttons instead of reusing
// old ones.
void WarehouseCardList::clearButtons() {
    for (const QPointer<QToolButton>& button : std::as_const(m_buttons))
        retire(button.data());
    m_buttons.clear();
    for (const QPointer<QToolButton>& button : std::as_const(m_spare))
        retire(button.data());
    m_spare.clear();
}

QToolButton* WarehouseCardList::makeButton() {
    // Spares come first; those destroyed in the meantime are null and are thrown away until a live
    // one turns up.
    while (!m_spare.isEmpty()) {
        QPointer<QToolButton> spare = m_spare.takeLast();
        if (spare)
            return spare;
    }
    const QList<RowMenuEntry<WarehouseAction>> entries{
        {WarehouseAction::Edit, QStringLiteral("edit"), QStringLiteral("Edit warehouse"),
         QStringLiteral("edit")},
        {WarehouseAction::ManageBins, QStringLiteral("bins"), QStringLiteral("Manage bins"),
         QStringLiteral("grid-view")},
        {WarehouseAction::ManageIdentity, QStringLiteral("identity"),
         QStringLiteral("Manage identity in Core"), QStringLiteral("verified")}};
    // The handler passed here does nothing; the loop below connects the one that counts.
    QToolButton* button = rowMenuButton<WarehouseAction>(
        warehousepages::cardMenuButton, warehousepages::actionsTooltip, entries,
        [](WarehouseAction) {}, viewport());
    QPointer<QToolButton> self(button);
    // The row is read when an entry is chosen: a recycled button serves another card.
    for (QAction* action : rowMenu(button)->actions()) {
        QObject::disconnect(action, &QAction::triggered, button, nullptr);
        // Actions are recognised by the keys in entries. Any key other than "edit" and "bins" is
        // taken as ManageIdentity, so a new entry needs its own branch.
        const auto chosen = action->objectName() == QLatin1String("edit") ? WarehouseAction::Edit
                            : action->objectName() == QLatin1String("bins")
                                ? WarehouseAction::ManageBins
                                : WarehouseAction::ManageIdentity;
        // The connection belongs to the list, not the button, so the button is held through a
        // QPointer and checked before use.
        connect(action, &QAction::triggered, this, [this, self, chosen] {
            if (!self)
                return;
            // showRowOn stores this number. It is checked against the current rows because the
            // list may have become shorter while the menu was open.
            const int row = self->property("warehouseRow").toInt();
            if (m_onAction && row >= 0 && row < m_model->rowCount())
                m_onAction(m_model->rows()[row], chosen);
        });
    }
    QMenu* menu = rowMenu(button);
    // Sets the third entry apart. It has to follow the loop, since a separator is an action too
    // and would be wired up like one.
    menu->insertSeparator(menu->actions().at(2));
    return button;
}

void WarehouseCardList::showRowOn(QToolButton* button, int row) const {
    // After setRows with fewer rows, m_buttons can still hold rows past the end; syncButtons
    // removes them right afterwards.
    if (!button || row >= m_model->rowCount())
        return;
    button->setProperty("warehouseRow", row);
    rowMenu(button)->actions().first()->setEnabled(m_model->rows()[row].hasBins());
}

// Matches buttons to the visible rows. When the view moves from rows 2-5 to rows 3-6, the button
// of row 2 becomes a spare and makeButton hands it to row 6, while rows 3-5 keep theirs and are
// only moved.
void WarehouseCardList::syncButtons() {
    const int count = m_model->rowCount();
    const QRect view = viewport()->rect();
    // With no rows this gives first 0 and last -1: every button is taken away and the second loop
    // does not run.
    int first = count;
    int last = -1;
    if (count > 0) {
        const QModelIndex top = indexAt(QPoint(view.center().x(), view.top()));
        const QModelIndex bottom = indexAt(QPoint(view.center().x(), view.bottom()));
        first = top.isValid() ? top.row() : 0;
        // Nothing lies at the bottom edge when the cards end above it, so the range then runs to
        // the last row.
        last = bottom.isValid() ? bottom.row() : count - 1;
    }
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (it.key() < first || it.key() > last || !it.value()) {
            if (it.value()) {
                it.value()->hide();
                m_spare.append(it.value());
            }
            // erase returns the next entry, which is why the iterator advances by hand only in the
            // other branch.
            it = m_buttons.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        // Indexing adds a null entry for a row without a button. The reference stays valid through
        // makeButton, which does not touch m_buttons.
        QPointer<QToolButton>& button = m_buttons[row];
        if (!button) {
            button = makeButton();
            showRowOn(button, row);
            button->show();
        }
        // Done for kept buttons as well, since scrolling or a new card height moves them.
        button->setGeometry(menuRect(row));
    }
}

// The buttons' icons and menus are drawn in the theme they were made in.
void WarehouseCardList::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        clearButtons();
        syncButtons();
    }
}

// Opens the current card's menu from the keyboard. Without a current card or a button for it, the
// key goes on to the list's normal handling.
void WarehouseCardList::keyPressEvent(QKeyEvent* event) {
    const bool opens = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) ||
                       event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    const QModelIndex current = currentIndex();
    if (opens && current.isValid()) {
        // Only rows in view have a button, so the card is scrolled in and the buttons are matched
        // before one is looked up.
        scrollTo(current);
        syncButtons();
        if (QToolButton* button = menuButton(current.row())) {
            // Returns only once the menu is closed. By then the chosen action may have replaced
            // the rows, so the button is not used again after this call.
            button->showMenu();
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

} // namespace kiv
