/*
 * Gives every route path, visible text and widget object name of the two warehouse pages one
 * definition, so code that sets a value and code that looks for it compare the same string. The
 * constants are inline, which means all files including this header share one QString object for
 * each. Texts containing %1 are templates that need arg() before they are shown. Object names are
 * lookup keys rather than wording, so rewording a label leaves the lookups alone.
 */
#pragma once

#include <QString>

// Texts and object names of the warehouse list and the warehouse editor, shared with their
// tests.
namespace kiv::warehousepages {

inline const QString listLocation = QStringLiteral("/warehouse/list");
// Ends in a slash so that an id can be appended as it is: with the id W1 the path becomes
// /warehouse/edit/W1.
inline const QString editPrefix = QStringLiteral("/warehouse/edit/");
inline const QString binsLocation = QStringLiteral("/warehouse/locations");

inline const QString listTitle = QStringLiteral("Warehouse Hubs");
inline const QString listSubtitle =
    QStringLiteral("Manage operations, capacity, routing locations, and storage layouts.");
inline const QString portalButtonLabel = QStringLiteral("Add Warehouse in Portal");
inline const QString portalFailed = QStringLiteral("Unable to open the Core portal.");
inline const QString awaitingBins = QStringLiteral("Awaiting stock location");
inline const QString mapPinSet = QStringLiteral("Map pin set");
inline const QString actionsTooltip = QStringLiteral("Warehouse actions");
inline const QString identityInCore =
    QStringLiteral("Warehouse identity and store assignments are managed in the Core portal.");

// The editor serves two cases: without an id it creates a warehouse, with one it edits. Title,
// button label and success message therefore come in pairs.
inline const QString addTitle = QStringLiteral("Add New Warehouse");
inline const QString editTitle = QStringLiteral("Edit Warehouse");
inline const QString editorSubtitle =
    QStringLiteral("Set the operational, location, and capacity controls for this warehouse.");
inline const QString createLabel = QStringLiteral("Create Warehouse");
inline const QString saveLabel = QStringLiteral("Save Changes");
inline const QString required = QStringLiteral("Required");
// %1 takes one value: arg("North Hub") turns this into "North Hub created." Keep the placeholder
// when rewording, since arg() has nowhere to put the value without it.
inline const QString createdMessage = QStringLiteral("%1 created.");
inline const QString updatedMessage = QStringLiteral("%1 updated.");
// Has no full stop after %1, so the inserted reason brings its own punctuation.
inline const QString notSavedMessage = QStringLiteral("Warehouse was not saved: %1");
inline const QString storeChangedMessage =
    QStringLiteral("The selected store changed; this warehouse was not saved.");
inline const QString loadFailedTitle = QStringLiteral("Warehouse data could not be loaded");
inline const QString mapsLabel = QStringLiteral("Open Google Maps");
inline const QString mapsFailed = QStringLiteral("Unable to open Google Maps.");
inline const QString waitingForWarehouse = QStringLiteral("Loading the stored warehouse...");

// Object names.
inline const QString listPage = QStringLiteral("WarehouseListScreen");
// Qt's findChild() matches object names exactly, including case, and returns null when nothing
// fits.
inline const QString portalButton = QStringLiteral("warehousePortalButton");
inline const QString cardList = QStringLiteral("warehouseCardList");
inline const QString cardMenuButton = QStringLiteral("warehouseCardMenuButton");
inline const QString listLoading = QStringLiteral("warehouseListLoading");
inline const QString listLoadError = QStringLiteral("warehouseListLoadError");

inline const QString editorPage = QStringLiteral("WarehouseMasterScreen");
// The names of the loading bar, error card and retry button below start with this same text but
// are written out in full, so changing the prefix here does not change them.
inline const QString editorPrefix = QStringLiteral("warehouseEditor");
inline const QString nameField = QStringLiteral("warehouseName");
inline const QString codeField = QStringLiteral("warehouseCode");
inline const QString typeBox = QStringLiteral("warehouseType");
inline const QString statusBox = QStringLiteral("warehouseStatus");
inline const QString addressField = QStringLiteral("warehouseAddress");
inline const QString latitudeField = QStringLiteral("warehouseLatitude");
inline const QString longitudeField = QStringLiteral("warehouseLongitude");
inline const QString placeIdField = QStringLiteral("warehousePlaceId");
inline const QString mapsButton = QStringLiteral("warehouseMapsButton");
inline const QString managerField = QStringLiteral("warehouseManager");
inline const QString timezoneBox = QStringLiteral("warehouseTimezone");
inline const QString hoursField = QStringLiteral("warehouseHours");
inline const QString receivingField = QStringLiteral("warehouseReceivingDocks");
inline const QString dispatchField = QStringLiteral("warehouseDispatchDocks");
inline const QString capacityField = QStringLiteral("warehouseCapacity");
inline const QString transferSwitch = QStringLiteral("warehouseTransfers");
inline const QString contactField = QStringLiteral("warehouseContact");
inline const QString phoneField = QStringLiteral("warehousePhone");
inline const QString emailField = QStringLiteral("warehouseEmail");
inline const QString notesField = QStringLiteral("warehouseNotes");
inline const QString loadingBar = QStringLiteral("warehouseEditorLoading");
inline const QString loadErrorCard = QStringLiteral("warehouseEditorLoadError");
inline const QString retryButton = QStringLiteral("warehouseEditorRetry");

} // namespace kiv::warehousepages
