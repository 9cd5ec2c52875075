#pragma once

#include "core/widgets/OverlayDialog.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kiv {

class AppButton;

// The in-window dialog of the pages: a title row, the content and a row of actions on the
// overlay's card. Enter activates the focused button, else the default one; it finishes once
// (an action, Escape or a click beside it), then deletes itself.
class CardDialog : public OverlayDialog {
    Q_OBJECT
public:
    CardDialog(QWidget* anyWidgetInWindow, int cardWidth);

    // The area below the title for the dialog's content.
    QVBoxLayout* contentLayout() const { return m_content; }
    // The row of the title; the title label is its first item.
    QHBoxLayout* titleRow() const { return m_titleRow; }
    QLabel* titleLabel() const { return m_title; }
    void setTitle(const QString& title);
    // Shows the named icon, size pixels square in the theme's primary colour, before the title.
    void setTitleIcon(const QString& iconName, int size);

    // Adds a button to the action row (right-aligned, in order). The default one runs on
    // Enter when no button has the focus, and takes the focus when the dialog opens.
    void addAction(QAbstractButton* button, bool isDefault = false);
    // Adds a text button that dismisses the dialog ("Cancel" unless told).
    QAbstractButton* addDismissAction(const QString& objectName,
                                      const QString& label = QStringLiteral("Cancel"));

    void open();
    bool isFinished() const { return m_finished; }

    // While the write an action started runs: that button shows it is busy, and the other
    // actions, Escape and a click beside the card wait for its answer.
    void setActionBusy(AppButton* action, bool busy);
    bool isActionBusy() const { return m_actionBusy; }

public Q_SLOTS:
    // Closes the dialog: accepted for its primary action, false for dismissal.
    void finish(bool accepted);

Q_SIGNALS:
    void finished(bool accepted);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QPointer<QAbstractButton> m_default;
    QList<QPointer<QAbstractButton>> m_heldActions;
    bool m_finished = false;
    bool m_actionBusy = false;
};

} // namespace kiv
