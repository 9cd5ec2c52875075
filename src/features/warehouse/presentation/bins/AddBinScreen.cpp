/*
 * Builds the bin form from three cards, fills it from the warehouse state and sends the result to
 * the warehouse notifier. Each text field and drop-down is bound to a member of BinFormValues when
 * it is created, and filling, reading and validating walk those bindings. render() runs at the end
 * of construction and again from the provider listener, so the cards must exist first. Texts live
 * in their fields while drop-down and switch choices live in m_choices; values() joins the two.
 * save() validates, checks the store, builds the bin, then awaits the service.
 */
#include "features/warehouse/presentation/bins/AddBinScreen.h"

#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/ToggleSwitch.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/domain/WarehouseConflictException.h"
#include "features/warehouse/presentation/bins/BinEditorTexts.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScrollArea>

namespace kiv {

namespace {

// Threshold for one pair of fields, separate from twoColumnWidth, which does the same job for the
// cards.
constexpr int binPairWidth = 460;

// Two fields side by side while the card is wide enough, else one above the other.
ResponsiveBoxRow* binFieldPair(QWidget* left, QWidget* right, QWidget* parent) {
    auto* row = new ResponsiveBoxRow(binPairWidth, parent);
    row->boxLayout()->setSpacing(14);
    // Equal stretch factors let both fields share the row evenly.
    row->boxLayout()->addWidget(left, 1);
    row->boxLayout()->addWidget(right, 1);
    return row;
}

// Gives nullopt without a session. The constructor keeps the result and sameStore() compares
// against it later.
std::optional<QString> binEditorStore(state::ProviderContainer& container) {
    const auto& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

// Uses each option as both label and stored value, for lists whose wording is itself what gets
// saved.
QList<BinChoice> binPlainChoices(const QStringList& options) {
    QList<BinChoice> items;
    for (const QString& option : options)
        items.append({option, option});
    return items;
}

// The items of a drop-down; a stored value that is none of them still shows and is kept.
QList<BinChoice> binItemsShowing(QList<BinChoice> items, const QString& value) {
    // Compares the stored value (second), not the label (first), so "Pick Face" does not match but
    // "pick_face" does.
    const bool offered = std::any_of(items.cbegin(), items.cend(),
                                     [&](const BinChoice& item) { return item.second == value; });
    // An empty value adds no entry. A status of "archived" would come last in the list, with that
    // raw word as its label.
    if (!offered && !value.isEmpty())
        items.append({value, value});
    return items;
}

} // namespace

// The store is read once here and kept, so a later switch of store can be noticed before the form
// is filled or saved.
AddBinScreen::AddBinScreen(state::ProviderContainer& container, std::optional<QString> id,
                           QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(id))
    , m_storeId(binEditorStore(container)) {
    setObjectName(bineditor::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new FormPageFrame(bineditor::prefix,
                                isEditing() ? bineditor::editTitle : bineditor::addTitle,
                                isEditing() ? bineditor::editSubtitle : bineditor::addSubtitle,
                                isEditing() ? bineditor::editLabel : bineditor::addLabel, this);
    column->addWidget(m_frame);
    m_frame->primaryButton()->setIcon(AppIcon::named(QStringLiteral("save")));
    m_frame->setOnSave([this] { return save(); });
    m_frame->setOnCancel([this] { goToLocation(m_container, bineditor::listLocation); });
    // The scroll area is looked up by object name, "binEditorScroll". If the frame has no such
    // child, the width limit is skipped and the rest of the page still works.
    if (auto* scroll =
            m_frame->findChild<QScrollArea*>(bineditor::prefix + QStringLiteral("Scroll"))) {
        // The cap only shows on wide windows; the alignment then centres the form instead of
        // leaving it at the left edge.
        scroll->widget()->setMaximumWidth(maxFormWidth);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    m_loading = thinLoadingBar(bineditor::loadingBar, this);
    m_frame->body()->addWidget(m_loading);
    // The callback only asks the notifier to refresh; the page redraws through the listener
    // registered below.
    m_loadError = new LoadErrorStrip(
        bineditor::loadFailedTitle, [this] { warehouseProvider.notifier(m_container).refresh(); },
        this);
    m_loadError->setObjectName(bineditor::loadErrorCard);
    m_frame->body()->addWidget(m_loadError);

    // Identity above rules on the left, metadata on the right; one column when narrow.
    auto* cards = new ResponsiveBoxRow(twoColumnWidth, this);
    cards->boxLayout()->setSpacing(20);
    auto* left = new QWidget(cards);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(20);
    leftColumn->addWidget(buildIdentityCard());
    leftColumn->addWidget(buildRulesCard());
    auto* right = new QWidget(cards);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(buildMetadataCard());
    // Takes up the spare height, so the metadata card stays at the top beside the taller left
    // column.
    rightColumn->addStretch(1);
    // Stretch 3 to 2: of 1000 units left after the spacing, the left column gets about 600 and the
    // right about 400.
    cards->boxLayout()->addWidget(left, 3);
    cards->boxLayout()->addWidget(right, 2);
    m_frame->body()->addWidget(cards);
    m_frame->setActionText(isEditing() ? bineditor::editNote : bineditor::addNote);

    // Fills the fixed drop-downs from the defaults in m_choices. The warehouse box is left to
    // render(), as its items come from the provider.
    showChoices();
    container.listen(warehouseProvider, this, [this] { render(); });
    // Draws the state as it already stands, which matters when the bins were loaded before the
    // page opened.
    render();
}

// Creates a field and records which form member it edits. A field made any other way would be
// missed by hydrate(), values() and validate().
FormTextField* AddBinScreen::textField(const QString& label, const QString& name,
                                       const QString& hint, QString BinFormValues::*member,
                                       int lines) {
    auto* field = new FormTextField(label, name, QString(), lines, this);
    // Only one of the two editors exists: a field of several lines has no QLineEdit, so its
    // placeholder goes to the QPlainTextEdit.
    if (QLineEdit* line = field->lineEdit())
        line->setPlaceholderText(hint);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(field->editor()))
        edit->setPlaceholderText(hint);
    m_texts.append({field, member});
    return field;
}

// Creates a drop-down without items and records its form member; showChoices() or showWarehouses()
// supplies the items later.
LabelledComboBox* AddBinScreen::choice(const QString& name, const QString& label,
                                       QString BinFormValues::*member) {
    auto* box = new LabelledComboBox(name, label, this);
    m_boxes.append({box, member});
    // activated fires only when the user picks an item, so refilling the box from code does not
    // write into m_choices.
    connect(box->combo(), &QComboBox::activated, this, [this, box, member](int index) {
        const QString value = box->combo()->itemData(index).toString();
        // An item without data leaves the previous choice standing.
        if (!value.isEmpty())
            m_choices.*member = value;
    });
    return box;
}

// The members set here are used by render() and validate(), so this card has to be built before
// either runs.
QWidget* AddBinScreen::buildIdentityCard() {
    auto* card =
        new EditorSectionCard(QStringLiteral("binIdentityCard"), bineditor::identityTitle,
                              bineditor::identitySubtitle, QStringLiteral("grid-view"), this);
    QVBoxLayout* content = card->contentLayout();
    // Kept in a member because showChoices() must recognise this box and skip it.
    m_warehouse = choice(bineditor::warehouseBox, QStringLiteral("Select Warehouse*"),
                         &BinFormValues::warehouseId);
    content->addWidget(m_warehouse);
    m_warehouseError = new QLabel(card);
    m_warehouseError->setObjectName(bineditor::warehouseError);
    setTextRole(m_warehouseError, TextRole::BodySmall);
    // Changes only WindowText, the palette role a QLabel paints its text with, and leaves the
    // other colours as they were.
    QPalette errorColour = m_warehouseError->palette();
    errorColour.setColor(QPalette::WindowText, WidgetTheme::of(this).error);
    m_warehouseError->setPalette(errorColour);
    // Stays hidden until validate() finds no warehouse chosen.
    m_warehouseError->hide();
    content->addWidget(m_warehouseError);
    content->addWidget(
        binFieldPair(textField(QStringLiteral("Zone (e.g. Zone A)*"), bineditor::zoneField,
                               QStringLiteral("e.g. Zone A"), &BinFormValues::zone),
                     textField(QStringLiteral("Aisle (e.g. Aisle 1)*"), bineditor::aisleField,
                               QStringLiteral("e.g. Aisle 1"), &BinFormValues::aisle),
                     card));
    content->addWidget(binFieldPair(
        textField(QStringLiteral("Rack/Shelf*"), bineditor::rackField,
                  QStringLiteral("e.g. 1 or Rack A"), &BinFormValues::rack),
        textField(QStringLiteral("Bin Code*"), bineditor::codeField,
                  QStringLiteral("e.g. R2-B1 or B2 (must be unique)"), &BinFormValues::code),
        card));
    m_pickSequence = textField(QStringLiteral("Pick Sequence"), bineditor::pickSequenceField,
                               QStringLiteral("e.g. 1 (optional, auto-assigned if empty)"),
                               &BinFormValues::pickSequence);
    // Lets the user type digits or nothing. It does not limit the length, so a number too big for
    // int is dealt with in binform::pickSequenceOf().
    m_pickSequence->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), m_pickSequence));
    m_pickSequence->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    content->addWidget(m_pickSequence);
    return card;
}

QWidget* AddBinScreen::buildRulesCard() {
    auto* card =
        new EditorSectionCard(QStringLiteral("binRulesCard"), bineditor::rulesTitle,
                              bineditor::rulesSubtitle, QStringLiteral("straighten"), this);
    QVBoxLayout* content = card->contentLayout();
    // Capacity is the one number on this card that validate() insists on; the other three may stay
    // blank.
    auto* capacity = textField(QStringLiteral("Max Capacity (units)*"), bineditor::capacityField,
                               QStringLiteral("e.g. 100"), &BinFormValues::maxCapacity);
    auto* reorder = textField(QStringLiteral("Reorder Point (units)"), bineditor::reorderField,
                              QStringLiteral("e.g. 10 (optional)"), &BinFormValues::reorderPoint);
    auto* weight = textField(QStringLiteral("Max Weight limit"), bineditor::weightField,
                             QStringLiteral("e.g. 250.0 (optional)"), &BinFormValues::maxWeight);
    auto* volume = textField(QStringLiteral("Max Volume limit"), bineditor::volumeField,
                             QStringLiteral("e.g. 1.5 (optional)"), &BinFormValues::maxVolume);
    // The hint only suggests a keyboard layout and does not stop letters, so validate() still has
    // to parse these texts.
    for (FormTextField* number : {capacity, reorder, weight, volume})
        number->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    content->addWidget(binFieldPair(capacity, reorder, card));
    content->addWidget(binFieldPair(weight, volume, card));
    content->addWidget(
        binFieldPair(choice(bineditor::temperatureBox, QStringLiteral("Temperature zone"),
                            &BinFormValues::temperatureZone),
                     choice(bineditor::rotationBox, QStringLiteral("Rotation policy"),
                            &BinFormValues::rotationPolicy),
                     card));

    auto* hazardRow = new QWidget(card);
    auto* hazardLayout = new QHBoxLayout(hazardRow);
    hazardLayout->setContentsMargins(0, 18, 0, 0);
    auto* hazardLabel = new QLabel(QStringLiteral("Hazardous-material handling"), hazardRow);
    setTextRole(hazardLabel, TextRole::BodyMedium);
    hazardLabel->setWordWrap(true);
    m_hazardous = new ToggleSwitch(hazardRow);
    m_hazardous->setObjectName(bineditor::hazardousSwitch);
    // The visible text sits in a separate label, so the switch needs it as its own name for
    // assistive tools.
    m_hazardous->setAccessibleName(hazardLabel->text());
    // Unlike activated on the drop-downs, toggled also fires on setChecked() from code; it then
    // writes back the value just shown.
    connect(m_hazardous, &QAbstractButton::toggled, this,
            [this](bool on) { m_choices.hazardous = on; });
    hazardLayout->addWidget(hazardLabel, 1);
    hazardLayout->addWidget(m_hazardous, 0, Qt::AlignVCenter);
    content->addWidget(
        binFieldPair(choice(bineditor::cycleClassBox, QStringLiteral("Cycle count class"),
                            &BinFormValues::cycleCountClass),
                     hazardRow, card));
    return card;
}

QWidget* AddBinScreen::buildMetadataCard() {
    auto* card = new EditorSectionCard(QStringLiteral("binMetadataCard"), bineditor::metadataTitle,
                                       bineditor::metadataSubtitle,
                                       QStringLiteral("settings-outlined"), this);
    QVBoxLayout* content = card->contentLayout();
    content->addWidget(
        choice(bineditor::kindBox, QStringLiteral("Bin type"), &BinFormValues::kind));
    content->addWidget(
        choice(bineditor::statusBox, QStringLiteral("Status"), &BinFormValues::status));
    content->addWidget(textField(QStringLiteral("Shelf / level"), bineditor::shelfField,
                                 QStringLiteral("e.g. Level 2"), &BinFormValues::shelf));
    content->addWidget(textField(QStringLiteral("QR label ID"), bineditor::qrField,
                                 QStringLiteral("e.g. BIN-PNH-B1 (optional)"),
                                 &BinFormValues::qrLabel));
    // The 3 makes this a multi-line field, the case in which lineEdit() is null and has to be
    // checked.
    content->addWidget(
        textField(QStringLiteral("Operational notes"), bineditor::notesField,
                  QStringLiteral("Any special instructions or handling notes for this location..."),
                  &BinFormValues::notes, 3));
    return card;
}

// Looks the bin up afresh in the current state and returns a copy. The result is empty when
// adding, and also when the id is not in the loaded list.
std::optional<BinLocation> AddBinScreen::storedBin() const {
    if (!m_id)
        return std::nullopt;
    for (const BinLocation& bin : m_container.read(warehouseProvider).bins) {
        if (bin.id == *m_id)
            return bin;
    }
    return std::nullopt;
}

// True only while editing, before the form was filled and while the state is loading. Both
// render() and save() rely on it, so the busy display and the save guard agree.
bool AddBinScreen::isWaitingForBin() const {
    return m_id && !m_hydrated && m_container.read(warehouseProvider).isLoading;
}

// Two absent stores compare equal, so a page opened without a store keeps working until one is
// selected.
bool AddBinScreen::sameStore() const {
    return binEditorStore(m_container) == m_storeId;
}

// Brings the page in line with the provider state and may run many times. Hydration comes first,
// so the bin's own warehouse wins over the default and the waiting state ends in the same pass.
void AddBinScreen::render() {
    const WarehouseState& state = m_container.read(warehouseProvider);
    showLoadNotices(m_loading, m_loadError, state.isLoading, state.loadError);
    // Only the store the page was opened in may fill it.
    if (isEditing() && !m_hydrated && sameStore()) {
        // Without a match nothing is marked as filled, so a later state change tries again.
        if (const std::optional<BinLocation> stored = storedBin())
            hydrate(*stored);
    }
    // Suggests the next number, so 12 bins give 13. Text already in the field is left alone, while
    // a cleared field is filled again at the next render.
    if (!isEditing() && m_pickSequence->text().isEmpty())
        m_pickSequence->setText(QString::number(state.bins.size() + 1));
    // Falls back to the first warehouse only while none is chosen, so a user's pick survives later
    // state changes.
    if (m_choices.warehouseId.isEmpty() && !state.warehouses.isEmpty())
        m_choices.warehouseId = state.warehouses.first().id;
    // Has to follow the default above, or the box would show no selection until the next render.
    showWarehouses();
    const bool waiting = isWaitingForBin();
    // Busy covers both a running save and the wait for the stored bin.
    m_frame->setBusy(m_saving || waiting);
    m_frame->setActionText(waiting ? bineditor::waitingForBin
                                   : (isEditing() ? bineditor::editNote : bineditor::addNote));
}

// Copies the stored bin into the form. The flag set here stops later renders from overwriting what
// the user has typed since.
void AddBinScreen::hydrate(const BinLocation& bin) {
    m_hydrated = true;
    const BinFormValues values = binform::from(bin);
    for (const Binding& binding : std::as_const(m_texts)) {
        binding.field->setText(values.*binding.member);
        if (QLineEdit* line = binding.field->lineEdit())
            line->setCursorPosition(0); // a long code shows its start
    }
    // This copies the texts too, but values() replaces them with what the fields hold.
    m_choices = values;
    m_hazardous->setChecked(values.hazardous);
    showChoices();
}

// Refills the fixed drop-downs from m_choices. The bound member decides which list a box gets, and
// the final else serves the status box, so a new kind of drop-down needs its own branch or it
// would offer statuses.
void AddBinScreen::showChoices() {
    for (const ChoiceBinding& binding : std::as_const(m_boxes)) {
        const QString value = m_choices.*binding.member;
        if (binding.box == m_warehouse)
            continue;
        QList<BinChoice> items;
        if (binding.member == &BinFormValues::temperatureZone)
            items = binPlainChoices(binform::temperatureZones());
        else if (binding.member == &BinFormValues::rotationPolicy)
            items = binPlainChoices(binform::rotationPolicies());
        else if (binding.member == &BinFormValues::cycleCountClass)
            items = binPlainChoices(binform::cycleCountClasses());
        else if (binding.member == &BinFormValues::kind)
            items = binform::kinds();
        else
            items = binform::statuses();
        binding.box->setItems(binItemsShowing(items, value), value);
    }
    m_hazardous->setChecked(m_choices.hazardous);
}

// Rebuilds the list on each render so that it follows the loaded warehouses. A chosen id that is
// not among them is shown as the bare id.
void AddBinScreen::showWarehouses() {
    QList<BinChoice> items;
    for (const WarehouseLocation& warehouse : m_container.read(warehouseProvider).warehouses)
        items.append({warehouse.name, warehouse.id});
    m_warehouse->setItems(binItemsShowing(items, m_choices.warehouseId), m_choices.warehouseId);
}

// Starts from the drop-down and switch choices and lays the current field texts over them. The
// texts are as typed; trimming is left to binform::build().
BinFormValues AddBinScreen::values() const {
    BinFormValues values = m_choices;
    for (const Binding& binding : m_texts)
        values.*binding.member = binding.field->text();
    return values;
}

// Goes through all bindings instead of stopping at the first failure, so every bad field shows its
// message at once and a corrected one has its message cleared.
bool AddBinScreen::validate() {
    const BinFormValues form = values();
    bool passes = true;
    const auto check = [&passes](FormTextField* field, const QString& error) {
        // The error is set before the result is combined, so an empty string removes an old
        // message even after another field has failed.
        field->setError(error);
        passes = passes && error.isEmpty();
    };
    // Pick sequence, shelf, QR label and notes match no branch below and so never block saving.
    for (const Binding& binding : std::as_const(m_texts)) {
        const QString text = form.*binding.member;
        if (binding.member == &BinFormValues::zone || binding.member == &BinFormValues::aisle ||
            binding.member == &BinFormValues::rack || binding.member == &BinFormValues::code)
            check(binding.field, binform::requiredError(text));
        else if (binding.member == &BinFormValues::maxCapacity)
            check(binding.field, binform::requiredNumberError(text));
        else if (binding.member == &BinFormValues::reorderPoint ||
                 binding.member == &BinFormValues::maxWeight ||
                 binding.member == &BinFormValues::maxVolume)
            check(binding.field, binform::optionalNumberError(text));
    }
    // The warehouse is a drop-down outside m_texts, so it is checked separately and reports
    // through its own label.
    const bool noWarehouse = form.warehouseId.isEmpty();
    m_warehouseError->setText(noWarehouse ? bineditor::required : QString());
    m_warehouseError->setVisible(noWarehouse);
    return passes && !noWarehouse;
}

// Everything up to the request runs without suspending. After the await the page may be gone, so
// no member may be touched before the pointer check.
QCoro::Task<bool> AddBinScreen::save() {
    // Ignores a second press during a save, and a press before the stored bin has filled the form.
    if (m_saving || isWaitingForBin())
        co_return false;
    if (!validate())
        co_return false;
    // The store may have changed since the page opened, and this stops the bin from being written
    // into the wrong one. The form keeps its contents.
    if (!sameStore()) {
        showAppSnackBar(this, bineditor::storeChanged, SnackKind::Error);
        co_return false;
    }
    const WarehouseState& state = m_container.read(warehouseProvider);
    // A new bin gets an id made of the temporary prefix and the current time in milliseconds; an
    // edited bin keeps its own.
    const QString id = m_id.value_or(BinLocation::temporaryIdPrefix +
                                     QString::number(QDateTime::currentMSecsSinceEpoch()));
    // Passing the stored bin carries over what the form has no field for. The bin count is used
    // only if no pick sequence can be read.
    const BinLocation bin = binform::build(values(), id, storedBin(), int(state.bins.size()));

    // Becomes null if the page is destroyed during the await. It lives in the coroutine frame, so
    // it can still be read then.
    QPointer<AddBinScreen> self(this);
    // Set before render(), which reads it to show the frame as busy.
    m_saving = true;
    render();
    WarehouseNotifier& notifier = warehouseProvider.notifier(m_container);
    std::optional<QString> failure;
    bool saved = false;
    try {
        // The bin is a local of this coroutine and so outlives the await. Starting the request
        // inside the try also covers an exception thrown by the call itself.
        QCoro::Task<bool> request = isEditing() ? notifier.updateBin(bin) : notifier.addBin(bin);
        saved = co_await std::move(request);
        // The service can decline by returning false without an exception, and that also needs a
        // message.
        if (!saved)
            failure = bineditor::notSaved;
    } catch (const WarehouseConflictException& conflict) {
        // Failures are only recorded in these handlers, because showing them needs the page. C++
        // tries handlers in order, so the general one stays last.
        failure = conflict.message();
    } catch (const StateError& refusal) {
        failure = refusal.message(); // the service's own reason
    } catch (const std::exception&) {
        // The exception's own text is dropped in favour of a fixed message.
        failure = bineditor::failed;
    }
    // Returns using locals alone, since this now points to a destroyed page.
    if (!self)
        co_return false;
    m_saving = false;
    render();
    // Returning here without navigating leaves the typed values in place for another try.
    if (failure) {
        showAppSnackBar(this, *failure, SnackKind::Error);
        co_return false;
    }
    // Shown before the navigation below, while this page is still there to serve as its anchor.
    showAppSnackBar(this,
                    (isEditing() ? bineditor::updated : bineditor::added).arg(bin.displayName()));
    goToLocation(m_container, bineditor::listLocation);
    co_return true;
}

} // namespace kiv
