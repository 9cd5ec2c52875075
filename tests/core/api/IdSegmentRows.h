#pragma once

#include <QString>
#include <QTest>

namespace kiv::testing {

// The ids every call that puts an id into a path is tried with: "id" and whether a request is
// sent ("/", "?" and "#" stay inside one segment; an empty id, "." and ".." send nothing).
inline void addIdSegmentRows() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("sent");
    QTest::newRow("slash and parent") << "a/../b" << true;
    QTest::newRow("question mark") << "a?status=x" << true;
    QTest::newRow("hash") << "a#b" << true;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("two dots") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

} // namespace kiv::testing
