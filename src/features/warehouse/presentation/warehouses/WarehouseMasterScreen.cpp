/*
 * Edits one warehouse, or enters a new one when no id is given. The constructor builds the form
 * with its starting texts and then listens to the warehouse state; render() fills the form once,
 * as soon as the wanted warehouse is in that state. Widgets the user has changed are remembered in
 * m_touched, so a late load does not overwrite them. save() reads the widgets, checks them, sends
 * the record through the notifier and leaves for the list on success. m_stored keeps the record
 * the form was filled from, and m_storeId the store the page was opened in.
 */
#include "features/warehouse/presentation/warehouses/WarehouseMasterScreen.h"

#include "core/api/ApiSession.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BrowserLauncher.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/ToggleSwitch.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/warehouses/WarehouseMapLink.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>

namespace kiv {

namespace {

// Limits the scrolled form, which is centred when the window is wider.
constexpr int maxFormWidth = 1020;
constexpr int sideBySideWidth = 560;

// Items side by side with the given stretches while the row is wide enough, else stacked.
ResponsiveBoxRow* rowOf(QList<QPair<QWidget*, int>> items, QWidget* parent) {
    auto* row = new ResponsiveBoxRow(sideBySideWidth, parent);
    row->boxLayout()->setSpacing(14);
    for (const auto& [widget, stretch] : items)
        row->boxLayout()->addWidget(widget, stretch);
    return row;
}

std::optional<QString> sessionStore(state::ProviderContainer& container) {
    const auto& session = container.read(apiSessionProvider);
    // No session and a session without a store both give none, so sameStore() does not tell them
    // apart.
    return session ? session->storeId : std::nullopt;
}

} // namespace

WarehouseMasterScreen::WarehouseMasterScreen(state::ProviderContainer& container,
                                             std::optional<QString> id, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(id))
    , m_storeId(sessionStore(container)) {
    setObjectName(warehousepages::editorPage);
    // The form has to exist before the first render(), which uses the frame, the loading bar and
    // the error strip, and may fill the fields at once.
    buildForm();
    container.listen(warehouseProvider, this, [this] { render(); });
    render();
}

// Creates a field and binds it to a member of the form values. The binding is what lets hydrate()
// and values() reach the field, so one made without it would be neither filled nor saved.
FormTextField* WarehouseMasterScreen::textField(const QString& label, const QString& name,
                                                const QString& text,
                                                QString WarehouseFormValues::*field, int lines) {
    auto* widget = new FormTextField(label, name, text, lines, this);
    m_bindings.append({widget, field});
    // Filling by hydrate() must not count as typing, or the fill would mark its own fields as
    // touched.
    const auto typed = [this, widget] {
        if (!m_filling)
            m_touched.insert(widget);
    };
    // textEdited comes from the user's editing alone, but QPlainTextEdit has only textChanged,
    // which setText-like calls raise too. That is why the m_filling flag is needed for the
    // multi-line fields.
    if (widget->lineEdit())
        connect(widget->lineEdit(), &QLineEdit::textEdited, this, typed);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget->editor()))
        connect(edit, &QPlainTextEdit::textChanged, this, typed);
    return widget;
}

LabelledComboBox* WarehouseMasterScreen::choice(const QString& name, const QString& label,
                                                const QStringList& options, const QString& value) {
    auto* box = new LabelledComboBox(name, label, this);
    showChoice(box, options, value);
    // activated is sent when the user picks an item, not when code sets one, so showChoice()
    // leaves the box untouched. Picking the item already shown counts as a choice too.
    connect(box->combo(), &QComboBox::activated, this, [this, box] { m_touched.insert(box); });
    return box;
}

// A stored value that is no option still shows, and is saved unchanged unless another is
// chosen.
void WarehouseMasterScreen::showChoice(LabelledComboBox* box, const QStringList& options,
                                       const QString& value) {
    QList<QPair<QString, QString>> items;
    // Text and data of an item are the same string; values() reads the data back.
    for (const QString& option : options)
        items.append({option, option});
    // The comparison minds letter case. A stored timezone "Europe/Paris" becomes a fourth item
    // after the three options and is the one selected.
    if (!options.contains(value))
        items.append({value, value});
    box->setItems(items, value);
}

void WarehouseMasterScreen::buildForm() {
    // Default values supply the texts of a new warehouse. On an edit page they stand in the fields
    // until hydrate() replaces them.
    const WarehouseFormValues start;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new FormPageFrame(
        warehousepages::editorPrefix,
        isEditing() ? warehousepages::editTitle : warehousepages::addTitle,
        warehousepages::editorSubtitle,
        isEditing() ? warehousepages::saveLabel : warehousepages::createLabel, this);
    column->addWidget(m_frame);
    m_frame->primaryButton()->setIcon(AppIcon::named(QStringLiteral("check-circle")));
    // The frame gets the task itself, so it receives the result of the save and not just the start
    // of it.
    m_frame->setOnSave([this] { return save(); });
    m_frame->setOnCancel([this] { goToLocation(m_container, warehousepages::listLocation); });
    // The scroll area is reached by its object name. If none is found, the form simply keeps its
    // full width.
    if (auto* scroll = m_frame->findChild<QScrollArea*>(warehousepages::editorPrefix +
                                                        QStringLiteral("Scroll"))) {
        scroll->widget()->setMaximumWidth(maxFormWidth);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    m_loading = thinLoadingBar(warehousepages::loadingBar, this);
    m_frame->body()->addWidget(m_loading);
    m_loadError = new LoadErrorStrip(
        warehousepages::loadFailedTitle,
        [this] { warehouseProvider.notifier(m_container).refresh(); }, this);
    m_loadError->setObjectName(warehousepages::loadErrorCard);
    m_loadError->retryButton()->setObjectName(warehousepages::retryButton);
    m_frame->body()->addWidget(m_loadError);

    using V = WarehouseFormValues;
    EditorSectionCard* identity = m_frame->addCard(QStringLiteral("warehouseIdentityCard"),
                                                   QStringLiteral("Warehouse Identity"), QString(),
                                                   QStringLiteral("warehouse"));
    m_name = textField(QStringLiteral("Warehouse name*"), warehousepages::nameField, start.name,
                       &V::name);
    m_code = textField(QStringLiteral("Warehouse code*"), warehousepages::codeField, start.code,
                       &V::code);
    // The stretches give the name two thirds of the width and the code one third while they stand
    // side by side, apart from the spacing.
    identity->contentLayout()->addWidget(rowOf({{m_name, 2}, {m_code, 1}}, identity));
    m_type = choice(warehousepages::typeBox, QStringLiteral("Warehouse type"), WarehouseForm::types,
                    start.warehouseType);
    m_status = choice(warehousepages::statusBox, QStringLiteral("Status"), WarehouseForm::statuses,
                      start.status);
    identity->contentLayout()->addWidget(rowOf({{m_type, 1}, {m_status, 1}}, identity));

    EditorSectionCard* location = m_frame->addCard(QStringLiteral("warehouseLocationCard"),
                                                   QStringLiteral("Location and Routing"),
                                                   QString(), QStringLiteral("location-on"));
    m_address = textField(QStringLiteral("Street address*"), warehousepages::addressField,
                          start.address, &V::address, 2);
    location->contentLayout()->addWidget(m_address);
    auto* latitude = textField(QStringLiteral("Latitude"), warehousepages::latitudeField,
                               start.latitude, &V::latitude);
    auto* longitude = textField(QStringLiteral("Longitude"), warehousepages::longitudeField,
                                start.longitude, &V::longitude);
    location->contentLayout()->addWidget(rowOf({{latitude, 1}, {longitude, 1}}, location));
    auto* placeId = textField(QStringLiteral("Google Place ID"), warehousepages::placeIdField,
                              start.placeId, &V::placeId);
    m_maps = new AppButton(
        warehousepages::mapsLabel, [this] { openMaps(); }, AppButtonVariant::Outline,
        AppButtonSize::Small, location);
    m_maps->setObjectName(warehousepages::mapsButton);
    m_maps->setIcon(AppIcon::named(QStringLiteral("map")));
    auto* mapsRow = rowOf({{placeId, 1}}, location);
    // Added apart from rowOf(), which takes no alignment. With stretch 0 the button keeps its own
    // width and the place id field takes the rest.
    mapsRow->boxLayout()->addWidget(m_maps, 0, Qt::AlignBottom);
    location->contentLayout()->addWidget(mapsRow);

    EditorSectionCard* operations = m_frame->addCard(QStringLiteral("warehouseOperationsCard"),
                                                     QStringLiteral("Operations and Capacity"),
                                                     QString(), QStringLiteral("local-shipping"));
    auto* manager = textField(QStringLiteral("Warehouse manager"), warehousepages::managerField,
                              start.manager, &V::manager);
    m_timezone = choice(warehousepages::timezoneBox, QStringLiteral("Timezone"),
                        WarehouseForm::timezones, start.timezone);
    operations->contentLayout()->addWidget(rowOf({{manager, 1}, {m_timezone, 1}}, operations));
    operations->contentLayout()->addWidget(textField(QStringLiteral("Operating hours"),
                                                     warehousepages::hoursField,
                                                     start.operatingHours, &V::operatingHours));
    auto* receiving = textField(QStringLiteral("Receiving docks"), warehousepages::receivingField,
                                start.receivingDocks, &V::receivingDocks);
    auto* dispatch = textField(QStringLiteral("Dispatch docks"), warehousepages::dispatchField,
                               start.dispatchDocks, &V::dispatchDocks);
    auto* capacity = textField(QStringLiteral("Storage capacity (units)"),
                               warehousepages::capacityField, start.capacity, &V::capacity);
    // The hint shapes on-screen keyboards and does not stop other characters from being typed, so
    // WarehouseForm still has to cope with any text.
    for (FormTextField* number : {receiving, dispatch, capacity})
        number->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    operations->contentLayout()->addWidget(
        rowOf({{receiving, 1}, {dispatch, 1}, {capacity, 1}}, operations));
    auto* transferRow = new QWidget(operations);
    auto* transferLayout = new QHBoxLayout(transferRow);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    auto* transferTexts = new QVBoxLayout;
    auto* transferTitle = new QLabel(QStringLiteral("Allow inventory transfers"), transferRow);
    setTextRole(transferTitle, TextRole::TitleSmall);
    auto* transferLine =
        new QLabel(QStringLiteral("This warehouse can send and receive inter-warehouse transfers."),
                   transferRow);
    transferLine->setWordWrap(true);
    setTextRole(transferLine, TextRole::BodySmall);
    transferTexts->addWidget(transferTitle);
    transferTexts->addWidget(transferLine);
    transferLayout->addLayout(transferTexts, 1);
    m_transfers = new ToggleSwitch(transferRow);
    m_transfers->setObjectName(warehousepages::transferSwitch);
    m_transfers->setAccessibleName(QStringLiteral("Allow inventory transfers"));
    m_transfers->setChecked(start.transferEnabled);
    // clicked is not sent by setChecked(), so neither the starting value nor hydrate() marks the
    // switch as touched.
    connect(m_transfers, &QAbstractButton::clicked, this,
            [this] { m_touched.insert(m_transfers); });
    transferLayout->addWidget(m_transfers, 0, Qt::AlignVCenter);
    operations->contentLayout()->addWidget(transferRow);

    EditorSectionCard* contacts =
        m_frame->addCard(QStringLiteral("warehouseContactsCard"),
                         QStringLiteral("Contacts and Notes"), QString(), QStringLiteral("person"));
    auto* contact = textField(QStringLiteral("Primary contact"), warehousepages::contactField,
                              start.contact, &V::contact);
    auto* phone =
        textField(QStringLiteral("Phone"), warehousepages::phoneField, start.phone, &V::phone);
    contacts->contentLayout()->addWidget(rowOf({{contact, 1}, {phone, 1}}, contacts));
    contacts->contentLayout()->addWidget(textField(
        QStringLiteral("Operations email"), warehousepages::emailField, start.email, &V::email));
    contacts->contentLayout()->addWidget(textField(QStringLiteral("Operational notes"),
                                                   warehousepages::notesField, start.notes,
                                                   &V::notes, 3));
}

std::optional<WarehouseLocation> WarehouseMasterScreen::storedWarehouse() const {
    // A page for a new warehouse has no id and therefore never matches a record.
    if (!m_id)
        return std::nullopt;
    // The list is searched afresh on each call, so the copy returned reflects the latest load, and
    // a warehouse dropped by a reload gives none.
    for (const WarehouseLocation& warehouse : m_container.read(warehouseProvider).warehouses) {
        if (warehouse.id == *m_id)
            return warehouse;
    }
    return std::nullopt;
}

bool WarehouseMasterScreen::isWaitingForWarehouse() const {
    // Waiting ends when the form has been filled or when loading stops, even if the warehouse was
    // not found. A later reload does not block a form that is already filled.
    return m_id && !m_stored && m_container.read(warehouseProvider).isLoading;
}

bool WarehouseMasterScreen::sameStore() const {
    // Compares the store of the present session with the one noted at opening. render() asks
    // before filling the form and save() before writing, so a record does not cross from one store
    // to another.
    return sessionStore(m_container) == m_storeId;
}

void WarehouseMasterScreen::render() {
    const WarehouseState& state = m_container.read(warehouseProvider);
    showLoadNotices(m_loading, m_loadError, state.isLoading, state.loadError);
    // Only the store the page was opened in may fill it.
    if (!m_stored && sameStore()) {
        // Because m_stored is set by the fill, later state changes do not fill the form a second
        // time.
        if (const std::optional<WarehouseLocation> stored = storedWarehouse())
            hydrate(*stored);
    }
    // Worked out after the fill above, since hydrate() sets m_stored and so ends the waiting
    // within the same call.
    const bool waiting = isWaitingForWarehouse();
    // Two separate reasons keep the frame busy: a write under way, or a warehouse still to come.
    // save() refuses to start in the same two cases.
    m_frame->setBusy(m_saving || waiting);
    m_frame->setActionText(waiting ? warehousepages::waitingForWarehouse : QString());
}

void WarehouseMasterScreen::hydrate(const WarehouseLocation& warehouse) {
    // Kept whole even if some fields were touched: save() hands it to build(), which needs the
    // original numbers to see which texts are unchanged.
    m_stored = warehouse;
    const WarehouseFormValues values = WarehouseForm::from(warehouse);
    // Must stay set during all the setText() calls below, whose change signals arrive while they
    // run.
    m_filling = true;
    for (const Binding& binding : std::as_const(m_bindings)) {
        // What the user typed before the load finished wins over the stored text.
        if (m_touched.contains(binding.field))
            continue;
        binding.field->setText(values.*binding.member);
        if (QLineEdit* line = binding.field->lineEdit())
            line->setCursorPosition(0); // a long name shows its start
    }
    // The boxes are rebuilt and not just reselected, because the stored value may need an item of
    // its own.
    if (!m_touched.contains(m_type))
        showChoice(m_type, WarehouseForm::types, values.warehouseType);
    if (!m_touched.contains(m_status))
        showChoice(m_status, WarehouseForm::statuses, values.status);
    if (!m_touched.contains(m_timezone))
        showChoice(m_timezone, WarehouseForm::timezones, values.timezone);
    if (!m_touched.contains(m_transfers))
        m_transfers->setChecked(values.transferEnabled);
    // From here on, changes in the multi-line fields count as the user's again.
    m_filling = false;
}

WarehouseFormValues WarehouseMasterScreen::values() const {
    WarehouseFormValues values;
    // The bindings cover the text fields; the three boxes and the switch have none and are read
    // one by one below.
    for (const Binding& binding : m_bindings)
        values.*binding.member = binding.field->text();
    values.warehouseType = m_type->combo()->currentData().toString();
    values.status = m_status->combo()->currentData().toString();
    values.timezone = m_timezone->combo()->currentData().toString();
    values.transferEnabled = m_transfers->isChecked();
    return values;
}

// Runs as a coroutine and gives true only after the service has accepted the record. Missing
// fields, a changed store and a failed write each end with false and leave the page open with its
// entries.
QCoro::Task<bool> WarehouseMasterScreen::save() {
    // Stops a second save while one is under way, and a save of starting texts before the stored
    // ones have arrived.
    if (m_saving || isWaitingForWarehouse())
        co_return false;
    const WarehouseFormValues form = values();
    const WarehouseRequiredCheck check = WarehouseForm::checkRequired(form);
    // Set on every attempt that gets this far, so a field corrected since the last one loses its
    // mark. All three are marked together.
    m_name->setError(check.name ? warehousepages::required : QString());
    m_code->setError(check.code ? warehousepages::required : QString());
    m_address->setError(check.address ? warehousepages::required : QString());
    if (!check.passes())
        co_return false;
    // A switch of store while the page was open would otherwise write this form into the store now
    // selected.
    if (!sameStore()) {
        showAppSnackBar(this, warehousepages::storeChangedMessage, SnackKind::Error);
        co_return false;
    }

    // The filled-in warehouse is updated even when a reload dropped it from the list: a
    // second copy must not appear.
    std::optional<WarehouseLocation> existing = storedWarehouse();
    // Falls back to the record the form was filled from when the list no longer holds it.
    if (!existing)
        existing = m_stored;
    // A new record gets a provisional id made of the prefix and the current time in milliseconds.
    const QString id = existing ? existing->id
                                : WarehouseLocation::temporaryIdPrefix +
                                      QString::number(QDateTime::currentMSecsSinceEpoch());
    // Takes m_stored and not existing, because the texts on screen came from m_stored. Say it held
    // 12.4, shown as "12", and a reload has since brought 20: compared with "20", the untouched
    // "12" would look like an edit and be saved as 12.
    const WarehouseLocation record = WarehouseForm::build(form, id, m_stored);
    const bool creating = !existing;

    // The page can be closed while the request runs. The record, the flag and this pointer live in
    // the coroutine and outlast it; the members do not.
    QPointer<WarehouseMasterScreen> self(this);
    // Set before render(), which shows the frame as busy from this flag.
    m_saving = true;
    render();
    WarehouseNotifier& notifier = warehouseProvider.notifier(m_container);
    QCoro::Task<WarehouseWriteResult> request =
        creating ? notifier.addWarehouse(record) : notifier.updateWarehouse(record);
    WarehouseWriteResult result;
    // An exception from the request is turned into an unsaved result, so it takes the same path as
    // a refusal and m_saving is still cleared below.
    try {
        result = co_await std::move(request);
    } catch (const std::exception& error) {
        result = WarehouseWriteResult{false, QString::fromUtf8(error.what())};
    }
    // First step after the wait: no member may be touched until it is known that the page still
    // exists.
    if (!self)
        co_return false;
    // Cleared for success and failure alike, so that after a refusal the form can be corrected and
    // saved again.
    m_saving = false;
    render();
    if (!result.saved) {
        // The message must name a reason, so an empty one gets a general text.
        const QString reason =
            result.message.isEmpty() ? QStringLiteral("the service refused it.") : result.message;
        showAppSnackBar(this, warehousepages::notSavedMessage.arg(reason), SnackKind::Error);
        co_return false;
    }
    // The message comes before the navigation, while the page it is shown from is still the
    // current one.
    showAppSnackBar(this,
                    (creating ? warehousepages::createdMessage : warehousepages::updatedMessage)
                        .arg(record.name));
    // Nothing after this call uses the page, so it does no harm if leaving for the list deletes
    // it.
    goToLocation(m_container, warehousepages::listLocation);
    co_return true;
}

void WarehouseMasterScreen::openMaps() {
    // Reads the fields as they stand, so the map can be checked before anything is saved.
    const WarehouseFormValues form = values();
    const QUrl url = WarehouseMapLink::searchUrl(form.latitude, form.longitude, form.address);
    // The page may be gone when the launch returns; a failure is then reported to no one, as it is
    // when the page is hidden.
    QPointer<WarehouseMasterScreen> self(this);
    const bool opened = openInBrowser(m_container, url);
    if (opened || !self || !self->isVisible())
        return;
    showAppSnackBar(this, warehousepages::mapsFailed, SnackKind::Error);
}

} // namespace kiv
