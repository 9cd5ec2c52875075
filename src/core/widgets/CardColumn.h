#pragma once

#include "core/theme/AppTheme.h"

#include <QString>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace kiv {

// A borderless scroll area of stacked cards added to stack, for pages that list cards instead
// of a table; returns the cards' column.
QVBoxLayout* addCardColumn(QStackedWidget* stack, const QString& objectName);

// A wrapping plain-text label in a text style of the theme, optionally at another weight.
QLabel* styledLabel(const QString& text, TextRole role, QWidget* parent, int weight = -1);

} // namespace kiv
