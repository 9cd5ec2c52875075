/*
 * Supplies the starting workspace as one JSON text that is parsed anew on each call, so a caller
 * may change its result without touching another's. The records refer to each other by id: a
 * company names its tenant, a store its company, and a user's grants name stores. companyScopeOf
 * follows those links, and other seeds repeat some of the ids, so an id changed here has to be
 * changed there as well.
 */
#include "standin/DemoSeed.h"

namespace kiv::standin {

// One tenant with two companies and three stores (one inactive) and four accounts: the
// demo account, one that must give an authenticator code, one whose session is already
// active in another application, and a reviewer who decides the others' approval requests.
Json demoWorkspace() {
    // The company ids must equal kRetailCompanyId and kWholesaleCompanyId, and the health report
    // seed names the first and third store by id. Grants decide which company an account can
    // enter: the authenticator account holds inventory.read in Central Store alone, so for the
    // company ending in 0002 companyScopeOf finds no store with a permission and answers
    // COMPANY_FORBIDDEN, while the demo account gets in through its grant in North Depot. The text
    // must stay valid JSON, since parse throws on a syntax error when the function runs.
    return Json::parse(R"json(
{
  "tenant": {
    "id": "a1000000-0000-4000-8000-000000000001",
    "name": "KIV Demo Workspace"
  },
  "companies": [
    {
      "id": "b1000000-0000-4000-8000-000000000001",
      "tenant_id": "a1000000-0000-4000-8000-000000000001",
      "name": "KIV Demo Retail",
      "currency_code": "USD"
    },
    {
      "id": "b1000000-0000-4000-8000-000000000002",
      "tenant_id": "a1000000-0000-4000-8000-000000000001",
      "name": "KIV Demo Wholesale",
      "currency_code": "EUR"
    }
  ],
  "stores": [
    {
      "id": "c1000000-0000-4000-8000-000000000001",
      "company_id": "b1000000-0000-4000-8000-000000000001",
      "name": "Central Store",
      "code": "CEN",
      "status": "active"
    },
    {
      "id": "c1000000-0000-4000-8000-000000000002",
      "company_id": "b1000000-0000-4000-8000-000000000001",
      "name": "Harbour Outlet",
      "code": "HAR",
      "status": "inactive"
    },
    {
      "id": "c1000000-0000-4000-8000-000000000003",
      "company_id": "b1000000-0000-4000-8000-000000000002",
      "name": "North Depot",
      "code": "NOR",
      "status": "active"
    }
  ],
  "users": [
    {
      "id": "d1000000-0000-4000-8000-000000000001",
      "email": "demo@kiv.test",
      "display_name": "Demo User",
      "mfa_required": false,
      "active_session_elsewhere": false,
      "store_permissions": [
        {"store_id": "c1000000-0000-4000-8000-000000000001", "permissions": ["inventory.read", "inventory.write", "approvals.decide"]},
        {"store_id": "c1000000-0000-4000-8000-000000000002", "permissions": ["inventory.read"]},
        {"store_id": "c1000000-0000-4000-8000-000000000003", "permissions": ["inventory.read"]}
      ]
    },
    {
      "id": "d1000000-0000-4000-8000-000000000002",
      "email": "mfa@kiv.test",
      "display_name": "Authenticator User",
      "mfa_required": true,
      "active_session_elsewhere": false,
      "store_permissions": [
        {"store_id": "c1000000-0000-4000-8000-000000000001", "permissions": ["inventory.read"]}
      ]
    },
    {
      "id": "d1000000-0000-4000-8000-000000000003",
      "email": "elsewhere@kiv.test",
      "display_name": "Signed-in Elsewhere",
      "mfa_required": false,
      "active_session_elsewhere": true,
      "store_permissions": [
        {"store_id": "c1000000-0000-4000-8000-000000000001", "permissions": ["inventory.read"]}
      ]
    },
    {
      "id": "d1000000-0000-4000-8000-000000000004",
      "email": "approver@kiv.test",
      "display_name": "Approval Reviewer",
      "mfa_required": false,
      "active_session_elsewhere": false,
      "store_permissions": [
        {"store_id": "c1000000-0000-4000-8000-000000000001", "permissions": ["inventory.read", "inventory.write", "approvals.decide"]},
        {"store_id": "c1000000-0000-4000-8000-000000000003", "permissions": ["inventory.read", "approvals.decide"]}
      ]
    }
  ]
}
)json");
}

} // namespace kiv::standin
