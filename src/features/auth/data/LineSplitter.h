#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace kiv {

// Turns a byte stream that arrives in arbitrary chunks into UTF-8 text lines. A line ends at a
// line feed, a carriage return, or a carriage return plus line feed, also when a chunk boundary
// falls between them or inside a character. Malformed bytes become U+FFFD.
class LineSplitter {
public:
    // The lines these bytes complete, without their line breaks.
    QStringList feed(const QByteArray& bytes);
    // The last line when the stream ended without a line break after it.
    std::optional<QString> finish();

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
    bool m_afterCarriageReturn = false;
};

} // namespace kiv
