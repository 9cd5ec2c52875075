/*
 * Keeps the first reason, stored before the signal so that its slots can read it.
 */
#include "core/api/CancellationHandle.h"

namespace kiv {

void CancellationHandle::cancel(const QString& reason) {
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_reason = reason;
    Q_EMIT cancelled();
}

} // namespace kiv
