/*
 * Shows the shipped dispatches as cards and sends a customer return for one of their lines. A
 * change of the warehouse state runs render(), which picks the spinner, the notice or the list and
 * keeps the existing cards when nothing they show has changed. Cards reach their dispatch through
 * m_eligible, whose entries are rows of m_dispatches, so the two are replaced together. Opening a
 * card builds its lines, a line's button opens the receive dialog, and confirming that runs
 * send(), which is static and can finish after the tab is gone.
 */
#include "features/warehouse/presentation/exceptions/CustomerReturnsTab.h"

#include "core/api/StoreBoundForm.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"
#include "features/warehouse/presentation/exceptions/ExceptionPageRules.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/exceptions/LazyCardList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace text = exceptionpage;
namespace names = exceptionpage::names;

CustomerReturnsTab::CustomerReturnsTab(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_states(exceptionpage::makeTabStates(this, names::returnsLoading, names::returnsEmpty)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new LazyCardList(m_states.stack);
    m_list->setObjectName(names::returnsList);
    // The order of adding gives the list index 2, the value of exceptionpage::List that render()
    // selects.
    m_states.stack->addWidget(m_list);
    column->addWidget(m_states.stack);
    container.listen(warehouseProvider, this, [this] { render(); });
    // Shows the state as it stands now instead of waiting for a change. It comes last because
    // render() uses m_list and the stack.
    render();
}

CustomerReturnsTab::~CustomerReturnsTab() {
    // The dialog lives on the window; a return must not outlive the page that asked.
    closeDialog();
}

// m_dialog is a QPointer, so a dialog already deleted reads as null and nothing happens. A dialog
// whose request is running stays open, which is why that request must not depend on the tab.
void CustomerReturnsTab::closeDialog() {
    exceptionpage::closeUnlessBusy(m_dialog);
}

void CustomerReturnsTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        exceptionpage::refreshNoticeLook(m_states);
    QWidget::changeEvent(event);
}

void CustomerReturnsTab::render() {
    const WarehouseState& state = m_container.read(warehouseProvider);
    // The cards and m_shown stay untouched while loading, so a reload that brings the same
    // dispatches returns to the same cards, still open.
    if (state.isLoading) {
        m_states.stack->setCurrentIndex(exceptionpage::Spinner);
        return;
    }
    const QList<int> eligible = exceptionpage::eligibleDispatchRows(state.dispatchTasks);
    QList<BinLocation> bins = exceptionpage::quarantineBins(state.bins);
    // The same cards stay (and stay open) while neither they nor their buttons change.
    const bool sameCards = m_shown && bins.isEmpty() == m_quarantineBins.isEmpty() &&
                           sameEligible(state.dispatchTasks, eligible);
    // Replaced after the comparison above, which needs the bins of the previous run. Just a change
    // between no bins and some rebuilds the cards, since that decides whether the receive buttons
    // act; the dialog takes the current bins when it opens.
    m_quarantineBins = std::move(bins);
    if (eligible.isEmpty()) {
        m_dispatches.clear();
        m_eligible.clear();
        // The cards are dropped here, so the next eligible dispatches must build theirs anew, even
        // if they equal the earlier ones.
        m_shown = false;
        m_list->setCards(0, {});
        exceptionpage::showNotice(m_states, text::noEligibleDispatches, false);
        return;
    }
    m_states.stack->setCurrentIndex(exceptionpage::List);
    // Stored even when the cards stay, because the rows belong to this very list. If a dispatch
    // that is not eligible is inserted at the front, a card's row moves from 0 to 1 although the
    // card itself is unchanged.
    m_dispatches = state.dispatchTasks;
    m_eligible = eligible;
    if (sameCards)
        return;
    m_shown = true;
    // The builder reads m_dispatches and m_eligible when it runs, so a card made late still comes
    // from the latest state.
    m_list->setCards(int(m_eligible.size()),
                     [this](int index, QWidget* parent) { return makeCard(index, parent); });
}

// Compares the eligible dispatches pair by pair in list order, wherever they stand in the two
// lists: old rows 0 and 2 match new rows 1 and 3 if both pairs of dispatches are equal. The size
// test comes first because the loop uses one index for both row lists.
bool CustomerReturnsTab::sameEligible(const QList<DispatchTask>& dispatches,
                                      const QList<int>& rows) const {
    if (rows.size() != m_eligible.size())
        return false;
    if (dispatches == m_dispatches) // at once when the list is the same one
        return rows == m_eligible;
    for (int i = 0; i < rows.size(); ++i) {
        if (!(dispatches[rows[i]] == m_dispatches[m_eligible[i]]))
            return false;
    }
    return true;
}

QWidget* CustomerReturnsTab::makeCard(int index, QWidget* parent) {
    // The reference serves this call alone. The lambda below keeps its own copy, because render()
    // may replace m_dispatches while the card stays.
    const DispatchTask& dispatch = m_dispatches[m_eligible[index]];
    auto* card = new ExpandableCard(dispatch.dispatchNumber, parent);
    card->setObjectName(names::dispatchCard);
    card->setSubtitle(dispatch.salesOrderRef);
    // The lines are made when the card first opens.
    connect(card, &ExpandableCard::expandedChanged, card, [this, card, dispatch](bool expanded) {
        // The body is made once; closing the card and opening it again finds it in place.
        if (!expanded || card->body())
            return;
        card->setBody(makeItems(dispatch));
        // Made after the cards below it: its buttons come right after its own header.
        QWidget* previous = card->header();
        for (AppButton* button : card->body()->findChildren<AppButton*>()) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    });
    return card;
}

// Returns a body without a parent, which the caller hands to the card.
QWidget* CustomerReturnsTab::makeItems(const DispatchTask& dispatch) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);
    if (dispatch.items.isEmpty()) {
        auto* none = new QLabel(text::noDispatchItems, body);
        setTextRole(none, TextRole::BodySmall);
        column->addWidget(none);
    }
    // Without a quarantine bin the buttons get no handler. The answer holds for the life of the
    // card, because render() makes new cards when the bins go from none to some or back.
    const bool canReceive = !m_quarantineBins.isEmpty();
    for (const DispatchItem& item : dispatch.items) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(exceptionpage::itemTitle(item), body);
        // Product names come from data, so characters that look like markup are shown as they are.
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        setTextRole(name, TextRole::TitleSmall);
        auto* quantity = new QLabel(text::dispatchedQuantity.arg(decimalText(item.quantity)), body);
        setTextRole(quantity, TextRole::BodySmall);
        texts->addWidget(name);
        texts->addWidget(quantity);
        row->addLayout(texts, 1);
        auto* receive = new AppButton(text::receiveReturn, {}, AppButtonVariant::Outline,
                                      AppButtonSize::Small, body);
        receive->setObjectName(names::receiveButton);
        if (canReceive)
            receive->setOnPressed([this, dispatch, item] { openReceive(dispatch, item); });
        row->addWidget(receive, 0, Qt::AlignVCenter);
        column->addLayout(row);
    }
    return body;
}

// Does nothing while an earlier dialog is unfinished, so m_dialog never loses track of an open
// one, and nothing when there is no bin to receive into.
void CustomerReturnsTab::openReceive(const DispatchTask& dispatch, const DispatchItem& item) {
    if (exceptionpage::isOpen(m_dialog) || m_quarantineBins.isEmpty())
        return;
    auto* dialog = new FieldDialog(this, text::receiveTitle, text::receiveConfirm);
    m_dialog = dialog;
    dialog->setObjectName(names::receiveDialog);
    dialog->confirmButton()->setObjectName(names::dialogConfirm);
    dialog->cancelButton()->setObjectName(names::dialogCancel);

    // One copy serves both the drop-down and the request, so a chosen row means the same bin in
    // each, even if render() replaces m_quarantineBins meanwhile.
    const QList<BinLocation> bins = m_quarantineBins;
    AppComboBox* location =
        exceptionpage::binChoice(new BinChoiceModel(bins, dialog), names::quarantineLocation, 0);
    dialog->addField(text::quarantineLocation, location, &QComboBox::currentIndexChanged, {});
    QLineEdit* quantity = dialog->addTextField(text::quantity, names::quantity);
    // Starts as the full dispatched quantity. The draft takes the field's text as it stands,
    // without parsing it here.
    quantity->setText(decimalText(item.quantity));
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLineEdit* reason = dialog->addTextField(text::returnReason, names::reason);
    QLineEdit* serials = dialog->addTextField(text::serialIds, names::serials);
    auto* note = new QLabel(text::serialNote);
    note->setWordWrap(true);
    setTextRole(note, TextRole::BodySmall);
    dialog->addContent(note);

    // Made when the dialog opens and asked again at each request: a refusal becomes the failure
    // text and nothing is sent.
    const StoreBoundForm store(m_container);
    state::ProviderContainer* container = &m_container;
    // The request captures this pointer and the container instead of the tab itself. Once the tab
    // is destroyed, page reads as null; container is a plain pointer and must outlive the request.
    QPointer<QWidget> page(this);
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        if (const std::optional<QString> refusal = store.refusal())
            return exceptionpage::answerNow(refusal);
        // value() gives a default bin for an index outside the list, such as -1 for no choice,
        // where operator[] has no valid answer.
        const BinLocation bin = bins.value(location->currentIndex());
        CustomerReturn draft;
        draft.dispatchId = dispatch.id;
        draft.dispatchItemId = item.id;
        // The version belongs to the line as it was when its card was made, not to one read at
        // sending.
        draft.itemVersion = item.resourceVersion;
        draft.warehouseId = bin.warehouseId;
        draft.quarantineLocationId = bin.id;
        draft.quantityText = quantity->text();
        draft.reason = reason->text().trimmed();
        draft.serialIds = splitSerialIds(serials->text());
        return send(container, page, draft);
    });
    dialog->open();
}

// The parameters are taken by value because the coroutine can resume after the caller's arguments
// are gone. It returns the failure text, or nothing when the return was sent or queued.
QCoro::Task<std::optional<QString>> CustomerReturnsTab::send(state::ProviderContainer* container,
                                                             QPointer<QWidget> page,
                                                             CustomerReturn draft) {
    ExceptionWriteOutcome outcome = ExceptionWriteOutcome::Sent;
    std::optional<QString> failure;
    try {
        outcome = co_await receiveCustomerReturn(*container, draft);
    } catch (...) {
        failure = exceptionWriteFailureText(std::current_exception());
    }
    if (failure)
        co_return failure;
    // The received goods wait in quarantine now (or may), page or no page.
    if (outcome != ExceptionWriteOutcome::DraftQueued && container->contains(quarantineProvider))
        container->invalidate(quarantineProvider);
    // Tested after the wait, during which the tab may have been destroyed; the refresh above needs
    // just the container.
    if (page)
        showPlainSnackBar(page, outcomeText(outcome, text::returnReceived, text::returnQueued,
                                            text::returnQueuedUnconfirmed));
    // A queued draft counts as no failure too; the snack bar is what tells the user the
    // difference.
    co_return std::nullopt;
}

} // namespace kiv
