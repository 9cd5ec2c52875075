/*
 * Lays out the requisition form, keeps it in step with the catalog and sends it as a draft.
 * Catalog changes run through render(), which refreshes the shared product model before it touches
 * the lines; edits in the lines come back as signals that recompute the total. save() is a
 * coroutine that checks store and fields, freezes the entries into a request, waits for the write
 * and then reports or leaves the page. m_saving is the shared guard that blocks a second save,
 * Cancel, and adding or removing lines through the buttons meanwhile.
 */
#include "features/procurement/presentation/newrequest/NewPurchaseRequestScreen.h"

#include "core/api/ApiSession.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/DateField.h"
#include "core/widgets/EditorSectionCard.h"
#include "core/widgets/FormPageFrame.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/procurement/data/PurchaseRequestNotifier.h"
#include "features/procurement/presentation/ProductChoiceModel.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestTexts.h"
#include "features/procurement/utils/DraftLineRules.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

namespace kiv {

namespace requestFormTexts = new_purchase_request;

namespace {

// Pixels: the width limit of the scrolled form, and the threshold handed to the rows that pair two
// fields.
constexpr int requestFormMaxWidth = 1180;
constexpr int requestFieldsSideBySide = 720;

// Empty both without a session and with a session that has no store, so the two states compare as
// equal in sameStore().
std::optional<QString> requestFormStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

ResponsiveBoxRow* requestFieldRow(QWidget* first, QWidget* second, QWidget* parent) {
    auto* row = new ResponsiveBoxRow(requestFieldsSideBySide, parent);
    row->boxLayout()->setSpacing(14);
    row->boxLayout()->addWidget(first, 1);
    row->boxLayout()->addWidget(second, 1);
    return row;
}

} // namespace

// The store id is taken once, here, and later compared by sameStore(). The required-by moment
// starts seven days ahead: 604800 seconds / 86400 per day = 7.
NewPurchaseRequestScreen::NewPurchaseRequestScreen(state::ProviderContainer& container,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_storeId(requestFormStore(container))
    , m_requiredBy(QDateTime::currentDateTime().addSecs(604800)) {
    setObjectName(requestFormTexts::page);
    m_products = new ProductChoiceModel(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new FormPageFrame(requestFormTexts::prefix, requestFormTexts::title,
                                requestFormTexts::subtitle, requestFormTexts::saveLabel, this);
    outer->addWidget(m_frame);
    m_frame->setActionText(requestFormTexts::actionText);
    m_frame->primaryButton()->setIcon(AppIcon::named(QStringLiteral("save")));
    m_frame->setOnSave([this] { return save(); });
    // Leaving is refused while a write is pending, in addition to the disabled button, so the
    // handler holds even if it is reached another way.
    m_frame->setOnCancel([this] {
        if (!m_saving)
            goToLocation(m_container, requestFormTexts::requestsLocation);
    });
    // The scroll area is found by its object name, built from the prefix. Without a match the form
    // simply keeps its full width.
    if (auto* scroll =
            m_frame->findChild<QScrollArea*>(requestFormTexts::prefix + QStringLiteral("Scroll"))) {
        scroll->widget()->setMaximumWidth(requestFormMaxWidth);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    EditorSectionCard* details = m_frame->addCard(
        QStringLiteral("newPurchaseRequestDetailsCard"), requestFormTexts::detailsTitle,
        requestFormTexts::detailsSubtitle, QStringLiteral("fact-check"));
    m_department =
        new FormTextField(requestFormTexts::departmentLabel, requestFormTexts::departmentField,
                          requestFormTexts::defaultDepartment, 1, details);
    m_costCenter =
        new FormTextField(requestFormTexts::costCenterLabel, requestFormTexts::costCenterField,
                          requestFormTexts::defaultCostCenter, 1, details);
    details->contentLayout()->addWidget(requestFieldRow(m_department, m_costCenter, details));
    m_urgency =
        new LabelledComboBox(requestFormTexts::urgencyBox, requestFormTexts::urgencyLabel, details);
    QList<QPair<QString, QString>> urgencies;
    // Each word is both the label and the stored data, so draft() reads back the very word that
    // was shown.
    for (const QString& word : requestFormTexts::urgencies)
        urgencies.append({word, word});
    m_urgency->setItems(urgencies, requestFormTexts::defaultUrgency);
    auto* dateBox = new QWidget(details);
    QVBoxLayout* dateColumn = nullptr;
    QLabel* dateCaption = addFieldCaption(&dateColumn, requestFormTexts::requiredByLabel, dateBox);
    m_date = new DateField(dateBox);
    m_date->setObjectName(requestFormTexts::requiredByField);
    m_date->setTypingAllowed(false);
    m_date->setRequired(true);
    // Today up to 3650 days ahead, about ten years: 3650 * 86400 = 315360000 seconds.
    m_date->setRange(QDate::currentDate(),
                     QDateTime::currentDateTime().addSecs(qint64(3650) * 86400).date());
    m_date->setDate(m_requiredBy.date());
    m_date->editor()->setAccessibleName(requestFormTexts::requiredByLabel);
    dateCaption->setBuddy(m_date->editor());
    dateColumn->addWidget(m_date);
    dateColumn->addStretch(1);
    // Connected after the first setDate, so filling in the default does not pass through here.
    // Until a date is picked, m_requiredBy therefore keeps the time of day at which the page was
    // opened.
    connect(m_date, &DateField::changed, this, [this] {
        // A picked date is the start of that day; no date keeps the one before.
        if (const std::optional<QDate> date = m_date->date(); date && m_date->isValid())
            m_requiredBy = date->startOfDay();
        else
            m_date->setDate(m_requiredBy.date());
    });
    details->contentLayout()->addWidget(requestFieldRow(m_urgency, dateBox, details));

    EditorSectionCard* items = m_frame->addCard(
        QStringLiteral("newPurchaseRequestItemsCard"), requestFormTexts::itemsTitle,
        requestFormTexts::itemsSubtitle, QStringLiteral("list"));
    m_addLine = new AppButton(
        requestFormTexts::addLine, [this] { addLine(); }, AppButtonVariant::Outline,
        AppButtonSize::Small, items);
    m_addLine->setObjectName(requestFormTexts::addLineButton);
    m_addLine->setIcon(AppIcon::named(QStringLiteral("add")));
    items->addHeaderAction(m_addLine);
    m_noProducts = new QLabel(requestFormTexts::noProducts, items);
    m_noProducts->setObjectName(requestFormTexts::noProductsLabel);
    m_noProducts->setTextFormat(Qt::PlainText);
    m_noProducts->setWordWrap(true);
    items->contentLayout()->addWidget(m_noProducts);
    // The lines in a box of their own: the card's height-for-width, asked again at every
    // change, then reads the box's size instead of walking every line.
    auto* lineBox = new QWidget(items);
    auto* lineColumn = new QVBoxLayout(lineBox);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(12);
    items->contentLayout()->addWidget(lineBox);
    // Replaces the column made with a null layout in the header; it has to happen before render(),
    // which may append the first line.
    m_lines = DraftLineColumn<RequestLineCard>(lineColumn);
    m_total = new QLabel(items);
    m_total->setObjectName(requestFormTexts::totalLabel);
    m_total->setTextFormat(Qt::PlainText);
    m_total->setFont(WidgetTheme::font(TextRole::TitleMedium, 700));
    items->contentLayout()->addWidget(m_total, 0, Qt::AlignRight);

    EditorSectionCard* justification = m_frame->addCard(
        QStringLiteral("newPurchaseRequestNotesCard"), requestFormTexts::notesTitle,
        requestFormTexts::notesSubtitle, QStringLiteral("edit-note"));
    m_notes = new FormTextField(requestFormTexts::notesLabel, requestFormTexts::notesField,
                                QString(), 4, justification);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_notes->editor()))
        edit->setPlaceholderText(requestFormTexts::notesHint);
    justification->contentLayout()->addWidget(m_notes);

    // The listener covers later catalog changes; the direct call draws the catalog as it stands
    // now. Both come last because render() uses the widgets built above.
    container.listen(catalogProvider, this, [this] { render(); });
    render();
}

// Brings the page in line with the catalog and can run any number of times. With no products the
// lines are hidden, not deleted, so their entries are still there when products return.
void NewPurchaseRequestScreen::render() {
    const QList<Product>& products = m_container.read(catalogProvider).products;
    QStringList ids;
    QStringList labels;
    ids.reserve(products.size());
    labels.reserve(products.size());
    for (const Product& product : products) {
        ids.append(product.id);
        labels.append(requestFormTexts::productItem.arg(product.name, product.sku));
    }
    // The ids and labels run in parallel, one pair per product. Lines select their product again
    // only when show() returns true, since each box otherwise still stands where it was.
    if (m_products->show(ids, labels)) {
        for (RequestLineCard* line : m_lines.lines())
            line->showProduct();
    }
    const bool hasProducts = !ids.isEmpty();
    // The same condition as in setSaving(): a catalog change during a save must not switch the
    // button back on.
    m_addLine->setEnabled(hasProducts && !m_saving);
    m_noProducts->setVisible(!hasProducts);
    m_total->setVisible(hasProducts);
    for (RequestLineCard* line : m_lines.lines())
        line->setVisible(hasProducts);
    // Must follow show() above, because addLine() takes its product from the model's ids and
    // returns without a line while they are empty.
    if (m_lines.count() == 0 && hasProducts)
        addLine();
    showTotal();
}

// Appends a card preset to the first product. It is public, so it guards against an empty catalog
// itself instead of relying on the disabled button.
void NewPurchaseRequestScreen::addLine() {
    if (m_products->ids().isEmpty())
        return;
    auto* line = new RequestLineCard(m_products, m_products->ids().first(), m_lines.box());
    // Taken before the append, so at(0) is an earlier card or, for the first line, no card at all;
    // arrangeLike() accepts null for that case.
    line->arrangeLike(m_lines.at(0));
    connect(line, &RequestLineCard::amountsChanged, this, [this] { showTotal(); });
    // The lambda holds the card's pointer, which stays valid because the connection ends with the
    // card. The total is recomputed only when remove() reports success.
    connect(line, &RequestLineCard::removeRequested, this, [this, line] {
        if (!m_saving && m_lines.remove(line))
            showTotal();
    });
    m_lines.append(line);
    showTotal();
}

// Copies the entries as they stand, unchecked and untrimmed; trimming and number reading happen in
// requestOfDraft(). The date comes from m_requiredBy, not from the date field.
RequestDraft NewPurchaseRequestScreen::draft() const {
    RequestDraft draft{.department = m_department->text(),
                       .costCenter = m_costCenter->text(),
                       .urgency = m_urgency->combo()->currentData().toString(),
                       .requiredBy = m_requiredBy,
                       .notes = m_notes->text()};
    for (const RequestLineCard* line : m_lines.lines())
        draft.lines.append(line->line());
    return draft;
}

// Adds up every line again instead of adjusting a running sum, so an edit, an added line and a
// removed one all need just this call.
void NewPurchaseRequestScreen::showTotal() {
    QList<RequestDraftLine> lines;
    for (const RequestLineCard* line : m_lines.lines())
        lines.append(line->line());
    m_total->setText(requestFormTexts::total.arg(requestDraftTotal(lines).centsText()));
}

// Sets the flag and the controls together. The Add button has a second condition, so the end of a
// save does not enable it for an empty catalog.
void NewPurchaseRequestScreen::setSaving(bool saving) {
    m_saving = saving;
    m_frame->setBusy(saving);
    m_frame->cancelButton()->setEnabled(!saving);
    m_addLine->setEnabled(!saving && !m_products->ids().isEmpty());
}

bool NewPurchaseRequestScreen::sameStore() const {
    return requestFormStore(m_container) == m_storeId;
}

// Returns false for a save already running, a changed store, a failed check or a failed write; the
// form's entries are left alone in each case.
QCoro::Task<bool> NewPurchaseRequestScreen::save() {
    if (m_saving)
        co_return false;
    // Before the checks: the next store's lists may no longer hold what the form shows.
    if (!sameStore()) {
        showAppSnackBar(this, requestFormTexts::storeChanged, SnackKind::Error);
        co_return false;
    }
    // The checks return a message, empty for a pass. Setting it in both cases also clears the
    // message of an earlier attempt.
    const QString department = requiredCheck(m_department->text());
    const QString costCenter = requiredCheck(m_costCenter->text());
    m_department->setError(department);
    m_costCenter->setError(costCenter);
    bool passes = department.isEmpty() && costCenter.isEmpty();
    // validate() stands left of && on purpose: the other way round, the first failure would skip
    // the remaining lines and their messages would not show.
    for (RequestLineCard* line : m_lines.lines())
        passes = line->validate() && passes;
    if (!passes || m_lines.count() == 0)
        co_return false;
    // Built before the wait and kept in the coroutine's frame, so typing during the save cannot
    // change what is sent. The current milliseconds become part of the id.
    const PurchaseRequest request =
        requestOfDraft(draft(), QDateTime::currentDateTime().toMSecsSinceEpoch());

    // The page can be destroyed while the write is pending, yet the coroutine still resumes. Every
    // use of a member after the wait must come after the check of this pointer.
    QPointer<NewPurchaseRequestScreen> self(this);
    setSaving(true);
    ProcurementWrite write;
    try {
        write = co_await purchaseRequestProvider.notifier(m_container).create(request);
    } catch (const std::exception&) {
        // An exception becomes a default result without a refusal text, so it goes through the
        // same done check as an ordinary answer.
        write = ProcurementWrite{};
    }
    if (!self)
        co_return false;
    setSaving(false);
    if (!write.done) {
        // A refusal from the service is shown below the general failure text; without one the
        // general text stands alone. The two-argument arg() fills both places at once, so a
        // percent sign in the refusal is not taken for a placeholder.
        showAppSnackBar(this,
                        write.refusal ? requestFormTexts::saveRefused.arg(
                                            requestFormTexts::saveFailed, *write.refusal)
                                      : requestFormTexts::saveFailed,
                        SnackKind::Error);
        co_return false;
    }
    showAppSnackBar(this, requestFormTexts::saved);
    goToLocation(m_container, requestFormTexts::requestsLocation);
    co_return true;
}

} // namespace kiv
