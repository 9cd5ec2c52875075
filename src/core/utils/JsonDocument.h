#pragma once

#include <QByteArrayView>

#include <simdjson.h>

#include <functional>
#include <optional>

namespace kiv {

// Reads text with the simdjson parser that parseJson uses on this thread and hands read the
// root; false, without calling read, for a text that parseJson leaves to nlohmann's parser
// (simdjson refuses it, or it may hold -0). The root and all it holds live only during read,
// which must not parse JSON itself. Nothing nested deeper than maxJsonDepth is refused here.
bool readJsonDocument(QByteArrayView text,
                      const std::function<void(simdjson::dom::element root)>& read);

// The root of text read with parser, for a reading that outlives one call: it lives until
// parser is used again or destroyed. None for a text that parseJson leaves to nlohmann's
// parser, as above.
std::optional<simdjson::dom::element> parseJsonDocument(QByteArrayView text,
                                                        simdjson::dom::parser& parser);

} // namespace kiv
