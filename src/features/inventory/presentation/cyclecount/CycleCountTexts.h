/*
 * Splits the page's strings into two sets: wording for the user in text, and widget object names
 * in name, by which QObject::findChild can look a widget up. Several identifiers, such as
 * startStocktake, reference and start, exist in both sets, so callers qualify them, as in
 * text::start and name::start. As inline variables, the constants are shared by the source files
 * that include them instead of being copied into each. Markers such as %1 stay in the wording
 * until QString::arg fills them.
 */
#pragma once

#include <QString>

namespace kiv::cyclecount {

// What the cycle counts page shows and says, in one place for the page and its tests.
namespace text {
inline const QString title = QStringLiteral("Cycle Count");
inline const QString subtitle = QStringLiteral(
    "Blind count, variance review, approval, and posting use durable online contracts.");
inline const QString startStocktake = QStringLiteral("Start stocktake");
inline const QString onlineTab = QStringLiteral("Online stocktakes");
inline const QString offlineTab = QStringLiteral("Offline assigned work");

inline const QString noStocktakes =
    QStringLiteral("No online stocktakes. Start one to capture a frozen expected balance.");
// status, counted, lines, variances
inline const QString progress = QStringLiteral("%1 · %2/%3 counted · %4 variances");
// The three action labels follow a stocktake's progress: the count is submitted, then its approval
// is requested, then its posting.
inline const QString submit = QStringLiteral("Submit");
inline const QString requestApproval = QStringLiteral("Request approval");
inline const QString requestPosting = QStringLiteral("Request posting");
inline const QString requestPending = QStringLiteral("Approval request pending");
inline const QString submitted = QStringLiteral("Stocktake submitted for variance review.");
// The second sentence keeps a filed request from being read as a stock change.
inline const QString approvalRequested =
    QStringLiteral("Approval request created. Inventory has not changed.");

inline const QString count = QStringLiteral("Count");
inline const QString recount = QStringLiteral("Recount");
// With SKU-1000 and A-01-01 this reads "SKU-1000 · A-01-01". Chained arg() calls fill the lowest
// marker first, so the values must come in the order given here; passing them in one call keeps a
// percent sign inside a value from being taken for a marker.
inline const QString hint = QStringLiteral("%1 · %2");                     // SKU, location
// A quantity of 12 ends the hint in "Expected 12". That gives the expected balance away, so it
// does not belong on a blind count.
inline const QString guidedHint = QStringLiteral("%1 · %2 · Expected %3"); // and the quantity
inline const QString offlineHint = QStringLiteral("%1 · %2 · %3"); // reference, SKU, location
inline const QString blindCount = QStringLiteral("Blind count");
inline const QString expected = QStringLiteral("Expected %1");

inline const QString countTitle = QStringLiteral("Count %1");
inline const QString countedQuantity = QStringLiteral("Counted quantity");
inline const QString countNote = QStringLiteral("Count note");
// Zero is a valid count, for stock that is simply not there, so the wording rules out negative and
// non-numeric input but not 0.
inline const QString unreadableCount =
    QStringLiteral("Enter the counted quantity as a number of 0 or more.");
inline const QString saveCount = QStringLiteral("Save count");
inline const QString cancel = QStringLiteral("Cancel");

inline const QString startTitle = QStringLiteral("Start stocktake");
inline const QString reference = QStringLiteral("Reference");
// The hyphen is part of the prefix, so the rest is appended directly: 2026-00000 gives
// COUNT-2026-00000.
inline const QString referencePrefix = QStringLiteral("COUNT-");
inline const QString warehouse = QStringLiteral("Warehouse");
inline const QString warehouseChoice = QStringLiteral("%1 · %2"); // code, name
inline const QString countMode = QStringLiteral("Count mode");
// Same wording as blindCount but a separate constant, so either can be reworded without changing
// the other.
inline const QString blindMode = QStringLiteral("Blind count");
inline const QString guidedMode = QStringLiteral("Guided count");
inline const QString start = QStringLiteral("Start");
inline const QString needActiveWarehouse =
    QStringLiteral("Create an active warehouse before starting a stocktake.");

inline const QString noAssignedWork =
    QStringLiteral("No assigned count work in the latest snapshot.");
// The offline tab shows this instead of noAssignedWork when the snapshot gave no items and was
// flagged unreadable. If there are items, the list is shown and neither text appears.
inline const QString unreadableAssignedWork =
    QStringLiteral("The assigned count work in the latest snapshot could not be read.");
inline const QString observationRecorded = QStringLiteral("Count observation recorded.");
inline const QString observationQueued = QStringLiteral("Count observation queued for replay.");
inline const QString cannotCount =
    QStringLiteral("This assignment cannot be counted: the snapshot lacks its session or version.");
} // namespace text

namespace name {
// These are identifiers, not wording: changing a value breaks lookups and style sheet selectors
// that spell out the old string, and they are not meant for translation.
inline const QString screen = QStringLiteral("CycleCountScreen");
inline const QString startStocktake = QStringLiteral("cycleCountStart");
inline const QString tabs = QStringLiteral("cycleCountTabs");
inline const QString onlineTab = QStringLiteral("cycleCountOnlineTab");
inline const QString offlineTab = QStringLiteral("cycleCountOfflineTab");
inline const QString onlineLoading = QStringLiteral("cycleCountLoading");
inline const QString onlineMessage = QStringLiteral("cycleCountMessage"); // failure or empty
inline const QString stocktakeCards = QStringLiteral("cycleCountCards");
inline const QString card = QStringLiteral("stocktakeCard"); // + the stocktake id
// Unlike the card's name, this one and those of the other card parts carry no stocktake id, so
// with several cards on screen a lookup should start from one card, not from the page.
inline const QString cardAction = QStringLiteral("stocktakeAction");
inline const QString cardPending = QStringLiteral("stocktakeRequestPending");
inline const QString cardLoading = QStringLiteral("stocktakeLinesLoading");
inline const QString cardError = QStringLiteral("stocktakeLinesError");
inline const QString lines = QStringLiteral("stocktakeLines");
inline const QString offlineMessage = QStringLiteral("cycleCountOfflineMessage");
inline const QString offlineItems = QStringLiteral("cycleCountAssignedWork");

inline const QString countDialog = QStringLiteral("countDialog");
inline const QString quantity = QStringLiteral("countQuantity");
inline const QString note = QStringLiteral("countNote");
inline const QString saveCount = QStringLiteral("countSave");
inline const QString cancelCount = QStringLiteral("countCancel");

inline const QString startDialog = QStringLiteral("startStocktakeDialog");
inline const QString reference = QStringLiteral("stocktakeReference");
inline const QString warehouse = QStringLiteral("stocktakeWarehouse");
inline const QString mode = QStringLiteral("stocktakeMode");
inline const QString start = QStringLiteral("stocktakeStart");
inline const QString cancelStart = QStringLiteral("stocktakeCancel");
} // namespace name

} // namespace kiv::cyclecount
