#pragma once

namespace kiv::standin {

class StandInServer;

// Registers the service's endpoints, one registration function per area.
void registerServiceRoutes(StandInServer& server);

} // namespace kiv::standin
