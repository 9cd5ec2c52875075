#include "features/auth/data/LineSplitter.h"

namespace kiv {

QStringList LineSplitter::feed(const QByteArray& bytes) {
    QStringList lines;
    const QString text = m_decoder.decode(bytes);
    for (const QChar c : text) {
        if (m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            if (c == QLatin1Char('\n'))
                continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(std::exchange(m_partial, QString()));
            m_afterCarriageReturn = c == QLatin1Char('\r');
        } else {
            m_partial.append(c);
        }
    }
    return lines;
}

std::optional<QString> LineSplitter::finish() {
    if (m_partial.isEmpty())
        return std::nullopt;
    return std::exchange(m_partial, QString());
}

} // namespace kiv
