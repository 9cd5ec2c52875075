#include "core/widgets/CardColumn.h"

#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

QVBoxLayout* addCardColumn(QStackedWidget* stack, const QString& objectName) {
    auto* scroll = new QScrollArea(stack);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 4, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    stack->addWidget(scroll);
    return column;
}

QLabel* styledLabel(const QString& text, TextRole role, QWidget* parent, int weight) {
    // A card's layout asks its labels' measures several times a pass: they are remembered.
    auto* label = new WrappedLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextRole(label, role);
    if (weight > 0) {
        // The font for a window without the theme's sheet, the weight for one with it.
        label->setFont(WidgetTheme::font(role, weight));
        setTextWeight(label, weight);
    }
    return label;
}

} // namespace kiv
