/*
 * Shows one stocktake as an expandable card: the header is worked out from the summary and two
 * flags, the lines come from a provider keyed by the stocktake's id. The subscription starts as
 * soon as the stocktake shows lines, while their widgets wait for the first opening or a call to
 * lines(). Provider changes pass through showDetail, which picks the loading, error or lines page.
 * The rows on screen follow m_shownLines index by index, which is how a pressed row, a reload or a
 * fresh count finds its line. The same card can be handed another stocktake through setStocktake.
 */
#include "features/inventory/presentation/cyclecount/StocktakeCard.h"

#include "core/state/Providers.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/WidgetTheme.h"
#include "features/inventory/data/StocktakeRepository.h"
#include "features/inventory/presentation/cyclecount/CountRowList.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"

#include <QLabel>

#include <QStackedWidget>
#include <algorithm>

namespace kiv::cyclecount {

namespace {

// These are indices into the body's stack, so their order must match the order in which makeBody
// adds the pages.
enum BodyPage { LinesLoadingPage, LinesErrorPage, LinesShownPage };
constexpr int visibleLineCount = 8;

} // namespace

StocktakeCard::StocktakeCard(state::ProviderContainer& container, const StocktakeSummary& stocktake,
                             QWidget* parent)
    : ExpandableCard(stocktake.reference, parent)
    , m_container(container)
    , m_stocktake(stocktake) {
    setObjectName(name::card + stocktake.id);
    // Later openings reuse the body. Once followDetail has dropped it, the next opening builds a
    // new one.
    connect(this, &ExpandableCard::expandedChanged, this, [this](bool open) {
        if (open && showsLines(m_stocktake) && !m_body)
            makeBody();
    });
    showHeader();
    followDetail();
}

CountRowList* StocktakeCard::lines() {
    if (showsLines(m_stocktake) && !m_body)
        makeBody();
    return m_lines;
}

void StocktakeCard::setStocktake(const StocktakeSummary& stocktake) {
    // Read before m_stocktake is overwritten below; afterwards the old status would be lost and a
    // change of it could not be noticed.
    const bool wasCounting = showsLines(m_stocktake);
    // Handed to another stocktake as the list scrolls: its own lines, nothing of the last one.
    const bool another = stocktake.id != m_stocktake.id;
    m_stocktake = stocktake;
    if (another) {
        setObjectName(name::card + stocktake.id);
        // Both flags belong to the stocktake that left. They are reset before showHeader, so the
        // new header is not drawn with them.
        m_busy = false;
        m_requestPending = false;
    }
    showHeader();
    // New progress for the same stocktake stops here: its subscription and rows stay as they are,
    // and only the header was redrawn.
    if (another || wasCounting != showsLines(stocktake))
        followDetail();
}

void StocktakeCard::setActionBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    showHeader();
}

void StocktakeCard::setRequestPending(bool pending) {
    if (m_requestPending == pending)
        return;
    m_requestPending = pending;
    showHeader();
}

void StocktakeCard::showHeader() {
    // Busy wins over pending: with both flags set, headerFor is told that no request is pending,
    // so the button's own request does not bring up the pending label through this flag.
    const StocktakeHeader header = headerFor(m_stocktake, m_requestPending && !m_busy);
    setTitle(header.title);
    setSubtitle(header.progress);
    // Made once and then only shown, hidden or relabelled, since this method runs again on each
    // change of summary or flag.
    if (header.action && !m_action) {
        m_action = new AppButton(QString(), nullptr, AppButtonVariant::Secondary,
                                 AppButtonSize::Small, this->header());
        m_action->setObjectName(name::cardAction);
        addTrailing(m_action);
    }
    if (header.requestPending && !m_pending) {
        m_pending = new QLabel(text::requestPending, this->header());
        m_pending->setObjectName(name::cardPending);
        addTrailing(m_pending);
    }
    if (m_pending)
        m_pending->setVisible(header.requestPending);
    setChevronVisible(!header.action && !header.requestPending);
    // The rest works on the button, which stays null until a first action has come up.
    if (!m_action)
        return;
    m_action->setVisible(header.action.has_value());
    if (header.action)
        m_action->setText(actionLabel(*header.action));
    m_action->setLoading(m_busy);
    // The handler is replaced on every pass, and an empty function takes the press away when there
    // is no enabled action. The lambda reads m_stocktake and m_busy when pressed, so it reports
    // the summary held at that moment.
    m_action->setOnPressed(header.action && header.actionEnabled ? std::function<void()>([this] {
        if (!m_busy)
            Q_EMIT actionRequested(m_stocktake);
    })
                                                                 : std::function<void()>());
}

// Starts over for the current stocktake: ends the old subscription, forgets the shown lines and
// subscribes again if the new status shows lines. m_following is a QPointer and turns null on the
// delete, so calling this twice for a stocktake without lines deletes nothing the second time.
void StocktakeCard::followDetail() {
    // The last stocktake's lines are no longer followed (nor kept loaded).
    delete m_following;
    m_shownLines.clear();
    m_linesShown = false;
    if (!showsLines(m_stocktake)) {
        // Nothing to open: no body at all, one widget less to style per card.
        if (m_body) {
            // m_lines and m_error are plain pointers to children of the body, so they are cleared
            // along with it. lines() then returns null.
            m_body = nullptr;
            m_lines = nullptr;
            m_error = nullptr;
            setBody(nullptr);
        }
        return;
    }
    // Handed on from another counting stocktake: the same widgets, none of its lines.
    if (m_lines)
        m_lines->setRows({});

    // The detail is asked for now, opened or not; a card that stops counting stops loading it.
    m_following = new QObject(this);
    m_container.listen(stocktakeDetailProvider(m_stocktake.id), m_following,
                       [this] { showDetail(); });
    // Draws the state the provider holds now instead of waiting for its next change. Without a
    // body this returns before touching a widget.
    showDetail();
}

// Ends with showDetail because changes that arrived while there was no body were not drawn; the
// new widgets have to catch up with the current state.
void StocktakeCard::makeBody() {
    auto* body = new QStackedWidget(this);
    m_body = body;
    addListLoadingView(body, name::cardLoading);

    m_error = new QLabel(body);
    m_error->setObjectName(name::cardError);
    // A QLabel otherwise guesses the format, and an error text that looks like markup would be
    // rendered instead of shown literally.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(16, 12, 16, 16);
    // The error colour by the palette: a style sheet of its own would style it apart.
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, WidgetTheme::of(this).error);
    m_error->setPalette(palette);
    body->addWidget(m_error);

    m_lines = new CountRowList(CountRowList::ButtonLook::Outlined, false, body);
    m_lines->setObjectName(name::lines);
    m_lines->setMaximumVisibleRows(visibleLineCount);
    connect(m_lines, &CountRowList::countRequested, this, [this](int row) {
        // The list reports only a row number; one outside m_shownLines is ignored.
        if (row >= 0 && size_t(row) < m_shownLines.size())
            Q_EMIT countRequested(m_stocktake, m_shownLines[size_t(row)]);
    });
    body->addWidget(m_lines);
    setBody(body);
    showDetail();
}

namespace {

// True only for the same location and variant pairs in the same order. The four-iterator form of
// std::equal also returns false when the lengths differ.
bool sameLineKeys(const std::vector<StocktakeLine>& a, const std::vector<StocktakeLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StocktakeLine& x, const StocktakeLine& y) {
                          return x.stockLocationId == y.stockLocationId &&
                                 x.productVariantId == y.productVariantId;
                      });
}

} // namespace

void StocktakeCard::showDetail() {
    const state::AsyncValue<StocktakeDetail>& detail =
        m_container.read(stocktakeDetailProvider(m_stocktake.id));
    // Not opened yet: the lines are shown as they are then.
    if (!m_body)
        return;
    // Tested before the error, so a state that holds both a value and an error shows the lines.
    if (detail.hasValue()) {
        // A reload keeps the lines on screen until the new ones arrive.
        if (detail.isLoading() && m_linesShown)
            return;
        showLines(detail.value()->lines);
    } else if (detail.hasError()) {
        m_shownLines.clear();
        m_linesShown = false;
        m_lines->setRows({});
        m_error->setText(detail.error());
        m_body->setCurrentIndex(LinesErrorPage);
        // A stacked widget sizes itself by its largest page, so each branch fixes the height for
        // the page it shows. The floor covers a body that is still narrow: at width 120 the text
        // is measured for 200, at 360 for 360.
        m_body->setFixedHeight(m_error->heightForWidth(std::max(200, m_body->width())));
    } else {
        m_linesShown = false;
        m_body->setCurrentIndex(LinesLoadingPage);
        m_body->setFixedHeight(48);
    }
}

void StocktakeCard::showLines(const std::vector<StocktakeLine>& lines) {
    // The same lines again after a count: only the lines that changed are read and repainted.
    if (m_linesShown && m_shownMode == m_stocktake.mode && sameLineKeys(lines, m_shownLines)) {
        // Equal keys imply equal lengths, so i is valid in both lists and the number of rows does
        // not change.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == m_shownLines[i])
                continue;
            m_shownLines[i] = lines[i];
            m_lines->rowModel()->setRow(int(i), lineRow(lines[i], m_shownMode));
        }
        return;
    }
    m_shownLines = lines;
    // Remembers the mode the rows were built with: a change of mode rebuilds them all, even when
    // the keys are the same.
    m_shownMode = m_stocktake.mode;
    m_linesShown = true;
    std::vector<CountRow> rows;
    rows.reserve(m_shownLines.size());
    for (const StocktakeLine& line : m_shownLines)
        rows.push_back(lineRow(line, m_shownMode));
    // Taken before the move below, after which rows can no longer be relied on.
    const bool none = rows.empty();
    m_lines->setRows(std::move(rows));
    m_body->setCurrentIndex(LinesShownPage);
    m_body->setFixedHeight(none ? 0 : m_lines->height());
}

// Patches the first line with the same location and variant, and does nothing if no lines are
// shown or none matches. The count is also written into m_shownLines, so when the reload brings an
// equal line, showLines skips that row.
void StocktakeCard::showCounted(const StocktakeLine& line, const CountEntry& entry) {
    if (!m_linesShown)
        return;
    for (size_t i = 0; i < m_shownLines.size(); ++i) {
        StocktakeLine& shown = m_shownLines[i];
        if (shown.stockLocationId != line.stockLocationId ||
            shown.productVariantId != line.productVariantId)
            continue;
        shown.countedQuantity = entry.quantity;
        shown.note = entry.sentNote();
        m_lines->rowModel()->setRow(int(i), lineRow(shown, m_shownMode));
        return;
    }
}

} // namespace kiv::cyclecount
