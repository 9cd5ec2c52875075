#include "features/inventory/presentation/cyclecount/OnlineStocktakesTab.h"

#include "core/state/Providers.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/WidgetTheme.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CentredMessage.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"

#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv::cyclecount {

namespace {

enum OnlinePage { OnlineLoadingPage, OnlineMessagePage, OnlineCardsPage };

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

    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(name::stocktakeCards);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_column->addStretch();
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_states->addWidget(m_scroll);

    container.listen(stocktakesProvider, this, [this] { render(); });
    container.listen(pendingStocktakeRequestsProvider, this, [this] { pendingChanged(); });
    render();
    pendingChanged();
}

bool OnlineStocktakesTab::isPending(const StocktakeSummary& stocktake) const {
    const QString key = StocktakeRepository::pendingRequestKey(
        StocktakeRepository::approvalOperation(stocktake), stocktake.id);
    return m_pending.contains(key) || m_filed.contains(key);
}

void OnlineStocktakesTab::markFiled(const StocktakeSummary& stocktake) {
    m_filed.insert(StocktakeRepository::pendingRequestKey(
        StocktakeRepository::approvalOperation(stocktake), stocktake.id));
    if (StocktakeCard* card = m_cards.value(stocktake.id))
        card->setRequestPending(isPending(card->stocktake()));
    m_container.invalidate(pendingStocktakeRequestsProvider);
}

void OnlineStocktakesTab::pendingChanged() {
    const state::AsyncValue<QSet<QString>>& pending =
        m_container.read(pendingStocktakeRequestsProvider);
    if (pending.isLoading())
        return;
    // A load that failed says nothing about what is pending: the buttons stay.
    m_pending = pending.hasValue() ? *pending.value() : QSet<QString>();
    m_filed.clear();
    for (StocktakeCard* card : std::as_const(m_cards))
        card->setRequestPending(isPending(card->stocktake()));
}

QList<StocktakeCard*> OnlineStocktakesTab::cards() const {
    QList<StocktakeCard*> out;
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto* card = qobject_cast<StocktakeCard*>(m_column->itemAt(i)->widget()))
            out.append(card);
    }
    return out;
}

void OnlineStocktakesTab::clear() {
    for (StocktakeCard* card : std::as_const(m_cards))
        retireWidget(card);
    m_cards.clear();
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
    m_storeLeft = false;
    // A reload keeps the cards on screen until the new list arrives.
    if (list.hasValue()) {
        const std::vector<StocktakeSummary>& stocktakes = *list.value();
        showCards(stocktakes);
        if (stocktakes.empty()) {
            m_message->setText(text::noStocktakes);
            m_message->setStyleSheet(QString());
            m_states->setCurrentIndex(OnlineMessagePage);
        } else {
            m_states->setCurrentIndex(OnlineCardsPage);
        }
    } else if (list.hasError()) {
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
    // Cards of stocktakes no longer listed go first, so the others keep their places in the
    // column and each is checked at its own place instead of searched for.
    QSet<QString> listed;
    listed.reserve(qsizetype(stocktakes.size()));
    for (const StocktakeSummary& stocktake : stocktakes)
        listed.insert(stocktake.id);
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        retireWidget(*it);
        it = m_cards.erase(it);
    }
    QHash<QString, StocktakeCard*> kept;
    kept.reserve(qsizetype(stocktakes.size()));
    int at = 0;
    for (const StocktakeSummary& stocktake : stocktakes) {
        if (kept.contains(stocktake.id))
            continue; // the same id twice: one card
        StocktakeCard* card = m_cards.take(stocktake.id);
        if (card) {
            if (!(card->stocktake() == stocktake))
                card->setStocktake(stocktake);
            card->setRequestPending(isPending(stocktake));
        } else {
            card = new StocktakeCard(m_container, stocktake);
            connect(card, &StocktakeCard::actionRequested, this,
                    &OnlineStocktakesTab::actionRequested);
            connect(card, &StocktakeCard::countRequested, this,
                    &OnlineStocktakesTab::countRequested);
            card->setRequestPending(isPending(stocktake));
        }
        const QLayoutItem* item = m_column->itemAt(at);
        if (!item || item->widget() != card) {
            m_column->removeWidget(card);
            m_column->insertWidget(at, card);
        }
        card->show();
        kept.insert(stocktake.id, card);
        ++at;
    }
    m_cards = std::move(kept);
}

} // namespace kiv::cyclecount
