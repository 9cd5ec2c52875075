#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

class QWidget;

namespace kiv {

// The named icon in the text colour of the widget's theme (muted when disabled), so the black
// glyphs stay visible on the dark theme; a checked button shows it in the primary colour.
QIcon themedIcon(const QString& name, QSize size, const QWidget* widget);

} // namespace kiv
