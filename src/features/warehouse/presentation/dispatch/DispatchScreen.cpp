/*
 * Builds the dispatch page and keeps it in step with two providers: warehouse changes run
 * render(), continuity changes run renderQueue(). A press on a card arrives in runAction(), which
 * checks it against the current state and then opens the picking dialog, starts shipping or opens
 * the cancel dialog. Shipping and cancelling are coroutines that mark the dispatch busy in the
 * list model while they wait, and that check a QPointer to the page after waiting because the page
 * may be gone. Operation errors go to a snack bar, or to the cancel dialog while a cancellation is
 * running.
 */
#include "features/warehouse/presentation/dispatch/DispatchScreen.h"

#include "core/offline/ContinuityNotifier.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/dispatch/DispatchListModel.h"
#include "features/warehouse/presentation/dispatch/DispatchListView.h"
#include "features/warehouse/presentation/dispatch/DispatchPageTexts.h"
#include "features/warehouse/presentation/dispatch/PickingDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kiv {

namespace {

// A rounded card tinted in the theme's primary colour, with an icon and two texts.
class NoticeCard : public QWidget {
public:
    NoticeCard(const QString& iconName, const QString& title, QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(24, 24);
        m_iconName = iconName;
        row->addWidget(m_icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* heading = new QLabel(title, this);
        heading->setWordWrap(true);
        setTextRole(heading, TextRole::TitleSmall);
        texts->addWidget(heading);
        m_text = new QLabel(this);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(m_text);
        row->addLayout(texts, 1);
        m_trailing = row;
        // Needs both m_icon and m_iconName, so it runs after they are set.
        refreshIcon();
    }

    QLabel* text() const { return m_text; }
    QHBoxLayout* row() const { return m_trailing; }

protected:
    // The fill is worked out from the theme at every paint, so a theme change needs no stored
    // colour to be updated here.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    // The icon's pixmap has its colour baked in, unlike the painted background, so it must be made
    // again when the palette changes.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            refreshIcon();
        QWidget::changeEvent(event);
    }

private:
    QColor accent() const { return WidgetTheme::of(this).primary; }
    // Blends the primary colour into the surface with an alpha of 0.22 on a dark theme and 0.10 on
    // a light one.
    QColor fill() const {
        const WidgetTheme theme = WidgetTheme::of(this);
        return WidgetTheme::over(WidgetTheme::withAlpha(accent(), theme.dark ? 0.22 : 0.10),
                                 theme.surface);
    }
    void refreshIcon() {
        m_icon->setPixmap(AppIcon::tinted(AppIcon::named(m_iconName), QSize(24, 24), accent(),
                                          devicePixelRatioF()));
    }

    QString m_iconName;
    QLabel* m_icon;
    QLabel* m_text;
    // The card's outer row, kept so that the owner can append a widget after the texts; the page
    // puts its queue count there.
    QHBoxLayout* m_trailing;
};

} // namespace

DispatchScreen::DispatchScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(dispatchpage::names::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(12);

    addPageHeader(column, this, dispatchpage::title, dispatchpage::subtitle, nullptr);

    m_loading = new QProgressBar(this);
    m_loading->setObjectName(dispatchpage::names::loadingBar);
    // An empty range of 0 to 0 makes Qt show a moving busy bar instead of a percentage.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setFixedHeight(4);
    column->addWidget(m_loading);

    auto* banner = new NoticeCard(QStringLiteral("bolt"), dispatchpage::offlineTitle, this);
    banner->setObjectName(dispatchpage::names::offlineBanner);
    banner->text()->setText(dispatchpage::offlineText);
    // A child of the banner, so the count is on screen only while the offline banner is.
    m_queue = new QLabel(banner);
    m_queue->setObjectName(dispatchpage::names::offlineQueue);
    setTextRole(m_queue, TextRole::LabelLarge);
    banner->row()->addWidget(m_queue, 0, Qt::AlignTop);
    m_banner = banner;
    column->addWidget(banner);

    m_errorCard = new LoadErrorStrip(
        dispatchpage::loadErrorTitle, [this] { warehouseProvider.notifier(m_container).refresh(); },
        this);
    m_errorCard->setObjectName(dispatchpage::names::errorCard);
    m_errorCard->errorLabel()->setObjectName(dispatchpage::names::errorText);
    m_errorCard->retryButton()->setObjectName(dispatchpage::names::retry);
    column->addWidget(m_errorCard);

    m_empty = new QLabel(dispatchpage::empty, this);
    m_empty->setObjectName(dispatchpage::names::empty);
    m_empty->setAlignment(Qt::AlignCenter);
    setTextRole(m_empty, TextRole::BodyLarge);
    column->addWidget(m_empty, 1);

    m_model = new DispatchListModel(this);
    m_list = new DispatchListView(this);
    m_list->setObjectName(dispatchpage::names::list);
    m_list->setDispatchModel(m_model);
    column->addWidget(m_list, 1);
    // Takes the height that list and empty words leave when a failure hides both.
    column->addStretch();
    connect(m_list, &DispatchListView::actionTriggered, this, &DispatchScreen::runAction);
    // The first list to arrive would otherwise pay for the cards' faces and emoji.
    warmUpWhenIdle(this, [list = m_list] { list->warmUp(); });

    container.listen(warehouseProvider, this, [this] { render(); });
    container.listen(continuityProvider, this, [this] { renderQueue(); });
    // Run once by hand so the page matches the current state without waiting for a change. It must
    // follow the creation of the widgets and the model, since it touches them without null checks.
    render();
    renderQueue();
}

// Copies the warehouse state onto the widgets and can run any number of times. List and error card
// are independent: with three dispatches and a failed reload both show, with none and a failure
// only the error card does, and with none and no failure the empty words appear.
void DispatchScreen::render() {
    const WarehouseState& state = m_container.read(warehouseProvider);
    m_loading->setVisible(state.isLoading);
    m_banner->setVisible(state.usingOfflineSnapshot);
    // A load error wins over a dispatch error when both are set, as the card has room for one
    // message.
    const std::optional<QString> failure = state.loadError ? state.loadError : state.dispatchError;
    m_errorCard->setVisible(failure.has_value());
    m_errorCard->setError(failure.value_or(QString()));
    m_model->setDispatches(state.dispatchTasks, state.usingOfflineSnapshot);
    // A failed load is no empty queue.
    m_empty->setVisible(state.dispatchTasks.isEmpty() && !failure);
    m_list->setVisible(!state.dispatchTasks.isEmpty());

    // A cancel dialog of a dispatch that has left the list (a reload, another store) closes.
    if (m_cancelling && !m_cancelling->isFinished() && !m_awaitingCancel &&
        !dispatchWithId(state.dispatchTasks, m_cancellingId))
        m_cancelling->finish(false);
    // Comes last because it clears the error through the notifier, and nothing after it reads the
    // state reference taken above.
    showOperationError();
}

void DispatchScreen::renderQueue() {
    const int pending = m_container.read(continuityProvider).pending();
    m_queue->setText(dispatchpage::offlineQueued.arg(pending));
}

// Takes the next unseen operation error, if there is one, and routes it. While a cancellation
// waits, the text is stored in m_cancelFailure, which requestCancel() hands to the dialog once its
// wait ends.
void DispatchScreen::showOperationError() {
    const std::optional<QString> message =
        m_errors.next(m_container.read(warehouseProvider).operationError);
    if (!message)
        return;
    if (m_awaitingCancel)
        m_cancelFailure = *message;
    else
        showAppSnackBar(this, *message, SnackKind::Error);
    // Cleared, so the same words show again on the next failure.
    warehouseProvider.notifier(m_container).clearOperationError();
}

// Looks the dispatch up again by id instead of trusting the card, which may have been drawn from
// an older state. An unknown id, a busy dispatch or an action that its current look no longer
// offers is silently ignored.
void DispatchScreen::runAction(const QString& dispatchId, DispatchAction action) {
    const WarehouseState& state = m_container.read(warehouseProvider);
    const std::optional<DispatchTask> dispatch = dispatchWithId(state.dispatchTasks, dispatchId);
    if (!dispatch || m_model->isBusy(dispatchId))
        return;
    // Depends on the offline flag as well as the task, so going offline between drawing and
    // pressing is taken into account.
    const DispatchCardLook look = DispatchCardLook::of(*dispatch, state.usingOfflineSnapshot);
    switch (action) {
    case DispatchAction::ProcessPicking:
        if (look.nextStep == DispatchAction::ProcessPicking)
            showPickingDialog(*dispatch);
        return;
    case DispatchAction::Ship:
        if (look.nextStep == DispatchAction::Ship)
            ship(*dispatch);
        return;
    case DispatchAction::Cancel:
        if (look.cancelEnabled)
            cancelDispatch(*dispatch);
        return;
    }
}

// Lets one picking dialog be open at a time. The QPointer becomes null when the dialog is deleted,
// and a finished dialog that still exists does not block a new one.
void DispatchScreen::showPickingDialog(const DispatchTask& dispatch) {
    if (m_picking && !m_picking->isFinished())
        return;
    m_picking =
        new PickingDialog(this, m_container, dispatch, m_container.read(warehouseProvider).bins);
    m_picking->open();
}

// Takes the dispatch by value: the caller's copy is a local of runAction(), which is gone once
// this coroutine suspends.
QCoro::Task<> DispatchScreen::ship(DispatchTask dispatch) {
    QPointer<DispatchScreen> self(this);
    // While this is set, runAction() drops further presses for the same dispatch, so it cannot be
    // shipped twice by a double press.
    m_model->setBusy(dispatch.id, true);
    bool shipped = false;
    try {
        QCoro::Task<bool> shipping =
            warehouseProvider.notifier(m_container).executeDispatch(dispatch.id);
        shipped = co_await shipping;
    } catch (const std::exception& error) {
        if (self)
            showAppSnackBar(this, QString::fromUtf8(error.what()), SnackKind::Error);
    }
    // The page may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_model->setBusy(dispatch.id, false);
    // A false result without an exception shows nothing here; an operation error left in the state
    // is reported by showOperationError().
    if (shipped)
        showAppSnackBar(this, dispatchpage::shipped.arg(dispatch.dispatchNumber));
}

// Asks for a reason before anything is sent; requestCancel() does the work when the dialog is
// confirmed. A second call is ignored while such a dialog is unfinished.
void DispatchScreen::cancelDispatch(const DispatchTask& dispatch) {
    if (m_cancelling && !m_cancelling->isFinished())
        return;
    auto* dialog = new FieldDialog(this, dispatchpage::cancelTitle.arg(dispatch.dispatchNumber),
                                   dispatchpage::confirmCancel);
    dialog->cancelButton()->setText(dispatchpage::keepDispatch);
    dialog->confirmButton()->setVariant(AppButtonVariant::Danger);
    QLineEdit* reason =
        dialog->addTextField(dispatchpage::cancelReason, dispatchpage::names::cancelReason,
                             FieldDialog::required(dispatchpage::reasonRequired));
    // Copied because the request runs later, when the dispatch reference is no longer valid.
    const QString id = dispatch.id;
    QPointer<DispatchScreen> self(this);
    dialog->setRequest(
        [self, id, reason] { return requestCancel(self, id, reason->text().trimmed()); });
    m_cancelling = dialog;
    // Set together with m_cancelling: render() looks this id up to close the dialog once its
    // dispatch has left the list.
    m_cancellingId = id;
    dialog->open();
}

// Cancels the dispatch and gives the dialog its outcome: nothing for success, otherwise the text
// of the failure. Static, with the page passed as a QPointer, because the wait can outlast the
// page.
QCoro::Task<std::optional<QString>> DispatchScreen::requestCancel(QPointer<DispatchScreen> self,
                                                                  QString id, QString reason) {
    if (!self)
        co_return std::nullopt;
    // Set before the call starts. It steers operation errors to m_cancelFailure and keeps render()
    // from closing the dialog when the cancelled dispatch drops out of the list before the call
    // has returned.
    self->m_awaitingCancel = true;
    // Forgets the message of an earlier attempt, which would otherwise be returned for this one.
    self->m_cancelFailure.reset();
    self->m_model->setBusy(id, true);
    bool cancelled = false;
    std::optional<QString> failure;
    try {
        QCoro::Task<bool> cancelling =
            warehouseProvider.notifier(self->m_container).cancelDispatch(id, reason);
        cancelled = co_await cancelling;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return failure;
    self->m_awaitingCancel = false;
    self->m_model->setBusy(id, false);
    if (cancelled) {
        showAppSnackBar(self, dispatchpage::cancelled);
        co_return std::nullopt;
    }
    if (failure)
        co_return failure;
    // Reached when the call returned false without throwing: the operation error caught during the
    // wait is preferred, and the general message stands in when none came.
    co_return self->m_cancelFailure.value_or(WarehouseNotifier::cancelFailedMessage);
}

} // namespace kiv
