/*
 * Builds a scrolling form with an action bar and decides when it may be submitted. The primary
 * button and Enter both go through submit(), which does nothing while isBusy() holds; otherwise it
 * runs the save coroutine if one is set, or else the plain submit callback. Three flags make up
 * the busy state: m_busy belongs to the page, m_saving lasts as long as a save, and m_saved stays
 * set after a successful one. showBusy() brings the button in line after each change.
 */
#include "core/widgets/FormPageFrame.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

FormPageFrame::FormPageFrame(const QString& prefix, const QString& title, const QString& subtitle,
                             const QString& primaryLabel, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);

    // Created without a parent; scroll->setWidget() below takes ownership.
    auto* viewport = new QWidget;
    auto* centring = new QHBoxLayout(viewport);
    centring->setContentsMargins(24, 24, 24, 24);
    auto* content = new QWidget(viewport);
    m_content = content;
    content->setObjectName(prefix + QStringLiteral("Content"));
    centring->addWidget(content, 1);
    auto* column = new QVBoxLayout(content);
    m_column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto* titleLabel = new QLabel(title, content);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setObjectName(prefix + QStringLiteral("Title"));
    setTextRole(titleLabel, TextRole::HeadlineSmall);
    auto* subtitleLabel = new WrappedLabel(subtitle, content);
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setObjectName(prefix + QStringLiteral("Subtitle"));
    setTextRole(subtitleLabel, TextRole::BodyMedium);
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(titleLabel);
    header->addWidget(subtitleLabel);
    column->addLayout(header);
    // Cards go into this inner column, so however many are added, the header stays above them and
    // the stretch below.
    m_body = new QVBoxLayout;
    m_body->setSpacing(18);
    column->addLayout(m_body);
    // Takes up spare height so that the cards stay at the top. placeActionBarAtEnd() relies on
    // this being the column's last item.
    column->addStretch(1);
    scroll->setWidget(viewport);

    auto* bar = new QFrame(this);
    m_bar = bar;
    bar->setObjectName(prefix + QStringLiteral("ActionBar"));
    bar->setProperty("card", true);
    keepToastsAbove(bar);
    auto* row = new QHBoxLayout(bar);
    m_barRow = row;
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(12);
    m_actionText = new WrappedLabel(QString(), bar);
    m_actionText->setTextFormat(Qt::PlainText);
    m_actionText->setObjectName(prefix + QStringLiteral("ActionText"));
    setTextRole(m_actionText, TextRole::BodyMedium);
    row->addWidget(m_actionText, 1);
    m_cancelButton = new AppButton(
        QStringLiteral("Cancel"), [this] { cancel(); }, AppButtonVariant::Text,
        AppButtonSize::Normal, bar);
    m_cancelButton->setObjectName(prefix + QStringLiteral("CancelButton"));
    row->addWidget(m_cancelButton);
    m_primary = new AppButton(
        primaryLabel, [this] { submit(); }, AppButtonVariant::Primary, AppButtonSize::Normal, bar);
    m_primary->setObjectName(prefix + QStringLiteral("SaveButton"));
    row->addWidget(m_primary);
    outer->addWidget(bar);
}

EditorSectionCard* FormPageFrame::addCard(const QString& objectName, const QString& title,
                                          const QString& subtitle, const QString& iconName) {
    auto* card = new EditorSectionCard(objectName, title, subtitle, iconName, this);
    m_body->addWidget(card);
    return card;
}

void FormPageFrame::setActionText(const QString& text) {
    m_actionText->setText(text);
}

void FormPageFrame::setActionIcon(const QString& iconName) {
    // The label is made on the first call and put at index 0, before the note; later calls only
    // change its picture.
    if (!m_actionIcon) {
        m_actionIcon = new QLabel(m_bar);
        m_barRow->insertWidget(0, m_actionIcon, 0, Qt::AlignVCenter);
    }
    m_actionIcon->setPixmap(AppIcon::tinted(AppIcon::named(iconName), {20, 20},
                                            WidgetTheme::of(this).primary, devicePixelRatioF()));
}

void FormPageFrame::setMaximumContentWidth(int width) {
    m_content->setMaximumWidth(width);
}

void FormPageFrame::placeActionBarAtEnd() {
    // Taken out of the outer layout first, because the bar moves to another parent and layout. The
    // column then holds header, body and stretch, so count() - 1 is 2 and the bar lands between
    // body and stretch.
    layout()->removeWidget(m_bar);
    m_bar->setParent(m_content);
    // After the body, before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, m_bar);
}

// Changes only the page's own flag: setBusy(false) during a save does not free the form, as
// m_saving still holds it.
void FormPageFrame::setBusy(bool busy) {
    m_busy = busy;
    showBusy();
}

void FormPageFrame::showBusy() {
    m_primary->setLoading(m_busy || m_saving);
    // A saved form is done: its button reads as unavailable, not as still working.
    if (m_saved)
        m_primary->setOnPressed({});
}

void FormPageFrame::submit() {
    // Guards the button and Enter alike, so a second press cannot start another save.
    if (isBusy())
        return;
    // When both callbacks are set, the save one wins and m_submit is not called.
    if (m_save)
        runSave();
    else
        invokeWidgetCallback(m_submit);
}

QCoro::Task<> FormPageFrame::runSave() {
    // The frame may be destroyed while the save is awaited. This pointer lives in the coroutine,
    // not in the frame, so it can be checked afterwards before any member is touched.
    QPointer<FormPageFrame> self(this);
    // Set before the first suspension: the task starts running at the call, so isBusy() is already
    // true when submit() returns.
    m_saving = true;
    showBusy();
    const bool saved = co_await awaitControlWrite(m_save);
    if (!self)
        co_return;
    m_saving = false;
    // After true the form stays busy for good, since nothing resets m_saved. After false all of
    // the save's flags are clear and the user can submit again.
    m_saved = saved;
    showBusy();
}

// Not held back by isBusy(), so cancelling also works while a save runs.
void FormPageFrame::cancel() {
    invokeWidgetCallback(m_cancel);
}

// A one-line field passes Enter on (a multi-line one keeps it): it reaches the frame.
void FormPageFrame::keyPressEvent(QKeyEvent* event) {
    // Enter is accepted even when submit() ignores it as busy, so it does not travel on to the
    // parent widget.
    if (m_enterSubmits && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        submit();
        event->accept();
        return;
    }
    // Without m_escapeCancels the key goes to the base class, which leaves it for the parent.
    if (event->key() == Qt::Key_Escape && m_escapeCancels) {
        cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kiv
