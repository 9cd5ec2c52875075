#pragma once

#include "core/theme/AppTheme.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QWidget;

namespace kiv {

// How a text cell is written. Unset fields keep the base style: the theme's body medium
// text (13 px, muted colour), as a plain text in a table reads.
//   CellTextStyle().withPixelSize(11).withWeight(600).withColor(primary)
struct CellTextStyle {
    TextRole role = TextRole::BodyMedium;
    int pixelSize = 0;
    int weight = 0;
    QColor color;
    bool italic = false;
    bool strikeOut = false;
    // Lines before the text is cut with an ellipsis.
    int maxLines = 1;

    static CellTextStyle of(TextRole role) {
        CellTextStyle s;
        s.role = role;
        return s;
    }
    CellTextStyle withPixelSize(int value) const { return with(&CellTextStyle::pixelSize, value); }
    CellTextStyle withWeight(int value) const { return with(&CellTextStyle::weight, value); }
    CellTextStyle withColor(const QColor& value) const {
        return with(&CellTextStyle::color, value);
    }
    CellTextStyle withItalic(bool value = true) const {
        return with(&CellTextStyle::italic, value);
    }
    CellTextStyle withStrikeOut(bool value = true) const {
        return with(&CellTextStyle::strikeOut, value);
    }
    CellTextStyle withMaxLines(int value) const { return with(&CellTextStyle::maxLines, value); }

    QFont font() const;

private:
    template <typename Field, typename Value>
    CellTextStyle with(Field CellTextStyle::*field, const Value& value) const {
        CellTextStyle copy = *this;
        copy.*field = value;
        return copy;
    }
};

class TextRunCache;
struct TintedBadge;

// What a painted cell knows while it draws.
struct TableCellContext {
    QPalette palette;
    bool dark = false;
    bool selected = false;
    int row = 0;
    const QWidget* view = nullptr;
    // The table's cache of laid-out text; drawText uses it.
    TextRunCache* textRuns = nullptr;
    // Where the whole texts that did not fit go, when the table asks what a cell cuts.
    QStringList* cutTexts = nullptr;

    // One line of text in rect, cut with an ellipsis; far cheaper than QPainter::drawText
    // when the table repaints.
    void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
                  const QRect& rect,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const;
    // A status chip or badge at the left of rect, cut to its width.
    void paintBadge(QPainter& painter, const TintedBadge& badge, const QRectF& rect) const;
    // Reports a text the cell had to cut, so it shows whole as the cell's tool tip.
    void noteCut(const QString& whole) const;
};

// The content of one table cell, built by a column for a row. Text and painted cells are
// drawn straight into the table, which keeps thousands of rows cheap; widget cells are for
// content the user works with (buttons, menus) and exist only while their row is in view.
class TableCell {
public:
    enum class Kind { Empty, Text, Lines, Painted, Widget };
    using Painter = std::function<void(QPainter&, const QRect&, const TableCellContext&)>;
    using WidgetFactory = std::function<QWidget*(QWidget* parent)>;
    // Gives a widget this column made for another row the new row; false when it cannot.
    using WidgetRebinder = std::function<bool(QWidget* existing)>;

    TableCell() = default;
    // Plain text in the base style.
    TableCell(const QString& text); // NOLINT(google-explicit-constructor)

    static TableCell text(const QString& text, const CellTextStyle& style = {});
    // Two lines, one above the other (a name above its code).
    static TableCell lines(const QString& first, const CellTextStyle& firstStyle,
                           const QString& second, const CellTextStyle& secondStyle);
    // Custom drawing inside the cell's padded rectangle; text is what assistive tools read.
    static TableCell painted(Painter paint, const QString& text = {});
    // A widget made for the cell while its row is visible, placed by the column's alignment
    // at its size hint.
    static TableCell widget(WidgetFactory create, const QString& text = {});
    // As above; when the rows change under a widget already shown, rebind hands it the new
    // row instead of a new widget being made, polished and laid out.
    static TableCell widget(WidgetFactory create, WidgetRebinder rebind, const QString& text);

    Kind kind() const { return m_kind; }
    // The readable content: the text, both lines, or the given description.
    QString displayText() const;
    const QString& text() const { return m_text; }
    const QString& secondText() const { return m_second; }
    const CellTextStyle& style() const { return m_style; }
    const CellTextStyle& secondStyle() const { return m_secondStyle; }
    const Painter& painter() const { return m_painter; }
    const WidgetFactory& widgetFactory() const { return m_factory; }
    const WidgetRebinder& widgetRebinder() const { return m_rebind; }

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    QString m_second;
    CellTextStyle m_style;
    CellTextStyle m_secondStyle;
    Painter m_painter;
    WidgetFactory m_factory;
    WidgetRebinder m_rebind;
};

} // namespace kiv
Q_DECLARE_METATYPE(kiv::TableCell)
