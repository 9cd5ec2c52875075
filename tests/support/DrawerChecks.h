#pragma once

#include "core/widgets/FilterDrawerShell.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTest>

namespace kiv::testing {

// Scrolls an open drawer's body to its end and checks that row then lies wholly in view above
// the footer, with nothing of the drawer (header, footer, the footer's shadow) drawn over it.
inline void checkLastRowClearsTheFooter(FilterDrawerShell* drawer, QWidget* row) {
    QVERIFY(drawer && row);
    auto* scroll = drawer->findChild<QScrollArea*>(QStringLiteral("filterDrawerBody"));
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QRect at(row->mapTo(drawer, QPoint()), row->size());
    const QRect viewport(scroll->viewport()->mapTo(drawer, QPoint()), scroll->viewport()->size());
    QVERIFY2(viewport.contains(at), qPrintable(QStringLiteral("row %1-%2, viewport %3-%4")
                                                   .arg(at.top())
                                                   .arg(at.bottom())
                                                   .arg(viewport.top())
                                                   .arg(viewport.bottom())));
    auto* footer = drawer->findChild<QWidget*>(QStringLiteral("filterDrawerFooter"));
    QVERIFY(footer && footer->isVisible());
    QCOMPARE(footer->geometry().bottom(), drawer->height() - 1);
    QVERIFY(at.bottom() < footer->y());
    for (QWidget* child : drawer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != scroll && child->isVisible())
            QVERIFY2(!child->geometry().intersects(at), qPrintable(child->objectName()));
    }
}

} // namespace kiv::testing
