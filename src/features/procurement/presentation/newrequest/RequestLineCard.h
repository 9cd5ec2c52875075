#pragma once

#include "features/procurement/presentation/newrequest/RequestDraft.h"

#include <QFrame>

class QAbstractItemModel;
class QLabel;
class QToolButton;

namespace kiv {

class DecimalField;
class ResponsiveBoxRow;
class FormTextField;
class LabelledComboBox;

// One line of a new requisition in its own framed card: its number, the product, quantity,
// estimated unit cost and the line's estimate. The products come from a model the lines share
// ("name • SKU", the id as user data); the line keeps its product id.
class RequestLineCard : public QFrame {
    Q_OBJECT
public:
    RequestLineCard(QAbstractItemModel* products, const QString& productId,
                    QWidget* parent = nullptr);

    // The line's place (from 0): its number, title and object names.
    void setIndex(int index);
    // The remove button shows only while there is more than one line.
    void setRemovable(bool removable);
    void showProduct();
    void showEstimate();
    // Starts with the amounts arranged as other's, so a new line is laid out once.
    void arrangeLike(const RequestLineCard* other);

    RequestDraftLine line() const;
    bool validate();

    LabelledComboBox* productBox() const { return m_product; }
    DecimalField* quantityField() const { return m_quantity; }
    DecimalField* unitCostField() const { return m_unitCost; }
    FormTextField* estimateField() const { return m_estimate; }
    QToolButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void amountsChanged();
    void removeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_productId;
    QLabel* m_number = nullptr;
    QLabel* m_title = nullptr;
    LabelledComboBox* m_product = nullptr;
    DecimalField* m_quantity = nullptr;
    DecimalField* m_unitCost = nullptr;
    FormTextField* m_estimate = nullptr;
    ResponsiveBoxRow* m_amounts = nullptr;
    QToolButton* m_remove = nullptr;
};

} // namespace kiv
