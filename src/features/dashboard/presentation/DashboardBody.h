#pragma once

#include "features/dashboard/domain/DashboardMetrics.h"

#include <QWidget>

class QVBoxLayout;

namespace kiv {

class MetricTile;
class TileGrid;

// The figures once they are there: the four metric tiles in a grid whose columns follow the
// width it is given, and the inventory value per functional currency.
class DashboardBody : public QWidget {
    Q_OBJECT
public:
    explicit DashboardBody(QWidget* parent = nullptr);

    void setMetrics(const DashboardMetrics& metrics);

    TileGrid* grid() const { return m_grid; }
    QList<MetricTile*> tiles() const { return m_tiles; }
    // Title and amount of each currency row, or the one empty row's text.
    QStringList valuationRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitTileHeight();

    TileGrid* m_grid = nullptr;
    QList<MetricTile*> m_tiles;
    QWidget* m_valuationRows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::optional<DashboardMetrics> m_shown;
};

} // namespace kiv
