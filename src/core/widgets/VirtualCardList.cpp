#include "core/widgets/VirtualCardList.h"

#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/RetireWidget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace kiv {

namespace {

// Cards kept hidden for the next items to come into reach; more go.
constexpr size_t spareCardLimit = 32;
// A card's height before any has been measured.
constexpr int unmeasuredHeight = 72;
// The narrowest a card is warmed up at: a list never shown has no width of its own yet.
constexpr int leastWarmUpWidth = 640;
// How long the cards around the view wait at most for the frame of those in it.
constexpr int reachFallbackMs = 500;
// Spare cards made ahead in one step of the event loop.
constexpr int spareCardsPerStep = 3;

// The lists of keys indexed last, by the keys' shared data: a page built again over the state
// it showed before (the same list, not an equal one) finds its items indexed and touches none
// of its 10,000 keys, which sit cold in memory by then.
constexpr size_t knownKeyLists = 4;
constexpr qsizetype longKeyList = 1000;

std::vector<std::shared_ptr<const VirtualCardList::KeyIndex>>& knownKeyIndexes() {
    static std::vector<std::shared_ptr<const VirtualCardList::KeyIndex>> known;
    return known;
}

} // namespace

std::shared_ptr<const VirtualCardList::KeyIndex>
VirtualCardList::keyIndexOf(const QStringList& keys) {
    auto& known = knownKeyIndexes();
    for (const auto& index : known)
        if (index->keys.isSharedWith(keys) && index->keys.size() == keys.size())
            return index;
    auto index = std::make_shared<KeyIndex>();
    index->keys = keys;
    index->source.reserve(size_t(keys.size()));
    index->indexOf.reserve(keys.size());
    for (qsizetype at = 0; at < keys.size(); ++at) {
        const qsizetype before = index->indexOf.size();
        int& item = index->indexOf[keys.at(at)];
        if (index->indexOf.size() == before)
            continue; // listed before: shown there
        item = int(index->source.size());
        index->source.push_back(int(at));
    }
    // Only long lists are worth keeping; the oldest goes.
    if (keys.size() >= longKeyList) {
        if (known.size() >= knownKeyLists) {
            // Freed in a turn of its own (a timer's, after the frame's posted work), not in the
            // frame of the list that replaces it.
            QTimer::singleShot(1, qApp, [gone = std::move(known.front())] {});
            known.erase(known.begin());
        }
        known.push_back(index);
    }
    return index;
}

VirtualCardList::VirtualCardList(Make make, Show show, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_make(std::move(make))
    , m_show(std::move(show)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A stop of its own before the cards, so that Tab from before the list enters at the
    // first card in view; it hands the focus on at once.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setAutoFillBackground(false);
    // A timer, not a queued call: the frame's own paint is queued and runs first.
    m_reachLater.setSingleShot(true);
    m_reachLater.setInterval(0);
    connect(&m_reachLater, &QTimer::timeout, this, [this] {
        m_awaitingFrame = false;
        disconnect(std::exchange(m_nextTurn, {}));
        arrange();
    });
    m_focusFollowing = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget*, QWidget* now) { followFocus(now); });
}

VirtualCardList::~VirtualCardList() {
    // The cards go after this part of the list: the focus leaving them must not reach it.
    disconnect(m_focusFollowing);
}

void VirtualCardList::setSpacing(int spacing) {
    m_spacing = spacing;
    m_topsDirty = true;
    arrange();
}

void VirtualCardList::setCardMargins(const QMargins& margins) {
    m_margins = margins;
    m_topsDirty = true;
    arrange();
}

void VirtualCardList::setKeys(const QStringList& keys) {
    // The same items again (a list loaded again, changed within its items): their places,
    // heights and cards stay; only what the cards show is shown again.
    if (keys == m_keys) {
        if (m_placed.empty() && !m_source.empty())
            m_firstArrangement = true;
        showAgain();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    QString anchorKey;
    int anchorOffset = 0;
    if (count() > 0) {
        ensureTops();
        const int anchor = indexAt(bar->value());
        anchorKey = m_keys.at(m_source[size_t(anchor)]);
        anchorOffset = bar->value() - topOf(anchor);
    }
    QWidget* focusCard = cardHolding(QApplication::focusWidget());
    int focusIndex = -1;
    // Nothing is arranged while the items and the cards disagree (a focus move may ask).
    const bool wasArranging = std::exchange(m_arranging, true);

    m_keys = keys;
    const std::shared_ptr<const KeyIndex> index = keyIndexOf(keys);
    m_source = index->source;
    m_indexOf = index->indexOf;
    m_heights.assign(m_source.size(), -1);
    QHash<QString, int> measured;
    if (!m_measured.isEmpty()) {
        for (size_t item = 0; item < m_source.size(); ++item) {
            const QString& key = keys.at(m_source[item]);
            const auto known = m_measured.constFind(key);
            if (known != m_measured.cend()) {
                m_heights[item] = *known;
                measured.insert(key, *known);
            }
        }
    }
    m_measured = std::move(measured);

    std::vector<Placed> kept;
    kept.reserve(m_placed.size());
    // Cards whose item went are handed to the items that come into reach now, before the hidden
    // ones: a card made anew would be styled anew. Those none takes go.
    std::vector<QWidget*> gone;
    for (Placed& placed : m_placed) {
        const auto now = m_indexOf.constFind(placed.key);
        if (now == m_indexOf.cend()) {
            if (placed.card == focusCard) {
                focusIndex = placed.index;
                QApplication::focusWidget()->clearFocus();
            }
            placed.card->hide();
            gone.push_back(placed.card);
            continue;
        }
        placed.index = *now;
        kept.push_back(placed);
    }
    std::sort(kept.begin(), kept.end(),
              [](const Placed& a, const Placed& b) { return a.index < b.index; });
    m_placed = std::move(kept);
    // An emptied list keeps no hidden cards of what it showed (another store's, say).
    if (m_source.empty()) {
        for (QWidget* spare : m_spare)
            retireWidget(spare);
        m_spare.clear();
    }
    m_spare.insert(m_spare.end(), gone.begin(), gone.end());
    ++m_showing;
    if (m_placed.empty() && !m_source.empty())
        m_firstArrangement = true;
    m_topsDirty = true;
    ensureTops();
    updateScrollRange();
    const auto anchor = m_indexOf.constFind(anchorKey);
    if (anchor != m_indexOf.cend())
        bar->setValue(std::clamp(topOf(*anchor) + anchorOffset, 0, bar->maximum()));
    m_arranging = wasArranging;
    arrange();
    for (QWidget* card : gone) {
        const auto spare = std::find(m_spare.begin(), m_spare.end(), card);
        if (spare == m_spare.end())
            continue;
        m_spare.erase(spare);
        retireWidget(card);
    }

    // The focused card's item went: the focus goes to the card now at its place.
    if (focusIndex < 0)
        return;
    if (count() > 0) {
        const int index = std::min(focusIndex, count() - 1);
        for (const Placed& placed : m_placed) {
            if (placed.index != index)
                continue;
            const QList<QWidget*> stops = tabStopsOf(placed.card);
            if (!stops.isEmpty()) {
                stops.first()->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void VirtualCardList::showAgain() {
    ++m_showing;
    arrange();
}

QWidget* VirtualCardList::cardOf(const QString& key) const {
    for (const Placed& placed : m_placed)
        if (placed.key == key)
            return placed.card;
    return nullptr;
}

QList<QWidget*> VirtualCardList::cards() const {
    QList<QWidget*> out;
    out.reserve(qsizetype(m_placed.size()));
    for (const Placed& placed : m_placed)
        out.append(placed.card);
    return out;
}

void VirtualCardList::scrollToKey(const QString& key) {
    const auto item = m_indexOf.constFind(key);
    if (item == m_indexOf.cend())
        return;
    ensureTops();
    updateScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int top = topOf(*item);
    const int bottom = top + heightAt(*item);
    const int view = viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + view)
        bar->setValue(std::min(top, bottom - view));
    arrange();
}

bool VirtualCardList::viewportEvent(QEvent* event) {
    // A card's size hint changed (opened, closed, its body arrived): measure again.
    if (event->type() == QEvent::LayoutRequest) {
        arrange();
        return true;
    }
    if (event->type() == QEvent::Paint && m_awaitingFrame) {
        const bool painted = QAbstractScrollArea::viewportEvent(event);
        reachAfterFrame();
        return painted;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void VirtualCardList::scrollContentsBy(int, int) {
    arrange();
}

void VirtualCardList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    arrange();
}

void VirtualCardList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    arrange();
}

void VirtualCardList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (event->reason() == Qt::BacktabFocusReason) {
        // Back from the first card: on to what comes before the list.
        focusNextPrevChild(false);
        return;
    }
    for (const Placed& placed : m_placed) {
        if (placed.card->geometry().bottom() < 0)
            continue;
        const QList<QWidget*> stops = tabStopsOf(placed.card);
        if (stops.isEmpty())
            continue;
        stops.first()->setFocus(event->reason());
        return;
    }
    if (event->reason() == Qt::TabFocusReason)
        focusNextPrevChild(true);
}

void VirtualCardList::arrange() {
    if (m_arranging) {
        m_arrangeAgain = true;
        return;
    }
    // Nothing is made for a list not on screen; it is arranged when shown.
    if (!isVisible())
        return;
    // The first cards of items that came (also while the list was hidden behind a loading
    // page): those in view now, those around them the turn after.
    if (m_firstArrangement) {
        m_firstArrangement = false;
        if (m_placed.empty()) {
            // A window off screen paints no frame to wait for.
            const QWindow* shownIn = window()->windowHandle();
            m_awaitingFrame = shownIn && shownIn->isExposed();
            m_reachLater.start(m_awaitingFrame ? reachFallbackMs : 0);
        }
    }
    m_arranging = true;
    for (int round = 0; round < 4; ++round) {
        m_arrangeAgain = false;
        arrangeOnce();
        if (!m_arrangeAgain)
            break;
    }
    m_arranging = false;
}

void VirtualCardList::arrangeOnce() {
    QScrollBar* bar = verticalScrollBar();
    ensureTops();
    // Shows or hides the bar first: the cards are measured at the width they keep.
    updateScrollRange();
    const int width = std::max(0, viewport()->width() - m_margins.left() - m_margins.right());
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        m_measured.clear();
        std::fill(m_heights.begin(), m_heights.end(), -1);
        m_estimate = 0;
        m_topsDirty = true;
        ensureTops();
        updateScrollRange();
    }
    const int n = count();
    // The item at the top of the view, and how far into it the view begins: kept in place as
    // the heights of the items above it become known.
    const int anchor = n > 0 ? indexAt(bar->value()) : 0;
    const int anchorOffset = n > 0 ? bar->value() - topOf(anchor) : 0;
    QWidget* focusCard = cardHolding(QApplication::focusWidget());

    for (int pass = 0; pass < 3; ++pass) {
        const int scroll = bar->value();
        const int view = viewport()->height();
        const int reach = m_reachLater.isActive() ? 0 : std::max(view / 2, 200);
        const int first = n > 0 ? indexAt(scroll - reach) : 0;
        const int last = n > 0 ? indexAt(scroll + view + reach) : -1;

        std::vector<Placed> kept;
        kept.reserve(m_placed.size());
        for (const Placed& placed : m_placed) {
            if ((placed.index >= first && placed.index <= last) || placed.card == focusCard)
                kept.push_back(placed);
            else
                release(placed.card);
        }
        std::vector<Placed> placed;
        placed.reserve(kept.size() + size_t(std::max(0, last - first + 1)));
        size_t k = 0;
        for (int i = first; i <= last; ++i) {
            while (k < kept.size() && kept[k].index < i)
                placed.push_back(kept[k++]);
            if (k < kept.size() && kept[k].index == i) {
                placed.push_back(kept[k++]);
                continue;
            }
            placed.push_back(Placed{i, m_keys.at(m_source[size_t(i)]), takeCard(i), 0});
        }
        while (k < kept.size())
            placed.push_back(kept[k++]);
        m_placed = std::move(placed);

        bool changed = false;
        for (Placed& shown : m_placed) {
            if (shown.shown != m_showing) {
                m_show(shown.card, m_source[size_t(shown.index)]);
                shown.shown = m_showing;
            }
            const int height = measure(shown.card);
            if (m_estimate == 0) {
                m_estimate = height;
                changed = true;
            }
            int& known = m_heights[size_t(shown.index)];
            if (known != height) {
                changed = changed || heightAt(shown.index) != height;
                known = height;
                m_measured.insert(shown.key, height);
            }
        }
        if (!changed)
            break;
        m_topsDirty = true;
        ensureTops();
        updateScrollRange();
        const int settled = std::clamp(topOf(anchor) + anchorOffset, 0, bar->maximum());
        if (bar->value() != settled)
            bar->setValue(settled);
    }

    const int scroll = bar->value();
    for (const Placed& shown : m_placed) {
        const QRect geometry(m_margins.left(), topOf(shown.index) - scroll, width,
                             heightAt(shown.index));
        if (shown.card->geometry() != geometry)
            shown.card->setGeometry(geometry);
        if (shown.card->isHidden())
            shown.card->show();
    }
    orderTabStops();
}

void VirtualCardList::reachAfterFrame() {
    // The cards around the view come in a turn of the event loop after the frame's: input that
    // came meanwhile is not kept waiting for them. A timer started while the frame is painted
    // can still run in the frame's own turn (when another timer is due in it, as an
    // animation's step is), so it is started once the next turn begins. The fallback keeps
    // running meanwhile: the cards in reach stay those in view until then.
    m_awaitingFrame = false;
    if (!m_reachLater.isActive() || m_nextTurn)
        return;
    m_nextTurn = connect(QAbstractEventDispatcher::instance(thread()),
                         &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                             disconnect(std::exchange(m_nextTurn, {}));
                             if (m_reachLater.isActive())
                                 m_reachLater.start(0);
                         });
}

int VirtualCardList::heightAt(int index) const {
    const int known = m_heights[size_t(index)];
    if (known >= 0)
        return known;
    return m_estimate > 0 ? m_estimate : unmeasuredHeight;
}

void VirtualCardList::ensureTops() {
    if (!m_topsDirty && m_tops.size() == m_source.size() + 1)
        return;
    const size_t n = m_source.size();
    m_tops.resize(n + 1);
    // heightAt() of every item, its fallback read once: a list of 10,000 sums them in a frame.
    const int fallback = m_estimate > 0 ? m_estimate : unmeasuredHeight;
    const int* heights = m_heights.data();
    int* tops = m_tops.data();
    int top = 0;
    for (size_t i = 0; i < n; ++i) {
        tops[i] = top;
        top += (heights[i] >= 0 ? heights[i] : fallback) + m_spacing;
    }
    m_tops[n] = top;
    m_topsDirty = false;
}

int VirtualCardList::topOf(int index) const {
    return m_margins.top() + m_tops[size_t(index)];
}

int VirtualCardList::indexAt(int y) const {
    const int n = count();
    if (n == 0)
        return 0;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.begin() + n, y - m_margins.top());
    return std::clamp(int(after - m_tops.begin()) - 1, 0, n - 1);
}

int VirtualCardList::contentHeight() const {
    const int n = count();
    if (n == 0)
        return 0;
    return m_margins.top() + m_tops[size_t(n)] - m_spacing + m_margins.bottom();
}

void VirtualCardList::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int view = viewport()->height();
    bar->setPageStep(view);
    bar->setSingleStep(std::max(20, (m_estimate > 0 ? m_estimate : unmeasuredHeight) / 3));
    const int maximum = std::max(0, contentHeight() - view);
    if (bar->maximum() != maximum || bar->minimum() != 0)
        bar->setRange(0, maximum);
    // The bar comes and goes with the range at once, where the scroll area would show or hide
    // it a turn later and the cards in view would be measured and placed again at the width
    // it leaves them.
    const Qt::ScrollBarPolicy policy = maximum > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

int VirtualCardList::measure(QWidget* card) const {
    return heightOf(card, m_measuredWidth);
}

int VirtualCardList::heightOf(QWidget* card, int width) {
    card->ensurePolished();
    const int height =
        card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
    return std::clamp(height, card->minimumHeight(), std::max(1, card->maximumHeight()));
}

void VirtualCardList::warmUpWhenIdle(QWidget* page, std::vector<Sample> samples) {
    kiv::warmUpWhenIdle(page ? page : this, warmUpSteps(std::move(samples)));
}

void VirtualCardList::warmUpWhenIdle(QWidget* page, std::vector<Sample> samples, Sample spare) {
    kiv::warmUpWhenIdle(page ? page : this,
                        warmUpSteps(std::move(samples)) + spareCardSteps(std::move(spare)));
}

int VirtualCardList::warmUpWidth() const {
    return std::max(viewport()->width() - m_margins.left() - m_margins.right(), leastWarmUpWidth);
}

QList<std::function<void()>> VirtualCardList::warmUpSteps(std::vector<Sample> samples) {
    QList<std::function<void()>> steps;
    QPointer<VirtualCardList> list(this);
    for (Sample& sample : samples)
        steps.append([list, sample = std::move(sample)] {
            if (list)
                list->warmUp(sample);
        });
    return steps;
}

void VirtualCardList::warmUp(const Sample& sample) {
    // Cards made for the items already paid for it.
    if (!sample || !m_placed.empty() || !m_spare.empty())
        return;
    const int width = warmUpWidth();
    const qreal ratio = devicePixelRatioF();
    // Made hidden: a child made after its parent was shown stays hidden until shown.
    if (const std::unique_ptr<QWidget> card{sample(viewport())}) {
        const int height = heightOf(card.get(), width);
        m_sampleHeight = m_sampleHeight > 0 ? std::min(m_sampleHeight, height) : height;
        card->resize(width, height);
        if (QLayout* layout = card->layout())
            layout->activate();
        renderOffScreen(*card, ratio);
    }
}

QList<std::function<void()>> VirtualCardList::spareCardSteps(Sample make) {
    QList<std::function<void()>> steps;
    if (!make)
        return steps;
    QPointer<VirtualCardList> list(this);
    const auto shared = std::make_shared<const Sample>(std::move(make));
    for (size_t made = 0; made < spareCardLimit; made += spareCardsPerStep)
        steps.append([list, shared] {
            if (list)
                list->makeSpareCards(*shared, spareCardsPerStep);
        });
    return steps;
}

int VirtualCardList::firstScreenCards() const {
    // As arrangeOnce() reaches from the top of a list, at the smallest height a card can have.
    // A list not shown yet has no height of its own: its window's is the most it can get.
    const int view =
        isVisible() ? viewport()->height() : std::max(viewport()->height(), window()->height());
    const int reach = std::max(view / 2, 200);
    int smallest = m_sampleHeight > 0 ? m_sampleHeight : unmeasuredHeight;
    if (m_sampleHeight <= 0 && !m_spare.empty())
        smallest = m_spare.front()->height();
    const int pitch = std::max(1, smallest + m_spacing);
    return std::min(int(spareCardLimit), (view + reach + pitch - 1) / pitch + 1);
}

void VirtualCardList::makeSpareCards(const Sample& make, int most) {
    // Items came: their cards are made, or made with the rest when they come into reach. A list
    // with cards in place has paid for them; its spares come from scrolling.
    if (!m_source.empty() || !m_placed.empty())
        return;
    const int width = warmUpWidth();
    const int wanted = firstScreenCards();
    for (int made = 0; made < most && int(m_spare.size()) < wanted; ++made) {
        QWidget* card = make(viewport());
        if (!card)
            return;
        // Hidden until an item takes it, also when the list is shown meanwhile; styled and its
        // texts measured now, not in the frame that first shows it.
        card->hide();
        card->resize(width, heightOf(card, width));
        if (QLayout* layout = card->layout())
            layout->activate();
        m_spare.push_back(card);
    }
}

QWidget* VirtualCardList::takeCard(int index) {
    if (!m_spare.empty()) {
        QWidget* card = m_spare.back();
        m_spare.pop_back();
        return card;
    }
    return m_make(m_source[size_t(index)], viewport());
}

void VirtualCardList::release(QWidget* card) {
    if (m_spare.size() >= spareCardLimit) {
        retireWidget(card);
        return;
    }
    card->hide();
    m_spare.push_back(card);
}

QWidget* VirtualCardList::cardHolding(QWidget* widget) const {
    for (QWidget* at = widget; at; at = at->parentWidget())
        if (at->parentWidget() == viewport())
            return at;
    return nullptr;
}

QList<QWidget*> VirtualCardList::tabStopsOf(QWidget* card) const {
    // Depth first in the order the children were added: the header before the body, each
    // row's controls left to right.
    QList<QWidget*> stops;
    const std::function<void(QWidget*)> walk = [&](QWidget* widget) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            stops.append(widget);
        for (QObject* child : widget->children())
            if (child->isWidgetType())
                if (auto* inner = static_cast<QWidget*>(child); !inner->isWindow())
                    walk(inner);
    };
    walk(card);
    return stops;
}

void VirtualCardList::orderTabStops() {
    if (!window())
        return;
    QWidget* previous = this;
    for (const Placed& placed : m_placed) {
        for (QWidget* stop : tabStopsOf(placed.card)) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

void VirtualCardList::followFocus(QWidget* focused) {
    if (!focused || !cardHolding(focused))
        return;
    const QRect inView(focused->mapTo(viewport(), QPoint(0, 0)), focused->size());
    const int view = viewport()->height();
    int by = 0;
    if (inView.top() < 0)
        by = inView.top() - m_spacing;
    else if (inView.bottom() >= view)
        by = std::min(inView.bottom() - view + 1 + m_spacing, inView.top());
    if (by != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
}

} // namespace kiv
