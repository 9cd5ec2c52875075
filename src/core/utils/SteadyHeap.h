#pragma once

namespace kiv {

// Lets small blocks go back into the heap as they are freed. By default glibc keeps them aside
// and tidies them all at once in the first large allocation after them: when a page with
// thousands of widgets has closed, the next action pays that tidying, several milliseconds
// (the low-stock page's first classification after another page closed did 7.6 M of its 19.5 M
// instructions in it). Freed as they go, the same work is spread over the frees and no action
// waits for it; in all it costs the same. Called first thing in the process; does nothing where
// the C library has no such setting.
void freeSmallBlocksAsTheyGo();

} // namespace kiv
