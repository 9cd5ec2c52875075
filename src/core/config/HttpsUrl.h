#pragma once

#include <QString>

namespace kiv {

// True when text parses strictly as a URL with scheme "https" and a non-empty host.
bool isAbsoluteHttpsUrl(const QString& text);

} // namespace kiv
