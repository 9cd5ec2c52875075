/*
 * Lets a stock page file a quantity adjustment, or a transfer between two warehouses, through a
 * form. The stockdialog functions decide whether a form may open, what it starts on and how typed
 * text becomes a number; they touch no widget or provider. StockDialogs reads the catalog and
 * inventory state, builds the form from it and gives the form a coroutine that checks the number
 * and calls the inventory notifier. The drop-downs and that coroutine share the chosen ids through
 * shared strings. A change of store or the end of the page finishes a dialog that is still there.
 */
#include "features/inventory/presentation/stock/StockDialogs.h"

#include "core/api/ApiException.h"
#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "core/state/Providers.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/FieldDialog.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/stock/StockDialogTexts.h"

#include <QDateTime>
#include <QLineEdit>

#include <cmath>
#include <memory>

namespace kiv {

namespace dialogtext = stockdialog::text;
namespace dialogname = stockdialog::name;

namespace stockdialog {

// With warehouses A, B and C, a given B starts as B to A, a given A as A to B, and no given
// warehouse as A to B. Empty ids stand for whatever the lists cannot supply.
TransferChoices transferChoices(const QList<Product>& products,
                                const QList<WarehouseLocation>& warehouses,
                                const std::optional<QString>& productId,
                                const std::optional<QString>& warehouseId) {
    TransferChoices choices;
    // A given id is taken as it stands, even when the list does not hold it; stockChoiceBox copes
    // with such an id.
    choices.productId = productId            ? *productId
                        : products.isEmpty() ? QString()
                                             : products.first().id;
    if (warehouseId) {
        choices.sourceId = *warehouseId;
        choices.destinationId = firstOtherWarehouse(warehouses, *warehouseId);
    } else {
        choices.sourceId = warehouses.isEmpty() ? QString() : warehouses.first().id;
        choices.destinationId = warehouses.size() > 1 ? warehouses.at(1).id : QString();
    }
    return choices;
}

QString firstOtherWarehouse(const QList<WarehouseLocation>& warehouses, const QString& sourceId) {
    for (const WarehouseLocation& warehouse : warehouses) {
        if (warehouse.id != sourceId)
            return warehouse.id;
    }
    return {};
}

std::optional<QString> adjustmentBlocker(bool hasProducts, bool hasWarehouses) {
    if (hasProducts && hasWarehouses)
        return std::nullopt;
    return dialogtext::needProductAndWarehouse;
}

std::optional<QString> transferBlocker(qsizetype products, qsizetype warehouses) {
    // One product is enough, but a transfer needs a second warehouse to go to.
    if (products >= 1 && warehouses >= 2)
        return std::nullopt;
    return dialogtext::needProductAndTwoWarehouses;
}

std::optional<double> adjustmentAmount(const QString& typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers but have no quantity the service takes.
    if (!ok || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

std::optional<double> transferQuantity(const QString& typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // The direction lies in the source and destination, so "-3" is refused here although
    // adjustmentAmount takes it.
    if (!ok || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

QString manualReference(qint64 epochMilliseconds) {
    return QStringLiteral("MAN-") + QString::number(epochMilliseconds);
}

// The switch has no default, so a compiler can warn when an outcome is added. The last outcome
// breaks out to the final return, which also covers a value outside the enum.
QString adjustmentOutcomeText(AdjustmentOutcome outcome) {
    switch (outcome) {
    case AdjustmentOutcome::pendingApproval:
        return dialogtext::submitted;
    case AdjustmentOutcome::draftQueued:
        return dialogtext::draftQueued;
    case AdjustmentOutcome::draftQueuedUnconfirmed:
        break;
    }
    return dialogtext::draftQueuedUnconfirmed;
}

QString transferReference(qint64 epochMilliseconds) {
    return QStringLiteral("TR-") + QString::number(epochMilliseconds);
}

QString transferNotes(const QString& typed) {
    return typed.isEmpty() ? dialogtext::defaultNotes : typed;
}

} // namespace stockdialog

namespace {

using Choices = QList<std::pair<QString, QString>>; // id, name

// A drop-down that starts on startId. An id it does not list (a row of a product not loaded)
// stays chosen, shown as no entry, until the user picks one.
AppComboBox* stockChoiceBox(const Choices& choices, const QString& objectName,
                            const QString& startId, std::shared_ptr<QString> chosen) {
    auto* box = new AppComboBox;
    box->setObjectName(objectName);
    // The id travels as item data, so entries with equal names stay distinct.
    for (const auto& [id, label] : choices)
        box->addItem(label, id);
    *chosen = startId;
    // findData gives -1 for an id not listed, which clears the entry that Qt selects by itself
    // when the first item is added. The handler is connected after this line, so setting the start
    // leaves the chosen id alone.
    box->setCurrentIndex(box->findData(startId));
    // A change to -1 is ignored, so the last chosen id stays. The handler shares ownership of the
    // string, which therefore outlives the function that opened the dialog.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, chosen](int index) {
        if (index >= 0)
            *chosen = box->itemData(index).toString();
    });
    return box;
}

// Only emptiness is refused: a field of blanks passes.
FieldDialog::TextCheck filledField() {
    return [](const QString& typed) {
        return typed.isEmpty() ? dialogtext::fieldRequired : QString();
    };
}

Choices productChoices(const QList<Product>& products) {
    Choices choices;
    choices.reserve(products.size());
    for (const Product& product : products)
        choices.append({product.id, product.name});
    return choices;
}

Choices warehouseChoices(const QList<WarehouseLocation>& warehouses) {
    Choices choices;
    for (const WarehouseLocation& warehouse : warehouses)
        choices.append({warehouse.id, warehouse.name});
    return choices;
}

// No session and a session without a store both give none, so going from one to the other does not
// count as a change of store.
std::optional<QString> storeOf(state::ProviderContainer& container) {
    const auto& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

} // namespace

// The store is noted before listening starts, so the first notification already has something to
// compare with. As a child of the page, this object is destroyed with it.
StockDialogs::StockDialogs(QWidget* page, state::ProviderContainer& container)
    : QObject(page)
    , m_page(page)
    , m_container(container)
    , m_storeId(storeOf(container)) {
    container.listen(apiSessionProvider, this, [this] { storeChanged(); });
}

// Null also for a dialog that has finished but is not deleted yet, so a new one can open in that
// interval. m_dialog is a QPointer and clears itself on deletion.
FieldDialog* StockDialogs::openDialog() const {
    // A closed dialog goes once control is back in the event loop.
    return m_dialog && !m_dialog->isFinished() ? m_dialog.data() : nullptr;
}

StockDialogs::~StockDialogs() {
    // The dialog lives on the window; it must not write anything for a page that has gone.
    if (m_dialog)
        m_dialog->finish(false);
}

// Called when the session provider notifies. It returns early while the store is the same, so an
// open dialog survives other changes to the session.
void StockDialogs::storeChanged() {
    const std::optional<QString> storeId = storeOf(m_container);
    if (storeId == m_storeId)
        return;
    m_storeId = storeId;
    // Its products and warehouses were the previous store's.
    if (m_dialog)
        m_dialog->finish(false);
}

// The setups name just the two ids, which leaves reports false and the blocker at its default.
// Dialogs opened from a row therefore do not announce their outcome.
void StockDialogs::openForRow(const StockLevel& level, stocklevels::StockRowAction action) {
    switch (action) {
    case stocklevels::StockRowAction::Adjust:
        openAdjustment({.productId = level.productId, .warehouseId = level.warehouseId});
        break;
    case stocklevels::StockRowAction::Transfer:
        openTransfer({.productId = level.productId, .warehouseId = level.warehouseId});
        break;
    }
}

// Goes in a fixed order: refuse with a warning, give way to an open dialog, build the fields, set
// the request, open. The request runs later, so it captures copies, shared strings and guarded
// pointers and neither this object nor setup.
void StockDialogs::openAdjustment(const stockdialog::AdjustmentSetup& setup) {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    // The blocker must refuse when either list is empty. Further down value_or evaluates its
    // argument even when setup gives an id, so first() runs on both lists each time.
    if (const std::optional<QString> blocker =
            setup.blocker(!catalog.products.isEmpty(), !inventory.warehouses.isEmpty())) {
        showAppSnackBar(m_page, *blocker, SnackKind::Warning);
        return;
    }
    // A second dialog is dropped without a message. This comes after the blocker, so the warning
    // can still appear while a dialog is open.
    if (openDialog())
        return;
    auto* dialog = new FieldDialog(m_page, dialogtext::adjustmentTitle, dialogtext::adjust, 400);
    dialog->setChecksOnPress(true);
    // The card is 400 px wide: a long title wraps instead of being cut.
    dialog->titleLabel()->setWordWrap(true);
    m_dialog = dialog;
    dialog->setObjectName(dialogname::adjustmentDialog);
    dialog->confirmButton()->setObjectName(dialogname::adjust);
    dialog->cancelButton()->setObjectName(dialogname::adjustmentCancel);
    // Written by the drop-downs and read by the request when it runs, so the request sees the
    // latest choice.
    auto productId = std::make_shared<QString>();
    auto warehouseId = std::make_shared<QString>();
    AppComboBox* product =
        stockChoiceBox(productChoices(catalog.products), dialogname::adjustmentProduct,
                       setup.productId.value_or(catalog.products.first().id), productId);
    AppComboBox* warehouse =
        stockChoiceBox(warehouseChoices(inventory.warehouses), dialogname::adjustmentWarehouse,
                       setup.warehouseId.value_or(inventory.warehouses.first().id), warehouseId);
    dialog->addField(dialogtext::productField, product, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    dialog->addField(dialogtext::warehouseField, warehouse, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    QLineEdit* amount =
        dialog->addTextField(dialogtext::amountField, dialogname::amount, filledField());
    // The hint shapes an on-screen keyboard and does not restrict what can be typed, so the
    // request still has to parse the text.
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLineEdit* reason =
        dialog->addTextField(dialogtext::reasonField, dialogname::reason, filledField());

    // Page and dialog can both be deleted while the request waits for its answer; the QPointers
    // then turn null. The container is a plain pointer and has to outlive the request.
    QPointer<QWidget> page(m_page);
    QPointer<FieldDialog> shown(dialog);
    state::ProviderContainer* container = &m_container;
    const bool reports = setup.reports;
    dialog->setRequest([page, shown, container, productId, warehouseId, amount, reason,
                        reports]() -> QCoro::Task<std::optional<QString>> {
        // The field check refuses just an empty text, so "abc" and "0" get this far. They end
        // here, before anything is sent, with a message or, on a page that does not report, an
        // empty text.
        const std::optional<double> delta = stockdialog::adjustmentAmount(amount->text());
        if (!delta)
            co_return reports ? dialogtext::nonZeroAmount : QString();
        // Copied into the coroutine before it waits, so a later pick or edit does not alter the
        // adjustment being sent.
        const QString product = *productId;
        const QString warehouse = *warehouseId;
        const QString note = reason->text();
        // Taken from the clock on each run, so trying again after a failure carries a new
        // reference.
        const QString reference = stockdialog::manualReference(QDateTime::currentMSecsSinceEpoch());
        AdjustmentOutcome outcome = AdjustmentOutcome::pendingApproval;
        try {
            // Fetched inside the try, so a StateError thrown by this step also becomes a message.
            InventoryNotifier& inventory = inventoryProvider.notifier(*container);
            outcome = co_await inventory.adjustStock(product, warehouse, note, reference, *delta);
        } catch (const StateError& error) {
            co_return error.message();
        } catch (const TransportFailure& failure) {
            co_return ApiException::fromHttpError(failure).message;
        }
        // A page that was left, or a dialog closed meanwhile, shows nothing; it was still filed.
        if (reports && page && shown && !shown->isFinished())
            showAppSnackBar(page, stockdialog::adjustmentOutcomeText(outcome));
        // None means that the call went through; each failure caught above returns a text instead.
        co_return std::nullopt;
    });
    dialog->open();
}

// Follows the order of openAdjustment, with a fixed blocker and a third drop-down for the
// destination. Past the blocker there is at least one product and two warehouses.
void StockDialogs::openTransfer(const stockdialog::TransferSetup& setup) {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    if (const std::optional<QString> blocker =
            stockdialog::transferBlocker(catalog.products.size(), inventory.warehouses.size())) {
        showAppSnackBar(m_page, *blocker, SnackKind::Warning);
        return;
    }
    if (openDialog())
        return;
    const stockdialog::TransferChoices start = stockdialog::transferChoices(
        catalog.products, inventory.warehouses, setup.productId, setup.warehouseId);
    auto* dialog = new FieldDialog(m_page, dialogtext::transferTitle, dialogtext::transfer, 400);
    dialog->setChecksOnPress(true);
    // The card is 400 px wide: a long title wraps instead of being cut.
    dialog->titleLabel()->setWordWrap(true);
    m_dialog = dialog;
    dialog->setObjectName(dialogname::transferDialog);
    dialog->confirmButton()->setObjectName(dialogname::transfer);
    dialog->cancelButton()->setObjectName(dialogname::transferCancel);
    auto productId = std::make_shared<QString>();
    auto sourceId = std::make_shared<QString>();
    auto destinationId = std::make_shared<QString>();
    const Choices warehouses = warehouseChoices(inventory.warehouses);
    AppComboBox* product = stockChoiceBox(productChoices(catalog.products),
                                          dialogname::transferProduct, start.productId, productId);
    AppComboBox* source = stockChoiceBox(warehouses, dialogname::source, start.sourceId, sourceId);
    AppComboBox* destination =
        stockChoiceBox(warehouses, dialogname::destination, start.destinationId, destinationId);
    // A new source moves the destination off it; the destination list itself is not narrowed.
    const QList<WarehouseLocation> listed = inventory.warehouses;
    // Qt runs slots in the order they were connected. stockChoiceBox connected its handler first,
    // so sourceId already holds the new source here. The destination is reset on each new source,
    // even without a clash: with W1, W2 and W3 listed, going from W1 to W3 as source sets the
    // destination to W1, whatever it was.
    connect(source, &QComboBox::currentIndexChanged, destination,
            [listed, sourceId, destinationId, destination](int index) {
                if (index < 0)
                    return;
                *destinationId = stockdialog::firstOtherWarehouse(listed, *sourceId);
                // Moving the box makes its own handler store the same id again. The assignment
                // before it still matters when no entry matches, because that handler ignores -1.
                destination->setCurrentIndex(destination->findData(*destinationId));
            });
    dialog->addField(dialogtext::productField, product, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    dialog->addField(dialogtext::sourceField, source, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    dialog->addField(dialogtext::destinationField, destination, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    QLineEdit* quantity =
        dialog->addTextField(dialogtext::quantityField, dialogname::quantity, filledField());
    quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // This field has no check: left empty, it makes transferNotes supply the default text.
    QLineEdit* notes = dialog->addTextField(dialogtext::notesField, dialogname::notes);

    QPointer<QWidget> page(m_page);
    QPointer<FieldDialog> shown(dialog);
    state::ProviderContainer* container = &m_container;
    const bool reports = setup.reports;
    dialog->setRequest([page, shown, container, productId, sourceId, destinationId, quantity, notes,
                        reports]() -> QCoro::Task<std::optional<QString>> {
        // Stops "0", "-3" and "abc" before anything is sent, as the adjustment request does with
        // its own rule.
        const std::optional<double> amount = stockdialog::transferQuantity(quantity->text());
        if (!amount)
            co_return reports ? dialogtext::positiveQuantity : QString();
        // The ids and texts are copied before the wait, so changes in the form no longer reach
        // this transfer.
        const QString product = *productId;
        const QString from = *sourceId;
        const QString to = *destinationId;
        const QString note = stockdialog::transferNotes(notes->text());
        const QString reference =
            stockdialog::transferReference(QDateTime::currentMSecsSinceEpoch());
        try {
            InventoryNotifier& inventory = inventoryProvider.notifier(*container);
            co_await inventory.transferStock(product, from, to, note, reference, *amount);
        } catch (const StateError& error) {
            co_return error.message();
        } catch (const TransportFailure& failure) {
            co_return ApiException::fromHttpError(failure).message;
        }
        // Both pointers are tested again after the wait, since the page or the dialog may have
        // gone in the meantime.
        if (reports && page && shown && !shown->isFinished())
            showAppSnackBar(page, dialogtext::transferred);
        co_return std::nullopt;
    });
    dialog->open();
}

} // namespace kiv
