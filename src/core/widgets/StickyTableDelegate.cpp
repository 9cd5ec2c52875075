/*
 * Paints a table cell's content and finds out whether any of its text is cut, so the full text can
 * be offered as a tool tip. Painting fetches the cell from the model, narrows the rectangle to the
 * content area and branches on the cell's kind: single-line text goes through the view's text run
 * cache when there is one, other text is wrapped and drawn at baselines, and painted cells run
 * their own callback. The tool tip path uses the same content width and wrapping, so a change to
 * either has to keep the two in step.
 */
#include "core/widgets/StickyTableDelegate.h"

#include "core/theme/Contrast.h"
#include "core/widgets/StickyTableModel.h"
#include "core/widgets/StickyTableView.h"
#include "core/widgets/TextRunCache.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPicture>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

namespace kiv {

namespace {

QColor textColor(const CellTextStyle& style, const QPalette& palette) {
    // A page's own colour (a blue SKU line) is darkened or lightened until it reads on the row.
    if (style.color.isValid())
        return readableOn(style.color, palette.color(QPalette::Base));
    // Body medium, a cell's base style, is written in the muted colour; the others in the
    // text colour.
    return style.role == TextRole::BodyMedium ? palette.color(QPalette::PlaceholderText)
                                              : palette.color(QPalette::Text);
}

// Lays text out in at most maxLines lines of width, the last one cut with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics fm(font);
    if (maxLines <= 1 || fm.horizontalAdvance(text) <= width)
        return {fm.elidedText(text, Qt::ElideRight, width)};
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no extent until its width is set, so this must come before textLength is
        // read.
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what wrapped onto it;
        // otherwise it would already fit and elidedText would have nothing to cut.
        if (lines.size() == maxLines - 1) {
            lines << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Draws the lines downwards from top, one font height apart; rect only sets the horizontal
// placement, so the caller works out the vertical one.
void drawTextBlock(QPainter& p, const QStringList& lines, const QFont& font, const QColor& color,
                   const QRect& rect, Qt::Alignment alignment, int top) {
    // Drawn at baselines: much cheaper than laying text out inside a rectangle.
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(color);
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < lines.size(); ++i) {
        int x = rect.left();
        if (horizontal & (Qt::AlignHCenter | Qt::AlignRight)) {
            const int width = fm.horizontalAdvance(lines[i]);
            // QRect::right() is the last pixel inside, hence the + 1: with left 10 and width 100
            // it is 109, and a 30-pixel line starts at 80.
            x = (horizontal & Qt::AlignRight) ? rect.right() + 1 - width
                                              : rect.left() + (rect.width() - width) / 2;
        }
        p.drawText(QPoint(x, top + i * fm.height() + fm.ascent()), lines[i]);
    }
}

// Passes the view's run cache on only when the widget is a StickyTableView; otherwise textRuns
// keeps its default. Dark is judged from the window colour's lightness, on a scale of 0 to 255.
TableCellContext paintContext(const QWidget* widget, bool selected, int row) {
    TableCellContext context;
    context.palette = QApplication::palette(widget);
    context.dark = context.palette.color(QPalette::Window).lightness() < 128;
    context.selected = selected;
    context.row = row;
    context.view = widget;
    if (auto* view = qobject_cast<const StickyTableView*>(widget))
        context.textRuns = &view->textRuns();
    return context;
}

} // namespace

StickyTableDelegate::StickyTableDelegate(QObject* parent)
    : QAbstractItemDelegate(parent) {}

// A 100 by 48 cell at the origin leaves 80 by 47 pixels, starting at x 10.
QRect StickyTableDelegate::contentRect(const QRect& cellRect) {
    // The last pixel row is the row's bottom border.
    return cellRect.adjusted(cellPadding, 0, -cellPadding, -1);
}

QString StickyTableDelegate::cutText(const TableCell& cell, const QRect& cellRect,
                                     const QWidget* view) {
    const int width = contentRect(cellRect).width();
    const auto cuts = [width](const QString& text, const CellTextStyle& style) {
        if (text.isEmpty())
            return false;
        const QFont font = style.font();
        // One line needs no layout: it is cut when its full width exceeds the content width.
        if (style.maxLines <= 1)
            return QFontMetrics(font).horizontalAdvance(text) > width;
        return wrappedLines(text, font, width, style.maxLines)
                   .join(QLatin1Char(' '))
                   .simplified() != text.simplified();
    };
    switch (cell.kind()) {
    case TableCell::Kind::Text:
        return cuts(cell.text(), cell.style()) ? cell.text() : QString();
    case TableCell::Kind::Lines:
        // Cutting either line brings back both, so the tool tip reads as the whole cell.
        if (cuts(cell.text(), cell.style()) || cuts(cell.secondText(), cell.secondStyle()))
            return cell.secondText().isEmpty()
                       ? cell.text()
                       : cell.text() + QLatin1Char('\n') + cell.secondText();
        return {};
    case TableCell::Kind::Painted: {
        QStringList cut;
        // A QPicture records the drawing without showing it. It is declared before the painter so
        // that the painter ends first when both go out of scope.
        QPicture unseen;
        QPainter painter(&unseen);
        TableCellContext context = paintContext(view, false, 0);
        context.cutTexts = &cut;
        invokeWidgetCallback(cell.painter(), painter, contentRect(cellRect), context);
        return cut.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

bool StickyTableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* model = qobject_cast<const StickyTableModel*>(index.model());
    // Other help events, and models this delegate does not know, keep the default handling.
    if (!event || !view || !model || event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const QString whole = cutText(model->cell(index.row(), index.column()), option.rect, view);
    if (whole.isEmpty()) {
        // Hides a tip left over from a neighbouring cell whose text was cut.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // The rectangle ties the tip to this cell: it goes once the pointer leaves it.
    QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
    return true;
}

void StickyTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const auto* model = qobject_cast<const StickyTableModel*>(index.model());
    if (!model)
        return;
    const TableCell cell = model->cell(index.row(), index.column());
    const QRect rect = contentRect(option.rect);
    // A cell 20 pixels wide or less is all padding.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const Qt::Alignment alignment = model->columnSpecs()[index.column()].cellAlignment;
    const QPalette palette = QApplication::palette(option.widget);

    auto* view = qobject_cast<const StickyTableView*>(option.widget);
    TextRunCache* runs = view ? &view->textRuns() : nullptr;

    painter->save();
    // Clips to the cell without its border row, so drawing can spill into the side padding but not
    // over the neighbours or the border.
    painter->setClipRect(option.rect.adjusted(0, 0, 0, -1));
    switch (cell.kind()) {
    case TableCell::Kind::Text: {
        const QFont font = cell.style().font();
        const QColor color = textColor(cell.style(), palette);
        // The cache is used only for single lines; wrapped text, or a widget without a cache, goes
        // the longer way below.
        if (cell.style().maxLines <= 1 && runs) {
            runs->draw(*painter, cell.text(), font, color, rect, alignment);
            break;
        }
        const QStringList lines =
            wrappedLines(cell.text(), font, rect.width(), qMax(1, cell.style().maxLines));
        const int blockHeight = int(lines.size()) * QFontMetrics(font).height();
        // Centred unless the column says otherwise: two 16-pixel lines in 47 pixels start 7 down.
        // A block taller than the cell gets a negative offset, and the clip trims both ends.
        int top = rect.top() + (rect.height() - blockHeight) / 2;
        if (alignment & Qt::AlignTop)
            top = rect.top();
        else if (alignment & Qt::AlignBottom)
            top = rect.bottom() + 1 - blockHeight;
        drawTextBlock(*painter, lines, font, color, rect, alignment, top);
        break;
    }
    case TableCell::Kind::Lines: {
        const QFont first = cell.style().font();
        const QFont second = cell.secondStyle().font();
        const QColor firstColor = textColor(cell.style(), palette);
        const QColor secondColor = textColor(cell.secondStyle(), palette);
        const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        if (cell.style().maxLines <= 1 && cell.secondStyle().maxLines <= 1 && runs) {
            const int firstHeight = QFontMetrics(first).height();
            const int secondHeight = QFontMetrics(second).height();
            // The two lines are centred as one block, whatever the column's vertical alignment,
            // and only the horizontal part is passed on.
            const int top = rect.top() + (rect.height() - firstHeight - secondHeight) / 2;
            runs->draw(*painter, cell.text(), first, firstColor,
                       QRect(rect.left(), top, rect.width(), firstHeight), horizontal);
            runs->draw(*painter, cell.secondText(), second, secondColor,
                       QRect(rect.left(), top + firstHeight, rect.width(), secondHeight),
                       horizontal);
            break;
        }
        const QStringList firstLines =
            wrappedLines(cell.text(), first, rect.width(), qMax(1, cell.style().maxLines));
        const QStringList secondLines = wrappedLines(cell.secondText(), second, rect.width(),
                                                     qMax(1, cell.secondStyle().maxLines));
        const int firstHeight = int(firstLines.size()) * QFontMetrics(first).height();
        const int secondHeight = int(secondLines.size()) * QFontMetrics(second).height();
        const int top = rect.top() + (rect.height() - firstHeight - secondHeight) / 2;
        drawTextBlock(*painter, firstLines, first, firstColor, rect, alignment, top);
        drawTextBlock(*painter, secondLines, second, secondColor, rect, alignment,
                      top + firstHeight);
        break;
    }
    case TableCell::Kind::Painted: {
        const TableCellContext context =
            paintContext(option.widget, model->rowSelected(index.row()), index.row());
        // The restore below undoes this hint, so it does not reach the next cell.
        painter->setRenderHint(QPainter::Antialiasing);
        invokeWidgetCallback(cell.painter(), *painter, rect, context);
        break;
    }
    case TableCell::Kind::Empty:
    case TableCell::Kind::Widget:
        break;
    }
    painter->restore();
}

// Repeats the offered size, so content never asks for a larger row or column.
QSize StickyTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return option.rect.size();
}

} // namespace kiv
