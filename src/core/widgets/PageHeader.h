#pragma once

#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace kiv {

class AppButton;

// Adds a page's header to its column: the title ("pageTitle") over the subtitle, the action
// on the right. Returns the subtitle, for pages whose subtitle carries counts.
QLabel* addPageHeader(QVBoxLayout* column, QWidget* page, const QString& title,
                      const QString& subtitle, QWidget* action);

// A primary button with the add icon, the usual header action of a list page.
AppButton* addButton(const QString& label, const QString& objectName,
                     std::function<void()> onPressed, QWidget* parent);

} // namespace kiv
