/*
 * Shows payment terms as painted rows whose edit and delete buttons are not widgets but rectangles
 * computed from the row. Painting, clicks and tooltips take these rectangles from the same
 * function, so what is drawn and what reacts stay together. A key or click ends in a signal
 * carrying the term; the list itself neither edits nor deletes. Its height follows the number of
 * rows, so the terms must be set through setTerms, which also tells the layout.
 */
#include "features/settings/presentation/settings/PaymentTermList.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/ListRowChrome.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetTheme.h"
#include "features/settings/presentation/settings/PaymentTermModel.h"
#include "features/settings/presentation/settings/SettingsTexts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace kiv {

namespace {

constexpr int termButtonSize = 32;
constexpr int termIconSize = 20;

// Places a square button counted from the right edge, 0 being the outermost. In a row from x 0 to
// 599 and 60 high, button 0 covers x 564 to 595 and button 1 covers 528 to 559, both from y 13 to
// 44.
QRect termButtonRect(const QRect& row, int fromRight) {
    const int right = row.right() - 4 - fromRight * (termButtonSize + 4);
    return {right - termButtonSize + 1, row.center().y() - termButtonSize / 2, termButtonSize,
            termButtonSize};
}

// Paints a term's row and gives it the fixed height that PaymentTermList::sizeHint multiplies by
// the row count.
class PaymentTermDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const WidgetTheme theme = WidgetTheme::of(option.widget);
        const QRect rect = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(rect, WidgetTheme::withAlpha(theme.text, 0.03));
        AppIcon::paint(*painter, AppIcon::named(QStringLiteral("schedule")),
                       QRectF(rect.left() + 4, rect.center().y() - 11, 22, 22), theme.primary);
        const QRect edit = termButtonRect(rect, 1);
        const QRect remove = termButtonRect(rect, 0);
        const bool deleting = index.data(PaymentTermModel::DeletingRole).toBool();
        // The inset of 6 leaves a 20 pixel icon in a 32 pixel button, so the area that reacts is
        // larger than the picture.
        AppIcon::paint(*painter, AppIcon::named(QStringLiteral("edit")),
                       QRectF(edit).adjusted(6, 6, -6, -6), theme.mutedText);
        AppIcon::paint(*painter, AppIcon::named(QStringLiteral("delete")),
                       QRectF(remove).adjusted(6, 6, -6, -6),
                       deleting ? WidgetTheme::withAlpha(theme.error, 0.35) : theme.error);

        // The text starts after the clock and stops 12 before the edit button: with that button at
        // 528 it has 528 - 12 - 40 = 476 pixels.
        const int left = rect.left() + 40;
        const int width = edit.left() - 12 - left;
        const QFont nameFont = WidgetTheme::font(TextRole::BodyLarge, 600);
        const QFont subtitleFont = WidgetTheme::font(TextRole::BodySmall);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int subtitleHeight = QFontMetrics(subtitleFont).height();
        // Name and subtitle are centred as one block, so the pair stays in the middle of the row
        // whatever the font heights.
        const int top = rect.center().y() - (nameHeight + subtitleHeight) / 2;
        m_texts.draw(*painter, index.data().toString(), nameFont, theme.text,
                     QRect(left, top, width, nameHeight), Qt::AlignLeft);
        m_texts.draw(*painter, index.data(PaymentTermModel::SubtitleRole).toString(), subtitleFont,
                     theme.mutedText, QRect(left, top + nameHeight, width, subtitleHeight),
                     Qt::AlignLeft);
        paintListRowChrome(*painter, option, index, theme);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The view widens every row to its viewport; only the height is the delegate's.
        return {1, PaymentTermList::rowHeight};
    }

private:
    mutable TextRunCache m_texts; // rows repaint on every hover and scroll step
};

} // namespace

PaymentTermList::PaymentTermList(QWidget* parent)
    : QListView(parent)
    , m_model(new PaymentTermModel(this)) {
    setObjectName(settings_page::termList);
    setModel(m_model);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    setItemDelegate(new PaymentTermDelegate(this));
    // Holds because the delegate gives one height for all rows; the view then need not measure
    // thousands of them.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    // With a fixed vertical policy the layout takes the height from sizeHint and neither stretches
    // nor squeezes the list.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaymentTermList::setTerms(const QList<PaymentTerm>& terms) {
    m_model->setTerms(terms);
    // The size hint depends on the row count, so without this call the layout would keep the
    // height of the former list.
    updateGeometry();
}

// The rectangle moves with scrolling, since visualRect answers in viewport coordinates, the same
// in which mouse and tooltip positions arrive.
QRect PaymentTermList::editButtonRect(int row) const {
    return termButtonRect(visualRect(m_model->index(row)), 1);
}

QRect PaymentTermList::deleteButtonRect(int row) const {
    return termButtonRect(visualRect(m_model->index(row)), 0);
}

// 3 terms ask for 180 pixels and 12 terms for 480, the height of 8 rows, plus the frame; an empty
// list asks for no rows at all.
QSize PaymentTermList::sizeHint() const {
    const int rows = std::min<int>(m_model->rowCount(), maxVisibleRows);
    return {QListView::sizeHint().width(), rows * rowHeight + 2 * frameWidth()};
}

QSize PaymentTermList::minimumSizeHint() const {
    // Equal to the wanted height, so a tight layout cannot cut rows off; the width may shrink to
    // nothing.
    return {0, sizeHint().height()};
}

void PaymentTermList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Without a current row, or with a modifier held, the key keeps its usual meaning in
    // QListView.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Q_EMIT editRequested(m_model->termAt(current.row()));
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            Q_EMIT deleteRequested(m_model->termAt(current.row()));
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void PaymentTermList::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
        // Copied first: the signal's receiver may replace the rows.
        const PaymentTerm term = m_model->termAt(index.row());
        if (editButtonRect(index.row()).contains(event->position().toPoint())) {
            Q_EMIT editRequested(term);
            event->accept();
            return;
        }
        // The signal is sent even while a delete of this term is under way;
        // SettingsScreen::deleteTerm drops the repeat.
        if (deleteButtonRect(index.row()).contains(event->position().toPoint())) {
            Q_EMIT deleteRequested(term);
            event->accept();
            return;
        }
    }
    QListView::mouseReleaseEvent(event);
}

QString PaymentTermList::toolTipAt(const QPoint& viewportPosition) const {
    const QModelIndex index = indexAt(viewportPosition);
    if (!index.isValid())
        return {};
    const QString name = m_model->termAt(index.row()).displayName;
    if (editButtonRect(index.row()).contains(viewportPosition))
        return settings_page::editTooltip.arg(name);
    if (deleteButtonRect(index.row()).contains(viewportPosition))
        return settings_page::deleteTooltip.arg(name);
    return {};
}

bool PaymentTermList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Reported as handled even without a text, so the base view does not look for a tooltip of
        // its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace kiv
