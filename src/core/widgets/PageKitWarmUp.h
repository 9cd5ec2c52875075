#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace kiv {

// What the first page of a process would otherwise pay before its first frame, as steps of a
// few milliseconds each: the typeface at the sizes and weights pages draw in (its font
// engines, shaping tables and the glyphs of plain text), the headline size of page titles and
// summary figures, and the application's own font, plain and bold, which texts without a role
// are drawn in, then the controls every page shares (a field, a drop-down, buttons, a row
// menu, a summary tile and a list), a dialog and a toast of each kind,
// laid out and painted off screen.
// Nothing is shown and nothing kept but what Qt caches for fonts and styles.
QList<std::function<void()>> pageKitWarmUpSteps();

// Runs those steps once the window holding widget is idle after its first frame.
void warmUpPageKitWhenIdle(QWidget* widget);

} // namespace kiv
