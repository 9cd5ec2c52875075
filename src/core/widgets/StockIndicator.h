#pragma once

#include "core/widgets/StockLevelState.h"

#include <QWidget>

class QPainter;

namespace kiv {

struct TableCellContext;

class TextRunCache;

// A stock-level badge ("Low Stock" pill) followed by the rounded quantity and its unit.
class StockIndicator : public QWidget {
    Q_OBJECT
public:
    StockIndicator(double quantity, double lowThreshold, double criticalThreshold,
                   const QString& unit, QWidget* parent = nullptr);

    void setValues(double quantity, double lowThreshold, double criticalThreshold,
                   const QString& unit);

    StockLevelState state() const;
    QString label() const { return stockLevelLabel(state()); }
    // The quantity as shown, "13 units".
    QString quantityText() const;

    // The same drawing without a widget, for table cells: laid out in rect by alignment.
    // With the table's text cache (TableCellContext::textRuns) repaints are cheaper. True
    // when the quantity was cut.
    static bool paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                      double quantity, double lowThreshold, double criticalThreshold,
                      const QString& unit, bool dark, TextRunCache* textRuns = nullptr);
    // A table cell's indicator at the left of rect; cut, its whole text is the cell's tool tip.
    static void paintCell(QPainter& painter, const QRect& rect, const TableCellContext& cell,
                          double quantity, double lowThreshold, double criticalThreshold,
                          const QString& unit);
    static QSizeF paintedSize(double quantity, double lowThreshold, double criticalThreshold,
                              const QString& unit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_quantity;
    double m_low;
    double m_critical;
    QString m_unit;
};

} // namespace kiv
