#pragma once

class QToolButton;

namespace kiv {

class StickyTableView;

// Lets the keyboard open the current row's menu: the Menu key or Shift+F10 on the table
// shows the pop-up of the row's menu button, scrolled into view first. The filter is owned by
// the table.
void openRowMenusFromKeyboard(StickyTableView* table);

// For a row button that makes its menu only when clicked: the Menu key and Enter click it.
void markAsRowMenuButton(QToolButton* button);

} // namespace kiv
