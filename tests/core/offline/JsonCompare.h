#pragma once

#include "core/utils/Json.h"

#include <QString>
#include <QTest>

// JSON values converts implicitly to too many types for QCOMPARE; compare their text.
#define QCOMPARE_JSON(actual, expected)                                                            \
    QCOMPARE(QString::fromStdString(kiv::Json(actual).dump()),                                     \
             QString::fromStdString(kiv::Json(expected).dump()))
