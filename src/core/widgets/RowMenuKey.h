#pragma once

namespace kiv {

class StickyTableView;

// Lets the keyboard open the current row's menu: the Menu key or Shift+F10 on the table
// shows the pop-up of the row's menu button, scrolled into view first. The filter is owned by
// the table.
void openRowMenusFromKeyboard(StickyTableView* table);

} // namespace kiv
