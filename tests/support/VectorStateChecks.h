#pragma once

#include "core/utils/VectorState.h"

#include <QHash>
#include <QString>
#include <QTest>

// Leaves the upper halves of the vector registers in use as the application meets them: a
// QHash lookup by text, whose hash does so where the processor has VAES. Skips the test where
// they are not left in use (or the processor does not report it).
#define KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE()                                                      \
    do {                                                                                           \
        QHash<QString, int> lookup;                                                                \
        lookup.insert(QStringLiteral("a key as long as an id of the service, 36 chars"), 1);       \
        if (!kiv::upperVectorStateInUse())                                                         \
            QSKIP("This processor reports no vector registers left in use by Qt's string hash");   \
    } while (false)
