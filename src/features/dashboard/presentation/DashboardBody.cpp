/*
 * Shows the dashboard figures as four metric tiles above a card of currency rows. The constructor
 * builds the fixed widgets and ends by showing zero figures; after that setMetrics updates the
 * tiles in place and rebuilds the currency rows, unless the figures equal those already shown.
 * Separately, a resize of the grid passes through the event filter, which derives the tile height
 * from the new width. Tiles are addressed by position and currency rows are found again by object
 * name, so both must stay in step with the code that creates them.
 */
#include "features/dashboard/presentation/DashboardBody.h"

#include "core/theme/AppTheme.h"
#include "core/utils/QuantityText.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/TileGrid.h"
#include "core/widgets/WidgetTheme.h"
#include "features/dashboard/presentation/DashboardTexts.h"
#include "features/reports/domain/AmountText.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace kiv {

namespace {

// One line that gives way to its neighbours: cut with an ellipsis when narrow, the whole text
// in its tooltip and accessible name.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent)
        : QLabel(parent)
        , m_full(text) {
        // Currency names come from the service's answer, so the label shows them literally instead
        // of reading them as markup.
        setTextFormat(Qt::PlainText);
        setToolTip(text);
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QLabel::setText(text);
    }
    const QString& fullText() const { return m_full; }
    // A minimum width of zero lets the layout squeeze the label below its text, which is what
    // brings the ellipsis into play.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    // Measured from the full text, not the one on show: a label already cut would otherwise ask
    // for its cut width and not grow back when room returns. It also keeps the hint steady while
    // resizeEvent swaps the text.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        // A new font can change the text's width while the label keeps its size, so no resize
        // would come to cut it again.
        if (event->type() == QEvent::FontChange)
            QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

QLabel* plainLabel(const QString& text, TextRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setTextRole(label, role);
    return label;
}

// Builds one line of the card: icon, title and, unless the amount is empty, the amount at the
// right. The object name is what valuationRows searches for.
QWidget* valuationRow(const QString& icon, const QString& title, const QString& amount,
                      QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(dashboardtexts::valuationRow);
    auto* badge = new QLabel(row);
    badge->setPixmap(AppIcon::tinted(AppIcon::named(icon), {22, 22},
                                     WidgetTheme::of(parent).primary, row->devicePixelRatioF()));
    auto* name = new ElidedLabel(title, row);
    setTextRole(name, TextRole::TitleSmall);
    name->setObjectName(QStringLiteral("dashboardValuationTitle"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(14);
    layout->addWidget(badge);
    // The stretch gives spare width to the title, which pushes the amount to the right edge.
    layout->addWidget(name, 1);
    if (!amount.isEmpty()) {
        auto* figure = new ElidedLabel(amount, row);
        setTextRole(figure, TextRole::TitleSmall);
        figure->setObjectName(QStringLiteral("dashboardValuationAmount"));
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(figure);
    }
    return row;
}

MetricTileContent tileContent(const QString& label, const QString& value, const QString& caption,
                              const char* icon, const QColor& accent) {
    return {label, value, caption, QString::fromLatin1(icon), accent};
}

} // namespace

DashboardBody::DashboardBody(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardBody"));
    using namespace dashboardtexts;
    m_grid = new TileGrid(gridBreakpoints, this);
    m_grid->setObjectName(metricGrid);
    m_grid->setSpacing(gridSpacing);
    // The order is fixed: setMetrics writes to these tiles by index, 0 products, 1 on hand, 2
    // available with the reserved caption, 3 low stock.
    for (const MetricTileContent& content :
         {tileContent(productsLabel, QStringLiteral("0"), {}, "inventory-2", productsAccent),
          tileContent(onHandLabel, QStringLiteral("0"), {}, "warehouse", onHandAccent),
          tileContent(availableLabel, QStringLiteral("0"), reservedCaption.arg(0),
                      "assignment-turned-in", availableAccent),
          tileContent(lowStockLabel, QStringLiteral("0"), {}, "warning", lowStockAccent)}) {
        auto* tile = new MetricTile(content, m_grid);
        m_tiles.append(tile);
        m_grid->addTile(tile);
    }
    // The tile height depends on the grid's own width, so the grid's resize is watched, not this
    // widget's.
    m_grid->installEventFilter(this);

    auto* card = new QFrame(this);
    card->setObjectName(valuationCard);
    card->setProperty("card", true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 18, 20, 12);
    cardLayout->setSpacing(4);
    auto* cardTitle = plainLabel(valuationTitle, TextRole::TitleMedium, card);
    cardTitle->setWordWrap(true);
    cardLayout->addWidget(cardTitle);
    auto* line = plainLabel(valuationLine, TextRole::BodyMedium, card);
    line->setWordWrap(true);
    cardLayout->addWidget(line);
    m_valuationRows = new QWidget(card);
    m_rowsLayout = new QVBoxLayout(m_valuationRows);
    m_rowsLayout->setContentsMargins(0, 8, 0, 0);
    m_rowsLayout->setSpacing(0);
    cardLayout->addWidget(m_valuationRows);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_grid);
    column->addWidget(card);
    column->addStretch(1);
    // Must come last, as it uses the tiles and the rows layout. m_shown is still empty and so
    // differs even from zero figures, which lets this first call through to add the empty row.
    setMetrics(DashboardMetrics{});
}

void DashboardBody::setMetrics(const DashboardMetrics& metrics) {
    if (m_shown == metrics)
        return;
    m_shown = metrics;
    m_tiles[0]->setValue(QString::number(metrics.productCount));
    m_tiles[1]->setValue(quantityText(metrics.onHandQuantity));
    // Value and caption change together here, so the tile's content is copied and put back,
    // keeping its label, icon and accent.
    MetricTileContent available = m_tiles[2]->content();
    available.value = quantityText(metrics.availableQuantity);
    available.caption = dashboardtexts::reservedCaption.arg(quantityText(metrics.reservedQuantity));
    m_tiles[2]->setContent(available);
    m_tiles[3]->setValue(QString::number(metrics.lowStockProducts));

    // The rows are rebuilt, not matched to the old ones: two currencies give two rows, and none
    // gives the single row with the empty text.
    clearLayoutLater(m_rowsLayout);
    if (metrics.inventoryValueByCurrency.isEmpty())
        m_rowsLayout->addWidget(valuationRow(QStringLiteral("inbox"), dashboardtexts::noValuation,
                                             {}, m_valuationRows));
    for (const InventoryValue& value : metrics.inventoryValueByCurrency)
        m_rowsLayout->addWidget(valuationRow(QStringLiteral("wallet"), value.currency,
                                             currencyAmountText(value.currency, value.value),
                                             m_valuationRows));
}

QStringList DashboardBody::valuationRows() const {
    QStringList rows;
    for (const QWidget* row :
         m_valuationRows->findChildren<QWidget*>(dashboardtexts::valuationRow)) {
        QStringList texts;
        // Reads accessible names because a narrow label's own text may be cut. The icon label has
        // none and is left out, so a row reads as title, " | " and amount, or as the title alone.
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->accessibleName().isEmpty())
                texts << label->accessibleName();
        }
        rows << texts.join(QStringLiteral(" | "));
    }
    return rows;
}

bool DashboardBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::Resize)
        fitTileHeight();
    // The event is passed on, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Keeps the tiles' proportions as the grid widens, but not below the default tile height. The
// result depends on width and columns alone, so a resize that changes just the grid's height
// computes the same value again.
void DashboardBody::fitTileHeight() {
    const int columns = m_grid->columnCount();
    const int spacing = dashboardtexts::gridSpacing;
    // Takes the gaps between columns off before dividing, so the column count must be at least 1.
    // With a spacing of 16, for example, a 1000 wide grid of four columns gives (1000 - 48) / 4 =
    // 238. A grid narrower than its gaps counts as 0.
    const int cellWidth = std::max(0, (m_grid->width() - (columns - 1) * spacing) / columns);
    const int height = std::max(MetricTile::defaultHeight,
                                int(std::lround(cellWidth / dashboardtexts::cellAspectRatio)));
    m_grid->setTileHeight(height);
}

} // namespace kiv
