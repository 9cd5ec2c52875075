#pragma once

#include "features/catalog/domain/Product.h"
#include "features/inventory/domain/InventoryRecords.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/presentation/layout/BinTileItem.h"
#include "features/warehouse/presentation/layout/LayoutMapRules.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <limits>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QToolButton;
class QPushButton;

namespace kiv {

namespace state {
class ProviderContainer;
}

class BarcodeScannerField;
class LabelledComboBox;
class SegmentedChoice;

namespace layoutmap {
class LayoutFigureTile;
class LayoutMapView;
class LayoutSidePanel;
} // namespace layoutmap

// The bins of one warehouse as tiles on a zoomable, pannable floor, coloured by fill or by
// picking order, narrowed by a search over bins and their products; in edit mode a dropped
// tile snaps to the grid and its place is saved. It watches the warehouse, stock and catalog
// states and loads nothing itself.
class WarehouseLayoutScreen : public QWidget {
    Q_OBJECT
public:
    explicit WarehouseLayoutScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    // Adds to the shell's idle warm-up what the page's first visit would otherwise pay for the
    // pieces no other page has: its heading's face and its side panel's texts and icons.
    static void addShellWarmUp();

    std::optional<QString> chosenWarehouseId() const { return m_warehouseId; }
    std::optional<QString> selectedBinId() const { return m_selectedId; }
    layoutmap::LayoutMode mode() const { return m_mode; }
    bool isEditing() const;
    layoutmap::LayoutMapView* map() const { return m_map; }
    layoutmap::LayoutSidePanel* sidePanel() const { return m_panel; }
    const layoutmap::LayoutFigures& figures() const { return m_figures; }
    // The visible bins' ids in drawing order, and where a visible bin's tile lies.
    QStringList visibleBinIds() const;
    std::optional<QPointF> tilePosition(const QString& binId) const;
    // The tile slot of a visible bin, or -1.
    int slotOf(const QString& binId) const;

    void chooseWarehouse(const QString& id);
    void setMode(layoutmap::LayoutMode mode);
    void setEditing(bool editing);
    void zoomIn();
    void zoomOut();
    void resetZoom();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct PendingPlace {
        QPointF position;
        int serial = 0;
    };

    void buildHeader(QBoxLayout* column);
    void buildToolbar(QBoxLayout* column);
    QWidget* buildMapArea(QWidget* parent);
    void render();
    // Works out the chosen warehouse's bins, their products and search texts, when any of
    // the lists behind them changed.
    void rebuildData();
    // Works out the search texts of up to limit more bins, in their order, unless every bin's
    // is already.
    void workOutSearchTexts(qsizetype limit = std::numeric_limits<qsizetype>::max());
    void applySearch();
    void placeTiles();
    void refreshPanel();
    void arrange();
    void resetViewIfNeeded();
    void placeOverlays();
    void tapped(int slot);
    void dropped(int slot, QPointF draft);
    void savePosition(const BinLocation& bin, QPointF position);
    layoutmap::TileLook lookOf(int index) const;
    // The products of the bin at index. Those of the bins on the floor's first screens, the
    // tiles of the first frame, are worked out together when one of them is first asked (a
    // fraction of every bin's); the rest all at once when one of them is.
    const QList<const Product*>& productsOf(qsizetype index) const;
    void workOutAllProducts() const;

    state::ProviderContainer& m_container;

    // View state.
    std::optional<QString> m_warehouseId;
    std::optional<QString> m_viewportWarehouseId;
    bool m_viewportReset = false;
    std::optional<QString> m_selectedId;
    layoutmap::LayoutMode m_mode = layoutmap::LayoutMode::Space;
    QString m_searchKey;
    QHash<QString, PendingPlace> m_pending;
    int m_serial = 0;

    // The lists the data was worked out from, held so the products' addresses stay valid.
    QList<BinLocation> m_allBins;
    QList<StockLevel> m_levels;
    QList<Product> m_products;
    std::optional<QString> m_dataWarehouseId;
    bool m_hasData = false;
    // The chosen warehouse's bins by pick sequence (in m_allBins), their products (see
    // productsOf()) and, once a search needs them or the page is idle, their search texts.
    QList<const BinLocation*> m_bins;
    mutable QList<QList<const Product*>> m_binProducts;
    mutable QList<bool> m_hasProducts;
    mutable bool m_hasAllProducts = false;
    mutable bool m_hasFirstScreensProducts = false;
    // The shown bins whose tiles lie on the floor's first screens, the map's first frame.
    QList<int> m_firstScreensBins;
    QList<QString> m_searchTexts;
    bool m_hasSearchTexts = false;
    QList<int> m_visible;
    layoutmap::LayoutFigures m_figures;

    // Widgets.
    QScrollArea* m_pageScroll = nullptr;
    QBoxLayout* m_header = nullptr;
    LabelledComboBox* m_warehouses = nullptr;
    QBoxLayout* m_toolbar = nullptr;
    BarcodeScannerField* m_search = nullptr;
    QScrollArea* m_controlsScroll = nullptr;
    QSpacerItem* m_controlsLead = nullptr;
    SegmentedChoice* m_modes = nullptr;
    layoutmap::LayoutFigureTile* m_utilised = nullptr;
    layoutmap::LayoutFigureTile* m_openCapacity = nullptr;
    layoutmap::LayoutFigureTile* m_pressure = nullptr;
    QBoxLayout* m_body = nullptr;
    QWidget* m_mapArea = nullptr;
    layoutmap::LayoutMapView* m_map = nullptr;
    QLabel* m_noMatch = nullptr;
    QFrame* m_controls = nullptr;
    QBoxLayout* m_controlStack = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QList<QWidget*> m_controlLines;
    QWidget* m_divider = nullptr;
    layoutmap::LayoutSidePanel* m_panel = nullptr;
    bool m_narrowBody = false;
    bool m_arranged = false;
};

} // namespace kiv
