/*
 * Shows one requisition line as a bordered card with a numbered head, a product box and a row of
 * amounts with a computed estimate. Each keystroke in an amount refreshes the card's own estimate
 * and then signals the owner, which sums the lines. The product id is held apart from the box's
 * selection, so it survives a catalog that drops the product for a while. The owner sets the place
 * and removability from outside and calls showProduct() after the model has changed.
 */
#include "features/procurement/presentation/newrequest/RequestLineCard.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/NumberField.h"
#include "core/widgets/ResponsiveBoxRow.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "features/procurement/presentation/newrequest/NewPurchaseRequestTexts.h"
#include "features/procurement/utils/DraftLineRules.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace kiv {

namespace lineTexts = new_purchase_request;

namespace {

// Threshold in pixels handed to the amounts row for its side-by-side arrangement.
constexpr int lineSideBySideWidth = 720;

} // namespace

RequestLineCard::RequestLineCard(QAbstractItemModel* products, const QString& productId,
                                 QWidget* parent)
    : QFrame(parent)
    , m_productId(productId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    m_number = new QLabel(this);
    m_number->setFixedSize(26, 26);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFont(WidgetTheme::font(TextRole::BodySmall, 700));
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
    m_remove = iconToolButton(QStringLiteral("delete"), lineTexts::removeLine, this);
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(); });
    head->addWidget(m_number);
    head->addWidget(m_title, 1);
    head->addWidget(m_remove);
    column->addLayout(head);

    m_product = new LabelledComboBox(QString(), lineTexts::productLabel, this);
    m_product->combo()->setModel(products);
    // Reacts to the user's choice only; setCurrentIndex in showProduct() does not emit activated,
    // so a cleared selection cannot wipe the kept id.
    connect(m_product->combo(), &QComboBox::activated, this,
            [this](int index) { m_productId = m_product->combo()->itemData(index).toString(); });
    column->addWidget(m_product);

    m_quantity = new DecimalField(lineTexts::quantityLabel, QString(), QString(), this);
    m_unitCost = new DecimalField(lineTexts::unitCostLabel, QString(), QString(), this);
    for (DecimalField* field : {m_quantity, m_unitCost}) {
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The estimate is updated before the signal goes out, so a listener finds the card already
        // consistent with the new text.
        connect(field->lineEdit(), &QLineEdit::textChanged, this, [this] {
            showEstimate();
            Q_EMIT amountsChanged();
        });
    }
    m_estimate = new FormTextField(lineTexts::estimateLabel, QString(), QString(), 1, this);
    // The field is derived from the two beside it; read-only keeps it from being typed over while
    // its text can still be selected and copied.
    m_estimate->lineEdit()->setReadOnly(true);
    auto* amounts = new ResponsiveBoxRow(lineSideBySideWidth, this);
    m_amounts = amounts;
    amounts->boxLayout()->setSpacing(12);
    for (QWidget* field : {static_cast<QWidget*>(m_quantity), static_cast<QWidget*>(m_unitCost),
                           static_cast<QWidget*>(m_estimate)}) {
        // Widths by stretch alone: a message under one field does not shift the others.
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        amounts->boxLayout()->addWidget(field, 1);
    }
    column->addWidget(amounts);
    // Last, because both need the finished fields: the given product is selected, and the estimate
    // gets a text before anything has been typed.
    showProduct();
    showEstimate();
}

// Copies the row direction of a card already on the page, so a new card starts out stacked or side
// by side like the others. Null, as for the first card, leaves the default.
void RequestLineCard::arrangeLike(const RequestLineCard* other) {
    if (other)
        m_amounts->boxLayout()->setDirection(other->m_amounts->boxLayout()->direction());
}

void RequestLineCard::setIndex(int index) {
    const QString number = QString::number(index + 1);
    m_number->setText(number);
    m_title->setText(lineTexts::lineTitle.arg(number));
    setObjectName(lineTexts::lineCard.arg(index));
    m_title->setObjectName(lineTexts::lineTitleLabel.arg(index));
    m_product->combo()->setObjectName(lineTexts::productBox.arg(index));
    m_quantity->lineEdit()->setObjectName(lineTexts::quantityField.arg(index));
    m_unitCost->lineEdit()->setObjectName(lineTexts::unitCostField.arg(index));
    m_estimate->lineEdit()->setObjectName(lineTexts::estimateField.arg(index));
    m_remove->setObjectName(lineTexts::removeButton.arg(index));
}

void RequestLineCard::setRemovable(bool removable) {
    m_remove->setVisible(removable);
}

void RequestLineCard::showProduct() {
    // An id the model does not list gives -1 and an empty selection; validate() then reports the
    // product.
    m_product->combo()->setCurrentIndex(m_product->combo()->findData(m_productId));
}

// Works from the same draftLineTotal() as the form's total, so the card and the sum read
// half-typed amounts alike.
void RequestLineCard::showEstimate() {
    const Money estimate = draftLineTotal(m_quantity->text(), m_unitCost->text());
    m_estimate->setText(lineTexts::money.arg(estimate.centsText()));
}

RequestDraftLine RequestLineCard::line() const {
    return {m_productId, m_quantity->text(), m_unitCost->text()};
}

// Runs every check before combining the results, so all the messages appear together and old ones
// are cleared.
bool RequestLineCard::validate() {
    const bool listed = m_product->combo()->currentIndex() >= 0 &&
                        m_product->combo()->currentData().toString() == m_productId;
    // Passing an empty string to requiredCheck() fetches its message for a missing entry, which
    // gives the product the same wording as the other required fields.
    m_product->setError(listed ? QString() : requiredCheck(QString()));
    const QString quantity = positiveCheck(m_quantity->text());
    // The two amounts follow different rules: the quantity goes through positiveCheck, the cost
    // through nonNegativeCheck.
    const QString unitCost = nonNegativeCheck(m_unitCost->text());
    m_quantity->setError(quantity);
    m_unitCost->setError(unitCost);
    return listed && quantity.isEmpty() && unitCost.isEmpty();
}

void RequestLineCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.divider, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel line on whole pixels: in a card 200 wide it runs
    // from 0.5 to 199.5 and covers the first and last column without being cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // The number in a small circle of the primary colour.
    const QRectF circle = QRectF(m_number->geometry());
    // The label is a direct child of the card, so its geometry is already in the card's
    // coordinates, and its fixed 26 by 26 size makes the ellipse a circle. Children paint after
    // their parent, which puts the digit on top.
    p.setPen(Qt::NoPen);
    p.setBrush(WidgetTheme::withAlpha(theme.primary, 0.12));
    p.drawEllipse(circle);
}

// The remove icon is tinted for the theme: it follows a change of theme.
void RequestLineCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_remove->setIcon(themedIcon(QStringLiteral("delete"), {18, 18}, this));
}

} // namespace kiv
