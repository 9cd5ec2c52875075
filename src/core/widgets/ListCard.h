#pragma once

#include <QString>

class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace kiv {

// The bordered card a list page shows its table, grid or states in, added to the column with
// all the height left; returns the stack inside it.
QStackedWidget* addListCard(QVBoxLayout* column, QWidget* parent, const QString& objectName);

// The loading view of a list card: a busy bar in the middle, added to views.
QWidget* addListLoadingView(QStackedWidget* views, const QString& objectName);

// The centred empty state of a list with an action below it.
QWidget* emptyStateWithAction(const QString& objectName, const QString& iconName,
                              const QString& message, QWidget* action, QWidget* parent);

} // namespace kiv
