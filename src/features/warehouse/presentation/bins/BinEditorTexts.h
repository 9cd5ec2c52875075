/*
 * Holds the wording and widget names that AddBinScreen and binform use for creating and editing a
 * bin. Titles, subtitles, notes and button labels come in add and edit pairs, and the screen picks
 * one by whether it has an id. The remaining messages each belong to one outcome of validating,
 * loading or saving.
 */
#pragma once

#include <QString>

// Texts and object names of the bin editor, shared with its tests.
namespace kiv::bineditor {

// Both Cancel and a successful save lead here.
inline const QString listLocation = QStringLiteral("/warehouse/locations");

inline const QString addTitle = QStringLiteral("Add New Storage Bin");
inline const QString addSubtitle =
    QStringLiteral("Set up operational, dimension, rotation, capacity, and system status.");
inline const QString editTitle = QStringLiteral("Edit Storage Bin");
inline const QString editSubtitle =
    QStringLiteral("Update operational, dimension, rotation, capacity, and system status.");
// Shown beside the actions when adding, and put back by each render.
inline const QString addNote = QStringLiteral(
    "The new storage bin will be created. You can allocate products and manage stock in it.");
inline const QString editNote =
    QStringLiteral("Storage bin changes will be saved to the warehouse. Active inventory "
                   "allocations will update.");
inline const QString addLabel = QStringLiteral("Save Bin");
inline const QString editLabel = QStringLiteral("Save Changes");
// Replaces the edit note while the form still waits for its bin.
inline const QString waitingForBin = QStringLiteral("Loading the stored bin...");

inline const QString identityTitle = QStringLiteral("Location & Identity");
inline const QString identitySubtitle =
    QStringLiteral("Physical coordinate information of the bin within the warehouse hub.");
inline const QString rulesTitle = QStringLiteral("Operational Rules & Capacity");
inline const QString rulesSubtitle =
    QStringLiteral("Establish volume, weight, temperature, and cycle count metrics.");
inline const QString metadataTitle = QStringLiteral("Parameters & Metadata");
inline const QString metadataSubtitle =
    QStringLiteral("Define the bin type, system state, QR tracking reference, and layout labels.");

// Used under the warehouse drop-down; the text fields use fieldRequired instead.
inline const QString required = QStringLiteral("Required");
inline const QString fieldRequired = QStringLiteral("Field required");
// Covers required and optional number fields alike, once they hold text that does not parse.
inline const QString invalidNumber = QStringLiteral("Enter a valid number");

// %1 takes the bin's display name, so a reworded text must keep the placeholder.
inline const QString added = QStringLiteral("Bin \"%1\" added successfully.");
inline const QString updated = QStringLiteral("Bin \"%1\" updated successfully.");
// For a save that returns false without throwing.
inline const QString notSaved =
    QStringLiteral("An error occurred while saving the bin. Please try again.");
// For exceptions other than a conflict or a StateError, which bring their own message.
inline const QString failed =
    QStringLiteral("Failed to save storage bin due to a network or server error.");
// Shown when the store differs from the one the page was opened in; no request is sent then.
inline const QString storeChanged =
    QStringLiteral("The selected store changed; this bin was not saved.");
inline const QString loadFailedTitle = QStringLiteral("Warehouse data could not be loaded");

// Object names.
inline const QString page = QStringLiteral("AddBinScreen");
// Handed to the frame and also joined with "Scroll" to find its scroll area, so changing it
// affects that lookup.
inline const QString prefix = QStringLiteral("binEditor");
// The names from here on identify single widgets, so each must stay distinct for a lookup by name
// to find the right one.
inline const QString warehouseBox = QStringLiteral("binWarehouse");
inline const QString warehouseError = QStringLiteral("binWarehouseError");
inline const QString zoneField = QStringLiteral("binZone");
inline const QString aisleField = QStringLiteral("binAisle");
inline const QString rackField = QStringLiteral("binRack");
inline const QString codeField = QStringLiteral("binCode");
inline const QString pickSequenceField = QStringLiteral("binPickSequence");
inline const QString capacityField = QStringLiteral("binMaxCapacity");
inline const QString reorderField = QStringLiteral("binReorderPoint");
inline const QString weightField = QStringLiteral("binMaxWeight");
inline const QString volumeField = QStringLiteral("binMaxVolume");
inline const QString temperatureBox = QStringLiteral("binTemperatureZone");
inline const QString rotationBox = QStringLiteral("binRotationPolicy");
inline const QString cycleClassBox = QStringLiteral("binCycleCountClass");
inline const QString hazardousSwitch = QStringLiteral("binHazardous");
inline const QString kindBox = QStringLiteral("binKind");
inline const QString statusBox = QStringLiteral("binStatus");
inline const QString shelfField = QStringLiteral("binShelf");
inline const QString qrField = QStringLiteral("binQrLabel");
inline const QString notesField = QStringLiteral("binNotes");
inline const QString loadingBar = QStringLiteral("binEditorLoading");
inline const QString loadErrorCard = QStringLiteral("binEditorLoadError");

} // namespace kiv::bineditor
