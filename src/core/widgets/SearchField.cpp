/*
 * Builds a line edit that reports its text through one callback, on each change and on Enter, and
 * lets a page set that text itself.
 */
#include "core/widgets/SearchField.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetCallback.h"

#include <QLineEdit>

namespace kiv {

QLineEdit* makeSearchField(const QString& objectName, const QString& hint,
                           const QString& accessibleName,
                           std::function<void(const QString&)> onSearch, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setAccessibleName(accessibleName);
    field->addAction(AppIcon::named(QStringLiteral("search")), QLineEdit::LeadingPosition);
    field->setClearButtonEnabled(true);
    field->setMinimumHeight(44);
    // The field is also the context object, so the connection ends with it.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [onSearch](const QString& text) { invokeWidgetCallback(onSearch, text); });
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [field, onSearch] { invokeWidgetCallback(onSearch, field->text()); });
    return field;
}

void showSearchText(QLineEdit* field, const QString& text) {
    // setText moves the cursor and, through textChanged, runs the search callback; equal text is
    // skipped to avoid both.
    if (field->text() != text)
        field->setText(text);
}

} // namespace kiv
