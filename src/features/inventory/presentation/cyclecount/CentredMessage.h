#pragma once

#include <QString>

class QLabel;
class QStackedWidget;

namespace kiv::cyclecount {

// A tab's centred message (empty list, failure), added to views.
QLabel* addCentredMessage(QStackedWidget* views, const QString& objectName);

} // namespace kiv::cyclecount
