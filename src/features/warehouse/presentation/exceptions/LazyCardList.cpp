/*
 * Keeps a column of cards that grows downwards as the view needs it. New cards, scrolling, a
 * change of the bar's range and a resize all lead to buildWithinReach, which estimates how far the
 * made cards extend and asks buildUpTo for the rest. Cards are made strictly in index order, so
 * the size of m_cards is also the index of the next card.
 */
#include "features/warehouse/presentation/exceptions/LazyCardList.h"

#include "core/widgets/RetireWidget.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kiv {

LazyCardList::LazyCardList(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setObjectName(QStringLiteral("lazyCardListContent"));
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_column->setContentsMargins(0, 0, 4, 16);
    m_column->setSpacing(12);
    // This stretch stays the last item: buildUpTo inserts at count() - 1, just before it, so a
    // short column keeps to the top.
    m_column->addStretch(1);
    setWidget(m_content);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { buildWithinReach(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { buildWithinReach(); });
}

void LazyCardList::setCards(int count, Builder build) {
    for (const QPointer<QWidget>& card : std::as_const(m_cards))
        retireWidget(card.data());
    m_cards.clear();
    m_cardStep = leastCardHeight;
    m_count = std::max(0, count);
    m_build = std::move(build);
    // Moving the bar can run buildWithinReach at once through valueChanged, so the count, the
    // builder and the emptied list must be in place before it.
    verticalScrollBar()->setValue(0);
    buildWithinReach();
}

QWidget* LazyCardList::cardAt(int index) const {
    return index >= 0 && index < m_cards.size() ? m_cards[index].data() : nullptr;
}

void LazyCardList::buildUpTo(int index) {
    const int last = std::min(index, m_count - 1);
    while (int(m_cards.size()) <= last) {
        QWidget* card = m_build(int(m_cards.size()), m_content);
        m_column->insertWidget(m_column->count() - 1, card);
        // Shown now, not at the next turn of the event loop: the frame being made includes it.
        if (m_content->isVisible())
            card->show();
        if (m_cards.isEmpty())
            m_cardStep = std::max(leastCardHeight, card->sizeHint().height()) + m_column->spacing();
        m_cards.append(card);
    }
}

void LazyCardList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    buildWithinReach();
}

void LazyCardList::buildWithinReach() {
    if (!m_build || int(m_cards.size()) >= m_count)
        return;
    // Made up to a quarter screen below the bottom of the view. The laid-out height lags
    // behind the cards just made, so each made card counts as tall as the first one was.
    const QScrollBar* bar = verticalScrollBar();
    const int screen = std::max(viewport()->height(), 400);
    const int reach = bar->value() + screen + screen / 4;
    const int built = int(m_cards.size());
    if (built == 0)
        buildUpTo(0);
    const int known = std::max(int(m_cards.size()) * m_cardStep,
                               built ? bar->maximum() + viewport()->height() : 0);
    if (known >= reach)
        return;
    // With a view 800 tall at the top and a step of 100, reach is 1000. The first card makes known
    // 100, so this calls buildUpTo(1 + 9), which leaves eleven cards.
    buildUpTo(int(m_cards.size()) + (reach - known) / m_cardStep);
}

} // namespace kiv
