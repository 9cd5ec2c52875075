/*
 * Draws products as selectable cards in a scrolling grid and keeps focus and scroll position while
 * its contents are replaced. setProducts builds a fresh card per product on one canvas, then
 * placeCards works out the columns and gives the cards their geometry, as a resize does again. A
 * card keeps its selected state in its check box alone: clicks and keys toggle the box, whose
 * toggled signal is the one route to the selection callback. The cards share one context holding
 * images, categories, stock and the action callback.
 */
#include "features/catalog/presentation/products/ProductGridView.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/RowMenuButton.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/StockIndicator.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/ProductVisuals.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace kiv {

namespace {

// The image tile with the selection box in its top-right corner.
class CardTile : public QWidget {
public:
    CardTile(const Product& product, std::shared_ptr<const ProductRowContext> context,
             QWidget* parent)
        : QWidget(parent)
        , m_product(product)
        , m_context(std::move(context)) {
        // The height is fixed while the card's layout sets the width, so a resize of the tile
        // moves the box and leaves the image height alone.
        setFixedHeight(132);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The selection box sits in the top-right corner, 8 px in.
        for (QCheckBox* check : findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
            // No layout manages the box, so it takes its size hint here first, because the
            // position depends on its width. In a tile 328 px wide, a box 20 px wide lands at x =
            // 300.
            check->adjustSize();
            check->move(width() - 8 - check->width(), 8);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintProductThumbnail(painter, QRectF(rect()), m_product, m_context->images, 10);
    }

private:
    Product m_product;
    // Shared ownership keeps the images within reach of paintEvent for as long as the tile lives.
    std::shared_ptr<const ProductRowContext> m_context;
};

// The category chip of a card.
class CategoryChip : public QWidget {
public:
    CategoryChip(QString name, QColor color, QWidget* parent)
        : QWidget(parent)
        , m_badge{std::move(name), color, WidgetTheme::font(TextRole::BodyMedium, 600, 10)} {
        m_badge.radius = 4;
        m_badge.height = 20;
        setFixedHeight(20);
    }
    // toSize rounds to the nearest pixel and can lose up to half of one; the extra pixel makes up
    // for it. A badge 54.4 px wide asks for 55, not 54.
    QSize sizeHint() const override { return m_badge.size().toSize() + QSize(1, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_badge.paint(painter, QRectF(rect()));
    }

private:
    TintedBadge m_badge;
};

// Text is shown literally: by default QLabel guesses the format, and a product name holding tags
// would be rendered as markup.
QLabel* textLabel(const QString& text, int pixelSize, int weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WidgetTheme::font(TextRole::BodyMedium, weight, pixelSize));
    return label;
}

} // namespace

// Takes a copy of the product as it stands now; a later change to it reaches the screen through a
// new card from setProducts.
ProductCard::ProductCard(const Product& product, bool selected,
                         std::shared_ptr<const ProductRowContext> context,
                         std::function<void(const Product&, bool)> onSelect, QWidget* parent)
    : QFrame(parent)
    , m_product(product)
    , m_context(std::move(context))
    , m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("productCard"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(product.name);

    m_tile = new CardTile(product, m_context, this);
    m_check = new QCheckBox(m_tile);
    m_check->setObjectName(QStringLiteral("productCardCheck"));
    m_check->setAccessibleName(QStringLiteral("Select ") + product.name);
    // Set before the signal is connected, so that building an already selected card does not
    // report a selection change.
    m_check->setChecked(selected);
    connect(m_check, &QCheckBox::toggled, this,
            [this](bool on) { invokeWidgetCallback(m_onSelect, m_product, on); });

    const QColor primary = WidgetTheme::of(this).primary;
    auto* name = textLabel(product.name, 13, 600, this);
    name->setObjectName(QStringLiteral("productCardName"));
    auto* sku = textLabel(product.sku, 11, 500, this);
    sku->setStyleSheet(QStringLiteral("color: %1;").arg(primary.name()));
    auto* chip = new CategoryChip(productCategoryName(product, m_context->categories),
                                  categoryColor(product.primaryCategoryId), this);

    auto* price = textLabel(productMoneyText(product.price), 15, 700, this);
    // A product without any stock level totals 0.
    const double total = m_context->stock.totalOf(product.id);
    auto* stock = new StockIndicator(total, product.lowThreshold, product.criticalThreshold,
                                     QStringLiteral("units"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(price);
    bottom->addStretch();
    bottom->addWidget(stock);

    auto* view = iconToolButton(QStringLiteral("visibility"), QStringLiteral("View details"), this);
    view->setObjectName(QStringLiteral("productCardView"));
    // With the card as context object the connection ends when the card is destroyed, so the
    // captured pointer is not used after that.
    connect(view, &QToolButton::clicked, this, [this] {
        invokeWidgetCallback(m_context->onAction, m_product, QStringLiteral("view"));
    });
    auto* edit = iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit product"), this);
    edit->setObjectName(QStringLiteral("productCardEdit"));
    connect(edit, &QToolButton::clicked, this, [this] {
        invokeWidgetCallback(m_context->onAction, m_product, QStringLiteral("edit"));
    });
    auto* more = iconToolButton(QStringLiteral("more-vert"), QStringLiteral("More actions"), this);
    more->setObjectName(QStringLiteral("productCardMore"));
    // The menu opens on the press itself, so this button needs no clicked handler of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    more->setMenu(buildProductMenu(product, true, m_context->onAction, more));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addStretch();
    buttons->addWidget(view);
    buttons->addWidget(edit);
    buttons->addWidget(more);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(6);
    column->addWidget(m_tile);
    column->addSpacing(4);
    column->addWidget(name);
    column->addWidget(sku);
    column->addWidget(chip, 0, Qt::AlignLeft);
    // The stretch takes up spare height, which keeps price and buttons at the bottom edge and
    // level across a row of equally high cards.
    column->addStretch();
    column->addLayout(bottom);
    column->addLayout(buttons);
}

// Labels and tile leave mouse events unhandled, so clicks on them travel up to the card, while the
// box and the buttons consume their own. Dragging off the card before releasing changes nothing.
void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_check->toggle();
    // The toggle may already have led to a rebuild that replaced this card, and the base call
    // still uses it: the card has to outlive this handler.
    QFrame::mouseReleaseEvent(event);
}

void ProductCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        m_check->toggle();
        // Returning without the base call leaves the event accepted, so the key does not travel on
        // to the scroll area.
        return;
    }
    QFrame::keyPressEvent(event);
}

void ProductCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainterPath shape;
    // Half a pixel of inset puts a 1 px line on pixel centres, inside the widget; on the bare
    // rectangle its outer half would be cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, theme.surface);
    const bool selected = m_check->isChecked();
    painter.setPen(QPen(selected ? theme.primary : theme.divider, selected ? 1.5 : 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(theme.primary, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
    // The box's rounded backdrop on the image.
    const QRect box = m_check->geometry().translated(m_tile->pos()).adjusted(-3, -3, 3, 3);
    QPainterPath backdrop;
    backdrop.addRoundedRect(QRectF(box), 6, 6);
    painter.fillPath(backdrop, WidgetTheme::withAlpha(theme.surface, 0.9));
}

ProductGridView::ProductGridView(QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("productGrid"));
    setFrameShape(QFrame::NoFrame);
    // placeCards sizes the canvas itself, so the scroll area must not stretch it. The canvas is as
    // wide as the viewport, which leaves nothing to scroll sideways.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("productGridCanvas"));
    setWidget(m_canvas);
}

void ProductGridView::setProducts(const QList<Product>& products, const QSet<QString>& selected,
                                  std::shared_ptr<const ProductRowContext> context,
                                  std::function<void(const Product&, bool)> onSelect) {
    // Hiding a focused card would hand the focus down the tab chain to the last new card, and
    // the scroll area would follow it there: the focus waits on the grid meanwhile.
    std::optional<QString> focusedId;
    // Focus on one of the card's tool buttons leaves this false and comes back on the card itself.
    // If the product is gone from the new list, the focus stays on the grid.
    bool focusOnBox = false;
    for (ProductCard* card : std::as_const(m_cards)) {
        if (card->isAncestorOf(QApplication::focusWidget()) || card->hasFocus()) {
            focusedId = card->product().id;
            focusOnBox = card->checkBox()->hasFocus();
            setFocus(Qt::OtherFocusReason);
        }
    }
    const int scrolled = verticalScrollBar()->value();
    // A card's own click may have started this rebuild: the old cards go once it returns.
    for (ProductCard* card : std::as_const(m_cards))
        retireWidget(card);
    m_cards.clear();
    QWidget* previous = nullptr;
    for (const Product& product : products) {
        auto* card =
            new ProductCard(product, selected.contains(product.id), context, onSelect, m_canvas);
        if (previous)
            QWidget::setTabOrder(previous, card);
        previous = card;
        m_cards.append(card);
    }
    // Children added to a visible parent stay hidden until shown, so placing them first keeps them
    // from flashing up at the canvas origin.
    placeCards();
    for (ProductCard* card : std::as_const(m_cards)) {
        card->show();
        if (focusedId && card->product().id == *focusedId) {
            QWidget* focus = focusOnBox ? static_cast<QWidget*>(card->checkBox()) : card;
            focus->setFocus(Qt::OtherFocusReason);
        }
    }
    // Comes last: focusing a card can scroll to it, and the bar clamps the value to the range of
    // the newly sized canvas, so a shorter list ends at its new maximum.
    verticalScrollBar()->setValue(scrolled);
}

void ProductGridView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Also runs when the vertical scroll bar appears or goes, since that changes the viewport's
    // width.
    placeCards();
}

void ProductGridView::placeCards() {
    // The lower bound of 1 keeps the divisions below meaningful when the viewport is narrower than
    // its two margins.
    const int available = std::max(1, viewport()->width() - 2 * spacing);
    // Rounding up keeps cells within maxCellWidth. A viewport of 1000 px leaves 968, and 984 / 376
    // = 2.6 gives 3 columns of (968 - 32) / 3 = 312 px; at 768 px it gives exactly 2 columns of
    // 360.
    const int columns =
        std::max(1, int(std::ceil(double(available + spacing) / double(maxCellWidth + spacing))));
    const int cellWidth = std::max(1, (available - spacing * (columns - 1)) / columns);
    // The floor of 300 wins for cells narrower than about 330 px: 312 / 1.1 is 284, so the height
    // becomes 300, while 360 gives 327.
    const int cellHeight = std::max(300, int(std::round(cellWidth / 1.1)));
    int index = 0;
    for (ProductCard* card : std::as_const(m_cards)) {
        // With 3 columns of 312 by 300 px, index 4 is row 1, column 1, at x = 16 + 328 = 344 and y
        // = 16 + 316 = 332.
        const int row = index / columns;
        const int column = index % columns;
        card->setGeometry(spacing + column * (cellWidth + spacing),
                          spacing + row * (cellHeight + spacing), cellWidth, cellHeight);
        ++index;
    }
    // Division rounded up: 7 cards in 3 columns need (7 + 2) / 3 = 3 rows, and no cards need 0.
    // The gap after the last row doubles as the bottom margin.
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    m_canvas->resize(viewport()->width(),
                     std::max(viewport()->height(), spacing + rows * (cellHeight + spacing)));
}

} // namespace kiv
