#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QLabel;
class QStackedWidget;
class QWidget;

namespace kiv {
class AppComboBox;
class BinChoiceModel;
class FieldDialog;
} // namespace kiv

namespace kiv::exceptionpage {

// A dialog that is shown and not yet finished (a finished one goes later).
bool isOpen(const FieldDialog* dialog);
// Closes an open dialog whose request is not running (one that runs ends by itself).
void closeUnlessBusy(FieldDialog* dialog);

// A drop-down over the bins of choices (a BinChoiceModel, which it does not own), with the one
// at chosen selected (-1 for none). Its width does not follow its longest name, so hundreds of
// bins open fast.
AppComboBox* binChoice(BinChoiceModel* choices, const QString& objectName, int chosen);

// A dialog request that ends at once with that failure (or none).
QCoro::Task<std::optional<QString>> answerNow(std::optional<QString> failure);

// The three looks of a tab body before its list: a spinner, a centred text (empty or failed),
// and the list itself, stacked in that order.
enum TabLook { Spinner, Notice, List };
struct TabStates {
    QStackedWidget* stack;
    QLabel* notice;
};
// Adds the spinner and notice pages to a new stack; the caller adds the list as page 2.
TabStates makeTabStates(QWidget* parent, const QString& spinnerName, const QString& noticeName);
// Shows the notice page with text, in the error colour when failed.
void showNotice(const TabStates& states, const QString& text, bool failed);
// Takes the theme's error colour again (after a theme change).
void refreshNoticeLook(const TabStates& states);

} // namespace kiv::exceptionpage
