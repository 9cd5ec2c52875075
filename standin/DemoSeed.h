#pragma once

#include "standin/StandInJson.h"

namespace kiv::standin {

// The demo workspace every stand-in starts with. Passwords are not part of it: the seeded
// accounts get theirs from the stand-in's options.
Json demoWorkspace();

} // namespace kiv::standin
