#pragma once

#include "features/inventory/domain/Stocktake.h"
#include "features/inventory/presentation/cyclecount/CycleCountRules.h"

#include "core/widgets/ExpandableCard.h"

#include <QPointer>

class QLabel;
class QStackedWidget;

namespace kiv {
class AppButton;
namespace state {
class ProviderContainer;
}
} // namespace kiv

namespace kiv::cyclecount {

class CountRowList;

// One stocktake of the list: its reference and progress, the action its status offers, and
// for a stocktake being counted its lines, loaded as soon as the card exists. The lines' widgets
// are made when the card is first opened (or its lines are asked for): a closed card shows
// none of them, and a screen of cards arrives without styling them.
class StocktakeCard : public ExpandableCard {
    Q_OBJECT
public:
    StocktakeCard(state::ProviderContainer& container, const StocktakeSummary& stocktake,
                  QWidget* parent = nullptr);

    const StocktakeSummary& stocktake() const { return m_stocktake; }
    void setStocktake(const StocktakeSummary& stocktake);
    // While the action's request runs the button is busy and cannot be pressed again.
    void setActionBusy(bool busy);
    // A request for the stocktake's next approval step awaits a decision: no second button.
    void setRequestPending(bool pending);
    // The service took a count of line: shown at once, before the lines load again.
    void showCounted(const StocktakeLine& line, const CountEntry& entry);
    // The action's button; null while the card has shown no stocktake with an action.
    AppButton* actionButton() const { return m_action; }
    // The lines of a stocktake being counted, made now if the card was not opened yet; null
    // for any other status.
    CountRowList* lines();

Q_SIGNALS:
    void actionRequested(const kiv::StocktakeSummary& stocktake);
    void countRequested(const kiv::StocktakeSummary& stocktake, const kiv::StocktakeLine& line);

private:
    void showHeader();
    void followDetail();
    void makeBody();
    void showDetail();
    void showLines(const std::vector<StocktakeLine>& lines);

    state::ProviderContainer& m_container;
    StocktakeSummary m_stocktake;
    // Made when the card first shows an action: most stocktakes of a long list are done.
    AppButton* m_action = nullptr;
    // Made when a request is first pending: most cards never show it.
    QLabel* m_pending = nullptr;
    bool m_busy = false;
    bool m_requestPending = false;
    // The body of a counting stocktake once opened; m_following, the subscription to the
    // detail, lives as long as the stocktake is counted, body or not.
    QPointer<QStackedWidget> m_body;
    QPointer<QObject> m_following;
    QLabel* m_error = nullptr;
    CountRowList* m_lines = nullptr;
    std::vector<StocktakeLine> m_shownLines;
    QString m_shownMode;
    bool m_linesShown = false;
};

} // namespace kiv::cyclecount
