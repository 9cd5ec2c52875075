#pragma once

namespace kiv {

// Clears the upper halves of the processor's 256-bit vector registers, where it has them.
// Two Qt routines return with those halves in use: the raster engine's AVX2 fill of solid spans
// (fillRect, QImage::fill, a QPixmap made transparent), and, where the processor has VAES, the
// string hash of every QHash with a seed (any insert or lookup by a QString). Until some other
// routine clears them, every plain SSE instruction after it waits on them: floating-point work
// such as the wave lines' sines runs many times slower (4,320 sines: 0.7 ms instead of 0.05 on
// this machine), and the rows of a product CSV a third slower. The hash is taken care of for
// the whole process (VectorState.cpp defines Qt Core's exported hash functions again, clearing
// the halves after Qt's own); this is called after fills, before a long stretch of our own.
// Does nothing where the processor has no AVX.
void clearUpperVectorState();

// Whether the upper halves are in use now; false where the processor cannot tell.
bool upperVectorStateInUse();

} // namespace kiv
