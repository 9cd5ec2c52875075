/*
 * Hands one server to each area's registration function in turn, so that all these endpoints share
 * that server and its state.
 */
#include "standin/ServiceRoutes.h"

#include "standin/ApprovalRoutes.h"
#include "standin/BrandRoutes.h"
#include "standin/CatalogRoutes.h"
#include "standin/FileUploadRoutes.h"
#include "standin/HealthReportRoutes.h"
#include "standin/InventoryExceptionRoutes.h"
#include "standin/InventoryRoutes.h"
#include "standin/NotificationRoutes.h"
#include "standin/OfflineRoutes.h"
#include "standin/PaymentTermRoutes.h"
#include "standin/ProcurementRoutes.h"
#include "standin/ReportRoutes.h"
#include "standin/SessionRoutes.h"
#include "standin/StandInServer.h"
#include "standin/StocktakeRoutes.h"
#include "standin/UpdateRoutes.h"
#include "standin/WarehouseRoutes.h"

namespace kiv::standin {

void registerServiceRoutes(StandInServer& server) {
    // Each area adds its endpoints in a file of its own (for example SessionRoutes.cpp with
    // registerSessionRoutes(server)) and calls it here.
    registerUpdateRoutes(server);
    // Besides adding routes, this call creates the session registry as a child of the server.
    // Without it, sessionRefusal() finds no registry and answers 401 whatever token a request
    // carries. That lookup happens per request, so it does not require this call to come before
    // the areas around it.
    registerSessionRoutes(server);
    registerNotificationRoutes(server);
    registerOfflineRoutes(server);
    registerCatalogRoutes(server);
    registerFileUploadRoutes(server);
    registerWarehouseRoutes(server);
    registerPaymentTermRoutes(server);
    registerProcurementRoutes(server);
    registerBrandRoutes(server);
    registerApprovalRoutes(server);
    registerInventoryRoutes(server);
    registerStocktakeRoutes(server);
    registerInventoryExceptionRoutes(server);
    registerReportRoutes(server);
    registerHealthReportRoutes(server);
}

} // namespace kiv::standin
