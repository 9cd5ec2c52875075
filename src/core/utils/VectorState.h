#pragma once

namespace kiv {

// Clears the upper halves of the processor's 256-bit vector registers, where it has them.
// Qt's raster engine fills solid spans (fillRect, QImage::fill, a QPixmap made transparent)
// through an AVX2 routine that returns with those halves in use. Until some other routine
// clears them, every plain SSE instruction after it waits on them: floating-point work such as
// the wave lines' sines runs many times slower (4,320 sines: 0.7 ms instead of 0.05 on this
// machine). Called after such fills, before arithmetic of our own. Does nothing elsewhere.
void clearUpperVectorState();

// Whether the upper halves are in use now; false where the processor cannot tell.
bool upperVectorStateInUse();

} // namespace kiv
