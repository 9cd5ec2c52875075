/*
 * Builds the settings page as a scrolling column of cards and ties it to the container's
 * providers. State flows one way: a choice, a save or a delete goes to a provider or its notifier,
 * and listeners then render the theme buttons and terms from what the providers hold. The term
 * dialog and the delete run asynchronously, so what they need later is copied at the start. Loaded
 * suppliers matter to both: a rename is passed on to them, and a term one of them uses is not
 * deleted.
 */
#include "features/settings/presentation/settings/SettingsScreen.h"

#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/theme/ThemeMode.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/CardColumn.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/settings/data/PaymentTermsNotifier.h"
#include "features/settings/presentation/settings/PaymentTermForm.h"
#include "features/settings/presentation/settings/PaymentTermList.h"
#include "features/settings/presentation/settings/PaymentTermModel.h"
#include "features/settings/presentation/settings/SettingsTexts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace settings_texts = settings_page;

namespace {

const QColor syncGreen(0x10, 0xB9, 0x81);

// A card of the page: its title (and subtitle) with an optional action at the right; returns
// the content column.
QVBoxLayout* addSettingsCard(QVBoxLayout* page, const QString& objectName, const QString& title,
                             const QString& subtitle, QWidget* action, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    // A dynamic property, by which a style sheet can pick out cards among the frames.
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styledLabel(title, TextRole::TitleMedium, card, 700));
    if (!subtitle.isEmpty()) {
        QLabel* line = styledLabel(subtitle, TextRole::BodySmall, card);
        line->setProperty("muted", true);
        texts->addWidget(line);
    }
    header->addLayout(texts, 1);
    if (action) {
        // The action may come without a parent, as the add button does; from here the card owns
        // it.
        action->setParent(card);
        header->addWidget(action, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    page->addWidget(card);
    return column;
}

QRadioButton* themeChoice(QVBoxLayout* card, const QString& objectName, const QString& title,
                          const QString& subtitle, QWidget* parent) {
    auto* choice = new QRadioButton(title, parent);
    choice->setObjectName(objectName);
    choice->setFont(WidgetTheme::font(TextRole::BodyLarge, 600));
    card->addWidget(choice, 0, Qt::AlignLeft);
    QLabel* line = styledLabel(subtitle, TextRole::BodySmall, parent);
    line->setProperty("muted", true);
    // The left margin of 28 sets the line under the button's text rather than under its round
    // mark.
    line->setContentsMargins(28, 0, 0, 6);
    // Links the explanation to its radio button, a relation that accessibility tools can read.
    line->setBuddy(choice);
    card->addWidget(line);
    return choice;
}

// A row of the terms card with an icon and a title, and a message below the title.
QFrame* termsNotice(const QString& objectName, const QString& iconName, const QString& title,
                    QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    auto* icon = new QLabel(row);
    icon->setFixedSize(22, 22);
    icon->setPixmap(AppIcon::tinted(AppIcon::named(iconName), QSize(22, 22),
                                    WidgetTheme::of(parent).mutedText,
                                    parent->devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styledLabel(title, TextRole::BodyLarge, row));
    layout->addLayout(texts, 1);
    return row;
}

QHBoxLayout* syncRow(QVBoxLayout* card, const QString& label, QLabel* value, QWidget* parent) {
    auto* row = new QHBoxLayout;
    QLabel* name = styledLabel(label, TextRole::BodyMedium, parent);
    name->setProperty("muted", true);
    // The label takes all spare width, which pushes the value to the right edge of the card.
    row->addWidget(name, 1);
    value->setWordWrap(false);
    row->addWidget(value, 0, Qt::AlignRight);
    card->addLayout(row);
    return row;
}

} // namespace

SettingsScreen::SettingsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(settings_texts::page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content follow the viewport's width; otherwise it would stay at its own size and
    // not fill the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    addPageHeader(column, content, settings_texts::title, settings_texts::subtitle, nullptr);

    QVBoxLayout* appearance =
        addSettingsCard(column, QStringLiteral("appearanceCard"), settings_texts::appearance,
                        QString(), nullptr, content);
    // addSettingsCard returns the layout only; its parent widget is the card, which must own what
    // is added below.
    QWidget* appearanceCard = appearance->parentWidget();
    m_dark = themeChoice(appearance, settings_texts::darkChoice, settings_texts::dark,
                         settings_texts::darkSubtitle, appearanceCard);
    m_light = themeChoice(appearance, settings_texts::lightChoice, settings_texts::light,
                          settings_texts::lightSubtitle, appearanceCard);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_dark);
    modes->addButton(m_light);
    // A switch makes both buttons emit toggled, one turning off and one on. Only the one turning
    // on writes the mode, so each switch sets it once.
    connect(m_dark, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            themeModeProvider.set(m_container, ThemeMode::Dark);
    });
    connect(m_light, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            themeModeProvider.set(m_container, ThemeMode::Light);
    });

    // Created without a parent, since its card does not exist yet; addSettingsCard adopts it.
    auto* add = addButton(
        settings_texts::addTerm, settings_texts::addTermButton,
        [this] { showTermDialog(std::nullopt); }, nullptr);
    QVBoxLayout* terms =
        addSettingsCard(column, QStringLiteral("paymentTermsCard"), settings_texts::terms,
                        settings_texts::termsSubtitle, add, content);
    QWidget* termsCard = terms->parentWidget();
    // Retry only asks the notifier to refresh; the strip is shown or hidden by renderTerms once
    // the providers change.
    m_loadError = new LoadErrorStrip(
        settings_texts::loadFailed,
        [this] { paymentTermsProvider.notifier(m_container).refresh(); }, termsCard);
    m_loadError->setObjectName(settings_texts::loadErrorRow);
    m_loadError->retryButton()->setObjectName(settings_texts::retryButton);
    terms->addWidget(m_loadError);
    m_empty = termsNotice(settings_texts::emptyRow, QStringLiteral("inbox"),
                          settings_texts::noTerms, termsCard);
    terms->addWidget(m_empty);
    m_terms = new PaymentTermList(termsCard);
    // Keys and clicks in the list arrive through the same two signals, so both take the same path
    // from here.
    connect(m_terms, &PaymentTermList::editRequested, this,
            [this](const PaymentTerm& term) { showTermDialog(term); });
    connect(m_terms, &PaymentTermList::deleteRequested, this,
            [this](const PaymentTerm& term) { deleteTerm(term); });
    terms->addWidget(m_terms);

    QVBoxLayout* sync = addSettingsCard(column, QStringLiteral("syncNodeCard"),
                                        settings_texts::sync, QString(), nullptr, content);
    QWidget* syncCard = sync->parentWidget();
    QLabel* status =
        styledLabel(settings_texts::syncStatusValue, TextRole::BodyMedium, syncCard, 700);
    // The colour's name is its hex form, so the style reads "color: #10b981;".
    status->setStyleSheet(QStringLiteral("color: %1;").arg(syncGreen.name()));
    syncRow(sync, settings_texts::syncStatus, status, syncCard);
    QLabel* latency = styledLabel(settings_texts::syncLatencyValue, TextRole::BodyMedium, syncCard);
    latency->setStyleSheet(QStringLiteral("color: %1;").arg(syncGreen.name()));
    syncRow(sync, settings_texts::syncLatency, latency, syncCard);
    syncRow(sync, settings_texts::lastSync,
            styledLabel(settings_texts::lastSyncValue, TextRole::BodyMedium, syncCard), syncCard);
    auto* reconcile = new AppButton(
        settings_texts::reconcile, [this] { showAppSnackBar(this, settings_texts::reconciling); },
        AppButtonVariant::Outline, AppButtonSize::Normal, syncCard);
    reconcile->setObjectName(settings_texts::reconcileButton);
    sync->addWidget(reconcile, 0, Qt::AlignLeft);
    // Takes up the height left over, so the cards stay at the top of a tall window instead of
    // spreading out.
    column->addStretch(1);

    container.listen(themeModeProvider, this, [this] { renderTheme(); });
    // Terms and load error are separate providers but decide together what the card shows, so a
    // change of either renders both.
    container.listen(paymentTermsProvider, this, [this] { renderTerms(); });
    container.listen(paymentTermsLoadErrorProvider, this, [this] { renderTerms(); });
    // The first render fills the page from the values already held, without waiting for a change;
    // the widgets it touches must exist by now.
    renderTheme();
    renderTerms();
}

SettingsScreen::~SettingsScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->finish(false);
}

FieldDialog* SettingsScreen::termDialog() const {
    return m_dialog;
}

void SettingsScreen::renderTheme() {
    const ThemeMode mode = m_container.read(themeModeProvider);
    QRadioButton* current = mode == ThemeMode::Dark ? m_dark : m_light;
    // Checking a button emits toggled, which sets the provider again. The test ends that circle: a
    // render caused by the user's own click finds the button already checked and does nothing.
    if (!current->isChecked())
        current->setChecked(true);
}

// Strip, notice and list are decided here together. After a failed load with terms still held, the
// strip stands above the list; with none held, the strip stands alone. The notice needs both no
// error and no terms, so a failure is not passed off as an empty list.
void SettingsScreen::renderTerms() {
    const QList<PaymentTerm>& terms = m_container.read(paymentTermsProvider);
    const std::optional<QString>& error = m_container.read(paymentTermsLoadErrorProvider);
    m_loadError->setVisible(error.has_value());
    m_loadError->setError(error.value_or(QString()));
    m_empty->setVisible(!error && terms.isEmpty());
    m_terms->setTerms(terms);
    m_terms->setVisible(!terms.isEmpty());
}

// Opens the dialog for a new term when currentTerm is empty, else for editing that term. The call
// returns at once; saving happens later in the request given to the dialog.
void SettingsScreen::showTermDialog(const std::optional<PaymentTerm>& currentTerm) {
    // One dialog at a time: a second request is dropped, so what is typed in the open one stays.
    if (m_dialog)
        return;
    const bool isNew = !currentTerm;
    auto* dialog =
        new FieldDialog(this, isNew ? settings_texts::addTitle : settings_texts::editTitle,
                        isNew ? settings_texts::add : settings_texts::save);
    m_dialog = dialog;
    dialog->confirmButton()->setObjectName(QStringLiteral("savePaymentTermButton"));
    const PaymentTermFormInput start = paymentTermFormFor(currentTerm);
    QLineEdit* name = dialog->addTextField(settings_texts::nameLabel, settings_texts::nameField);
    name->setPlaceholderText(settings_texts::nameHint);
    name->setText(start.displayName);
    QLineEdit* code = dialog->addTextField(settings_texts::codeLabel, settings_texts::codeField);
    code->setPlaceholderText(settings_texts::codeHint);
    code->setText(start.code);
    QLineEdit* due = dialog->addTextField(settings_texts::dueLabel, settings_texts::dueField);
    due->setText(start.dueDays);
    QLineEdit* discount =
        dialog->addTextField(settings_texts::discountLabel, settings_texts::discountField);
    discount->setText(start.discountPercent);
    QLineEdit* discountDays =
        dialog->addTextField(settings_texts::discountDaysLabel, settings_texts::discountDaysField);
    discountDays->setText(start.discountDays);
    // The hint merely proposes a numeric on-screen keyboard and does not stop other input, so
    // readPaymentTermForm still has to check the texts.
    for (QLineEdit* number : {due, discount, discountDays})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    // The page may go while a save is waiting, so it is held by a pointer that turns null. The
    // container is held plainly and must outlive the save.
    QPointer<SettingsScreen> page(this);
    state::ProviderContainer* container = &m_container;
    // Capturing by value copies currentTerm, although it is a reference here, so the request keeps
    // the term as it was on opening. The answer is nullopt on success, or a message to show, with
    // an empty one for none.
    dialog->setRequest([=]() -> QCoro::Task<std::optional<QString>> {
        // The fields are read before the first wait; afterwards the code works with the finished
        // term and no longer needs the widgets.
        const PaymentTermFormInput input{name->text(), code->text(), due->text(), discount->text(),
                                         discountDays->text()};
        const std::optional<PaymentTerm> term = readPaymentTermForm(input, currentTerm);
        if (!term)
            co_return QString(); // stays open with what was typed, without a message
        PaymentTermsNotifier& notifier = paymentTermsProvider.notifier(*container);
        const bool saved = isNew ? co_await notifier.add(*term) : co_await notifier.update(*term);
        if (!saved)
            co_return settings_texts::notSaved;
        // Suppliers name their term by text. If a term went from "Net 30" to "Net 30 days" and
        // they kept the old name, isSupplierDefault would miss them and the term could be deleted
        // while in use. The contains test keeps a rename from loading procurement data just for
        // this.
        if (!isNew && container->contains(procurementProvider)) {
            // The service renamed the term: the suppliers held here follow, shown or not.
            procurementProvider.notifier(*container)
                .renameSupplierPaymentTerm(currentTerm->displayName, term->displayName);
        }
        // The rename above is done with or without the page; only the message needs it.
        if (page)
            showAppSnackBar(page, isNew ? settings_texts::added.arg(term->displayName)
                                        : settings_texts::updated.arg(term->displayName));
        co_return std::nullopt;
    });
    dialog->open();
}

// Deletes after two checks made before any request: no delete of this term is running, and no
// loaded supplier has it as default. No row is taken out here; the list changes when the provider
// does, through renderTerms.
void SettingsScreen::deleteTerm(const PaymentTerm& term) {
    PaymentTermModel* model = m_terms->termModel();
    // A repeated click or key press while the first delete is running ends here, without a
    // message.
    if (model->isDeleting(term.id))
        return;
    // Only the suppliers already loaded count; reading them must not start their load.
    const QList<Supplier> suppliers = m_container.contains(procurementProvider)
                                          ? m_container.read(procurementProvider).suppliers
                                          : QList<Supplier>();
    if (isSupplierDefault(term, suppliers)) {
        showAppSnackBar(this, settings_texts::inUse.arg(term.displayName), SnackKind::Warning);
        return;
    }
    // Set before the request starts, so the button fades at once and the check above catches a
    // repeat.
    model->setDeleting(term.id, true);
    // The callbacks run after this call has returned, when the term reference may no longer hold;
    // id and name are copied for them.
    const QString id = term.id;
    const QString name = term.displayName;
    runInBackground<bool>(
        this, paymentTermsProvider.notifier(m_container).remove(id),
        [this, id, name](const bool& removed) {
            // The mark is cleared whatever the answer. Left in place, it would make the check at
            // the start turn down each later attempt for this id.
            m_terms->termModel()->setDeleting(id, false);
            if (removed)
                showAppSnackBar(this, settings_texts::deleted.arg(name));
            else
                showAppSnackBar(this, settings_texts::notDeleted, SnackKind::Error);
        },
        [this, id](const QString&) {
            // A request that fails outright gets the same treatment as one answered with false:
            // mark cleared, error shown, and the term can be tried again.
            m_terms->termModel()->setDeleting(id, false);
            showAppSnackBar(this, settings_texts::notDeleted, SnackKind::Error);
        });
}

} // namespace kiv
