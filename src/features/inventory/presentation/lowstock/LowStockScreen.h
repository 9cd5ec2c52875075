#pragma once

#include "features/inventory/presentation/lowstock/LowStockGroups.h"

#include <QWidget>

class QLabel;

namespace kiv {

class LoadErrorStrip;

namespace state {
class ProviderContainer;
}

class MetricTile;
template <typename T> class StickyResizableTable;

// The products that need replenishment, classified here from the catalog's thresholds and
// the stock levels held: a count tile and a table per group (critical, low, out of stock).
// Read-only; recomputed at every change of the catalog or the stock.
class LowStockScreen : public QWidget {
    Q_OBJECT
public:
    explicit LowStockScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const lowstock::LowStockGroups& groups() const { return m_groups; }

private:
    struct Section {
        MetricTile* tile = nullptr;
        QWidget* box = nullptr; // the heading and the table's card
        StickyResizableTable<lowstock::LowStockRow>* table = nullptr;
    };
    Section addSection(QWidget* content, const QString& title, const QColor& colour,
                       const QString& headingName, const QString& tableName);
    void render();

    state::ProviderContainer& m_container;
    lowstock::LowStockGroups m_groups;
    Section m_critical;
    Section m_low;
    Section m_out;
    QWidget* m_healthy = nullptr;
    QWidget* m_tiles = nullptr;
    LoadErrorStrip* m_errorStrip = nullptr;
};

} // namespace kiv
