#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kiv {

class AppButton;
class EditorSectionCard;

// The frame of a form page or form dialog: the title over the subtitle, a scrolling column of
// cards of fields, and an action bar with a note, "Cancel" and the primary button. The
// primary button shows busy while saving (a second press does nothing); Enter in a one-line
// field presses it; Escape cancels when the frame is a dialog's.
//
//   auto* form = new FormPageFrame("supplier", "Add Supplier", "Who you buy from.", "Save", this);
//   EditorSectionCard* card = form->addCard("supplierContactCard", "Contact", "...", "person");
//   card->contentLayout()->addWidget(new FormTextField("Name", "supplierName", {}, 1, card));
//   form->setOnSubmit([this] { save(); });
//   form->setOnCancel([this] { close(); });
//   form->setBusy(true);   // while the request runs
// Object names: <prefix>Scroll, <prefix>Content, <prefix>Title, <prefix>Subtitle,
// <prefix>ActionBar, <prefix>ActionText, <prefix>CancelButton, <prefix>SaveButton.
class FormPageFrame : public QWidget {
    Q_OBJECT
public:
    FormPageFrame(const QString& prefix, const QString& title, const QString& subtitle,
                  const QString& primaryLabel, QWidget* parent = nullptr);

    EditorSectionCard* addCard(const QString& objectName, const QString& title,
                               const QString& subtitle, const QString& iconName);
    // The column the cards sit in, for anything else the form shows between them.
    QVBoxLayout* body() const { return m_body; }
    void setActionText(const QString& text);
    // An icon, in the theme's primary colour, before the action bar's note.
    void setActionIcon(const QString& iconName);
    // The content no wider than width, centred in the page.
    void setMaximumContentWidth(int width);
    // The action bar as the last part of the scrolling form instead of pinned under it.
    void placeActionBarAtEnd();
    void setOnSubmit(std::function<void()> submit) { m_submit = std::move(submit); }
    // The busy rule of a form that writes, in place of setOnSubmit: busy from the submit until
    // save ends, and a save that yields true (the service took it; the form is done and its
    // page leaves) keeps it busy, so no later press, the second click of a double click among
    // them, sends the form again. A save that yields false leaves the form free to try again.
    void setOnSave(std::function<QCoro::Task<bool>()> save) { m_save = std::move(save); }
    void setOnCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }
    // Escape cancels: for a frame shown inside a dialog.
    void setEscapeCancels(bool cancels) { m_escapeCancels = cancels; }
    // Enter in a one-line field submits (the default); off, only the primary button does.
    void setEnterSubmits(bool submits) { m_enterSubmits = submits; }
    // The page's own busy state (a record still loading, a save it runs itself).
    void setBusy(bool busy);
    bool isBusy() const { return m_busy || m_saving || m_saved; }
    AppButton* primaryButton() const { return m_primary; }
    AppButton* cancelButton() const { return m_cancelButton; }

    // What the primary button and Enter do: nothing while busy.
    void submit();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_body = nullptr;
    QFrame* m_bar = nullptr;
    QHBoxLayout* m_barRow = nullptr;
    QLabel* m_actionIcon = nullptr;
    QLabel* m_actionText = nullptr;
    AppButton* m_primary = nullptr;
    AppButton* m_cancelButton = nullptr;
    QCoro::Task<> runSave();
    void showBusy();

    std::function<void()> m_submit;
    std::function<QCoro::Task<bool>()> m_save;
    std::function<void()> m_cancel;
    bool m_busy = false;
    bool m_saving = false;
    bool m_saved = false;
    bool m_escapeCancels = false;
    bool m_enterSubmits = true;
};

} // namespace kiv
