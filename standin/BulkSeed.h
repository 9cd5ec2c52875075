#pragma once

#include "standin/StandInJson.h"

namespace kiv::standin {

// Adds count more rows to each list the client pages show in Central Store and its company
// (bins, dispatches, stocktakes, quarantine items, approval requests, products with their stock,
// suppliers, purchase orders, requisitions, bills, payments), each a copy of a seeded row with
// ids of its own. A nameLength above 0 makes their names and texts that many characters long.
// For looking at the pages with a big workspace; the seeded rows stay as they are. Answers how
// many lists got rows.
int seedBulkRows(Json& workspace, int count, int nameLength);

} // namespace kiv::standin
