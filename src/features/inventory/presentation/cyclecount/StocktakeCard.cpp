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

namespace kiv::cyclecount {

namespace {

enum BodyPage { LinesLoadingPage, LinesErrorPage, LinesShownPage };
constexpr int visibleLineCount = 8;

} // namespace

StocktakeCard::StocktakeCard(state::ProviderContainer& container, const StocktakeSummary& stocktake,
                             QWidget* parent)
    : ExpandableCard(stocktake.reference, parent)
    , m_container(container)
    , m_stocktake(stocktake) {
    setObjectName(name::card + stocktake.id);
    m_action = new AppButton(QString(), nullptr, AppButtonVariant::Secondary, AppButtonSize::Small);
    m_action->setObjectName(name::cardAction);
    addTrailing(m_action);
    showHeader();
    followDetail();
}

void StocktakeCard::setStocktake(const StocktakeSummary& stocktake) {
    const bool wasCounting = showsLines(m_stocktake);
    m_stocktake = stocktake;
    showHeader();
    if (wasCounting != showsLines(stocktake))
        followDetail();
}

void StocktakeCard::setActionBusy(bool busy) {
    m_busy = busy;
    showHeader();
}

void StocktakeCard::showHeader() {
    const StocktakeHeader header = headerFor(m_stocktake);
    setTitle(header.title);
    setSubtitle(header.progress);
    m_action->setVisible(header.action.has_value());
    setChevronVisible(!header.action);
    if (header.action)
        m_action->setText(actionLabel(*header.action));
    m_action->setLoading(m_busy);
    m_action->setOnPressed(header.action && header.actionEnabled ? std::function<void()>([this] {
        if (!m_busy)
            Q_EMIT actionRequested(m_stocktake);
    })
                                                                 : std::function<void()>());
}

void StocktakeCard::followDetail() {
    m_lines = nullptr;
    m_error = nullptr;
    m_shownLines.clear();
    if (!showsLines(m_stocktake)) {
        setBody(new QWidget);
        return;
    }
    auto* body = new QStackedWidget;
    m_body = body;
    addListLoadingView(body, name::cardLoading);

    m_error = new QLabel(body);
    m_error->setObjectName(name::cardError);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(16, 12, 16, 16);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTheme::of(this).error.name()));
    body->addWidget(m_error);

    m_lines = new CountRowList(CountRowList::ButtonLook::Outlined, false, body);
    m_lines->setObjectName(name::lines);
    m_lines->setMaximumVisibleRows(visibleLineCount);
    connect(m_lines, &CountRowList::countRequested, this, [this](int row) {
        if (row >= 0 && size_t(row) < m_shownLines.size())
            Q_EMIT countRequested(m_stocktake, m_shownLines[size_t(row)]);
    });
    body->addWidget(m_lines);
    setBody(body);

    // The subscription goes with the body: a card that stops counting stops loading lines.
    m_container.listen(stocktakeDetailProvider(m_stocktake.id), body, [this] { showDetail(); });
    showDetail();
}

void StocktakeCard::showDetail() {
    if (!m_body)
        return;
    const state::AsyncValue<StocktakeDetail>& detail =
        m_container.read(stocktakeDetailProvider(m_stocktake.id));
    // A reload keeps the lines on screen until the new ones arrive.
    if (detail.hasValue()) {
        m_shownLines = detail.value()->lines;
        std::vector<CountRow> rows;
        rows.reserve(m_shownLines.size());
        for (const StocktakeLine& line : m_shownLines)
            rows.push_back(lineRow(line, m_stocktake.mode));
        const bool none = rows.empty();
        m_lines->setRows(std::move(rows));
        m_body->setCurrentIndex(LinesShownPage);
        m_body->setFixedHeight(none ? 0 : m_lines->height());
    } else if (detail.hasError()) {
        m_shownLines.clear();
        m_lines->setRows({});
        m_error->setText(detail.error());
        m_body->setCurrentIndex(LinesErrorPage);
        m_body->setFixedHeight(m_error->heightForWidth(std::max(200, m_body->width())));
    } else {
        m_body->setCurrentIndex(LinesLoadingPage);
        m_body->setFixedHeight(48);
    }
}

} // namespace kiv::cyclecount
