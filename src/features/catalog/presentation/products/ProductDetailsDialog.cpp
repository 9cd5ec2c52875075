/*
 * Builds two card dialogs entirely in their constructors: one that lays out a product's data, and
 * one that asks for confirmation before a delete. The details dialog goes from top to bottom, with
 * the title row and badge, a summary, four metric tiles, a separator and a two-column grid, and
 * keeps no copy of the product. The static helpers turn prices, thresholds and tracking flags into
 * the texts and colours shown. Both dialogs end the same way: the dismiss button finishes with
 * false, while the action button finishes with true and then runs the caller's callback, which
 * does the real work.
 */
#include "features/catalog/presentation/products/ProductDetailsDialog.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/ProductVisuals.h"
#include "features/catalog/presentation/products/ProductListQuery.h"
#include "features/catalog/presentation/products/ProductTableColumns.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// One metric tile: a tinted box with an icon, the label and the value.
class MetricTile : public QWidget {
public:
    // The colour is used twice: here to tint the icon, and later in paintEvent for the box, so it
    // is kept in m_color. The texts and the icon are fixed at construction; a changed value needs
    // a new tile.
    MetricTile(const QString& label, const QString& value, const QString& icon, const QColor& color,
               QWidget* parent)
        : QWidget(parent)
        , m_color(color) {
        setObjectName(QStringLiteral("detailMetric"));
        setAccessibleName(label);
        setFixedWidth(150);
        auto* iconLabel = new QLabel(this);
        // The pixmap is rendered for the screen's pixel ratio at this moment, so 18 logical pixels
        // become 36 device pixels at a ratio of 2 and the icon stays sharp.
        iconLabel->setPixmap(
            AppIcon::tinted(AppIcon::named(icon), {18, 18}, color, devicePixelRatioF()));
        auto* caption = new QLabel(label, this);
        caption->setFont(WidgetTheme::font(TextRole::BodyMedium, -1, 11));
        auto* valueLabel = new QLabel(value, this);
        valueLabel->setObjectName(QStringLiteral("detailMetricValue"));
        valueLabel->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(caption);
        texts->addWidget(valueLabel);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(iconLabel, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A one-pixel pen is centred on its path. Moving each edge in by half a pixel keeps the
        // whole stroke inside the widget; on the bare rect its outer half would be clipped. A tile
        // 150 wide gets a path from 0.5 to 149.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The fill goes first so that the stronger border is drawn over its edge instead of being
        // covered by it.
        painter.fillPath(shape, WidgetTheme::withAlpha(m_color, 0.08));
        painter.setPen(QPen(WidgetTheme::withAlpha(m_color, 0.18), 1));
        painter.drawPath(shape);
    }

private:
    QColor m_color;
};

// Wraps the painted TintedBadge in a widget so that it can sit in a layout. The badge is measured
// once, so the widget's fixed size matches the status given at construction.
class StatusBadge : public QWidget {
public:
    StatusBadge(const QString& status, QWidget* parent)
        : QWidget(parent)
        , m_badge{status, productStatusColor(status),
                  WidgetTheme::font(TextRole::BodyMedium, 700, 11)} {
        m_badge.borderAlpha = 0.20;
        // toSize() rounds to the nearest pixel and can lose a fraction of the width. The extra
        // pixel makes up for it: a badge 80.4 wide rounds to 80 and gets 81.
        setFixedSize(m_badge.size().toSize() + QSize(1, 0));
        setAccessibleName(status);
        setObjectName(QStringLiteral("detailStatusBadge"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_badge.paint(painter, QRectF(rect()));
    }

private:
    TintedBadge m_badge;
};

// Replaces just the empty string; a text made of spaces is shown as it is.
QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

// The price is the divisor, so a zero or negative price gives 0 instead of a division by zero or a
// reversed sign. A cost above the price gives a negative margin: price 50 and cost 60 give (50 -
// 60) / 50 * 100 = -20. A cost of 0 gives 100.
double ProductDetailsDialog::marginPercent(double price, double cost) {
    return price > 0 ? (price - cost) / price * 100.0 : 0.0;
}

QString ProductDetailsDialog::marginText(double price, double cost) {
    // One decimal is kept, so price 30 and cost 20 give 33.333... and read "33.3%".
    return QString::number(marginPercent(price, cost), 'f', 1) + QLatin1Char('%');
}

// The critical test comes first, so red wins if the two thresholds meet or overlap. With low 10
// and critical 2, a total of 2 is red, 5 is amber and 10 is green; with both at 0, a total of 0 is
// red.
QColor ProductDetailsDialog::stockColor(double total, double lowThreshold,
                                        double criticalThreshold) {
    if (total <= criticalThreshold)
        return QColor(0xEF, 0x44, 0x44);
    if (total >= lowThreshold)
        return QColor(0x10, 0xB9, 0x81);
    return QColor(0xF5, 0x9E, 0x0B);
}

QString ProductDetailsDialog::trackingText(const Product& product) {
    // The parts are collected in a fixed order, so a product with both flags reads "Serial, Lot".
    // The list stays empty when neither flag is set, and that is what selects "Standard".
    QStringList parts;
    if (product.serialTracking)
        parts << QStringLiteral("Serial");
    if (product.lotTracking)
        parts << QStringLiteral("Lot");
    return parts.isEmpty() ? QStringLiteral("Standard") : parts.join(QStringLiteral(", "));
}

ProductDetailsDialog::ProductDetailsDialog(const Product& product,
                                           const QList<Category>& categories, double totalStock,
                                           std::function<void()> onEdit, QWidget* anyWidgetInWindow)
    : CardDialog(anyWidgetInWindow, 728) {
    setObjectName(QStringLiteral("productDetailsDialog"));
    setTitle(product.name);
    // The cap leaves room in the 728-wide card for the status badge, which a long product name
    // would otherwise push aside.
    titleLabel()->setMaximumWidth(520);
    titleRow()->addWidget(new StatusBadge(productStatusOf(product), this), 0, Qt::AlignVCenter);
    // The stretch comes after the badge, so the badge stays next to the title and the spare width
    // falls to its right.
    titleRow()->addStretch();

    // The short description wins; the full one stands in when it is empty. With both empty the
    // label is still added, just without text.
    auto* summary = new QLabel(product.shortDescription.isEmpty() ? product.description
                                                                  : product.shortDescription);
    summary->setObjectName(QStringLiteral("detailSummary"));
    // Product text is free text. Without this, QLabel would guess the format and could render a
    // description that looks like HTML as markup.
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    contentLayout()->addWidget(summary);
    contentLayout()->addSpacing(18);

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(12);
    metrics->addWidget(new MetricTile(QStringLiteral("Price"), productMoneyText(product.price),
                                      QStringLiteral("sell"), QColor(0x1A, 0x73, 0xE8), this));
    metrics->addWidget(new MetricTile(QStringLiteral("Cost"), productMoneyText(product.cost),
                                      QStringLiteral("payments"), QColor(0x3B, 0x82, 0xF6), this));
    metrics->addWidget(
        new MetricTile(QStringLiteral("Margin"), marginText(product.price, product.cost),
                       QStringLiteral("trending-up"), QColor(0x10, 0xB9, 0x81), this));
    // The text is rounded to whole units but the colour is chosen from the exact total. With a
    // critical threshold of 2, a total of 2.4 reads "2" and is not red, because 2.4 is above the
    // threshold.
    metrics->addWidget(new MetricTile(
        QStringLiteral("Stock"), QString::number(totalStock, 'f', 0),
        QStringLiteral("inventory-2-outlined"),
        stockColor(totalStock, product.lowThreshold, product.criticalThreshold), this));
    metrics->addStretch();
    contentLayout()->addLayout(metrics);
    contentLayout()->addSpacing(18);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    contentLayout()->addWidget(line);
    contentLayout()->addSpacing(12);

    // Held apart because the count is needed twice, for the number and for the plural: 1 gives "1
    // image", while 0 gives "0 images" and 3 gives "3 images".
    const int count = int(product.mediaAttachments.size());
    // The list order is the row order in the grid. A label also becomes part of its value's object
    // name below, so renaming one changes the name that style sheets or lookups would have to use.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("SKU"), product.sku},
        {QStringLiteral("Barcode"), product.barcode},
        {QStringLiteral("Category"), productCategoryName(product, categories)},
        {QStringLiteral("Brand"), orDash(product.brandName)},
        {QStringLiteral("Manufacturer part"), orDash(product.manufacturerPartNumber)},
        {QStringLiteral("Supplier"), orDash(product.supplierName)},
        {QStringLiteral("Supplier SKU"), orDash(product.supplierSku)},
        {QStringLiteral("Unit"), orDash(product.unitName)},
        {QStringLiteral("Tracking"), trackingText(product)},
        {QStringLiteral("Variations"),
         product.variations.isEmpty()
             ? QStringLiteral("Default only")
             : QString::number(product.variations.size()) + QStringLiteral(" configured")},
        {QStringLiteral("Attachments"), QString::number(count) + QStringLiteral(" image") +
                                            (count == 1 ? QString() : QStringLiteral("s"))},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 120);
    // The value column takes the spare width, while the label column keeps its minimum of 120 so
    // the values line up.
    grid->setColumnStretch(1, 1);
    int at = 0;
    for (const auto& [label, value] : rows) {
        auto* name = new QLabel(label, this);
        name->setFont(WidgetTheme::font(TextRole::BodyMedium, 600));
        auto* text = new QLabel(value, this);
        text->setObjectName(QStringLiteral("detail_") + label);
        text->setTextFormat(Qt::PlainText);
        // Lets the user select a value, such as the SKU, with the mouse and copy it.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextRole(text, TextRole::BodyLarge);
        grid->addWidget(name, at, 0);
        grid->addWidget(text, at, 1);
        ++at;
    }
    contentLayout()->addLayout(grid);

    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("detailsCloseButton"));
    close->setProperty("variant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, [this] { finish(false); });
    // The callback is moved into the button's handler, so it lives as long as the button does. The
    // dialog is finished before onEdit runs, so whatever the callback opens starts after this
    // dialog has been told to close.
    auto* edit = new AppButton(
        QStringLiteral("Edit Product"),
        [this, onEdit = std::move(onEdit)] {
            finish(true);
            invokeWidgetCallback(onEdit);
        },
        AppButtonVariant::Primary, AppButtonSize::Small);
    edit->setObjectName(QStringLiteral("detailsEditButton"));
    edit->setIcon(AppIcon::named(QStringLiteral("edit")));
    addAction(close);
    addAction(edit, true);
}

// Deletes nothing itself: the product is used for its name alone, and the caller's onConfirm has
// to know which product is meant. Cancel finishes with false and leaves onConfirm uncalled.
ProductDeleteDialog::ProductDeleteDialog(const Product& product, std::function<void()> onConfirm,
                                         QWidget* anyWidgetInWindow)
    : CardDialog(anyWidgetInWindow, 440) {
    setObjectName(QStringLiteral("productDeleteDialog"));
    setTitle(QStringLiteral("Delete Product"));
    // There is a single arg() call, so a product name that itself contains "%1" is inserted
    // unchanged and not substituted again.
    auto* text = new QLabel(QStringLiteral("Are you sure you want to delete \"%1\"? This action "
                                           "cannot be undone.")
                                .arg(product.name));
    text->setObjectName(QStringLiteral("deleteDialogText"));
    // Keeps a name with angle brackets readable as typed, because the question must show exactly
    // which product is about to go.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    contentLayout()->addWidget(text);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("deleteCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    // Follows the same order as the edit button above: finish with true first, then the callback.
    auto* confirm = new AppButton(
        QStringLiteral("Delete"),
        [this, onConfirm = std::move(onConfirm)] {
            finish(true);
            invokeWidgetCallback(onConfirm);
        },
        AppButtonVariant::Danger, AppButtonSize::Small);
    confirm->setObjectName(QStringLiteral("deleteConfirmButton"));
    addAction(cancel);
    addAction(confirm);
}

} // namespace kiv
