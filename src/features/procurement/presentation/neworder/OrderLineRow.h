#pragma once

#include "features/procurement/presentation/neworder/OrderFormChoices.h"

#include <QWidget>

class QAbstractItemModel;
class QToolButton;

namespace kiv {

class DecimalField;
class LabelledComboBox;

// One line of the new purchase order: product, quantity, unit cost and its remove button.
// The products come from a model the lines share (name, the id as user data); the line keeps
// its product id and shows it again whenever that model changes.
class OrderLineRow : public QWidget {
    Q_OBJECT
public:
    OrderLineRow(QAbstractItemModel* products, const QString& productId, QWidget* parent = nullptr);

    // The line's place (from 0): its caption and its object names.
    void setIndex(int index);
    void setRemovable(bool removable);
    // Selects the line's product again after the products changed; none while it is not listed.
    void showProduct();

    OrderFormLine line() const;
    // Shows the checks' messages; true when every field passes and the product is listed.
    bool validate();

    LabelledComboBox* productBox() const { return m_product; }
    DecimalField* quantityField() const { return m_quantity; }
    DecimalField* unitCostField() const { return m_unitCost; }
    QToolButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void amountsChanged();
    void removeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QString m_productId;
    LabelledComboBox* m_product = nullptr;
    DecimalField* m_quantity = nullptr;
    DecimalField* m_unitCost = nullptr;
    QToolButton* m_remove = nullptr;
};

} // namespace kiv
