/*
 * Creates two kinds of replenishment work. A purchase is written straight from the card: its
 * button runs createPurchase, which reads the two fields, and reports in a snack bar. A transfer
 * goes through a dialog: openTransfer collects the input into a TransferWork, and sendTransfer
 * first creates the work and then executes or cancels it. The transfer button depends on the
 * warehouse's bins, so render sets its handler again whenever warehouseProvider changes. Both
 * writes can outlast the tab and check a guarded pointer before they touch it again.
 */
#include "features/warehouse/presentation/exceptions/ReplenishmentTab.h"

#include "core/api/StoreBoundForm.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/FormTextField.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/inventory/data/InventoryExceptionWrites.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"
#include "features/warehouse/presentation/exceptions/ExceptionPageRules.h"
#include "features/warehouse/presentation/exceptions/ExceptionTabParts.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace text = exceptionpage;
namespace names = exceptionpage::names;

namespace {

// The button row of a card: the button at its natural width, on the left.
void addButtonRow(EditorSectionCard* card, AppButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    card->contentLayout()->addLayout(row);
}

} // namespace

ReplenishmentTab::ReplenishmentTab(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 16);
    column->setSpacing(16);

    EditorSectionCard* purchase =
        new EditorSectionCard(QStringLiteral("purchaseReplenishmentCard"), text::purchaseTitle,
                              text::purchaseText, QStringLiteral("shopping-cart"), content);
    m_variant = new FormTextField(text::variantId, names::purchaseVariant, QString(), 1, purchase);
    m_shortage = new FormTextField(text::shortage, names::purchaseShortage, QString(), 1, purchase);
    // The hint only suggests a keyboard and rejects nothing; the text is parsed in createPurchase.
    m_shortage->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    purchase->contentLayout()->addWidget(m_variant);
    purchase->contentLayout()->addWidget(m_shortage);
    m_purchase = new AppButton(text::createPurchase, {}, AppButtonVariant::Primary,
                               AppButtonSize::Normal, purchase);
    // The button receives the bool of createPurchase: false after a refusal or an unreadable
    // quantity, when no request was made.
    m_purchase->setWrite([this] { return createPurchase(); });
    m_purchase->setObjectName(names::createPurchase);
    m_purchase->setIcon(AppIcon::named(QStringLiteral("shopping-cart")));
    addButtonRow(purchase, m_purchase);
    // Enter in either field presses the card's button; an edit lets it write again.
    for (FormTextField* field : {m_variant, m_shortage}) {
        connect(field->lineEdit(), &QLineEdit::returnPressed, m_purchase, &AppButton::press);
        // Qt emits textEdited for the user's own edits only, so setting the text from code would
        // not rearm the button.
        connect(field->lineEdit(), &QLineEdit::textEdited, m_purchase, &AppButton::rearm);
    }
    column->addWidget(purchase);

    EditorSectionCard* transfer =
        new EditorSectionCard(QStringLiteral("transferReplenishmentCard"), text::transferTitle,
                              text::transferText, QStringLiteral("swap-horiz"), content);
    // Created without a handler; render supplies one according to the number of bins.
    m_transfer = new AppButton(text::createTransfer, {}, AppButtonVariant::Secondary,
                               AppButtonSize::Normal, transfer);
    m_transfer->setObjectName(names::createTransfer);
    m_transfer->setIcon(AppIcon::named(QStringLiteral("swap-horiz")));
    addButtonRow(transfer, m_transfer);
    column->addWidget(transfer);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    container.listen(warehouseProvider, this, [this] { render(); });
    // Gives the transfer button its first handler from the bins already known, without waiting for
    // a change.
    render();
}

ReplenishmentTab::~ReplenishmentTab() {
    closeDialog();
}

void ReplenishmentTab::closeDialog() {
    exceptionpage::closeUnlessBusy(m_dialog);
}

// A transfer needs a source and a target, so with no bin or a single one the button gets an empty
// function, and from two on it opens the dialog.
void ReplenishmentTab::render() {
    const bool twoBins = m_container.read(warehouseProvider).bins.size() >= 2;
    m_transfer->setOnPressed(twoBins ? std::function<void()>([this] { openTransfer(); })
                                     : std::function<void()>());
}

QCoro::Task<bool> ReplenishmentTab::createPurchase() {
    // Taken before the first wait. After it the tab may be gone, so self has to be tested before
    // this or a member is used.
    QPointer<ReplenishmentTab> self(this);
    if (const std::optional<QString> refusal = StoreBoundForm(m_container).refusal()) {
        showPlainSnackBar(this, *refusal);
        co_return false;
    }
    const QString variantId = m_variant->text().trimmed();
    double shortage = 0;
    try {
        // Parsed before the repository is asked for anything: text that cannot be read as a
        // quantity throws here, is reported, and returns false with nothing sent.
        shortage = quantityFromText(m_shortage->text());
    } catch (...) {
        showPlainSnackBar(this, exceptionWriteFailureText(std::current_exception()));
        co_return false;
    }
    // The local shared pointer keeps the repository alive through the wait, even if the tab is
    // destroyed meanwhile.
    const std::shared_ptr<InventoryExceptionRepository> exceptions =
        m_container.read(inventoryExceptionRepositoryProvider);
    QString message;
    // Stays true when the request succeeds; only the handler below can lower it.
    bool landed = true;
    try {
        QCoro::Task<ReplenishmentResult> creating = exceptions->createReplenishment(
            variantId, QStringLiteral("purchase_request"), shortage);
        const ReplenishmentResult result = co_await std::move(creating);
        message = text::purchaseCreated.arg(result.linkedWorkId);
    } catch (...) {
        // A failure does not prove that nothing was created. When the request may still have
        // landed, the user sees the failure text but the result is true, as after a success.
        landed = writeMayHaveLanded(std::current_exception());
        message = exceptionWriteFailureText(std::current_exception());
    }
    if (self)
        showPlainSnackBar(this, message);
    co_return landed;
}

void ReplenishmentTab::openTransfer() {
    // A copy that the dialog keeps for its whole life. The rows of both bin fields and the lookups
    // in the request use it, so a later change of the warehouse cannot shift a chosen row to
    // another bin.
    const QList<BinLocation> bins = m_container.read(warehouseProvider).bins;
    // The bins are counted again because openTransfer reads them afresh at the press, while the
    // button's handler dates from the last render.
    if (exceptionpage::isOpen(m_dialog) || bins.size() < 2)
        return;
    auto* dialog = new FieldDialog(this, text::transferDialogTitle, text::createTransferConfirm);
    m_dialog = dialog;
    dialog->setObjectName(names::transferDialog);
    dialog->confirmButton()->setObjectName(names::dialogConfirm);
    dialog->cancelButton()->setObjectName(names::dialogCancel);
    dialog->cancelButton()->setText(text::close);

    QLineEdit* variant = dialog->addTextField(text::variantId, names::transferVariant);
    QLineEdit* quantity = dialog->addTextField(text::quantity, names::transferQuantity);
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // One model serves both fields, as each combo box keeps its own current row. The dialog is the
    // model's parent and deletes it.
    auto* choices = new BinChoiceModel(bins, dialog);
    AppComboBox* source = exceptionpage::binChoice(choices, names::sourceLocation, 0);
    AppComboBox* target = exceptionpage::binChoice(
        choices, names::targetLocation, exceptionpage::transferTargetIndex(bins).value_or(0));
    dialog->addField(text::sourceLocation, source, &QComboBox::currentIndexChanged, {});
    dialog->addField(text::targetLocation, target, &QComboBox::currentIndexChanged, {});
    auto* after = new AppComboBox;
    after->setObjectName(names::afterCreation);
    // The data strings, not the captions, decide what happens: they become the action of the
    // TransferWork, are compared in sendTransfer and are passed on to transferAction. The captions
    // can change freely, the strings cannot.
    after->addItem(text::executeNow, QStringLiteral("execute"));
    after->addItem(text::cancelWithEvidence, QStringLiteral("cancel"));
    after->setCurrentIndex(0);
    dialog->addField(text::afterCreation, after, &QComboBox::currentIndexChanged, {});

    // Shown only while the work is to be cancelled.
    auto* reasonRow = new QWidget;
    auto* reasonColumn = new QVBoxLayout(reasonRow);
    reasonColumn->setContentsMargins(0, 0, 0, 0);
    reasonColumn->setSpacing(6);
    auto* reasonCaption = new QLabel(text::cancellationReason, reasonRow);
    setTextRole(reasonCaption, TextRole::LabelLarge);
    auto* reason = new QLineEdit(reasonRow);
    reason->setObjectName(names::cancellationReason);
    reasonCaption->setBuddy(reason);
    reasonColumn->addWidget(reasonCaption);
    reasonColumn->addWidget(reason);
    // Hidden by hand, since the first entry is execute and the signal that shows or hides the row
    // is connected only afterwards.
    reasonRow->hide();
    dialog->addContent(reasonRow);
    // With reasonRow as the context object, Qt drops the connection when the row is destroyed, so
    // the handler cannot run with a dead pointer.
    connect(after, &QComboBox::currentIndexChanged, reasonRow, [after, reasonRow] {
        reasonRow->setVisible(after->currentData().toString() == QLatin1String("cancel"));
    });

    // Unlike in createPurchase, where the form is made and asked at once, this one is made as the
    // dialog opens and asked at each request.
    const StoreBoundForm store(m_container);
    state::ProviderContainer* container = &m_container;
    QPointer<QWidget> page(this);
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        if (const std::optional<QString> refusal = store.refusal())
            return exceptionpage::answerNow(refusal);
        TransferWork work;
        work.variantId = variant->text().trimmed();
        // Passed on as typed. sendTransfer parses it, so an unreadable quantity comes back as the
        // dialog's answer like other failures.
        work.quantityText = quantity->text();
        work.source = bins.value(source->currentIndex());
        work.target = bins.value(target->currentIndex());
        work.action = after->currentData().toString();
        // Text left in the hidden field is not sent: after typing a reason under cancel and
        // switching back to execute, work.reason stays unset. Under cancel it is set even when the
        // field is empty.
        if (work.action == QLatin1String("cancel"))
            work.reason = reason->text().trimmed();
        return sendTransfer(container, page, work);
    });
    dialog->open();
}

// Runs two requests in order, creation and then the action on the linked task. A failure of the
// first is returned as text, one of the second only appears in the snack bar. The container must
// outlive both, as it is held by a plain pointer.
QCoro::Task<std::optional<QString>>
ReplenishmentTab::sendTransfer(state::ProviderContainer* container, QPointer<QWidget> page,
                               TransferWork work) {
    const std::shared_ptr<InventoryExceptionRepository> exceptions =
        container->read(inventoryExceptionRepositoryProvider);
    ReplenishmentResult created;
    try {
        // Inside the try block and ahead of the request, so a bad quantity is answered before any
        // work is created.
        const double quantity = quantityFromText(work.quantityText);
        InventoryExceptionRepository::ReplenishmentPlaces places{work.source.warehouseId,
                                                                 work.source.id, work.target.id};
        QCoro::Task<ReplenishmentResult> creating = exceptions->createReplenishment(
            work.variantId, QStringLiteral("internal_transfer"), quantity, places);
        created = co_await std::move(creating);
    } catch (...) {
        co_return exceptionWriteFailureText(std::current_exception());
    }
    // The work exists from here on: the dialog closes whatever follows, so that pressing
    // again cannot create it twice.
    QString message;
    // The action is addressed by the linked id. Without a usable one it is skipped, and the
    // message names the created record by its own id instead.
    if (!exceptionpage::isRecordId(created.linkedWorkId)) {
        message = text::transferWithoutTask.arg(created.id);
    } else {
        try {
            QCoro::Task<> acting =
                exceptions->transferAction(created.linkedWorkId, work.action, work.reason);
            co_await std::move(acting);
            message = (work.action == QLatin1String("execute") ? text::transferCompleted
                                                               : text::transferCancelled)
                          .arg(created.linkedWorkId);
        } catch (...) {
            // The work stays created although its action failed, so only the message changes and
            // the result is still empty.
            message = exceptionWriteFailureText(std::current_exception());
        }
    }
    // If the tab was destroyed during either wait, the message is dropped and the result stays the
    // same.
    if (page)
        showPlainSnackBar(page, message);
    co_return std::nullopt;
}

} // namespace kiv
