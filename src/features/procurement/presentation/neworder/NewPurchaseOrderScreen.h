#pragma once

#include "features/procurement/presentation/DraftLineColumn.h"
#include "features/procurement/presentation/neworder/OrderFormChoices.h"
#include "features/procurement/presentation/neworder/OrderLineRow.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace kiv {

namespace state {
class ProviderContainer;
}

class AppButton;
class DateField;
class FormPageFrame;
class FormTextField;
class LabelledComboBox;
class ProductChoiceModel;

// The form of a new purchase order, saved as a draft on the service. Supplier, term,
// warehouse and the first line are filled in as their lists arrive; what the user typed is
// kept until the page is left, also through a failed save.
class NewPurchaseOrderScreen : public QWidget {
    Q_OBJECT
public:
    explicit NewPurchaseOrderScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    const OrderFormChoices& choices() const { return m_choices; }
    const QDateTime& expectedDelivery() const { return m_expected; }
    QList<OrderFormLine> lines() const;
    int lineCount() const { return m_lines.count(); }
    OrderLineRow* lineAt(int index) const { return m_lines.at(index); }
    Money total() const;

    void addLine();
    // "Save Draft": checks the form, sends the order, and goes back to the orders on success.
    // True once the service took the form (the frame then stays busy: the page leaves).
    QCoro::Task<bool> save();

private:
    void render();
    void showChoices();
    void showTotal();
    void chooseSupplier(const QString& id);
    bool sameStore() const;

    state::ProviderContainer& m_container;
    std::optional<QString> m_storeId;
    OrderFormChoices m_choices;
    QDateTime m_expected;
    bool m_saving = false;

    FormPageFrame* m_frame = nullptr;
    ProductChoiceModel* m_products = nullptr;
    LabelledComboBox* m_supplier = nullptr;
    LabelledComboBox* m_warehouse = nullptr;
    LabelledComboBox* m_terms = nullptr;
    DateField* m_date = nullptr;
    DraftLineColumn<OrderLineRow> m_lines{nullptr};
    AppButton* m_addLine = nullptr;
    QLabel* m_total = nullptr;
    FormTextField* m_notes = nullptr;
};

} // namespace kiv
