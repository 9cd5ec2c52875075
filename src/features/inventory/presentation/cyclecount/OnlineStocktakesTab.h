#pragma once

#include "features/inventory/domain/Stocktake.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kiv::state {
class ProviderContainer;
}

namespace kiv::cyclecount {

class StocktakeCard;

// The "Online stocktakes" tab: one card per stocktake of the list, in the service's order.
// Cards are kept by id across reloads, so an open card keeps its lines and scroll position
// while the list loads again after a count.
class OnlineStocktakesTab : public QWidget {
    Q_OBJECT
public:
    explicit OnlineStocktakesTab(state::ProviderContainer& container, QWidget* parent = nullptr);

    StocktakeCard* cardOf(const QString& stocktakeId) const { return m_cards.value(stocktakeId); }
    QList<StocktakeCard*> cards() const;
    // Drops every card at once (the list belonged to another store).
    void clear();
    // The request was filed: the card shows it pending until the requests load again.
    void markFiled(const StocktakeSummary& stocktake);

Q_SIGNALS:
    void actionRequested(const kiv::StocktakeSummary& stocktake);
    void countRequested(const kiv::StocktakeSummary& stocktake, const kiv::StocktakeLine& line);

private:
    void render();
    void showCards(const std::vector<StocktakeSummary>& stocktakes);
    void pendingChanged();
    bool isPending(const StocktakeSummary& stocktake) const;

    state::ProviderContainer& m_container;
    QStackedWidget* m_states;
    QLabel* m_message;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QHash<QString, StocktakeCard*> m_cards;
    QSet<QString> m_pending;
    // Filed here since the pending requests last loaded.
    QSet<QString> m_filed;
    // Cleared for a store switch: the list on hand is the previous store's until it reloads.
    bool m_storeLeft = false;
};

} // namespace kiv::cyclecount
