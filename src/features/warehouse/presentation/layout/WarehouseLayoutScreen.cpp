#include "features/warehouse/presentation/layout/WarehouseLayoutScreen.h"

#include "core/config/AppConfig.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/SegmentedChoice.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/domain/WarehouseConflictException.h"
#include "features/warehouse/presentation/layout/LayoutFigureTile.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"
#include "features/warehouse/presentation/layout/LayoutMapView.h"
#include "features/warehouse/presentation/layout/LayoutSidePanel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kiv {

using namespace layoutmap;

namespace {

constexpr int pageMargin = 24;
// The bins whose search texts one idle turn works out, about a millisecond's work.
constexpr qsizetype searchTextsPerTurn = 1000;
// The map buttons stacked: four 32 px buttons, the lines between them and the frame.
constexpr int stackedControlsHeight = 4 * 32 + 3 * 5 + 8;
// The map above the panel is never lower than this; the page scrolls instead.
constexpr int narrowMapMinimumHeight = 2 * stackedControlsHeight + 16;

// The map's frame: lays the floating pieces over the view whenever it changes size.
class MapArea : public QWidget {
public:
    explicit MapArea(QWidget* parent)
        : QWidget(parent) {}
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (onResize)
            onResize();
    }
};

// The page's scroll: its size hint would be the whole page's, measured through every nested
// layout before the page is laid out; the window gives the page its size, so it tells the size
// any scroll area without a content's hint tells.
class PageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return QAbstractScrollArea::sizeHint(); }
};

QString modeValue(LayoutMode mode) {
    switch (mode) {
    case LayoutMode::Space:
        return modeSpace;
    case LayoutMode::Picking:
        return modePicking;
    case LayoutMode::Finding:
        return modeFinding;
    }
    return modeSpace;
}

LayoutMode modeOf(const QString& value) {
    if (value == modePicking)
        return LayoutMode::Picking;
    if (value == modeFinding)
        return LayoutMode::Finding;
    return LayoutMode::Space;
}

// Saves the bin's new place: the failure to show, or none once saved.
QCoro::Task<std::optional<QString>> savedPlace(WarehouseNotifier& notifier, BinLocation bin) {
    try {
        QCoro::Task<bool> save = notifier.updateBin(std::move(bin));
        const bool saved = co_await std::move(save);
        co_return saved ? std::nullopt : std::optional<QString>(positionNotSaved);
    } catch (const WarehouseConflictException&) {
        co_return WarehouseConflictException::conflictMessage;
    } catch (const StateError& refusal) {
        co_return refusal.message();
    }
}

// The page's title over its subtitle, made under parent.
void addHeading(QBoxLayout* words, QWidget* parent) {
    // Bold through the theme's sheet: a sheet of its own would be parsed and matched for the
    // title alone on every visit, and leave its one line to be measured three times by QLabel.
    auto* heading = new OneLineLabel(layoutmap::title, parent);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setTextFormat(Qt::PlainText);
    setTextRole(heading, TextRole::HeadlineSmall);
    setTextWeight(heading, 700);
    auto* line = new WrappedLabel(layoutmap::subtitle, parent);
    setTextRole(line, TextRole::BodyMedium);
    words->addWidget(heading);
    words->addWidget(line);
}

// The heading laid out and painted off screen (its bold headline face is drawn on no other
// page, and the subtitle's measures are kept for the process) and the map buttons' icons
// drawn in the theme's colours.
void warmUpHeading() {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* words = new QVBoxLayout(&host);
    addHeading(words, &host);
    host.resize(640, 120);
    renderOffScreen(host);
    for (const QString& name :
         {QStringLiteral("edit"), QStringLiteral("add"), QStringLiteral("minimize")})
        themedIcon(name, {18, 18}, &host);
}

// The search field laid out and painted off screen (its icons drawn in the theme's colours) and
// a tile of each colour a tile takes in either mode painted: the first map finds their
// pictures made.
void warmUpSearchAndTiles() {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(new BarcodeScannerField(searchLabel, searchHint, &host));
    host.resize(360, 72);
    renderOffScreen(host);
    QList<QColor> colours;
    for (const double fill : {0.0, 0.6, 0.85}) {
        colours.append(tileColour(LayoutMode::Space,
                                  BinLocation{.itemCount = fill * 100, .maxCapacity = 100}));
    }
    for (const int sequence : {0, 1})
        colours.append(tileColour(LayoutMode::Picking, BinLocation{.pickSequence = sequence}));
    const WidgetTheme theme = WidgetTheme::of(&host);
    BinTileItem::warmUp({.text = theme.text, .surface = theme.surface}, colours);
}

// A line in the theme's divider colour, painted: a style sheet of its own on each line would
// be parsed, matched and polished for each, and again whenever it is set. A plain widget: a
// frame would have its style rules worked out once when made and again when polished.
class DividerLine : public QWidget {
public:
    explicit DividerLine(QWidget* parent)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), WidgetTheme::of(this).divider);
    }
};

QWidget* thinLine(QWidget* parent) {
    auto* line = new DividerLine(parent);
    line->setObjectName(QStringLiteral("layoutDivider"));
    line->setFixedWidth(1);
    return line;
}

} // namespace

WarehouseLayoutScreen::WarehouseLayoutScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(layoutmap::page);
    // A window too low for the map and the panel below it scrolls the page, not the map away.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pageScroll = new PageScroll(this);
    m_pageScroll->setObjectName(QStringLiteral("layoutPageScroll"));
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(m_pageScroll);
    content->setAutoFillBackground(false);
    // Given to the scroll area empty: it measures what it is given at once, and the page's texts
    // are measured again once the page is polished and shown.
    m_pageScroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    column->setSpacing(16);
    // Every piece is made under the widget it stays in: one moved under another parent is
    // restyled again with everything under it.
    buildHeader(column);
    buildToolbar(column);

    auto* card = new ClippedCard(content);
    auto* body = new QWidget(card);
    m_body = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(buildMapArea(body), 1);
    m_divider = thinLine(body);
    m_body->addWidget(m_divider);
    m_panel = new LayoutSidePanel(body);
    m_panel->setFixedWidth(sidePanelWidth);
    m_body->addWidget(m_panel);
    card->setContent(body);
    column->addWidget(card, 1);
    outer->addWidget(m_pageScroll);

    setTabOrder(m_warehouses->combo(), m_search->lineEdit());

    container.listen(warehouseProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    container.listen(catalogProvider, this, [this] { render(); });
    // Laid out and its panel built once it has its size: every widget gets a resize event before
    // it is first shown.
    render();
    // The first keystroke of a search would work out every bin's products and search text:
    // worked out when idle, the texts a thousand bins a turn.
    QList<std::function<void()>> steps{[this] { workOutAllProducts(); }};
    for (qsizetype bin = 0; bin < m_bins.size(); bin += searchTextsPerTurn)
        steps.append([this] { workOutSearchTexts(searchTextsPerTurn); });
    warmUpWhenIdle(this, std::move(steps));
}

void WarehouseLayoutScreen::buildHeader(QBoxLayout* column) {
    QWidget* content = column->parentWidget();
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    addHeading(words, content);
    m_header->addLayout(words, 1);
    m_warehouses = new LabelledComboBox(warehouseChoice, warehouseLabel, content);
    connect(m_warehouses->combo(), &QComboBox::activated, this, [this](int index) {
        const QString id = m_warehouses->combo()->itemData(index).toString();
        chooseWarehouse(id);
    });
    m_header->addWidget(m_warehouses, 0, Qt::AlignBottom);
    column->addLayout(m_header);
}

void WarehouseLayoutScreen::buildToolbar(QBoxLayout* column) {
    QWidget* content = column->parentWidget();
    m_toolbar = new QBoxLayout(QBoxLayout::LeftToRight);
    m_toolbar->setSpacing(12);
    m_search = new BarcodeScannerField(searchLabel, searchHint, content);
    m_search->setObjectName(searchField);
    m_search->lineEdit()->setObjectName(searchField + QStringLiteral("Edit"));
    connect(m_search, &BarcodeScannerField::changed, this, [this](const QString& text) {
        const QString key = searchKey(text);
        if (key == m_searchKey)
            return;
        m_searchKey = key;
        applySearch();
    });
    m_toolbar->addWidget(m_search, 1);

    // The controls' scroll is given its content while that is still empty.
    m_controlsScroll = new QScrollArea(content);
    m_controlsScroll->setFrameShape(QFrame::NoFrame);
    m_controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_controlsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_controlsScroll->setWidgetResizable(true);
    m_controlsScroll->viewport()->setAutoFillBackground(false);
    auto* controls = new QWidget(m_controlsScroll);
    controls->setObjectName(QStringLiteral("layoutControls"));
    controls->setAutoFillBackground(false);
    m_controlsScroll->setWidget(controls);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_controlsLead = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addItem(m_controlsLead);
    m_modes = new SegmentedChoice(
        {{modeSpace, spaceLabel}, {modePicking, pickingLabel}, {modeFinding, findLabel}}, controls);
    m_modes->setObjectName(modeChoice);
    m_modes->setValue(modeSpace);
    connect(m_modes, &SegmentedChoice::chosen, this,
            [this](const QString& value) { setMode(modeOf(value)); });
    row->addWidget(m_modes, 0, Qt::AlignVCenter);
    m_utilised = new LayoutFigureTile(utilisedLabel, QColor(0x1A73E8), controls);
    m_utilised->setObjectName(utilisedTile);
    m_openCapacity = new LayoutFigureTile(openCapacityLabel, StatusPalette::green(), controls);
    m_openCapacity->setObjectName(openCapacityTile);
    m_pressure = new LayoutFigureTile(pressureLabel, StatusPalette::amber(), controls);
    m_pressure->setObjectName(pressureTile);
    for (QWidget* tile : {m_utilised, m_openCapacity, m_pressure})
        row->addWidget(tile, 0, Qt::AlignVCenter);

    m_controlsScroll->setFixedHeight(BarcodeScannerField::fieldHeight);
    m_toolbar->addWidget(m_controlsScroll, 1);
    column->addLayout(m_toolbar);
}

QWidget* WarehouseLayoutScreen::buildMapArea(QWidget* parent) {
    auto* area = new MapArea(parent);
    m_mapArea = area;
    m_map = new LayoutMapView(area);
    m_map->setLookSource([this](int slot) { return lookOf(slot); });
    connect(m_map, &LayoutMapView::tileTapped, this, [this](int slot) { tapped(slot); });
    connect(m_map, &LayoutMapView::tileDropped, this,
            [this](int slot, QPointF draft) { dropped(slot, draft); });

    m_noMatch = new QLabel(noMatch, area);
    m_noMatch->setObjectName(noMatchLabel);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextRole(m_noMatch, TextRole::BodyMedium);

    m_controls = new QFrame(area);
    m_controls->setObjectName(QStringLiteral("layoutMapControls"));
    m_controls->setProperty("card", true);
    keepToastsAbove(m_controls);
    auto* stack = new QBoxLayout(QBoxLayout::TopToBottom, m_controls);
    m_controlStack = stack;
    stack->setContentsMargins(4, 4, 4, 4);
    stack->setSpacing(2);
    m_edit = iconToolButton(QStringLiteral("edit"), editTooltip, m_controls);
    m_edit->setObjectName(editButton);
    connect(m_edit, &QToolButton::clicked, this, [this] { setEditing(!isEditing()); });
    auto* zoomInButton = iconToolButton(QStringLiteral("add"), zoomInTooltip, m_controls);
    zoomInButton->setObjectName(layoutmap::zoomInButton);
    connect(zoomInButton, &QToolButton::clicked, this, [this] { zoomIn(); });
    auto* reset = new QToolButton(m_controls);
    reset->setObjectName(resetZoomButton);
    reset->setText(resetZoomLabel);
    reset->setAccessibleName(QStringLiteral("Reset zoom to 100%"));
    reset->setAutoRaise(true);
    reset->setFocusPolicy(Qt::StrongFocus);
    reset->setFont(WidgetTheme::font(TextRole::LabelSmall, QFont::DemiBold, 11));
    connect(reset, &QToolButton::clicked, this, [this] { resetZoom(); });
    auto* zoomOutButton = iconToolButton(QStringLiteral("minimize"), zoomOutTooltip, m_controls);
    zoomOutButton->setObjectName(layoutmap::zoomOutButton);
    connect(zoomOutButton, &QToolButton::clicked, this, [this] { zoomOut(); });
    m_zoomIn = zoomInButton;
    m_zoomOut = zoomOutButton;
    const QList<QWidget*> buttons{m_edit, zoomInButton, reset, zoomOutButton};
    for (int i = 0; i < buttons.size(); ++i) {
        if (i > 0) {
            auto* line = new DividerLine(m_controls);
            line->setFixedHeight(1);
            m_controlLines.append(line);
            stack->addWidget(line);
        }
        // Wide enough for "100%" in the reset button, with the tool button's own padding.
        buttons[i]->setFixedSize(44, 32);
        stack->addWidget(buttons[i], 0, Qt::AlignCenter);
    }
    setTabOrder(m_map, m_edit);
    area->onResize = [this] {
        placeOverlays();
        resetViewIfNeeded();
    };
    return area;
}

void WarehouseLayoutScreen::addShellWarmUp() {
    addPageWarmUpSteps(layoutmap::page,
                       {warmUpHeading, warmUpSearchAndTiles, [] { LayoutSidePanel::warmUp(1); },
                        [] { LayoutSidePanel::warmUp(0); }});
}

bool WarehouseLayoutScreen::isEditing() const {
    return m_map->isEditing();
}

QStringList WarehouseLayoutScreen::visibleBinIds() const {
    QStringList ids;
    ids.reserve(m_visible.size());
    for (int index : m_visible)
        ids << m_bins[index]->id;
    return ids;
}

int WarehouseLayoutScreen::slotOf(const QString& binId) const {
    for (int index : m_visible)
        if (m_bins[index]->id == binId)
            return index;
    return -1;
}

std::optional<QPointF> WarehouseLayoutScreen::tilePosition(const QString& binId) const {
    const int slot = slotOf(binId);
    if (slot < 0)
        return std::nullopt;
    return m_map->tile(slot)->pos();
}

void WarehouseLayoutScreen::chooseWarehouse(const QString& id) {
    if (m_warehouseId == id)
        return;
    m_warehouseId = id;
    m_selectedId.reset();
    m_map->cancelDrag();
    render();
    resetViewIfNeeded();
}

void WarehouseLayoutScreen::setMode(LayoutMode mode) {
    m_modes->setValue(modeValue(mode));
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_map->restyleTiles();
    refreshPanel();
}

void WarehouseLayoutScreen::setEditing(bool editing) {
    m_map->setEditing(editing);
    m_edit->setIcon(editing ? AppIcon::twoTone(AppIcon::named(QStringLiteral("check-circle")),
                                               {18, 18}, WidgetTheme::of(this).primary,
                                               WidgetTheme::of(this).mutedText, devicePixelRatioF())
                            : themedIcon(QStringLiteral("edit"), {18, 18}, this));
    m_edit->setToolTip(editing ? finishTooltip : editTooltip);
    m_edit->setAccessibleName(m_edit->toolTip());
}

void WarehouseLayoutScreen::zoomIn() {
    m_map->applyScale(zoomedIn(m_map->currentScale()));
}

void WarehouseLayoutScreen::zoomOut() {
    m_map->applyScale(zoomedOut(m_map->currentScale()));
}

void WarehouseLayoutScreen::resetZoom() {
    m_map->resetView();
}

void WarehouseLayoutScreen::render() {
    const WarehouseState& warehouses = m_container.read(warehouseProvider);
    if (!m_warehouseId && !warehouses.warehouses.isEmpty())
        m_warehouseId = warehouses.warehouses.first().id;
    QList<QPair<QString, QString>> items;
    items.reserve(warehouses.warehouses.size());
    for (const WarehouseLocation& warehouse : warehouses.warehouses)
        items.append({warehouse.name, warehouse.id});
    m_warehouses->setItems(items, m_warehouseId.value_or(QString()));
    rebuildData();
}

void WarehouseLayoutScreen::rebuildData() {
    const WarehouseState& warehouses = m_container.read(warehouseProvider);
    const QList<StockLevel>& levels = m_container.read(inventoryProvider).stockLevels;
    const QList<Product>& products = m_container.read(catalogProvider).products;
    // Every state replacement is announced; the lists behind the map may be the same ones.
    if (m_hasData && m_dataWarehouseId == m_warehouseId &&
        m_allBins.isSharedWith(warehouses.bins) && m_levels.isSharedWith(levels) &&
        m_products.isSharedWith(products))
        return;
    const int draggedSlot = m_map->draggedSlot();
    const QString draggedId =
        draggedSlot >= 0 && draggedSlot < m_bins.size() ? m_bins[draggedSlot]->id : QString();
    m_hasData = true;
    m_dataWarehouseId = m_warehouseId;
    m_allBins = warehouses.bins;
    m_levels = levels;
    m_products = products;

    // The bins stay in the held list (read only, so never copied); the map keeps their places.
    m_bins.clear();
    if (m_warehouseId) {
        m_bins.reserve(m_allBins.size());
        for (const BinLocation& bin : std::as_const(m_allBins))
            if (bin.warehouseId == *m_warehouseId)
                m_bins.append(&bin);
    }
    std::stable_sort(m_bins.begin(), m_bins.end(), [](const BinLocation* a, const BinLocation* b) {
        return a->pickSequence < b->pickSequence;
    });
    // Worked out when first asked.
    m_binProducts = QList<QList<const Product*>>(m_bins.size());
    m_hasProducts = QList<bool>(m_bins.size(), false);
    m_hasAllProducts = false;
    m_hasFirstScreensProducts = false;
    // Worked out when a search first needs them or the page is idle after its first frame.
    m_searchTexts.clear();
    m_hasSearchTexts = false;
    m_figures = figuresOf(m_bins);
    m_utilised->setValue(m_figures.utilisedText());
    m_openCapacity->setValue(m_figures.openCapacityText());
    m_pressure->setValue(m_figures.pressureText());

    // A tile being dragged keeps its drag only while its slot still shows the same bin.
    if (!draggedId.isEmpty() &&
        (draggedSlot >= m_bins.size() || m_bins[draggedSlot]->id != draggedId))
        m_map->cancelDrag();
    m_map->restyleTiles();
    applySearch();
}

void WarehouseLayoutScreen::workOutSearchTexts(qsizetype limit) {
    if (m_hasSearchTexts)
        return;
    workOutAllProducts();
    m_searchTexts.reserve(m_bins.size());
    const qsizetype end =
        m_bins.size() - m_searchTexts.size() > limit ? m_searchTexts.size() + limit : m_bins.size();
    for (qsizetype i = m_searchTexts.size(); i < end; ++i)
        m_searchTexts.append(searchTextOf(*m_bins[i], m_binProducts[i]));
    m_hasSearchTexts = m_searchTexts.size() == m_bins.size();
}

void WarehouseLayoutScreen::workOutAllProducts() const {
    if (m_hasAllProducts)
        return;
    m_hasAllProducts = true;
    m_binProducts = productsOfBins(m_bins, m_levels, m_products);
}

const QList<const Product*>& WarehouseLayoutScreen::productsOf(qsizetype index) const {
    if (!m_hasAllProducts && !m_hasProducts[index] && !m_hasFirstScreensProducts) {
        m_hasFirstScreensProducts = true;
        QList<const BinLocation*> first;
        first.reserve(m_firstScreensBins.size());
        for (int bin : m_firstScreensBins)
            first.append(m_bins[bin]);
        const QList<QList<const Product*>> found = productsOfBins(first, m_levels, m_products);
        for (qsizetype i = 0; i < found.size(); ++i) {
            m_binProducts[m_firstScreensBins[i]] = found[i];
            m_hasProducts[m_firstScreensBins[i]] = true;
        }
    }
    if (!m_hasAllProducts && !m_hasProducts[index])
        workOutAllProducts();
    return m_binProducts[index];
}

void WarehouseLayoutScreen::applySearch() {
    if (!m_searchKey.isEmpty())
        workOutSearchTexts();
    m_visible = m_searchKey.isEmpty() ? allBins(int(m_bins.size()))
                                      : matchingBins(m_searchTexts, m_searchKey);
    placeTiles();
    m_noMatch->setVisible(m_visible.isEmpty());
    refreshPanel();
}

void WarehouseLayoutScreen::placeTiles() {
    QList<QPointF> positions;
    positions.reserve(m_visible.size());
    // The map makes the tiles of its first screens with the page, and paints them first.
    const QRectF firstScreens = canvasRect();
    m_firstScreensBins.clear();
    for (int order = 0; order < m_visible.size(); ++order) {
        const BinLocation& bin = *m_bins[m_visible[order]];
        const auto pending = m_pending.constFind(bin.id);
        const QPointF at =
            pending == m_pending.cend()
                ? layoutmap::tilePosition(bin, order)
                : layoutmap::tilePosition(
                      bin.copyWith({.mapX = pending->position.x(), .mapY = pending->position.y()}),
                      order);
        positions.append(at);
        if (QRectF(at, QSizeF(tileWidth, tileHeight)).intersects(firstScreens))
            m_firstScreensBins.append(m_visible[order]);
    }
    m_map->placeTiles(int(m_bins.size()), m_visible, positions);
    m_map->setFloor(floorRect(positions));
}

TileLook WarehouseLayoutScreen::lookOf(int index) const {
    if (index < 0 || index >= m_bins.size())
        return {};
    const BinLocation& bin = *m_bins[index];
    return {.code = bin.code,
            .percent = fillPercentText(bin),
            .footnote = tileFootnote(m_mode, bin, productsOf(index)),
            .colour = tileColour(m_mode, bin),
            .fill = fillRatio(bin),
            .selected = m_selectedId && bin.id == *m_selectedId};
}

void WarehouseLayoutScreen::refreshPanel() {
    if (!m_arranged)
        return;
    SidePanelContent content{.pressureBins = m_figures.pressureBins,
                             .lowFillBins = m_figures.lowFillBins,
                             .mode = m_mode,
                             .compact = m_narrowBody,
                             .rowForm = m_narrowBody && width() - 2 * pageMargin > 640};
    if (m_selectedId) {
        for (qsizetype i = 0; i < m_bins.size(); ++i) {
            if (m_bins[i]->id != *m_selectedId)
                continue;
            content.bin = *m_bins[i];
            for (const Product* product : productsOf(i))
                content.products.append({product->name, product->sku});
            break;
        }
    }
    m_panel->setContent(content);
}

void WarehouseLayoutScreen::tapped(int slot) {
    if (slot < 0 || slot >= m_bins.size() || m_selectedId == m_bins[slot]->id)
        return;
    const std::optional<QString> previous = m_selectedId;
    m_selectedId = m_bins[slot]->id;
    for (int i = 0; i < m_bins.size(); ++i)
        if (m_bins[i]->id == m_selectedId || (previous && m_bins[i]->id == *previous))
            m_map->tile(i)->restyle();
    refreshPanel();
}

void WarehouseLayoutScreen::dropped(int slot, QPointF draft) {
    if (slot < 0 || slot >= m_bins.size())
        return;
    savePosition(*m_bins[slot], snappedDrop(draft));
}

void WarehouseLayoutScreen::savePosition(const BinLocation& bin, QPointF position) {
    const int serial = ++m_serial;
    m_pending.insert(bin.id, {position, serial});
    placeTiles();
    const QString id = bin.id;
    // Shown at its new place until the answer; put back with a message when refused.
    const auto settle = [this, id, serial](const std::optional<QString>& failure) {
        const auto pending = m_pending.constFind(id);
        if (pending != m_pending.cend() && pending->serial == serial)
            m_pending.remove(id);
        placeTiles();
        if (failure)
            showAppSnackBar(this, *failure, SnackKind::Error);
    };
    WarehouseNotifier& notifier = warehouseProvider.notifier(m_container);
    runInBackground<std::optional<QString>>(
        this, savedPlace(notifier, bin.copyWith({.mapX = position.x(), .mapY = position.y()})),
        [settle](const std::optional<QString>& failure) { settle(failure); },
        [settle](const QString& failure) { settle(failure); });
}

void WarehouseLayoutScreen::arrange() {
    m_arranged = true;
    const int content = width() - 2 * pageMargin;
    const bool wideHeader = content >= 800;
    m_header->setDirection(wideHeader ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wideHeader)
        m_warehouses->setFixedWidth(290);
    else {
        m_warehouses->setMinimumWidth(0);
        m_warehouses->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    const bool wideToolbar = content >= 1000;
    m_toolbar->setDirection(wideToolbar ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_search->setMaximumWidth(wideToolbar ? 360 : QWIDGETSIZE_MAX);
    m_controlsLead->changeSize(0, 0, wideToolbar ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                               QSizePolicy::Minimum);
    m_controlsScroll->widget()->layout()->invalidate();

    const bool narrow = content < 900;
    if (narrow != m_narrowBody || !m_body->count()) {
        m_narrowBody = narrow;
        m_body->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_mapArea->setMinimumHeight(narrow ? narrowMapMinimumHeight : 0);
        if (narrow) {
            m_divider->setFixedSize(QWIDGETSIZE_MAX, 1);
            m_divider->setMinimumWidth(0);
            m_panel->setMinimumWidth(0);
            m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            m_divider->setMinimumHeight(0);
            m_divider->setMaximumHeight(QWIDGETSIZE_MAX);
            m_divider->setFixedWidth(1);
            m_panel->setFixedWidth(sidePanelWidth);
        }
    }
    refreshPanel();
}

void WarehouseLayoutScreen::placeOverlays() {
    const QRect area = m_mapArea->rect();
    m_map->setGeometry(area);
    m_noMatch->setGeometry(area.adjusted(24, 24, -24, -24));
    // A map lower than the stacked buttons would be mostly under them: they go in a row.
    const bool row = area.height() < 2 * stackedControlsHeight;
    const QBoxLayout::Direction direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_controlStack->direction() != direction) {
        m_controlStack->setDirection(direction);
        for (QWidget* line : std::as_const(m_controlLines)) {
            if (row) {
                line->setMinimumHeight(0);
                line->setMaximumHeight(QWIDGETSIZE_MAX);
                line->setFixedWidth(1);
            } else {
                line->setMinimumWidth(0);
                line->setMaximumWidth(QWIDGETSIZE_MAX);
                line->setFixedHeight(1);
            }
        }
    }
    m_controls->adjustSize();
    const QSize size = m_controls->sizeHint();
    m_controls->setGeometry(area.right() - 16 - size.width() + 1,
                            area.bottom() - 16 - size.height() + 1, size.width(), size.height());
    m_noMatch->raise();
    m_controls->raise();
}

void WarehouseLayoutScreen::resetViewIfNeeded() {
    if (m_map->viewport()->width() <= 0 || !m_mapArea->isVisible())
        return;
    if (m_viewportReset && m_viewportWarehouseId == m_warehouseId)
        return;
    m_viewportReset = true;
    m_viewportWarehouseId = m_warehouseId;
    m_map->resetView();
}

void WarehouseLayoutScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void WarehouseLayoutScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page scroll shows or hides its bar a turn of the event loop after its content has its
    // height; until then it shows the bar it had at the size the page was built at. Laid out
    // now, the first frame neither shows that bar nor has to be painted again once it goes.
    QEvent layOut(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_pageScroll, &layOut);
    resetViewIfNeeded();
    // Qt queues an update for every widget shown; the map's scene puts the window's frame on
    // screen before the event loop gets to them, with only what was marked by then. Passed on
    // now, the page is whole in that frame, and not painted once more in the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void WarehouseLayoutScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The icons are drawn in the theme's text colour: draw them again in the new one.
        m_zoomIn->setIcon(themedIcon(QStringLiteral("add"), {18, 18}, this));
        m_zoomOut->setIcon(themedIcon(QStringLiteral("minimize"), {18, 18}, this));
        arrange();
        setEditing(isEditing());
    }
}

} // namespace kiv
