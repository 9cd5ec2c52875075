#pragma once

class QLayout;
class QWidget;

namespace kiv {

// Takes a widget off the screen at once and deletes it when control is back in the event loop.
// Rows rebuilt from inside one of their own handlers (a click, a toggle, a menu choice) retire
// the old rows this way, so the widget still handling its event is never freed under it.
void retireWidget(QWidget* widget);

// Retires every widget of layout and deletes its items; nested layouts are emptied too.
void clearLayoutLater(QLayout* layout);

} // namespace kiv
