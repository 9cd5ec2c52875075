/*
 * Holds the wording of the dispatch page, its picking dialog and its cancel dialog, and in a
 * nested namespace the object names given to their widgets. Texts with %1 or %2 are patterns that
 * the caller fills with QString::arg before showing them, so a reworded pattern must keep the
 * places its caller fills. Being inline, each constant is one object for the whole program,
 * however many sources include it.
 */
#pragma once

#include <QString>

// The texts and object names of the dispatch page and its dialogs, read by the page and its
// tests alike.
namespace kiv::dispatchpage {

inline const QString title = QStringLiteral("Dispatch & Picking");
inline const QString subtitle = QStringLiteral("Prepare, pick, and dispatch outgoing shipments.");
inline const QString offlineTitle = QStringLiteral("Using encrypted offline picking snapshot");
inline const QString offlineText = QStringLiteral(
    "Pick confirmations and packing evidence will queue. Cancellation and final dispatch remain "
    "online-only.");
// Filled with the pending count of the continuity state: 3 gives "Offline commands waiting for
// replay: 3".
inline const QString offlineQueued = QStringLiteral("Offline commands waiting for replay: %1");
inline const QString loadErrorTitle = QStringLiteral("Dispatch work could not be loaded");
inline const QString retry = QStringLiteral("Retry");
inline const QString empty = QStringLiteral("No active dispatch orders.");

inline const QString cancelTooltip = QStringLiteral("Cancel and release reserved stock");
inline const QString processPicking = QStringLiteral("Process Picking");
inline const QString ship = QStringLiteral("Ship & Dispatch");
inline const QString itemsPrefix = QStringLiteral("Items: ");
inline const QString shipped = QStringLiteral("Order %1 dispatched and reserved stock committed.");

inline const QString pickingTitle = QStringLiteral("Picking Order: %1");
// Filled by two chained arg() calls, picked items first and the number of items second: 2 of 5
// gives "2/5 Picked".
inline const QString pickedCount = QStringLiteral("%1/%2 Picked");
inline const QString customerLine = QStringLiteral("Customer: %1");
inline const QString salesOrderLine = QStringLiteral("Sales Order Ref: %1");
inline const QString checklistCaption = QStringLiteral("Guided Picker Checklist:");
// Both places are filled by one arg() call with two strings, so a SKU that itself holds "%2" is
// not taken for the second place.
inline const QString pickDetail = QStringLiteral("SKU: %1 • Qty: %2 units");
inline const QString pickLocation = QStringLiteral("📍 Location: %1");
inline const QString unknownZone = QStringLiteral("Unknown");
// The button only closes the dialog: ticks were sent when they were clicked and are not taken
// back.
inline const QString closePicking = QStringLiteral("Cancel");
inline const QString completePicking = QStringLiteral("Complete Picking & Pack");
inline const QString packed = QStringLiteral("Packing evidence saved for %1.");

inline const QString cancelTitle = QStringLiteral("Cancel %1?");
inline const QString cancelReason = QStringLiteral("Cancellation reason");
inline const QString reasonRequired = QStringLiteral("Enter a cancellation reason.");
// Replaces the label of the cancel dialog's own cancel button, where a plain "Cancel" could be
// read as cancelling the dispatch.
inline const QString keepDispatch = QStringLiteral("Keep dispatch");
inline const QString confirmCancel = QStringLiteral("Release stock and cancel");
inline const QString cancelled = QStringLiteral("Dispatch cancelled and reserved stock released.");

namespace names {
// A namespace of their own lets retry, empty, pickedCount, completePicking, closePicking and
// cancelReason exist both as a text and as an object name.
inline const QString page = QStringLiteral("DispatchScreen");
inline const QString loadingBar = QStringLiteral("dispatchLoadingBar");
inline const QString offlineBanner = QStringLiteral("dispatchOfflineBanner");
inline const QString offlineQueue = QStringLiteral("dispatchOfflineQueue");
inline const QString errorCard = QStringLiteral("dispatchLoadError");
inline const QString errorText = QStringLiteral("dispatchLoadErrorText");
inline const QString retry = QStringLiteral("dispatchRetry");
inline const QString empty = QStringLiteral("dispatchEmpty");
inline const QString list = QStringLiteral("dispatchList");
inline const QString pickingDialog = QStringLiteral("pickingDialog");
inline const QString pickedCount = QStringLiteral("pickingPickedCount");
inline const QString pickLine = QStringLiteral("pickLine"); // followed by the line's index
inline const QString completePicking = QStringLiteral("completePicking");
inline const QString closePicking = QStringLiteral("closePicking");
inline const QString cancelReason = QStringLiteral("cancelReason");
} // namespace names

} // namespace kiv::dispatchpage
