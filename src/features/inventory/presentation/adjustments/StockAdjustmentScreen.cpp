#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"

#include "core/api/ApiException.h"
#include "core/api/ApiSession.h"
#include "core/config/AppConfig.h"
#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentColumns.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

namespace text = stockadjustment::text;
namespace name = stockadjustment::name;

namespace {

// The products and warehouses as the dialog opened: it does not follow later states.
struct DialogChoices {
    QList<std::pair<QString, QString>> products;   // id, name
    QList<std::pair<QString, QString>> warehouses; // id, name
};

AppComboBox* choiceBox(const QList<std::pair<QString, QString>>& choices,
                       const QString& objectName) {
    auto* box = new AppComboBox;
    box->setObjectName(objectName);
    for (const auto& [id, label] : choices)
        box->addItem(label, id);
    box->setCurrentIndex(0);
    return box;
}

// Only emptiness is refused: a field of blanks passes.
FieldDialog::TextCheck requiredField() {
    return [](const QString& typed) { return typed.isEmpty() ? text::fieldRequired : QString(); };
}

} // namespace

StockAdjustmentScreen::StockAdjustmentScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(name::screen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_newAdjustment = addButton(text::newAdjustment, name::newAdjustment, nullptr, this);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("adjustments")),
                                text::title, m_newAdjustment, this);
    m_frame->subtitle()->setText(text::subtitle);
    column->addWidget(m_frame);

    m_table = new StickyResizableTable<StockMovement>({}, this);
    m_table->setObjectName(name::table);
    m_table->setSelectable(false);
    m_table->setHeaderHeight(52);
    m_table->setRowHeight(64);
    m_frame->setBody(m_table);
    auto* empty = new QLabel(text::empty, this);
    empty->setObjectName(name::empty);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    setTextRole(empty, TextRole::BodyLarge);
    m_frame->setEmptyView(empty);

    m_pager = m_frame->pager();
    connect(m_pager, &TablePagination::pageChanged, this, [this](int page) {
        setPage(page);
        m_table->verticalScrollBar()->setValue(0);
    });
    connect(m_pager, &TablePagination::pageSizeChanged, this, [this](int size) {
        setPageSize(size);
        m_table->verticalScrollBar()->setValue(0);
    });

    const auto* session = &container.read(apiSessionProvider);
    m_storeId = *session ? (*session)->storeId : std::nullopt;
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { storeChanged(); });
    render();
}

StockAdjustmentScreen::~StockAdjustmentScreen() {
    // The dialog lives on the window; it must not file anything for a page that has gone.
    if (m_dialog)
        m_dialog->finish(false);
}

FieldDialog* StockAdjustmentScreen::openDialog() const {
    return m_dialog;
}

void StockAdjustmentScreen::setPage(int pageIndex) {
    m_paging = m_paging.withPage(pageIndex);
    render();
}

void StockAdjustmentScreen::setPageSize(int pageSize) {
    m_paging = m_paging.withPageSize(pageSize);
    render();
}

void StockAdjustmentScreen::storeChanged() {
    const auto& session = m_container.read(apiSessionProvider);
    const std::optional<QString> storeId = session ? session->storeId : std::nullopt;
    if (storeId == m_storeId)
        return;
    m_storeId = storeId;
    // Its products and warehouses were the previous store's.
    if (m_dialog)
        m_dialog->finish(false);
}

void StockAdjustmentScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);

    const std::optional<QString> blocker = stockadjustment::adjustmentBlocker(
        !catalog.products.isEmpty(), !inventory.warehouses.isEmpty());
    m_newAdjustment->setOnPressed(blocker ? std::function<void()>()
                                          : [this] { showAdjustmentDialog(); });
    m_newAdjustment->setToolTip(blocker.value_or(QString()));

    if (catalog.products.constData() != m_productsSeen ||
        inventory.warehouses.constData() != m_warehousesSeen) {
        m_productsSeen = catalog.products.constData();
        m_warehousesSeen = inventory.warehouses.constData();
        m_table->setColumns(stockadjustment::adjustmentColumns(
            catalog.products, inventory.warehouses, WidgetTheme::of(this).primary));
    }

    m_page = stockadjustment::adjustmentPage(inventory.movements, m_paging);
    m_paging = m_page.paging;
    m_table->setRows(m_page.rows);
    m_pager->setState(m_paging.pageIndex(), m_page.pageCount, m_paging.pageSize(), 0);
    // Loads and their failures are not shown: the page shows what the states hold.
    m_frame->show(listPageViewFor(false, false, m_page.total, m_page.total));
}

void StockAdjustmentScreen::showAdjustmentDialog() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    if (const std::optional<QString> blocker = stockadjustment::adjustmentBlocker(
            !catalog.products.isEmpty(), !inventory.warehouses.isEmpty())) {
        showAppSnackBar(this, *blocker);
        return;
    }
    if (m_dialog)
        return;
    DialogChoices choices;
    for (const Product& product : catalog.products)
        choices.products.append({product.id, product.name});
    for (const WarehouseLocation& warehouse : inventory.warehouses)
        choices.warehouses.append({warehouse.id, warehouse.name});

    auto* dialog = new FieldDialog(this, text::dialogTitle, text::adjust, 400);
    m_dialog = dialog;
    dialog->setObjectName(name::dialog);
    dialog->confirmButton()->setObjectName(name::adjust);
    dialog->cancelButton()->setObjectName(name::cancel);
    AppComboBox* product = choiceBox(choices.products, name::product);
    AppComboBox* warehouse = choiceBox(choices.warehouses, name::warehouse);
    dialog->addField(text::productField, product, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    dialog->addField(text::warehouseField, warehouse, &QComboBox::currentIndexChanged,
                     FieldDialog::Check());
    QLineEdit* amount = dialog->addTextField(text::amountField, name::amount, requiredField());
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLineEdit* reason = dialog->addTextField(text::reasonField, name::reason, requiredField());

    QPointer<StockAdjustmentScreen> self(this);
    QPointer<FieldDialog> shown(dialog);
    state::ProviderContainer* container = &m_container;
    dialog->setRequest([self, shown, container, product, warehouse, amount,
                        reason]() -> QCoro::Task<std::optional<QString>> {
        const std::optional<double> delta = stockadjustment::adjustmentAmount(amount->text());
        if (!delta)
            co_return text::nonZeroAmount;
        const QString productId = product->currentData().toString();
        const QString warehouseId = warehouse->currentData().toString();
        const QString note = reason->text();
        const QString reference =
            stockadjustment::manualReference(QDateTime::currentMSecsSinceEpoch());
        AdjustmentOutcome outcome = AdjustmentOutcome::pendingApproval;
        try {
            InventoryNotifier& inventory = inventoryProvider.notifier(*container);
            outcome =
                co_await inventory.adjustStock(productId, warehouseId, note, reference, *delta);
        } catch (const StateError& error) {
            co_return error.message();
        } catch (const TransportFailure& failure) {
            co_return ApiException::fromHttpError(failure).message;
        }
        // A page that was left, or a dialog closed meanwhile, shows nothing; it was still filed.
        if (self && shown && !shown->isFinished())
            showAppSnackBar(self, outcome == AdjustmentOutcome::pendingApproval
                                      ? text::submitted
                                      : text::draftQueued);
        co_return std::nullopt;
    });
    dialog->open();
}

} // namespace kiv
