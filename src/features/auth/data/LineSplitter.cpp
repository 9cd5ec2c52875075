#include "features/auth/data/LineSplitter.h"

#include <QStringDecoder>

namespace kiv {

QStringList LineSplitter::feed(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            if (c == '\n') {
                start = i + 1;
                continue;
            }
        }
        if (c == '\n' || c == '\r') {
            // Neither byte occurs inside a UTF-8 sequence, so a line's bytes decode on their own.
            m_partial.append(QByteArrayView(bytes).sliced(start, i - start));
            lines.append(takeLine());
            m_afterCarriageReturn = c == '\r';
            start = i + 1;
        }
    }
    m_partial.append(QByteArrayView(bytes).sliced(start));
    return lines;
}

std::optional<QString> LineSplitter::finish() {
    if (m_partial.isEmpty())
        return std::nullopt;
    QString last = takeLine();
    if (last.isEmpty())
        return std::nullopt;
    return last;
}

QString LineSplitter::takeLine() {
    QByteArrayView line = m_partial;
    if (std::exchange(m_firstLine, false) && line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    // Stateless: a cut sequence at the end is malformed; a byte-order mark inside is text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(line);
    m_partial.clear();
    return text;
}

} // namespace kiv
