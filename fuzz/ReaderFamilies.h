#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kiv::fuzz {

// The readers of one area that a service answer or a file reaches.
enum class ReaderFamily { catalog, csv, inventory, warehouse, procurement };

std::optional<ReaderFamily> readerFamilyNamed(const QString& name);

// Hands bytes to every reader of family as the notifiers do: a body is parsed as the client
// parses every answer, then read as a list answer and as a single record by each reader; a CSV
// file is decoded as an import. A reader's refusal (a std::exception) is its usual failure and
// ends only that reader. Returns how many readers accepted the bytes.
int feedReaders(ReaderFamily family, QByteArrayView bytes);

} // namespace kiv::fuzz
