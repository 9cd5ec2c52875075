/*
 * Builds the pieces of a list page's card: a frame holding a stack, a loading view for that stack
 * and an empty state with an action. addListCard comes first, as its stack is what
 * addListLoadingView adds to; the empty state is only returned, and the caller adds it to a stack.
 */
#include "core/widgets/ListCard.h"

#include "core/widgets/LoadErrorStrip.h"

#include <QFrame>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

QStackedWidget* addListCard(QVBoxLayout* column, QWidget* parent, const QString& objectName) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* views = new QStackedWidget(card);
    cardLayout->addWidget(views);
    column->addWidget(card, 1);
    return views;
}

QWidget* emptyStateWithAction(const QString& objectName, const QString& iconName,
                              const QString& message, QWidget* action, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    layout->addWidget(new EmptyStateView(iconName, message, panel));
    // The panel takes ownership of action, which is deleted along with it.
    action->setParent(panel);
    layout->addWidget(action, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return panel;
}

QWidget* addListLoadingView(QStackedWidget* views, const QString& objectName) {
    auto* loading = new QWidget(views);
    loading->setObjectName(objectName);
    auto* layout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    // An empty range makes QProgressBar show a busy animation instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    // QStackedWidget makes the first page added its current one, so a loading view added to a new
    // stack is what shows at first.
    views->addWidget(loading);
    return loading;
}

} // namespace kiv
