#pragma once

#include "standin/StandInJson.h"

namespace kiv::standin {

// The demo tenant's two companies, which several areas seed data for.
inline constexpr const char* kRetailCompanyId = "b1000000-0000-4000-8000-000000000001";
inline constexpr const char* kWholesaleCompanyId = "b1000000-0000-4000-8000-000000000002";

// The demo workspace every stand-in starts with. Passwords are not part of it: the seeded
// accounts get theirs from the stand-in's options.
Json demoWorkspace();

} // namespace kiv::standin
