#include "core/widgets/RetireWidget.h"

#include <QLayout>
#include <QWidget>

namespace kiv {

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    // Out of its parent now, so lookups and layouts no longer see it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void clearLayoutLater(QLayout* layout) {
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        retireWidget(item->widget());
        clearLayoutLater(item->layout());
        delete item;
    }
}

} // namespace kiv
