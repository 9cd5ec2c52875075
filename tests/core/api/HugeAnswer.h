#pragma once

#include "standin/StandInReply.h"
#include "standin/StandInStream.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace kiv::testing {

// An answer with this status whose body runs to `total` bytes of "x", poured out in blocks
// for as long as the client keeps the connection; `written` counts what went out.
inline standin::StandInReply hugeAnswer(int status, qint64 total, std::shared_ptr<qint64> written) {
    standin::StandInReply reply =
        standin::StandInReply::stream("text/plain", [total, written](standin::StandInStream* s) {
            const QByteArray block(64 * 1024, 'x');
            auto pour = std::make_shared<std::function<void()>>();
            *pour = [s = QPointer(s), block, total, written, weak = std::weak_ptr(pour)] {
                if (!s || !s->isOpen() || *written >= total)
                    return;
                s->writeChunk(block);
                *written += block.size();
                if (auto next = weak.lock())
                    QTimer::singleShot(0, s.data(), *next);
            };
            // Kept by the stream for as long as it pours.
            QObject::connect(s, &QObject::destroyed, [pour] {});
            (*pour)();
        });
    reply.status = status;
    return reply;
}

} // namespace kiv::testing
