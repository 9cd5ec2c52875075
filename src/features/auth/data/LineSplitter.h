#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// Turns a byte stream that arrives in arbitrary chunks into UTF-8 text lines. A line ends at a
// line feed, a carriage return, or a carriage return plus line feed, also when a chunk boundary
// falls between them or inside a character. Malformed bytes become U+FFFD; a byte-order mark
// that opens the stream is dropped.
class LineSplitter {
public:
    // The lines these bytes complete, without their line breaks.
    QStringList feed(const QByteArray& bytes);
    // The last line when the stream ended without a line break after it.
    std::optional<QString> finish();

private:
    QString takeLine();

    // The bytes of the line under way, decoded once it ends: Qt's stateful decoder drops the
    // byte after a malformed sequence that a chunk boundary cuts, a line feed included.
    QByteArray m_partial;
    bool m_afterCarriageReturn = false;
    bool m_firstLine = true;
};

} // namespace kiv
