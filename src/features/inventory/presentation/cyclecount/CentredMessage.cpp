/*
 * Builds the label a tab shows in place of its list and adds it to the stack; the caller sets the
 * text and switches to it.
 */
#include "features/inventory/presentation/cyclecount/CentredMessage.h"

#include "core/theme/AppTheme.h"

#include <QLabel>
#include <QStackedWidget>

namespace kiv::cyclecount {

QLabel* addCentredMessage(QStackedWidget* views, const QString& objectName) {
    auto* label = new QLabel(views);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // A QLabel guesses the format by default, so a message containing tags would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    setTextRole(label, TextRole::BodyLarge);
    views->addWidget(label);
    return label;
}

} // namespace kiv::cyclecount
