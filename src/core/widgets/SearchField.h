#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace kiv {

// The search box of a list page: a search icon, a clear button, the hint and a 44 px height.
// onSearch gets the text at every change, and again when Enter is pressed, so a page that
// waits for typing to pause still searches at once on Enter.
QLineEdit* makeSearchField(const QString& objectName, const QString& hint,
                           const QString& accessibleName,
                           std::function<void(const QString&)> onSearch, QWidget* parent);

// Puts text in the field when it shows another (a search set by the page, not typed).
void showSearchText(QLineEdit* field, const QString& text);

} // namespace kiv
