#pragma once

#include "core/widgets/TableCell.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QLineEdit;
class QVBoxLayout;
class QPlainTextEdit;
class QToolButton;

namespace kiv {

class AppButton;

// Adds a list page's header to its column: the title over the subtitle, the action on the
// right. Returns the subtitle, for pages whose subtitle carries counts.
// The bordered card a list page shows its table, grid or states in, added to the column with
// all the height left; returns the stack inside it.
QStackedWidget* addListCard(QVBoxLayout* column, QWidget* parent, const QString& objectName);

QLabel* addPageHeader(QVBoxLayout* column, QWidget* page, const QString& title,
                      const QString& subtitle, QWidget* action);

// A primary button with the add icon.
AppButton* addButton(const QString& label, const QString& objectName,
                     std::function<void()> onPressed, QWidget* parent);

// The centred empty state of a list with an action below it.
QWidget* emptyStateWithAction(const QString& objectName, const QString& iconName,
                              const QString& message, QWidget* action, QWidget* parent);

// Active entries first, then by name in plain character-code order (no locale, no case
// folding): the order of the brand and category lists.
bool activeFirstByName(bool leftActive, const QString& leftName, bool rightActive,
                       const QString& rightName);

// The "ACTIVE" / "INACTIVE" pill of a status column.
TableCell activeStatusCell(bool active);

// One entry of a row's "more" menu.
struct RowMenuEntry {
    QString value;
    QString title;
    QString iconName;
    bool enabled = true;
    bool danger = false;
};

// The "more" button of a row: a pop-up menu of entries; choosing one calls onChoose with its
// value.
QToolButton* rowMenuButton(const QString& objectName, const QString& tooltip,
                           const QList<RowMenuEntry>& entries,
                           std::function<void(const QString&)> onChoose, QWidget* parent);

// A small borderless button that shows an icon; its tooltip is also its accessible name.
QToolButton* iconToolButton(const QString& icon, const QString& tooltip, QWidget* parent);
// A form field's caption at the top of a new column on owner, the field to go below it.
QLabel* addFieldCaption(QVBoxLayout** column, const QString& label, QWidget* owner);

// A labelled text field of a dialog form with room for its validation message below it.
class FormTextField : public QWidget {
    Q_OBJECT
public:
    // lines > 1 gives a multi-line field.
    FormTextField(const QString& label, const QString& objectName, const QString& text,
                  int lines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows the message under the field; an empty one hides it.
    void setError(const QString& message);
    QString error() const;
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return m_line; }

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QLabel* m_error = nullptr;
};

// "Field required" when the trimmed text is empty; the message is shown on the field.
bool requireTrimmed(FormTextField* field);

} // namespace kiv
