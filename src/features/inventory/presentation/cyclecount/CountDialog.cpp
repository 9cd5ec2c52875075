/*
 * Builds a dialog with a quantity field, a hint and a note field, opens it and returns at once
 * without waiting for an answer. Confirming runs the request, which turns both fields into an
 * entry through readCount() and hands it to the caller's save. A returned text is a failure to
 * show; no text means the count was kept.
 */
#include "features/inventory/presentation/cyclecount/CountDialog.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/FieldDialog.h"
#include "features/inventory/presentation/cyclecount/CycleCountTexts.h"

#include <QLabel>
#include <QLineEdit>

namespace kiv::cyclecount {

FieldDialog* openCountDialog(QWidget* anyWidgetInWindow, const QString& productName,
                             const QString& hint, const std::optional<double>& previousCount,
                             const std::optional<QString>& previousNote, SaveCount save) {
    auto* dialog =
        new FieldDialog(anyWidgetInWindow, text::countTitle.arg(productName), text::saveCount);
    dialog->setObjectName(name::countDialog);
    // Product names run long; the whole name belongs in the title.
    dialog->titleLabel()->setWordWrap(true);
    dialog->confirmButton()->setObjectName(name::saveCount);
    dialog->cancelButton()->setObjectName(name::cancelCount);
    QLineEdit* quantity = dialog->addTextField(text::countedQuantity, name::quantity);
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantity->setText(prefilledCount(previousCount));
    auto* hintLabel = new QLabel(hint);
    // The hint carries stored codes, which must appear literally and not as markup.
    hintLabel->setTextFormat(Qt::PlainText);
    hintLabel->setWordWrap(true);
    setTextRole(hintLabel, TextRole::BodySmall);
    dialog->addContent(hintLabel);
    QLineEdit* note = dialog->addTextField(text::countNote, name::note);
    note->setText(previousNote.value_or(QString()));
    dialog->setRequest([quantity, note, save]() -> QCoro::Task<std::optional<QString>> {
        // Read before the first wait: the dialog may go while the count is sent.
        const std::optional<CountEntry> entry = readCount(quantity->text(), note->text());
        // A quantity of -1 stops here, so save receives only finite quantities of 0 or more.
        if (!entry)
            co_return text::unreadableCount; // stays open with what was typed
        co_return co_await save(*entry);
    });
    dialog->open();
    return dialog;
}

} // namespace kiv::cyclecount
