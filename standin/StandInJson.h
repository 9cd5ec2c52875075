#pragma once

#include <nlohmann/json.hpp>

namespace kiv::standin {

// The stand-in reads and writes bodies as plain JSON of its own, never through the client's
// helpers, so one misreading of the wire format cannot hide on both sides.
using Json = nlohmann::ordered_json;

} // namespace kiv::standin
