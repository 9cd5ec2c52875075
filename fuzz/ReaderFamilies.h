#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kiv::fuzz {

// The readers of one area that a service answer or a file reaches.
enum class ReaderFamily {
    catalog,
    csv,
    inventory,
    warehouse,
    procurement,
    reports,    // the report lists, read from the text directly and from the tree
    continuity, // the continuity cache's document, streamed, whole and sealed
    update,     // the update check's answer and the release manifest built from it
    governance, // approval requests, payment terms and the notification inbox
    session,    // the sign-in, store list, permission check and offline grant answers
    events,     // the session-event stream's bytes, split into lines
};

std::optional<ReaderFamily> readerFamilyNamed(const QString& name);

// Hands bytes to every reader of family as the notifiers do: a body is parsed as the client
// parses every answer, then read as a list answer and as a single record by each reader; a CSV
// file is decoded as an import. A reader's refusal (a std::exception) is its usual failure and
// ends only that reader. Returns how many readers accepted the bytes, or -1 when two readings
// that must agree (a text read directly and from its tree, whole and in pieces) did not.
int feedReaders(ReaderFamily family, QByteArrayView bytes);

} // namespace kiv::fuzz
