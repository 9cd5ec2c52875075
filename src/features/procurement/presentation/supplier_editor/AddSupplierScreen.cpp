/*
 * Runs the form that registers a new supplier or edits a listed one. The constructor builds the
 * fields and listens to the suppliers and payment terms; each change leads to render(), which
 * fills the form once its supplier is found and sets the terms, the note and the save button. What
 * the user has already entered is tracked in m_touched and m_termTouched, so a late answer does
 * not overwrite it. save() checks the fields, the store and the term in that order, sends the
 * supplier and returns to the list on success.
 */
#include "features/procurement/presentation/supplier_editor/AddSupplierScreen.h"

#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/supplier_editor/SupplierEditorTexts.h"
#include "features/procurement/presentation/supplier_editor/SupplierTermChoices.h"
#include "features/settings/data/PaymentTermsNotifier.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

namespace kiv {

namespace editorTexts = supplier_editor;

namespace {

// The form's content grows no wider than this; in a wider window it stands centred at the top.
constexpr int supplierFormWidth = 860;
constexpr int supplierPairWidth = 520;

} // namespace

// The fields are built before the listeners and the first render(), which may at once fill them
// from a supplier already loaded.
AddSupplierScreen::AddSupplierScreen(state::ProviderContainer& container, std::optional<QString> id,
                                     QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(id))
    , m_store(container) {
    setObjectName(editorTexts::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new FormPageFrame(
        editorTexts::prefix, isEditing() ? editorTexts::editTitle : editorTexts::addTitle,
        isEditing() ? editorTexts::editSubtitle : editorTexts::addSubtitle,
        isEditing() ? editorTexts::saveLabel : editorTexts::registerLabel, this);
    column->addWidget(m_frame);
    m_frame->primaryButton()->setIcon(AppIcon::named(QStringLiteral("save")));
    m_frame->setOnSave([this] { return save(); });
    m_frame->setOnCancel([this] { goToLocation(m_container, editorTexts::listLocation); });
    // The scroll area is found by its object name, the prefix plus "Scroll". If the frame has none
    // of that name, the form simply keeps its full width.
    if (auto* scroll =
            m_frame->findChild<QScrollArea*>(editorTexts::prefix + QStringLiteral("Scroll"))) {
        scroll->widget()->setMaximumWidth(supplierFormWidth);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    EditorSectionCard* card = m_frame->addCard(editorTexts::card, editorTexts::cardTitle, QString(),
                                               QStringLiteral("store"));
    m_name = textField(editorTexts::nameLabel, editorTexts::nameField);
    m_contact = textField(editorTexts::contactLabel, editorTexts::contactField);
    m_email = textField(editorTexts::emailLabel, editorTexts::emailField);
    // A hint for the input method, such as an on-screen keyboard. checkFields() does not look at
    // the form of the address, only whether there is text.
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phone = textField(editorTexts::phoneLabel, editorTexts::phoneField);
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_address = textField(editorTexts::addressLabel, editorTexts::addressField, 2);
    card->contentLayout()->addWidget(m_name);
    card->contentLayout()->addWidget(m_contact);
    // Both fields get the same stretch, so they share the row's width equally.
    auto* pair = new ResponsiveBoxRow(supplierPairWidth, card);
    pair->boxLayout()->setSpacing(14);
    pair->boxLayout()->addWidget(m_email, 1);
    pair->boxLayout()->addWidget(m_phone, 1);
    card->contentLayout()->addWidget(pair);
    card->contentLayout()->addWidget(m_address);

    m_term = new LabelledComboBox(editorTexts::termBox, editorTexts::termLabel, card);
    // activated comes only from a choice by the user, not from the items being set in render(), so
    // m_termTouched really means the user has chosen.
    connect(m_term->combo(), &QComboBox::activated, this, [this](int index) {
        m_termTouched = true;
        m_chosenTerm = m_term->combo()->itemData(index).toString();
        render();
    });
    card->contentLayout()->addWidget(m_term);
    m_termError = new QLabel(card);
    m_termError->setObjectName(editorTexts::termError);
    m_termError->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_termError->hide();
    card->contentLayout()->addWidget(m_termError);
    auto* note = new QLabel(editorTexts::termNote, card);
    setTextRole(note, TextRole::BodySmall);
    card->contentLayout()->addWidget(note);

    m_frame->setActionText(isEditing() ? editorTexts::editNote : editorTexts::addNote);
    m_frame->primaryButton()->setObjectName(editorTexts::saveButton);
    m_frame->cancelButton()->setObjectName(editorTexts::cancelButton);

    // Suppliers and terms load independently and may arrive in either order; each arrival runs the
    // same render().
    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(paymentTermsProvider, this, [this] { render(); });
    render();
}

// Makes a field that remembers in m_touched that the user has changed it. The m_filling check
// matters for the multi-line editor: textChanged is also sent when the program sets the text,
// whereas a line edit's textEdited is not.
FormTextField* AddSupplierScreen::textField(const QString& label, const QString& name, int lines) {
    auto* field = new FormTextField(label, name, QString(), lines, this);
    const auto typed = [this, field] {
        if (!m_filling)
            m_touched.insert(field);
    };
    if (field->lineEdit())
        connect(field->lineEdit(), &QLineEdit::textEdited, this, typed);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(field->editor()))
        connect(edit, &QPlainTextEdit::textChanged, this, typed);
    return field;
}

// Gives a copy of the supplier being edited. The result is empty for a new supplier, and also when
// the id is not in the list, whether not yet loaded or no longer there.
std::optional<Supplier> AddSupplierScreen::listedSupplier() const {
    if (!m_id)
        return std::nullopt;
    for (const Supplier& supplier : m_container.read(procurementProvider).suppliers) {
        if (supplier.id == *m_id)
            return supplier;
    }
    return std::nullopt;
}

// Loading holds up the form only until it has been filled; a later reload of the suppliers does
// not block it again.
bool AddSupplierScreen::isWaitingForSupplier() const {
    return isEditing() && !m_edited && m_container.read(procurementProvider).isLoadingSuppliers;
}

// Brings the form in line with the providers. Filling happens once, because fill() sets m_edited
// and that ends the condition below; later reloads leave the fields alone.
void AddSupplierScreen::render() {
    // Only the store the form was opened in may fill it.
    if (isEditing() && !m_edited && m_store.isCurrent()) {
        if (const std::optional<Supplier> supplier = listedSupplier())
            fill(*supplier);
    }
    // Must follow the filling, since the offered terms depend on m_edited and the shown one on
    // m_chosenTerm, both of which fill() may have set.
    const QStringList offered =
        offeredSupplierTerms(m_container.read(paymentTermsProvider), m_edited);
    const std::optional<QString> shown = shownSupplierTerm(offered, m_chosenTerm);
    // The term shown first is kept as the choice, so the next render() starts from it even if the
    // user never opened the box.
    if (!m_chosenTerm && shown)
        m_chosenTerm = shown;
    QList<QPair<QString, QString>> items;
    // The name is both the shown text and the item's data; the choice handler and save() read the
    // data.
    for (const QString& name : offered)
        items.append({name, name});
    m_term->setItems(items, shown.value_or(QString()));
    if (shown)
        m_termError->hide();

    // While the suppliers load, an edited one not yet found is waiting and the form is busy. Once
    // loading has ended without it, waiting is false and missing is true: the save button goes off
    // and the note says why.
    const bool waiting = isWaitingForSupplier();
    const bool missing = isEditing() && !m_edited && !waiting;
    m_frame->setBusy(m_saving || waiting);
    m_frame->primaryButton()->setEnabled(!missing);
    QString note = isEditing() ? editorTexts::editNote : editorTexts::addNote;
    if (waiting)
        note = editorTexts::waitingForSupplier;
    else if (missing)
        note = editorTexts::supplierMissing;
    m_frame->setActionText(note);
}

// Copies the supplier into the fields the user has not changed. If only the phone was typed while
// the list loaded, that phone stays and the other four fields are filled. m_filling must be true
// during the loop, or the multi-line editor's own signal would mark its field as touched.
void AddSupplierScreen::fill(const Supplier& supplier) {
    m_edited = supplier;
    m_filling = true;
    const QList<QPair<FormTextField*, QString>> values = {{m_name, supplier.name},
                                                          {m_contact, supplier.contactName},
                                                          {m_email, supplier.email},
                                                          {m_phone, supplier.phone},
                                                          {m_address, supplier.address}};
    for (const auto& [field, value] : values) {
        if (m_touched.contains(field))
            continue;
        field->setText(value);
        if (QLineEdit* line = field->lineEdit())
            line->setCursorPosition(0); // a long name shows its start
    }
    if (!m_termTouched)
        m_chosenTerm = supplier.defaultPaymentTerm;
    m_filling = false;
}

// Goes through all fields without stopping at the first empty one, so each gets its error at once,
// and a field corrected since the last try loses its error.
bool AddSupplierScreen::checkFields() {
    bool passes = true;
    for (FormTextField* field : {m_name, m_contact, m_email, m_phone, m_address}) {
        // Blanks count as text: only an empty field is refused.
        const bool empty = field->text().isEmpty();
        field->setError(empty ? editorTexts::required : QString());
        passes = passes && !empty;
    }
    // A combo box with nothing selected has index -1.
    const bool termShown = m_term->combo()->currentIndex() >= 0;
    m_termError->setText(editorTexts::required);
    m_termError->setVisible(!termShown);
    return passes && termShown;
}

// Returns true only when the supplier was saved. A call during a running save, or before the
// edited supplier has been found, ends without a message.
QCoro::Task<bool> AddSupplierScreen::save() {
    if (m_saving || isWaitingForSupplier() || (isEditing() && !m_edited))
        co_return false;
    if (!checkFields())
        co_return false;
    // Asked before anything is sent, so a supplier cannot be written once the store check refuses.
    if (const std::optional<QString> refusal = m_store.refusal()) {
        showAppSnackBar(this, *refusal, SnackKind::Error);
        co_return false;
    }
    const QString chosen = m_term->combo()->currentData().toString();
    // The box knows only the name, while the supplier also carries the term's id, so the term is
    // looked up again. Without a match nothing is sent.
    const std::optional<PaymentTerm> term =
        supplierTermNamed(m_container.read(paymentTermsProvider), chosen);
    if (!term)
        co_return false;
    const bool creating = !isEditing();
    // A new supplier gets its id from the clock, for example "sup-1700000000000" at that
    // millisecond; an edited one keeps the id the page was opened with.
    Supplier supplier{
        .id = creating ? QStringLiteral("sup-%1").arg(QDateTime::currentMSecsSinceEpoch()) : *m_id,
        .name = m_name->text().trimmed(),
        .contactName = m_contact->text().trimmed(),
        .email = m_email->text().trimmed(),
        .phone = m_phone->text().trimmed(),
        .address = m_address->text().trimmed(),
        .defaultPaymentTerm = term->displayName,
        .defaultPaymentTermId = term->id,
    };
    // The form has no field for the status, so it is carried over; otherwise an edit would put the
    // default one in its place.
    if (m_edited)
        supplier.status = m_edited->status;
    // Copied now because supplier is moved into the request below, and the messages afterwards
    // still need the name.
    const QString name = supplier.name;

    QPointer<AddSupplierScreen> self(this);
    // Set before render(), so the form shows as busy and a second save() is turned away while this
    // one runs.
    m_saving = true;
    render();
    ProcurementNotifier& notifier = procurementProvider.notifier(m_container);
    using Creation = ProcurementNotifier::Creation;
    Creation outcome = Creation::failed;
    // Turns false when the call throws, which keeps an exception apart from an outcome of failed.
    bool answered = true;
    try {
        if (creating) {
            QCoro::Task<Creation> request = notifier.createSupplier(std::move(supplier));
            outcome = co_await std::move(request);
        } else {
            QCoro::Task<bool> request = notifier.updateSupplier(std::move(supplier));
            // The update answers only yes or no; mapping it to Creation lets the code below handle
            // both cases alike. The await is done first and its result then picks the value.
            outcome = co_await std::move(request) ? Creation::created : Creation::failed;
        }
    } catch (...) {
        answered = false;
    }
    // The page may have been closed during the await, so no member is used before this check.
    if (!self)
        co_return false;
    // Cleared before render(), which would otherwise keep the form busy.
    m_saving = false;
    render();
    if (!answered)
        co_return false;
    if (outcome == Creation::failed) {
        showAppSnackBar(this, creating ? editorTexts::registerFailed : editorTexts::updateFailed,
                        SnackKind::Error);
        co_return false;
    }
    // This outcome can come only from creating. The supplier is treated as registered, with a
    // warning in place of the usual message, and the page still goes back to the list.
    if (outcome == Creation::createdAnswerUnread)
        showAppSnackBar(this, editorTexts::registeredAnswerUnread.arg(name), SnackKind::Warning);
    else
        showAppSnackBar(this,
                        (creating ? editorTexts::registered : editorTexts::updated).arg(name));
    // Comes last: after leaving for the list, nothing of this page is used any more.
    goToLocation(m_container, editorTexts::listLocation);
    co_return true;
}

} // namespace kiv
