/*
 * Places a fixed set of placeholder blocks by hand. The constructor makes them all once, and each
 * resize only shows, hides and moves them, so a change of width creates or deletes nothing.
 */
#include "core/shell/DashboardSkeleton.h"

#include "core/shell/SkeletonContainer.h"

namespace kiv {

namespace {

constexpr int dashboardPadding = 24;
constexpr int gap = 16;
constexpr qreal cardAspect = 2.2;

} // namespace

DashboardSkeleton::DashboardSkeleton(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DashboardSkeleton"));
    for (int i = 0; i < 4; ++i)
        m_cards.append(new SkeletonContainer(std::nullopt, std::nullopt, 12, this));
    m_mainPanel = new SkeletonContainer(std::nullopt, std::nullopt, 12, this);
    m_sidePanel = new SkeletonContainer(std::nullopt, std::nullopt, 12, this);
}

// The limits belong to the wider layout: 599 gives one card, 600 two, 1099 still two and 1100
// four.
int DashboardSkeleton::cardCountFor(int availableWidth) {
    if (availableWidth < 600)
        return 1;
    if (availableWidth < 1100)
        return 2;
    return 4;
}

int DashboardSkeleton::visibleCardCount() const {
    int shown = 0;
    for (const SkeletonContainer* card : m_cards)
        shown += card->isVisibleTo(this) ? 1 : 0;
    return shown;
}

void DashboardSkeleton::resizeEvent(QResizeEvent*) {
    const QRect inner =
        rect().adjusted(dashboardPadding, dashboardPadding, -dashboardPadding, -dashboardPadding);
    const int count = cardCountFor(width());
    // At a width of 1000 the inner width is 952 and two cards show: (952 - 16) / 2 = 468 wide and
    // 468 / 2.2, rounded to 213, high.
    const qreal cardWidth = qMax(0.0, (inner.width() - gap * (count - 1)) / qreal(count));
    const int cardHeight = qRound(cardWidth / cardAspect);
    for (int i = 0; i < m_cards.size(); ++i) {
        SkeletonContainer* card = m_cards[i];
        card->setVisible(i < count);
        // Computed from the unrounded width, so rounding errors do not add up from card to card.
        const int left = inner.left() + qRound(i * (cardWidth + gap));
        card->setGeometry(left, inner.top(), qRound(cardWidth), cardHeight);
    }
    const int panelsTop = inner.top() + cardHeight + dashboardPadding;
    // QRect::bottom() is the last row inside, one less than top plus height, hence the + 1.
    const int panelsHeight = qMax(0, inner.bottom() + 1 - panelsTop);
    // Two thirds of what the gap leaves: an inner width of 952 gives 624 here and 312 for the side
    // panel.
    const int mainWidth = qMax(0, (inner.width() - gap) * 2 / 3);
    m_mainPanel->setGeometry(inner.left(), panelsTop, mainWidth, panelsHeight);
    m_sidePanel->setGeometry(inner.left() + mainWidth + gap, panelsTop,
                             qMax(0, inner.width() - mainWidth - gap), panelsHeight);
}

} // namespace kiv
