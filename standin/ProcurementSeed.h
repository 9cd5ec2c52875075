#pragma once

#include "standin/StandInJson.h"

#include <QDate>

namespace kiv::standin {

// The demo companies' payment terms, keyed by company id.
Json paymentTermSeed();

// The demo companies' buying, keyed by company id: suppliers (active, blocked, archived),
// purchase orders in every status, requisitions, goods receipts, bills and payments, with
// dates around today. Central Store's partly received order is the one the offline snapshot
// lists as outstanding.
Json procurementSeed(const QDate& today);

} // namespace kiv::standin
