#pragma once

#include <cstddef>

namespace kiv {

// Makes the whole pages of [data, data + bytes) ready in one call, before they are written.
// Where a page touched for the first time is dear (a virtual machine pays tens of
// microseconds for each), filling a large block page by page costs more in faults than in
// work; one call takes a tenth of that. Only a hint: does nothing where the system cannot.
void prepareFreshPages(void* data, std::size_t bytes);

} // namespace kiv
