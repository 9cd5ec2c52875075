/*
 * Shows the stocktakes provider's list as cards, or a loading page or message in its place. A new
 * list reaches render(), which hands it to showCards(); that stores the data and gives the virtual
 * list its ids, and the list calls back to build a card or to fill one for an index. Since cards
 * come and go with scrolling, their open, busy and pending states live in id-based sets that
 * showCard() applies again. Pending requests arrive through a second provider and are merged with
 * those filed here. Presses on the cards are passed on as signals, not handled here.
 */
#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"

#include "core/state/Providers.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/VirtualCardList.h"
#include "core/widgets/WidgetTheme.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CentredMessage.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kiv::cyclecount {

namespace {

// Stack indexes: the constructor must add the loading view, the message and the card list in this
// order.
enum OnlinePage { OnlineLoadingPage, OnlineMessagePage, OnlineCardsPage };

// An example stocktake of status (not a counting one, whose lines would be fetched).
StocktakeSummary sampleStocktake(const QString& status) {
    return StocktakeSummary{QStringLiteral("st-sample"),
                            QStringLiteral("COUNT-2026-00000"),
                            QStringLiteral("guided"),
                            status,
                            QString(),
                            5,
                            5,
                            1};
}

// A card with an action and one without, and the lines of a count apart, for the list's
// warm-up.
std::vector<VirtualCardList::Sample> sampleCards(state::ProviderContainer& container) {
    std::vector<VirtualCardList::Sample> samples;
    for (const QString& status : {QStringLiteral("submitted"), QStringLiteral("posted")}) {
        // status is captured by value because the sample is built after the loop has ended;
        // container is captured by reference and must still exist then.
        samples.push_back([&container, status](QWidget* parent) -> QWidget* {
            return new StocktakeCard(container, sampleStocktake(status), parent);
        });
    }
    samples.push_back([](QWidget* parent) -> QWidget* {
        auto* lines = new CountRowList(CountRowList::ButtonLook::Outlined, false, parent);
        std::vector<CountRow> rows;
        for (int line = 0; line < 5; ++line)
            rows.push_back(CountRow{.key = QString::number(line),
                                    .title = QStringLiteral("Stock item"),
                                    .hint = QStringLiteral("SKU-1000 · A-01-01"),
                                    .detail = QString(),
                                    .buttonLabel = line < 2 ? text::recount : text::count,
                                    .countable = true,
                                    .blockedReason = QString()});
        lines->setRows(std::move(rows));
        return lines;
    });
    return samples;
}

} // namespace

OnlineStocktakesTab::OnlineStocktakesTab(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    column->addWidget(m_states);

    addListLoadingView(m_states, name::onlineLoading);
    m_message = addCentredMessage(m_states, name::onlineMessage);

    // The first callback builds a card for an index, the second brings a card up to date for one.
    // Both index m_stocktakes, so it must match the list's keys whenever they run.
    m_list = new VirtualCardList(
        [this](int index, QWidget* parent) {
            return makeCard(m_stocktakes.at(size_t(index)), parent);
        },
        [this](QWidget* card, int index) { showCard(static_cast<StocktakeCard*>(card), index); },
        m_states);
    m_list->setObjectName(name::stocktakeCards);
    m_list->setCardMargins(QMargins(0, 0, 0, 0));
    m_list->setSpacing(10);
    m_states->addWidget(m_list);
    // The first list to arrive would otherwise pay for the cards' first build, and make and
    // style a screen of cards in its frame: they are made ready while the list loads. With an
    // action button, which most of the cards of a list in progress show.
    m_list->warmUpWhenIdle(this, sampleCards(container), [this](QWidget* parent) -> QWidget* {
        return makeCard(sampleStocktake(QStringLiteral("submitted")), parent);
    });

    container.listen(stocktakesProvider, this, [this] { render(); });
    container.listen(pendingStocktakeRequestsProvider, this, [this] { pendingChanged(); });
    // Both are called directly as well, so the tab shows the providers' present state without
    // waiting for a change.
    render();
    pendingChanged();
}

// The key joins the operation that fits the stocktake with its id, so a pending approval does not
// count as a pending posting when the two operations differ. markFiled() must build its key the
// same way for the lookup to match.
bool OnlineStocktakesTab::isPending(const StocktakeSummary& stocktake) const {
    const QString key = StocktakeRepository::pendingRequestKey(
        StocktakeRepository::approvalOperation(stocktake), stocktake.id);
    return m_pending.contains(key) || m_filed.contains(key);
}

void OnlineStocktakesTab::markFiled(const StocktakeSummary& stocktake) {
    // Recorded before the provider is invalidated, so the request already shows as pending while
    // the reload runs.
    m_filed.insert(StocktakeRepository::pendingRequestKey(
        StocktakeRepository::approvalOperation(stocktake), stocktake.id));
    // Without a card in view nothing needs updating now: showCard() reads the same sets later. The
    // card's own stocktake is asked, since it may be newer than the one passed in.
    if (StocktakeCard* card = cardOf(stocktake.id))
        card->setRequestPending(isPending(card->stocktake()));
    m_container.invalidate(pendingStocktakeRequestsProvider);
}

void OnlineStocktakesTab::pendingChanged() {
    const state::AsyncValue<QSet<QString>>& pending =
        m_container.read(pendingStocktakeRequestsProvider);
    // Leaving both sets alone while loading keeps a request filed here marked as pending until the
    // answer is in.
    if (pending.isLoading())
        return;
    // A load that failed says nothing about what is pending: the buttons stay.
    m_pending = pending.hasValue() ? *pending.value() : QSet<QString>();
    // From here the loaded set decides alone: a filed key that it contains stays pending, one that
    // it lacks gives the button back. After a failed load both sets are empty.
    m_filed.clear();
    for (StocktakeCard* card : cards())
        card->setRequestPending(isPending(card->stocktake()));
}

StocktakeCard* OnlineStocktakesTab::cardOf(const QString& stocktakeId) const {
    // The cast is unchecked and relies on the list's build callback returning what makeCard()
    // made.
    return static_cast<StocktakeCard*>(m_list->cardOf(stocktakeId));
}

QList<StocktakeCard*> OnlineStocktakesTab::cards() const {
    QList<StocktakeCard*> out;
    for (QWidget* card : m_list->cards())
        out.append(static_cast<StocktakeCard*>(card));
    return out;
}

bool OnlineStocktakesTab::lists(const QString& stocktakeId) const {
    return m_list->contains(stocktakeId);
}

// The id is remembered even when the stocktake has no card, so one that scrolls into view during
// the action is shown busy by showCard().
void OnlineStocktakesTab::setActionBusy(const QString& stocktakeId, bool busy) {
    if (busy)
        m_busy.insert(stocktakeId);
    else
        m_busy.remove(stocktakeId);
    if (StocktakeCard* card = cardOf(stocktakeId))
        card->setActionBusy(busy);
}

// The sets go along with the cards because their ids belong to the store being left. m_storeLeft
// then makes render() ignore a list still held from that store for as long as the provider is
// loading.
void OnlineStocktakesTab::clear() {
    showCards({});
    m_expanded.clear();
    m_busy.clear();
    m_storeLeft = true;
    m_pending.clear();
    m_filed.clear();
    m_container.invalidate(pendingStocktakeRequestsProvider);
}

void OnlineStocktakesTab::render() {
    const state::AsyncValue<std::vector<StocktakeSummary>>& list =
        m_container.read(stocktakesProvider);
    // The list kept while the next store's loads is the store left's: none of it is shown.
    if (m_storeLeft && list.isLoading()) {
        m_states->setCurrentIndex(OnlineLoadingPage);
        return;
    }
    // Past this point the list is the present store's, so later reloads may keep their old cards
    // on screen.
    m_storeLeft = false;
    // A reload keeps the cards on screen until the new list arrives.
    if (list.hasValue()) {
        // A value is tested before an error, so a result that carries both still shows its cards.
        const std::vector<StocktakeSummary>& stocktakes = *list.value();
        showCards(stocktakes);
        if (stocktakes.empty()) {
            m_message->setText(text::noStocktakes);
            // The label is shared with the failure case below, so the error colour has to be
            // removed here.
            m_message->setStyleSheet(QString());
            m_states->setCurrentIndex(OnlineMessagePage);
        } else {
            m_states->setCurrentIndex(OnlineCardsPage);
        }
    } else if (list.hasError()) {
        // Emptying the list also empties m_stocktakes, so no earlier cards remain behind the
        // message.
        showCards({});
        m_message->setText(list.error());
        m_message->setStyleSheet(
            QStringLiteral("color: %1;").arg(WidgetTheme::of(this).error.name()));
        m_states->setCurrentIndex(OnlineMessagePage);
    } else {
        m_states->setCurrentIndex(OnlineLoadingPage);
    }
}

void OnlineStocktakesTab::showCards(const std::vector<StocktakeSummary>& stocktakes) {
    // The data must be in place before setKeys(), whose callbacks look it up by position: with ids
    // a, b, c, index 2 reads the stocktake with id c.
    m_stocktakes = stocktakes;
    QStringList ids;
    ids.reserve(qsizetype(stocktakes.size()));
    for (const StocktakeSummary& stocktake : stocktakes)
        ids.append(stocktake.id);
    m_list->setKeys(ids);
}

StocktakeCard* OnlineStocktakesTab::makeCard(const StocktakeSummary& stocktake, QWidget* parent) {
    auto* card = new StocktakeCard(m_container, stocktake, parent);
    connect(card, &StocktakeCard::actionRequested, this, &OnlineStocktakesTab::actionRequested);
    connect(card, &StocktakeCard::countRequested, this, &OnlineStocktakesTab::countRequested);
    // Records what the user opens or closes, so that a card built later for the same stocktake
    // opens the same way. Changes made by showCard() are skipped, as they come from m_expanded in
    // the first place.
    connect(card, &ExpandableCard::expandedChanged, this, [this, card](bool open) {
        if (m_showingCard)
            return;
        // The id is read when the signal arrives, not captured, because showCard() can give the
        // card another stocktake.
        if (open)
            m_expanded.insert(card->stocktake().id);
        else
            m_expanded.remove(card->stocktake().id);
    });
    return card;
}

void OnlineStocktakesTab::showCard(StocktakeCard* card, int index) {
    const StocktakeSummary& stocktake = m_stocktakes.at(size_t(index));
    // An unchanged stocktake is not set again, which leaves the card's loaded lines alone. A
    // changed one is set first, so that the states below apply to the right stocktake.
    if (!(card->stocktake() == stocktake))
        card->setStocktake(stocktake);
    // Restores the previous value on return, so the expandedChanged handler is muted just for the
    // calls below.
    const QScopedValueRollback showing(m_showingCard, true);
    card->setExpanded(m_expanded.contains(stocktake.id));
    card->setActionBusy(m_busy.contains(stocktake.id));
    card->setRequestPending(isPending(stocktake));
}

} // namespace kiv::cyclecount
