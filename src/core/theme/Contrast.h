#pragma once

#include <QColor>

namespace kiv {

// The contrast ratio of two opaque colours by the WCAG 2 formula: 1 for equal colours, 21 for
// black on white. Text needs 4.5 against what it is drawn on.
double contrastRatio(const QColor& a, const QColor& b);

inline constexpr double readableContrast = 4.5;

// ink, or the nearest shade of it (towards black on a light background, towards white on a
// dark one) that reads on background; a tint's text keeps its hue.
QColor readableOn(const QColor& ink, const QColor& background, double minimum = readableContrast);

} // namespace kiv
