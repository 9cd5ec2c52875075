#pragma once

#include <QList>
#include <QWidget>

namespace kiv {

class SkeletonContainer;

// The placeholder of the dashboard: a band of metric cards (one, two or four, by the width
// available) above two wide panels.
class DashboardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit DashboardSkeleton(QWidget* parent = nullptr);

    // How many cards the top band shows at that width.
    static int cardCountFor(int availableWidth);
    int visibleCardCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<SkeletonContainer*> m_cards;
    SkeletonContainer* m_mainPanel;
    SkeletonContainer* m_sidePanel;
};

} // namespace kiv
