#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace kiv {

// Runs warm once widget is shown (a page is made before it is put in its window) and its window
// has shown its first frame, and the event loop has caught up, so that what the first action of
// a kind pays in a new process (fonts and glyphs, a widget type's first polish and layout, fresh
// memory) is paid before anyone asks for it. Nothing runs once widget is gone; a throw is
// swallowed, since warming is never needed.
void warmUpWhenIdle(QWidget* widget, std::function<void()> warm);
// The same for work of several steps, one step per turn of the event loop, so that input
// arriving meanwhile waits for one step at most.
void warmUpWhenIdle(QWidget* widget, QList<std::function<void()>> steps);

} // namespace kiv
