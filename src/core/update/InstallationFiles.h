#pragma once

#include <QString>

#include <optional>

namespace kiv {

inline constexpr auto installationIdFileName = "kiv_device_id.txt";
inline constexpr auto pendingUpdateFileName = "kiv_pending_update.txt";

// The application-support directory that holds both files (created when missing); empty
// when there is none.
QString applicationSupportDirectory();

// The identifier of this installation, made (UUID version 4) and stored on first use. Falls
// back to the computer's host name, storing nothing, when the file cannot be read or written.
QString getOrCreateInstallationUuid();

// The version named by the pending-update marker, trimmed; none when there is no marker.
std::optional<QString> readPendingUpdateMarker();
// Replaces the marker's content with version; throws StateError when it cannot be written.
void writePendingUpdateMarker(const QString& version);
void removePendingUpdateMarker();

} // namespace kiv
