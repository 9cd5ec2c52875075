/*
 * Shows the receipt lines that can still be drafted offline and queues a draft for one of them.
 * The snapshot and the pending commands of the continuity notifier are combined into the lines
 * shown, and a change in that provider rebuilds the cards. A card's button opens a dialog, whose
 * request checks the store and the quantity again before it hands a command to the notifier.
 * Nothing is posted to the inventory from here. The dialog can outlast a rebuild of the cards, so
 * it works on its own copy of the line and looks up the current figure when confirmed.
 */
#include "features/procurement/presentation/receiving-drafts/OfflineReceivingScreen.h"

#include "core/api/StoreBoundForm.h"
#include "core/config/AppConfig.h"
#include "core/offline/ContinuityNotifier.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/receiving-drafts/OfflineReceivingTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace drafts = receiving_drafts;

namespace {

// What is left to draft of a line now: the snapshot's figure less the drafts pending now.
std::optional<OfflineReceiptLine> currentLine(ContinuityNotifier& continuity,
                                              const OfflineReceiptLine& shown) {
    // Computed afresh with the same functions as render(), so the figure on a card and the one
    // checked on confirming follow the same rule.
    const QList<OfflineReceiptLine> lines = outstandingAfterDrafts(
        OfflineReceiptLine::fromSnapshot(continuity.snapshot()), continuity.state().commands);
    for (const OfflineReceiptLine& line : lines) {
        // Both ids have to match, so a line id that occurs in two orders cannot pick the wrong
        // one.
        if (line.purchaseOrderId == shown.purchaseOrderId && line.lineId == shown.lineId)
            return line;
    }
    // The line is no longer among the outstanding ones; the dialog's request then queues nothing.
    return std::nullopt;
}

} // namespace

OfflineReceivingScreen::OfflineReceivingScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(drafts::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(16);
    addPageHeader(column, this, drafts::title, drafts::subtitle, nullptr);

    // The order of adding matters: the empty label becomes index 0 and the cards index 1, which
    // render() relies on.
    m_body = new QStackedWidget(this);
    auto* empty = styledLabel(drafts::empty, TextRole::BodyLarge, m_body);
    empty->setObjectName(drafts::emptyLabel);
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    m_cards = addCardColumn(m_body, drafts::list);
    column->addWidget(m_body, 1);

    // The listener covers later changes, and the direct call fills the page at once. Passing this
    // as the context ties the listener to the page.
    container.listen(continuityProvider, this, [this] { render(); });
    render();
}

// m_dialog is a QPointer and reads null once the dialog has been deleted, so a dialog already gone
// is not touched.
OfflineReceivingScreen::~OfflineReceivingScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->finish(false);
}

FieldDialog* OfflineReceivingScreen::draftDialog() const {
    return m_dialog;
}

// Rebuilds the whole list instead of updating single cards. m_lines and m_locations are replaced
// together, so both come from the same snapshot.
void OfflineReceivingScreen::render() {
    ContinuityNotifier& continuity = continuityProvider.notifier(m_container);
    m_lines = outstandingAfterDrafts(OfflineReceiptLine::fromSnapshot(continuity.snapshot()),
                                     continuity.state().commands);
    m_locations = OfflineLocation::fromSnapshot(continuity.snapshot());
    clearLayoutLater(m_cards);
    QWidget* content = m_cards->parentWidget();
    for (const OfflineReceiptLine& line : m_lines) {
        auto* card = new QFrame(content);
        card->setObjectName(drafts::lineCard);
        card->setProperty("card", true);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(16);
        auto* text = new QVBoxLayout;
        text->setSpacing(4);
        text->addWidget(styledLabel(line.productName, TextRole::TitleMedium, card, 700));
        // The three-argument arg fills the markers in one pass, so a percent sign inside an order
        // number or SKU is not taken for a marker.
        auto* detail = styledLabel(drafts::lineDetail.arg(line.orderNumber, line.productSku,
                                                          decimalText(line.outstandingQuantity)),
                                   TextRole::BodySmall, card);
        detail->setObjectName(QStringLiteral("draftLineDetail"));
        text->addWidget(detail);
        row->addLayout(text, 1);
        // A draft needs something left to receive and a location that suits the line; without
        // either, the button gets no handler.
        const bool draftable =
            line.outstandingQuantity > 0 && !line.locationsFor(m_locations).isEmpty();
        auto* button = new AppButton(drafts::draft, nullptr, AppButtonVariant::Secondary,
                                     AppButtonSize::Small, card);
        button->setObjectName(drafts::draftButton);
        // The line is captured by value, since the next render() replaces m_lines while this
        // handler may still exist.
        if (draftable)
            button->setOnPressed([this, line] { draft(line); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_cards->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay together at the top.
    m_cards->addStretch(1);
    m_body->setCurrentIndex(m_lines.isEmpty() ? 0 : 1);
}

// One draft dialog at a time: a call while one is open does nothing. With no suitable location the
// box stays empty and its check asks for one.
void OfflineReceivingScreen::draft(const OfflineReceiptLine& line) {
    if (m_dialog)
        return;
    const QList<OfflineLocation> locations = line.locationsFor(m_locations);
    auto* dialog = new FieldDialog(this, drafts::dialogTitle.arg(line.orderNumber), drafts::queue);
    m_dialog = dialog;
    dialog->confirmButton()->setObjectName(QStringLiteral("queueReceivingDraftButton"));
    auto* location = new AppComboBox;
    location->setObjectName(drafts::locationField);
    // The id travels as item data and is read back through currentData() on confirming; the label
    // is for display.
    for (const OfflineLocation& entry : locations)
        location->addItem(entry.label(), entry.id);
    dialog->addField(drafts::location, location, &AppComboBox::currentIndexChanged, [location] {
        return location->currentIndex() < 0 ? drafts::chooseLocation : QString();
    });
    QLineEdit* quantity = dialog->addTextField(drafts::quantity, drafts::quantityField);
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Starts with the full remainder, so a complete receipt needs no typing and a partial one is
    // typed over it.
    quantity->setText(decimalText(line.outstandingQuantity));
    auto* help = styledLabel(drafts::outstanding.arg(decimalText(line.outstandingQuantity)),
                             TextRole::BodySmall, nullptr);
    help->setObjectName(QStringLiteral("draftOutstandingHelp"));
    dialog->addContent(help);

    // The request is a coroutine that may resume after the page is gone, so it holds a guarded
    // pointer to the page and a plain pointer to the container, which has to outlive it.
    QPointer<OfflineReceivingScreen> page(this);
    state::ProviderContainer* container = &m_container;
    // Created on opening and not inside the request, so it is bound to the store the dialog was
    // opened under.
    const StoreBoundForm store(m_container);
    // A returned text keeps the dialog open with that message, an empty one keeps it open
    // silently, and nullopt means done. The captures live in the lambda and not in the coroutine's
    // frame, so the stored request has to stay alive until the coroutine ends.
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        // A dialog opened under another store writes nothing and keeps what was typed.
        if (const std::optional<QString> refusal = store.refusal())
            co_return *refusal;
        ContinuityNotifier& continuity = continuityProvider.notifier(*container);
        const QString locationId = location->currentData().toString();
        // Checked against the drafts pending now: another may have been queued meanwhile.
        const std::optional<OfflineReceiptLine> current = currentLine(continuity, line);
        // If the dialog opened with 10 outstanding and a draft of 4 was queued since, an entry of
        // 8 is checked against 6, not 10.
        const std::optional<double> accepted =
            current ? readDraftQuantity(quantity->text(), current->outstandingQuantity)
                    : std::nullopt;
        if (!accepted || locationId.isEmpty())
            co_return QString(); // stays open, as typed, without a message
        // The command is addressed to the purchase order; the line, the location and the quantity
        // travel in the payload.
        OfflineCapture capture{.commandType = drafts::commandType,
                               .resourceType = drafts::resourceType,
                               .resourceId = line.purchaseOrderId,
                               .lastKnownVersion = 1,
                               .payload = receivingDraftPayload(line, locationId, *accepted)};
        try {
            co_await continuity.capture(std::move(capture));
        } catch (const StateError& refusal) {
            // A refused capture leaves the dialog open with the reason, so the entry can be
            // corrected or sent again.
            co_return refusal.message();
        }
        // The page may have been destroyed during the wait. The draft is queued all the same, and
        // just the notice is skipped.
        if (page)
            showPlainSnackBar(page, drafts::queued);
        co_return std::nullopt;
    });
    dialog->open();
}

} // namespace kiv
