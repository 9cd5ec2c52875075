/*
 * Builds one editable order line from a product box, two number fields and a remove button, and
 * keeps the chosen product id apart from the box's selection. Edits leave as amountsChanged and
 * removeRequested, while the owner pushes place, removability and model refreshes in through
 * setIndex, setRemovable and showProduct. line() hands back the raw texts, so validate() is where
 * a bad amount or an unlisted product is caught. A remove click deletes nothing here; it only asks
 * the owner.
 */
#include "features/procurement/presentation/neworder/OrderLineRow.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/NumberField.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/neworder/NewPurchaseOrderTexts.h"
#include "features/procurement/utils/DraftLineRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace newOrderTexts = new_purchase_order;

OrderLineRow::OrderLineRow(QAbstractItemModel* products, const QString& productId, QWidget* parent)
    : QWidget(parent)
    , m_productId(productId) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_product = new LabelledComboBox(QString(), newOrderTexts::productLabel.arg(1), this);
    m_product->combo()->setModel(products);
    m_quantity = new DecimalField(newOrderTexts::quantityLabel, QString(), QString(), this);
    m_unitCost = new DecimalField(newOrderTexts::unitCostLabel, QString(), QString(), this);
    for (DecimalField* field : {m_quantity, m_unitCost}) {
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(field->lineEdit(), &QLineEdit::textChanged, this,
                [this] { Q_EMIT amountsChanged(); });
    }
    m_remove = iconToolButton(QStringLiteral("delete"), newOrderTexts::removeLine, this);
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(); });
    // activated fires for a choice by the user, not for setCurrentIndex in code, so showProduct()
    // and model changes leave m_productId alone.
    connect(m_product->combo(), &QComboBox::activated, this,
            [this](int index) { m_productId = m_product->combo()->itemData(index).toString(); });
    // Widths by stretch alone: a message under one field does not shift the other lines.
    for (QWidget* field : {static_cast<QWidget*>(m_product), static_cast<QWidget*>(m_quantity),
                           static_cast<QWidget*>(m_unitCost)})
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_product, 3);
    row->addWidget(m_quantity, 1);
    row->addWidget(m_unitCost, 1);
    // Level with the fields, below their captions.
    m_remove->setFixedSize(40, 40);
    auto* removeColumn = new QVBoxLayout;
    // The gap is one line height of the caption font plus 4 pixels: a height of 16 puts the button
    // 20 pixels down. The stretch below holds it there when a message makes the row taller.
    removeColumn->addSpacing(QFontMetrics(WidgetTheme::font(TextRole::BodyMedium, 600)).height() +
                             4);
    removeColumn->addWidget(m_remove);
    removeColumn->addStretch(1);
    row->addLayout(removeColumn);
    showProduct();
}

// People see the place counted from 1, object names keep it from 0: index 0 gives product label 1
// but names ending in 0.
void OrderLineRow::setIndex(int index) {
    if (auto* caption = m_product->findChild<QLabel*>())
        caption->setText(newOrderTexts::productLabel.arg(index + 1));
    m_product->combo()->setAccessibleName(newOrderTexts::productLabel.arg(index + 1));
    m_product->combo()->setObjectName(newOrderTexts::productBox.arg(index));
    m_quantity->lineEdit()->setObjectName(newOrderTexts::quantityField.arg(index));
    m_unitCost->lineEdit()->setObjectName(newOrderTexts::unitCostField.arg(index));
    m_remove->setObjectName(newOrderTexts::removeButton.arg(index));
}

void OrderLineRow::setRemovable(bool removable) {
    m_remove->setEnabled(removable);
}

void OrderLineRow::showProduct() {
    // findData gives -1 for an id the model lacks, which clears the selection. m_productId is
    // kept, so the product comes back if a later model lists it again.
    m_product->combo()->setCurrentIndex(m_product->combo()->findData(m_productId));
}

OrderFormLine OrderLineRow::line() const {
    return {m_productId, m_quantity->text(), m_unitCost->text()};
}

bool OrderLineRow::validate() {
    // The selected row must also carry the kept id; a box that moved to another row by itself does
    // not count as the user's choice.
    const bool listed = m_product->combo()->currentIndex() >= 0 &&
                        m_product->combo()->currentData().toString() == m_productId;
    m_product->setError(listed ? QString() : newOrderTexts::required);
    // Both amounts are checked before the result is formed, so one press shows the messages of
    // every failing field. An empty message means the field passed.
    const QString quantity = positiveCheck(m_quantity->text());
    const QString unitCost = positiveCheck(m_unitCost->text());
    m_quantity->setError(quantity);
    m_unitCost->setError(unitCost);
    return listed && quantity.isEmpty() && unitCost.isEmpty();
}

// The remove icon is tinted for the theme: it follows a change of theme.
void OrderLineRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_remove->setIcon(themedIcon(QStringLiteral("delete"), {18, 18}, this));
}

} // namespace kiv
