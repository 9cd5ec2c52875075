#pragma once

#include <QTest>
#include <QWidget>

namespace kiv::testing {

// A doubled press of a write's button: a double click, or a click and then Enter.
inline void addDoublePressRows() {
    QTest::addColumn<bool>("enterSecond");
    QTest::newRow("double click") << false;
    QTest::newRow("click then Enter") << true;
}

inline void pressTwice(QWidget* button, QWidget* dialog, bool enterSecond) {
    if (!enterSecond) {
        // QTest's double click alone sends no press or release around it.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Return);
}

} // namespace kiv::testing
