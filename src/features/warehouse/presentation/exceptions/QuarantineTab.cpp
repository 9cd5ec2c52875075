/*
 * Shows the quarantined items as cards and files a disposition for one of them. A change of
 * quarantineProvider runs render, which switches between spinner, notice and list and hands the
 * list a builder that reads m_items by index. A card's menu leads to choose, which opens a dialog
 * unless one is open already. The dialog's request turns the input into a QuarantineDisposition
 * and passes it to send, which works without the tab itself, so the tab may be destroyed while the
 * write is under way.
 */
#include "features/warehouse/presentation/exceptions/QuarantineTab.h"

#include "core/api/StoreBoundForm.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/WidgetTheme.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/exceptions/BinChoiceModel.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/exceptions/LazyCardList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace text = exceptionpage;
namespace names = exceptionpage::names;
using exceptionpage::QuarantineAction;

namespace {

// A quarantine item: title, subtitle and the menu button at the right.
class QuarantineCard : public QWidget {
public:
    QuarantineCard(const QString& title, const QString& subtitle, QWidget* parent)
        : QWidget(parent) {
        setObjectName(names::quarantineCard);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 8, 12);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = new QLabel(title, this);
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        setTextRole(heading, TextRole::TitleMedium);
        auto* detail = new QLabel(subtitle, this);
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        setTextRole(detail, TextRole::BodySmall);
        texts->addWidget(heading);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        m_row = row;
    }
    // The texts hold the row's stretch and take the spare width, so a widget added here ends up at
    // the right edge.
    void addTrailing(QWidget* widget) { m_row->addWidget(widget, 0, Qt::AlignVCenter); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at each paint, so the card keeps no colours that a palette change would have to
        // refresh.
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        RoundedBox::paint(p, QRectF(rect()), 12, theme.surface, theme.divider);
    }

private:
    QHBoxLayout* m_row;
};

} // namespace

QuarantineTab::QuarantineTab(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_states(
          exceptionpage::makeTabStates(this, names::quarantineLoading, names::quarantineEmpty)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new LazyCardList(m_states.stack);
    m_list->setObjectName(names::quarantineList);
    m_states.stack->addWidget(m_list);
    column->addWidget(m_states.stack);
    // Watching keeps the list alive while the page is shown, and loads it on every visit.
    container.listen(quarantineProvider, this, [this] { render(); });
    render();
}

QuarantineTab::~QuarantineTab() {
    closeDialog();
}

void QuarantineTab::closeDialog() {
    exceptionpage::closeUnlessBusy(m_dialog);
}

void QuarantineTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        exceptionpage::refreshNoticeLook(m_states);
    QWidget::changeEvent(event);
}

void QuarantineTab::render() {
    const state::AsyncValue<std::vector<QuarantineItem>>& value =
        m_container.read(quarantineProvider);
    // m_items, m_shown and the cards stay as they are while loading. A reload that brings equal
    // items then returns to the same cards.
    if (value.isLoading()) {
        m_states.stack->setCurrentIndex(exceptionpage::Spinner);
        return;
    }
    // An error, a missing value and an empty list all end in the notice. Resetting m_shown makes
    // the next filled list build its cards again, even if it equals the one shown before the
    // notice.
    if (value.hasError() || !value.value() || value.value()->empty()) {
        m_items.clear();
        m_shown = false;
        m_list->setCards(0, {});
        m_states.notice->setObjectName(value.hasError() ? names::quarantineError
                                                        : names::quarantineEmpty);
        exceptionpage::showNotice(m_states, value.hasError() ? value.error() : text::noQuarantine,
                                  value.hasError());
        return;
    }
    m_states.stack->setCurrentIndex(exceptionpage::List);
    // setCards scrolls back to the top and makes new cards, so an unchanged list returns here and
    // keeps the user's place.
    if (m_shown && *value.value() == m_items)
        return;
    m_items = *value.value();
    m_shown = true;
    // The builder runs again later, as scrolling brings more cards within reach, and reads m_items
    // each time. Whoever changes m_items must therefore call setCards in the same step, or new
    // cards would show items of another list, or an index past its end.
    m_list->setCards(int(m_items.size()),
                     [this](int index, QWidget* parent) { return makeCard(index, parent); });
}

// The index is not checked here: it stays below m_items.size() because render passes that size as
// the card count.
QWidget* QuarantineTab::makeCard(int index, QWidget* parent) {
    const QuarantineItem& item = m_items[size_t(index)];
    auto* card = new QuarantineCard(
        text::variantTitle.arg(item.productVariantId),
        text::quarantineSubtitle.arg(decimalText(item.remainingQuantity), item.reason), parent);
    // An item without a usable id cannot be named in a request.
    const bool usable = exceptionpage::isRecordId(item.id);
    const QList<RowMenuEntry<QuarantineAction>> entries = {
        {QuarantineAction::Restock, QStringLiteral("restock"), text::restock,
         QStringLiteral("inventory-2"), usable},
        {QuarantineAction::ReturnToSupplier, QStringLiteral("return_to_supplier"),
         text::returnToSupplier, QStringLiteral("local-shipping"), usable},
        {QuarantineAction::WriteOff, QStringLiteral("write_off"), text::writeOff,
         QStringLiteral("delete"), usable, true},
    };
    // The item is copied into the handler, so the menu acts on what its card shows even after
    // m_items has been replaced.
    card->addTrailing(rowMenuButton<QuarantineAction>(
        names::quarantineMenu, text::quarantineActions, entries,
        [this, item](QuarantineAction action) { choose(item, action); }, card));
    return card;
}

void QuarantineTab::choose(const QuarantineItem& item, QuarantineAction action) {
    // This method is public and can be reached without the menu, so the id is checked here as well
    // as for the menu's entries.
    if (exceptionpage::isOpen(m_dialog) || !exceptionpage::isRecordId(item.id))
        return;
    // Taken once for this dialog: the choices shown and the id sent come from the same list, even
    // if the warehouse's bins change while the dialog is open.
    const QList<BinLocation> targets =
        exceptionpage::restockTargets(m_container.read(warehouseProvider).bins);
    const bool restock = action == QuarantineAction::Restock;
    auto* dialog = new FieldDialog(this, exceptionpage::dispositionTitle(action), text::confirm);
    m_dialog = dialog;
    dialog->setObjectName(names::dispositionDialog);
    dialog->confirmButton()->setObjectName(names::dialogConfirm);
    dialog->cancelButton()->setObjectName(names::dialogCancel);

    // Only one of these two is set, the location for a restock and the reason for the other
    // actions. The request tells them apart by testing for null.
    AppComboBox* location = nullptr;
    QLineEdit* reason = nullptr;
    if (restock) {
        location = exceptionpage::binChoice(new BinChoiceModel(targets, dialog),
                                            names::stockLocation, targets.isEmpty() ? -1 : 0);
        // Without an active bin outside quarantine there is nowhere to restock to.
        dialog->addField(
            text::stockLocation, location, &QComboBox::currentIndexChanged,
            [location] { return location->currentIndex() < 0 ? text::stockLocation : QString(); });
    } else {
        reason = dialog->addTextField(text::requiredReason, names::dispositionReason);
    }

    // Made as the dialog opens but asked when the request runs. A refusal becomes the dialog's
    // answer and nothing is sent.
    const StoreBoundForm store(m_container);
    state::ProviderContainer* container = &m_container;
    QPointer<QWidget> page(this);
    const QString word = exceptionpage::actionWord(action);
    // Captured by value because the request runs after choose has returned, when the item
    // reference may no longer be valid. The two fields are captured as pointers, so their content
    // is read at the time of the request.
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        if (const std::optional<QString> refusal = store.refusal())
            return exceptionpage::answerNow(refusal);
        QuarantineDisposition draft;
        draft.action = word;
        draft.itemId = item.id;
        draft.reason = dispositionReasonOf(word, reason ? reason->text() : QString());
        // The row number serves as the index into targets, so BinChoiceModel has to keep the order
        // of the list it was given.
        if (location && location->currentIndex() >= 0)
            draft.stockLocationId = targets.value(location->currentIndex()).id;
        return send(container, page, draft);
    });
    dialog->open();
}

// Answers with the text of a failure, or with nothing once the write was sent or queued. It is
// static and holds a plain pointer to the container, which must outlive the pending write.
QCoro::Task<std::optional<QString>> QuarantineTab::send(state::ProviderContainer* container,
                                                        QPointer<QWidget> page,
                                                        QuarantineDisposition draft) {
    ExceptionWriteOutcome outcome = ExceptionWriteOutcome::Sent;
    std::optional<QString> failure;
    try {
        outcome = co_await submitDisposition(*container, draft);
    } catch (...) {
        // Turned into text inside the handler, the only place where current_exception still refers
        // to this failure.
        failure = exceptionWriteFailureText(std::current_exception());
    }
    if (failure)
        co_return failure;
    // The tab may have been destroyed during the wait; the guarded pointer is then null and the
    // message is dropped.
    if (page)
        showPlainSnackBar(page,
                          outcomeText(outcome, text::dispositionSubmitted, text::dispositionQueued,
                                      text::dispositionQueuedUnconfirmed));
    co_return std::nullopt;
}

} // namespace kiv
