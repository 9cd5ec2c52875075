#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace kiv {

// What the first page of a process would otherwise pay before its first frame, as steps of a
// few milliseconds each: the typeface at the sizes and weights pages draw in (its font
// engines, shaping tables and the glyphs of plain text), the headline size of page titles and
// summary figures, and the application's own font, plain and bold, which texts without a role
// are drawn in, then the controls every page shares (a field, a drop-down, buttons, a row
// menu, a summary tile, a card and a list), a dialog and a toast of each kind,
// laid out and painted off screen.
// Nothing is shown and nothing kept but what Qt and the widgets cache for fonts, styles and
// shapes.
QList<std::function<void()>> pageKitWarmUpSteps();

// Adds the steps of a page whose first visit would pay for pieces no other page has (its own
// texts measured, its icons drawn), run after the kit's own steps. A name given again adds
// nothing.
void addPageWarmUpSteps(const QString& name, QList<std::function<void()>> steps);

// Runs those steps once the window holding widget is idle after its first frame.
void warmUpPageKitWhenIdle(QWidget* widget);

// Paints widget, as laid out at its size, into a picture at ratio that is then dropped: what
// Qt and the widgets cache on the way (styles, glyphs, icons, shapes) stays.
void renderOffScreen(QWidget& widget, qreal ratio = 1);

} // namespace kiv
