#pragma once

#include "core/theme/ThemeController.h"
#include "core/widgets/AppComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace kiv::testing {

// The client's look installed for one test and taken away again after it.
struct InstalledTheme {
    explicit InstalledTheme(ThemeMode mode)
        : controller(qApp) {
        controller.apply(mode);
    }
    ~InstalledTheme() { qApp->setStyleSheet(QString()); }
    ThemeController controller;
};

// Opens the drop-down's list and checks what a user sees: every choice up to the visible
// maximum lies whole inside the list's visible area, a longer list scrolls, and the list is
// framed once, with its corners left open for the rounded frame.
inline void verifyOpenListShowsItsChoices(AppComboBox* box) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY(list->viewport()->height() > 0);
    const QRect visible = list->viewport()->rect();
    const int shown = qMin(box->count(), box->maxVisibleItems());
    for (int i = 0; i < shown; ++i) {
        const QRect choice = list->visualRect(box->model()->index(i, box->modelColumn()));
        QVERIFY2(visible.contains(choice),
                 qPrintable(QStringLiteral("choice %1 (%2) lies outside the list")
                                .arg(i)
                                .arg(box->itemText(i))));
        QVERIFY2(list->fontMetrics().horizontalAdvance(box->itemText(i)) < choice.width(),
                 qPrintable(QStringLiteral("choice %1 is cut").arg(i)));
    }
    if (box->count() > box->maxVisibleItems())
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
    else
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);

    QWidget* popup = box->popupWindow();
    QVERIFY(popup);
    if (auto* frame = qobject_cast<QFrame*>(popup))
        QCOMPARE(frame->frameWidth(), 0);
    const QImage image = popup->grab().toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    box->hidePopup();
}

} // namespace kiv::testing
