/*
 * Builds the page looks and dialog pieces of an exception tab. makeTabStates() creates the stack
 * with its spinner and notice, showNotice() marks on the label whether its text is a failure, and
 * refreshNoticeLook() reads that mark back, so a theme change can renew the colour without knowing
 * the text's origin. The dialog helpers treat a null dialog like a finished one.
 */
#include "features/warehouse/presentation/exceptions/ExceptionTabParts.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv::exceptionpage {

namespace {
constexpr const char* failedProperty = "kivNoticeFailed";
} // namespace

bool isOpen(const FieldDialog* dialog) {
    return dialog && !dialog->isFinished();
}

AppComboBox* binChoice(BinChoiceModel* choices, const QString& objectName, int chosen) {
    auto* box = new AppComboBox;
    box->setObjectName(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    box->setModel(choices);
    // Comes after setModel(), which picks a current row by itself; -1 then clears that choice.
    box->setCurrentIndex(chosen);
    return box;
}

void closeUnlessBusy(FieldDialog* dialog) {
    if (isOpen(dialog) && !dialog->isBusy())
        dialog->finish(false);
}

QCoro::Task<std::optional<QString>> answerNow(std::optional<QString> failure) {
    co_return failure;
}

TabStates makeTabStates(QWidget* parent, const QString& spinnerName, const QString& noticeName) {
    auto* stack = new QStackedWidget(parent);
    auto* loading = new QWidget(stack);
    loading->setObjectName(spinnerName);
    auto* column = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    // Equal bounds turn the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    // The spinner becomes page 0 and the notice page 1. The order of adding must match TabLook,
    // whose values are used as indexes.
    stack->addWidget(loading);

    auto* notice = new QLabel(stack);
    notice->setObjectName(noticeName);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setTextFormat(Qt::PlainText);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(notice, TextRole::BodyLarge);
    stack->addWidget(notice);
    return {stack, notice};
}

void showNotice(const TabStates& states, const QString& text, bool failed) {
    states.notice->setText(text);
    // Must be set before refreshNoticeLook(), which chooses the colour from it.
    states.notice->setProperty(failedProperty, failed);
    refreshNoticeLook(states);
    states.stack->setCurrentIndex(Notice);
}

void refreshNoticeLook(const TabStates& states) {
    const QString look =
        states.notice->property(failedProperty).toBool()
            ? QStringLiteral("color: %1;").arg(WidgetTheme::of(states.notice).error.name())
            : QString();
    // Setting a style sheet makes Qt style the label again, so an unchanged look is left alone.
    if (states.notice->styleSheet() != look)
        states.notice->setStyleSheet(look);
}

} // namespace kiv::exceptionpage
