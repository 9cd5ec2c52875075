#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/presentation/layout/LayoutMapRules.h"

#include <QFrame>
#include <QList>
#include <QPair>

#include <optional>

class QBoxLayout;

namespace kiv::layoutmap {

// The panel's width beside the map.
inline constexpr int sidePanelWidth = 292;

// What the side panel shows: the selected bin with its products' names and SKUs, or the
// warehouse's insights.
struct SidePanelContent {
    std::optional<BinLocation> bin = {};
    QList<QPair<QString, QString>> products = {}; // name, SKU
    int pressureBins = 0;
    int lowFillBins = 0;
    LayoutMode mode = LayoutMode::Space;
    bool compact = false; // below the map
    bool rowForm = false; // below the map and wide enough for columns side by side

    bool operator==(const SidePanelContent&) const = default;
};

// The panel beside (or below) the map: insights without a selection, the bin's details with
// one. Empty until it is first given its content; rebuilt only when what it shows changes.
class LayoutSidePanel : public QFrame {
    Q_OBJECT
public:
    explicit LayoutSidePanel(QWidget* parent = nullptr);

    const SidePanelContent& content() const { return m_content; }
    void setContent(const SidePanelContent& content);
    // Every text the panel shows, top to bottom (for tests and assistive tools).
    QStringList texts() const;

    // Lays out and paints off screen a panel as the page first shows it beside the map, with
    // no bin chosen and the bins near capacity (some or none, each shows a text of its own): its
    // texts are measured and its icons drawn before the page's first visit (the measures of
    // wrapped texts are kept for the process).
    static void warmUp(int pressureBins);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void addInsights(QBoxLayout* into, bool sideBySide);
    void addBinColumn();
    void addBinRows();

    SidePanelContent m_content;
    bool m_built = false;
    QBoxLayout* m_column = nullptr;
};

} // namespace kiv::layoutmap
