#pragma once

#include "features/settings/data/PaymentTerm.h"

#include <QListView>

namespace kiv {

class PaymentTermModel;

// The payment-term rows of the settings page, drawn by one delegate so that thousands of terms
// stay quick: a clock, the name over its subtitle, and edit and delete buttons at the right
// (tooltips "Edit <name>" and "Delete <name>"). Enter edits the current row, Delete deletes
// it. As tall as its rows up to maxVisibleRows, scrolling beyond.
class PaymentTermList : public QListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 60;
    static constexpr int maxVisibleRows = 8;

    explicit PaymentTermList(QWidget* parent = nullptr);

    PaymentTermModel* termModel() const { return m_model; }
    void setTerms(const QList<PaymentTerm>& terms);

    // Where a row's buttons are drawn, in the viewport's coordinates.
    QRect editButtonRect(int row) const;
    QRect deleteButtonRect(int row) const;
    // "Edit <name>" or "Delete <name>" over a row's buttons, empty elsewhere.
    QString toolTipAt(const QPoint& viewportPosition) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editRequested(const PaymentTerm& term);
    void deleteRequested(const PaymentTerm& term);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    PaymentTermModel* m_model;
};

} // namespace kiv
