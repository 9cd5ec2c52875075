#pragma once

#include "features/inventory/domain/Stocktake.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace kiv {
class VirtualCardList;
namespace state {
class ProviderContainer;
}
} // namespace kiv

namespace kiv::cyclecount {

class StocktakeCard;

// The "Online stocktakes" tab: one card per stocktake of the list, in the service's order, of
// which only those in view exist (VirtualCardList). A card keeps its stocktake across reloads
// while in view, so an open card keeps its lines and scroll position while the list loads again
// after a count; what a card shows besides its stocktake (open, busy, filed) is kept here by id.
class OnlineStocktakesTab : public QWidget {
    Q_OBJECT
public:
    explicit OnlineStocktakesTab(state::ProviderContainer& container, QWidget* parent = nullptr);

    // The card of a stocktake in view; null when it is out of view or not listed.
    StocktakeCard* cardOf(const QString& stocktakeId) const;
    // The cards that exist, in the list's order.
    QList<StocktakeCard*> cards() const;
    bool lists(const QString& stocktakeId) const;
    VirtualCardList* list() const { return m_list; }
    // While the stocktake's action runs its button is busy.
    void setActionBusy(const QString& stocktakeId, bool busy);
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
    StocktakeCard* makeCard(const StocktakeSummary& stocktake, QWidget* parent);
    void showCard(StocktakeCard* card, int index);
    void pendingChanged();
    bool isPending(const StocktakeSummary& stocktake) const;

    state::ProviderContainer& m_container;
    QStackedWidget* m_states;
    QLabel* m_message;
    VirtualCardList* m_list;
    std::vector<StocktakeSummary> m_stocktakes; // as the list shows them
    QSet<QString> m_expanded;
    QSet<QString> m_busy;
    bool m_showingCard = false;
    QSet<QString> m_pending;
    // Filed here since the pending requests last loaded.
    QSet<QString> m_filed;
    // Cleared for a store switch: the list on hand is the previous store's until it reloads.
    bool m_storeLeft = false;
};

} // namespace kiv::cyclecount
