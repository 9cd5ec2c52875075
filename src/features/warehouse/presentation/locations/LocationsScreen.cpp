#include "features/warehouse/presentation/locations/LocationsScreen.h"

#include "core/api/ApiSession.h"
#include "core/api/PathSegment.h"
#include "core/api/StoreBoundRun.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/ListPageView.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/ToolbarActionButton.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/locations/BinLabelDialog.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace kiv {

namespace {

const QColor locationDeleteRed(0xEF, 0x44, 0x44);

QString locationRowId(const BinLocation& bin) {
    return bin.id;
}

QColor clearSelectionColour(const WidgetTheme& theme) {
    return WidgetTheme::withAlpha(theme.text, 0.7);
}

std::optional<QString> locationsPageStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

} // namespace

LocationsScreen::LocationsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_warehouses(std::make_shared<QHash<QString, WarehouseLocation>>()) {
    setObjectName(locations::page);
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);

    auto* add = new AppButton(locations::addLabel,
                              [this] { goToLocation(m_container, locations::addLocation); });
    add->setObjectName(locations::addButton);
    add->setIcon(AppIcon::named(QStringLiteral("add")));
    add->setButtonWidth(180);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(locations::prefix), locations::title, add,
                                this);
    m_frame->subtitle()->setText(locations::subtitle);
    m_frame->setLoadErrorStrip(locations::loadFailedTitle,
                               [this] { warehouseProvider.notifier(m_container).refresh(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    m_search = new BarcodeScannerField(locations::searchLabel, locations::searchHint, this);
    m_search->setObjectName(locations::searchField);
    m_search->setMaximumWidth(360);
    connect(m_search, &BarcodeScannerField::changed, this, [this](const QString& text) {
        LocationQuery next = m_query;
        next.search = text;
        setQuery(next);
    });
    m_frame->toolbar()->addWidget(m_search, 1);
    m_frame->toolbar()->addStretch(1);

    const WidgetTheme theme = WidgetTheme::of(this);
    m_deleteSelected = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("delete")), locations::deleteSelectedLabel,
        [this] { deleteSelected(); }, locationDeleteRed, this);
    m_deleteSelected->setObjectName(locations::deleteSelectedButton);
    m_clearSelection = new ToolbarActionButton(
        AppIcon::named(QStringLiteral("deselect")), locations::clearSelectionLabel,
        [this] { clearSelection(); }, clearSelectionColour(theme), this);
    m_clearSelection->setObjectName(locations::clearSelectionButton);
    m_filterButton = new FilterDrawerButton(0, this);
    m_filterButton->setObjectName(locations::filterButton);
    connect(m_filterButton, &FilterDrawerButton::clicked, this, [this] { openFilterDrawer(); });
    // The clear mark drops the filters but keeps the selection.
    connect(m_filterButton, &FilterDrawerButton::clearClicked, this, [this] {
        LocationQuery next = m_query;
        next.filters = LocationFilters{};
        setQuery(next);
    });
    for (QWidget* button :
         {static_cast<QWidget*>(m_deleteSelected), static_cast<QWidget*>(m_clearSelection),
          static_cast<QWidget*>(m_filterButton)})
        m_frame->toolbar()->addWidget(button);

    // Made inside the card it shows in: moved there later, the table and its style sheet of
    // its own would be styled a second time.
    m_table = new StickyResizableTable<BinLocation>(
        locationColumns(m_warehouses, [this](const BinLocation& bin,
                                             BinAction action) { runAction(bin, action); }),
        m_frame->views());
    m_table->setObjectName(locations::table);
    m_list->placeTable(m_frame, m_table, locationRowId);
    m_table->setRowHeight(64);
    // The order of ticking is the order a bulk delete goes in.
    m_table->setOnSelect([this](const BinLocation& bin, bool on) {
        const QString id = bin.id; // the render replaces the row
        noteSelected(id, on);
        m_list->setRowSelected(id, on);
    });
    m_table->setOnSelectAll([this](bool on) {
        for (const BinLocation& bin : std::as_const(m_pageRows))
            noteSelected(bin.id, on);
        m_list->setPageSelected(on);
    });
    auto* empty = new EmptyStateView(QStringLiteral("warehouse-outlined"), locations::emptyText);
    empty->setObjectName(locations::emptyView);
    m_frame->setEmptyView(empty);
    m_list->bindPager(m_frame->pager(), [this] { scrollToTop(); });
    setTabOrder(add, m_search->lineEdit());

    m_storeId = locationsPageStore(container);
    container.listen(warehouseProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    // The bins are indexed once the page is idle after its first frame, a turn before the
    // first label's warm-up (its QR picture and layout).
    m_indexPending = true;
    render();
    // The empty view too: deleting every bin shows it in the frame of the press.
    warmUpWhenIdle(this,
                   QList<std::function<void()>>{
                       [this] { indexNextSlice(); }, [] { BinLabelDialog::warmUp(); },
                       [this, empty] { empty->warmUp(m_frame->views()->contentsRect().size()); }});
}

LocationsScreen::~LocationsScreen() {
    // Drawn over the window, not inside the page: they go with the page.
    if (m_labelDialog)
        m_labelDialog->finish(false);
    if (m_drawer)
        m_drawer->deleteLater();
}

void LocationsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_clearSelection->setColor(clearSelectionColour(WidgetTheme::of(this)));
}

void LocationsScreen::render() {
    const WarehouseState& state = m_container.read(warehouseProvider);
    const QList<BinLocation>& bins = state.bins;
    // A state replaced without new bins shares them.
    if (!m_matchedBins.isSharedWith(bins) || m_matchedBins.size() != bins.size()) {
        m_matchedBins = bins;
        m_matchingValid = false;
    }
    // Indexing a whole list of bins takes milliseconds: a list arriving while nothing is
    // searched or filtered is indexed once the page is idle after showing it.
    if (m_query.readsIndex()) {
        indexBins();
    } else if (!m_indexPending &&
               (!m_indexedBins.isSharedWith(bins) || m_indexedBins.size() != bins.size())) {
        indexWhenIdle();
    }
    if (!m_matchingValid || !(m_matchingQuery == m_query)) {
        m_matching = matchingBins(m_index, bins, m_query);
        m_matchingQuery = m_query;
        m_matchingValid = true;
    }
    const bool newWarehouses = !m_knownWarehouses.isSharedWith(state.warehouses) ||
                               m_knownWarehouses.size() != state.warehouses.size();
    if (newWarehouses) {
        m_knownWarehouses = state.warehouses;
        m_warehouses->clear();
        for (const WarehouseLocation& warehouse : std::as_const(m_knownWarehouses)) {
            if (!m_warehouses->contains(warehouse.id))
                m_warehouses->insert(warehouse.id, warehouse);
        }
    }

    m_pageRows = m_list->takePage(
        int(m_matching.size()), [&](int i) -> const BinLocation& { return bins[m_matching[i]]; },
        locationRowId);
    // A tick changes no row: the table keeps its rows and their menus, and shows the tints.
    if (newWarehouses || !(m_table->rows() == m_pageRows))
        m_table->setRows(m_pageRows);
    m_frame->showLoadStatus(state.isLoading, state.loadError);
    m_frame->show(listPageViewFor(state.isLoading, state.loadError.has_value(), int(bins.size()),
                                  int(m_matching.size())));

    const bool anySelected = !m_list->selectedIds().isEmpty();
    m_deleteSelected->setVisible(anySelected);
    m_clearSelection->setVisible(anySelected);
    m_filterButton->setActiveCount(m_query.filters.activeCount());
    m_list->showOn(m_table, m_frame->pager());
    if (m_drawer)
        m_drawer->setSources(m_query.filters, state.warehouses);
}

void LocationsScreen::indexBins() {
    indexSlice(std::numeric_limits<qsizetype>::max());
}

bool LocationsScreen::indexSlice(qsizetype count) {
    const QList<BinLocation>& bins = m_container.read(warehouseProvider).bins;
    if (m_indexedBins.isSharedWith(bins) && m_indexedBins.size() == bins.size()) {
        m_indexing.reset();
        return true;
    }
    // Only the bins the index does not hold yet are worked out; what slices of them earlier
    // turns worked out is kept while the list stays.
    if (!m_indexing || !m_indexing->bins().isSharedWith(bins) ||
        m_indexing->bins().size() != bins.size())
        m_indexing.emplace(m_index, m_indexedBins, bins);
    if (!m_indexing->advance(count))
        return false;
    m_index = m_indexing->take();
    m_indexedBins = bins;
    m_indexing.reset();
    return true;
}

void LocationsScreen::indexWhenIdle() {
    m_indexPending = true;
    warmUpWhenIdle(this, [this] { indexNextSlice(); });
}

void LocationsScreen::indexNextSlice() {
    // A slice is a few milliseconds of work: input waits for one at most.
    constexpr qsizetype binsATurn = 2048;
    if (indexSlice(binsATurn)) {
        m_indexPending = false;
        return;
    }
    QTimer::singleShot(0, this, [this] { indexNextSlice(); });
}

void LocationsScreen::setSearchText(const QString& text) {
    m_search->setText(text);
    LocationQuery next = m_query;
    next.search = text;
    setQuery(next);
}

void LocationsScreen::setQuery(const LocationQuery& next) {
    if (m_list->replaceQuery(m_query, next))
        scrollToTop();
}

void LocationsScreen::applyFilters(const LocationFilters& filters) {
    // Emptied without a render of its own: the new filters render once.
    m_tickOf.clear();
    const QSet<QString> selected = m_list->selectedIds();
    for (const QString& id : selected)
        m_list->deselect(id);
    LocationQuery next = m_query;
    next.filters = filters;
    // Applying the same filters still goes back to the first page.
    if (!m_list->replaceQuery(m_query, next)) {
        m_list->resetPage();
        render();
    }
    scrollToTop();
}

void LocationsScreen::resetFilters() {
    applyFilters(LocationFilters{});
}

void LocationsScreen::openFilterDrawer() {
    if (m_drawer)
        return;
    m_drawer = new LocationFilterDrawer(
        m_query.filters, m_container.read(warehouseProvider).warehouses,
        [this](const LocationFilters& filters) { applyFilters(filters); },
        [this] { resetFilters(); }, this);
    m_drawer->hide();
    m_drawer->open(this);
}

void LocationsScreen::runAction(BinLocation bin, BinAction action) {
    switch (action) {
    case BinAction::Edit:
        // A route names the bin in one encoded segment; an unusable id leads nowhere.
        if (isPathSegmentId(bin.id))
            goToLocation(m_container, locations::editPrefix + pathSegment(bin.id));
        break;
    case BinAction::ViewLabel:
        showLabel(bin);
        break;
    case BinAction::Delete:
        m_list->deselect(bin.id);
        m_tickOf.remove(bin.id);
        runDeletes(warehouseProvider.notifier(m_container).deleteBin(bin.id), 1,
                   locations::binDeleted.arg(bin.displayName()));
        render();
        break;
    }
}

void LocationsScreen::showLabel(const BinLocation& bin) {
    if (m_labelDialog)
        return;
    m_labelDialog = new BinLabelDialog(this, bin);
    m_labelDialog->open();
}

void LocationsScreen::deleteSelected() {
    const QSet<QString> selected = m_list->selectedIds();
    // A press that reaches the button after the one before took the selection (both queued
    // before it hid) has nothing to delete, and nothing to report as deleted.
    if (selected.isEmpty())
        return;
    // The ids point into m_tickOf, which stays as it is until the selection is cleared.
    std::vector<std::pair<quint64, const QString*>> ticked;
    ticked.reserve(size_t(selected.size()));
    quint64 firstTick = std::numeric_limits<quint64>::max();
    quint64 lastTick = 0;
    for (auto tick = m_tickOf.cbegin(); tick != m_tickOf.cend(); ++tick) {
        if (!selected.contains(tick.key()))
            continue;
        ticked.emplace_back(tick.value(), &tick.key());
        firstTick = std::min(firstTick, tick.value());
        lastTick = std::max(lastTick, tick.value());
    }
    QStringList ids;
    ids.reserve(selected.size());
    // Every tick has a number of its own, counted up: the ticks of a selection mostly run
    // without gaps, and each id takes its place by its number in one pass. A selection whose
    // ticks lie far apart (ticked and unticked many times) is sorted instead.
    if (!ticked.empty() && lastTick - firstTick < 4 * ticked.size()) {
        std::vector<const QString*> byTick(size_t(lastTick - firstTick + 1), nullptr);
        for (const auto& [tick, id] : ticked)
            byTick[size_t(tick - firstTick)] = id;
        for (const QString* id : byTick) {
            if (id)
                ids.append(*id);
        }
    } else {
        std::sort(ticked.begin(), ticked.end());
        for (const auto& [tick, id] : ticked)
            ids.append(*id);
    }
    // Selected without a tick of their own go last.
    if (ids.size() < selected.size()) {
        for (const QString& id : selected) {
            if (!m_tickOf.contains(id))
                ids.append(id);
        }
    }
    clearSelection();
    runDeletes(warehouseProvider.notifier(m_container).deleteBins(ids), int(ids.size()),
               locations::selectedDeleted);
}

void LocationsScreen::runDeletes(QCoro::Task<BinDeleteResult> deleting, int asked,
                                 const QString& doneText) {
    // The message waits for the service's answers.
    runInBackground(
        this, std::move(deleting),
        [this, asked, doneText](const BinDeleteResult& result) {
            if (!result.unsent.isEmpty()) {
                const StoreBoundRunOutcome run{.accepted = result.deleted,
                                               .refused = int(result.refused.size()),
                                               .unsent = result.unsent,
                                               .storeLeft = true};
                showAppSnackBar(this, unsentText(run, locations::binsNoun).value_or(QString()),
                                SnackKind::Warning);
            } else if (result.refused.isEmpty())
                showAppSnackBar(this, doneText);
            else
                showAppSnackBar(this, deleteRefusalText(result, asked), SnackKind::Error);
        },
        [this](const QString& failure) { showAppSnackBar(this, failure, SnackKind::Error); });
}

QString LocationsScreen::deleteRefusalText(const BinDeleteResult& result, int asked) {
    if (asked == 1 && result.refused.size() == 1)
        return locations::binNotDeleted.arg(result.refused.first().name,
                                            result.refused.first().message);
    QStringList lines{locations::binsNotDeleted.arg(QString::number(result.refused.size()),
                                                    QString::number(asked))};
    const qsizetype listed = std::min<qsizetype>(result.refused.size(), maxRefusalsListed);
    for (qsizetype i = 0; i < listed; ++i)
        lines.append(
            locations::refusedBinLine.arg(result.refused[i].name, result.refused[i].message));
    if (result.refused.size() > listed)
        lines.append(locations::moreRefused.arg(result.refused.size() - listed));
    return lines.join(QLatin1Char('\n'));
}

void LocationsScreen::clearSelection() {
    m_tickOf.clear();
    m_list->clearSelection();
}

void LocationsScreen::noteSelected(const QString& id, bool selected) {
    // Ticked again, it goes last.
    if (selected)
        m_tickOf.insert(id, ++m_ticks);
    else
        m_tickOf.remove(id);
}

void LocationsScreen::scrollToTop() {
    m_table->verticalScrollBar()->setValue(0);
}

void LocationsScreen::sessionChanged() {
    const std::optional<QString> store = locationsPageStore(m_container);
    if (store == m_storeId)
        return;
    m_storeId = store;
    // Nothing picked under the previous store may be deleted under this one.
    if (m_labelDialog)
        m_labelDialog->finish(false);
    clearSelection();
}

} // namespace kiv
