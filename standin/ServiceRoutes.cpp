#include "standin/ServiceRoutes.h"

#include "standin/SessionRoutes.h"
#include "standin/StandInServer.h"

namespace kiv::standin {

void registerServiceRoutes(StandInServer& server) {
    // Each area adds its endpoints in a file of its own (for example SessionRoutes.cpp with
    // registerSessionRoutes(server)) and calls it here.
    registerSessionRoutes(server);
}

} // namespace kiv::standin
