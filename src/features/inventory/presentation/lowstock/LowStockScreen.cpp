/*
 * Builds the low stock page once and then only refills it. The constructor lays out the error
 * strip, the count tiles, one section per group and the healthy card, then listens to the catalog
 * and the inventory. Either change leads to render, which classifies the products anew, hands
 * counts and rows to the sections and decides what is visible. A load failure in either source
 * hides the tiles, the sections and the healthy card and leaves the strip with its retry. The
 * table rows point into m_groups, which is why render replaces that member last.
 */
#include "features/inventory/presentation/lowstock/LowStockScreen.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TileGrid.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/lowstock/LowStockTexts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace lowtext = lowstock::text;
namespace lowname = lowstock::name;

namespace {

// With the 52 pixel header and 56 pixel rows set in addSection, 220 leaves 168 pixels, the height
// of three rows. Change the three numbers together.
constexpr int alertCardHeight = 220;

// Builds the card for the case where no product is flagged. Its content is fixed, so render only
// has to show or hide it.
QWidget* healthyCard(QWidget* parent) {
    auto* card = new ClippedCard(parent);
    card->setObjectName(lowname::healthy);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(8);
    auto* icon = new QLabel(inner);
    icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("check-circle")), {48, 48},
                                    StatusPalette::green(), icon->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(lowtext::healthy, inner);
    title->setAlignment(Qt::AlignCenter);
    setTextRole(title, TextRole::TitleMedium);
    // QColor::name gives the colour as #rrggbb, which the style sheet can take as it stands. The
    // same pattern colours the section headings.
    title->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(StatusPalette::green().name()));
    auto* caption = new QLabel(lowtext::healthyCaption, inner);
    caption->setAlignment(Qt::AlignCenter);
    setTextRole(caption, TextRole::BodyMedium);
    column->addWidget(icon);
    column->addWidget(title);
    column->addWidget(caption);
    card->setContent(inner);
    return card;
}

} // namespace

LowStockScreen::LowStockScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(lowname::screen);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    addPageHeader(column, content, lowtext::title, lowtext::subtitle, nullptr);

    // The callback reads both states at the moment of the retry, not when the strip is built. If
    // both loads failed, both are refreshed; a source without an error is left alone.
    m_errorStrip = new LoadErrorStrip(
        lowtext::loadFailed,
        [this] {
            // Whichever of the two failed loads again.
            if (m_container.read(inventoryProvider).errorMessage)
                inventoryProvider.notifier(m_container).refresh();
            if (m_container.read(catalogProvider).loadError)
                catalogProvider.notifier(m_container).refresh();
        },
        content);
    m_errorStrip->setObjectName(lowname::loadError);
    // Hidden until render finds an error, so the strip takes no room in the column on a normal
    // page.
    m_errorStrip->hide();
    column->addWidget(m_errorStrip);

    auto* tiles = new TileGrid({{0, 2}, {800, 3}}, content);
    tiles->setObjectName(lowname::tiles);
    tiles->setTileHeight(MetricTile::defaultHeight);
    column->addWidget(tiles);
    m_tiles = tiles;

    const QColor red = StatusPalette::red();
    const QColor amber = StatusPalette::amber();
    // addSection returns a whole Section whose tile is still null, so the assignments come first
    // and the tiles are set afterwards. In the other order the assignment would wipe the tile
    // pointer.
    m_critical = addSection(content, lowtext::critical, red, lowname::criticalHeading,
                            lowname::criticalTable);
    m_low = addSection(content, lowtext::low, amber, lowname::lowHeading, lowname::lowTable);
    m_out = addSection(content, lowtext::out, red, lowname::outHeading, lowname::outTable);
    m_critical.tile = new MetricTile({lowtext::critical, QStringLiteral("0"),
                                      lowtext::criticalCaption, QStringLiteral("warning"), red});
    m_critical.tile->setObjectName(lowname::criticalTile);
    m_low.tile = new MetricTile(
        {lowtext::low, QStringLiteral("0"), lowtext::lowCaption, QStringLiteral("warning"), amber});
    m_low.tile->setObjectName(lowname::lowTile);
    m_out.tile = new MetricTile({lowtext::out, QStringLiteral("0"), lowtext::outCaption,
                                 QStringLiteral("priority-high"), red});
    m_out.tile->setObjectName(lowname::outTile);
    // One loop fixes the same order for the tiles and the sections: critical, low, out of stock.
    // The tiles go into the grid above, the boxes one under the other in the page column.
    for (const Section* section : {&m_critical, &m_low, &m_out}) {
        tiles->addTile(section->tile);
        column->addWidget(section->box);
    }
    m_healthy = healthyCard(content);
    column->addWidget(m_healthy);
    column->addStretch(1);
    // QScrollArea wants the layout in place before it is given the widget, so this comes after the
    // column is filled. The scroll area owns the content from here on.
    scroll->setWidget(content);

    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    // Shows the state already held instead of waiting for the next change. It has to stay last,
    // since render uses the strip, the tiles, the tables and the healthy card without null tests.
    render();
}

// Makes the heading and the table of one group inside a single box, so that render can hide both
// with one call. The colour is used for the heading only; the object names let the parts be found
// from outside. The tile is left for the constructor to fill in.
LowStockScreen::Section LowStockScreen::addSection(QWidget* content, const QString& title,
                                                   const QColor& colour, const QString& headingName,
                                                   const QString& tableName) {
    Section section;
    section.box = new QWidget(content);
    auto* column = new QVBoxLayout(section.box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    auto* heading = new QLabel(title, section.box);
    heading->setObjectName(headingName);
    setTextRole(heading, TextRole::TitleMedium);
    heading->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colour.name()));
    column->addWidget(heading);
    auto* card = new ClippedCard(section.box);
    card->setFixedHeight(alertCardHeight);
    section.table = new StickyResizableTable<lowstock::LowStockRow>(
        lowstock::lowStockColumns(WidgetTheme::of(this).primary), card);
    section.table->setObjectName(tableName);
    // The page is read-only, so its rows offer no selection.
    section.table->setSelectable(false);
    section.table->setHeaderHeight(52);
    section.table->setRowHeight(56);
    card->setContent(section.table);
    column->addWidget(card);
    return section;
}

// Recomputes the whole page from the two current states and keeps nothing from the previous run,
// so it may be called at any time after construction and as often as needed.
void LowStockScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    // Stock that did not load is no stock: nothing is classified from it.
    const std::optional<QString> failure =
        inventory.errorMessage ? inventory.errorMessage : catalog.loadError;
    // When both sources failed, the inventory's message is the one shown. Retry stays disabled
    // while either source is loading, so a second press cannot start another refresh on top of a
    // running one.
    m_errorStrip->setVisible(failure.has_value());
    m_errorStrip->setError(failure.value_or(QString()));
    m_errorStrip->setRetryEnabled(!inventory.isLoading && !catalog.isLoading);
    m_tiles->setVisible(!failure);
    // The tables' rows point into the products the groups keep: the old ones stay until
    // every table has its new rows.
    lowstock::LowStockGroups groups =
        failure ? lowstock::LowStockGroups{}
                : lowstock::lowStockGroups(catalog.products, inventory.stockLevels);
    // The count and the rows come from the same list, so a tile cannot disagree with its table. An
    // empty group shows 0 in its tile and hides its box, heading included.
    const auto show = [](Section& section, const QList<lowstock::LowStockRow>& rows) {
        section.tile->setValue(QString::number(rows.size()));
        section.table->setRows(rows);
        section.box->setVisible(!rows.isEmpty());
    };
    show(m_critical, groups.critical);
    show(m_low, groups.low);
    show(m_out, groups.outOfStock);
    // After a failure the groups are empty and flaggedAny is false, so the failure test is what
    // keeps the page from calling unknown stock healthy.
    m_healthy->setVisible(!failure && !groups.flaggedAny());
    // Moving hands over the list's buffer without relocating the products, so the pointers just
    // given to the tables stay valid. The former products are released only now, when no table
    // refers to them.
    m_groups = std::move(groups);
}

} // namespace kiv
