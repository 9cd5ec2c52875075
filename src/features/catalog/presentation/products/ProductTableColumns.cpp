/*
 * Turns products into table cells and builds the action menu that goes with a product. Each column
 * holds a function from a product to a cell, and the columns that need categories, stock, images
 * or the action handler reach them through one shared ProductRowContext. The menu is made in two
 * steps: productMenuEntries decides which actions the product's state allows, and buildProductMenu
 * turns them into a QMenu that passes the chosen value to the handler. The row button joins both
 * halves, since a click on it opens that menu for the product it holds at that moment.
 */
#include "features/catalog/presentation/products/ProductTableColumns.h"

#include "core/utils/Money.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/RowMenuKey.h"
#include "core/widgets/StockIndicator.h"
#include "core/widgets/ThemedIcon.h"
#include "core/widgets/TintedBadge.h"
#include "core/widgets/WidgetCallback.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/ProductVisuals.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace kiv {

namespace {

const QColor columnDangerRed(0xEF, 0x44, 0x44);

// The row menu button of one product row; the table hands it another product when the rows
// under it change.
class ProductRowMenuButton : public QToolButton {
public:
    ProductRowMenuButton(const Product& shown, QWidget* parent)
        : QToolButton(parent)
        , product(shown) {}
    // A copy, so it outlives the row it came from. The Actions column reads it at each click and
    // overwrites it when the button is handed to another row.
    Product product;
};

QFont fontOf(int pixelSize, int weight) {
    return WidgetTheme::font(TextRole::BodyMedium, weight, pixelSize);
}

} // namespace

QString productMoneyText(double value) {
    return QStringLiteral("$") + moneyText(value);
}

// The values are the keys that ProductsScreen::runAction compares against, so a value renamed here
// has to be renamed there too. Titles and icons are free to change.
QList<ProductMenuEntry> productMenuEntries(const Product& product, bool forGridCard) {
    QList<ProductMenuEntry> entries;
    const bool deleted = isProductDeleted(product);
    if (!forGridCard)
        entries.append(
            {QStringLiteral("view"), QStringLiteral("View details"), QStringLiteral("visibility")});
    // A deleted product gets a short list: "view" and "restore" in the table, "restore" alone on a
    // grid card. The early return keeps edit, duplicate, archive and delete away from it.
    if (deleted) {
        entries.append(
            {QStringLiteral("restore"),
             forGridCard ? QStringLiteral("Restore from Trash") : QStringLiteral("Restore"),
             QStringLiteral("restore")});
        return entries;
    }
    if (!forGridCard)
        entries.append({QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("edit")});
    entries.append(
        {QStringLiteral("duplicate"), QStringLiteral("Duplicate"), QStringLiteral("content-copy")});
    // Both branches use the value "archive"; just the title and icon differ. The receiver has to
    // look at the product's own state to know which direction is meant.
    if (isProductArchived(product))
        entries.append(
            {QStringLiteral("archive"), QStringLiteral("Activate"), QStringLiteral("unarchive")});
    else
        entries.append({QStringLiteral("archive"), QStringLiteral("Archive"),
                        QStringLiteral("archive-outlined")});
    // The trailing true sets danger, which buildProductMenu shows as a red icon in place of the
    // theme's text colour.
    entries.append(
        {QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("delete"), true});
    return entries;
}

// The menu keeps its own copies of the product and handler, so both may go away once this returns.
// It holds parent as a plain pointer, which works because the menu is parent's child and is
// destroyed with it. The caller still has to show the menu.
QMenu* buildProductMenu(const Product& product, bool forGridCard,
                        const ProductActionHandler& onAction, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("productMenu"));
    // Filled when it opens: a page shows many rows, and icons cost a render each.
    QObject::connect(
        menu, &QMenu::aboutToShow, menu, [menu, product, forGridCard, onAction, parent] {
            // aboutToShow comes at each opening, so without this a menu opened twice would list
            // its entries twice.
            menu->clear();
            // Looked up at opening, so the icons take the theme colours and pixel ratio in force
            // then.
            const WidgetTheme theme = WidgetTheme::of(parent);
            for (const ProductMenuEntry& entry : productMenuEntries(product, forGridCard)) {
                const QColor color = entry.danger ? columnDangerRed : theme.text;
                QAction* action = menu->addAction(AppIcon::twoTone(AppIcon::named(entry.iconName),
                                                                   {18, 18}, color, theme.mutedText,
                                                                   parent->devicePixelRatioF()),
                                                  entry.title);
                action->setData(entry.value);
                // The value is copied into the lambda because entry belongs to a list that is gone
                // by the time an action is chosen.
                QObject::connect(action, &QAction::triggered, menu,
                                 [onAction, product, value = entry.value] {
                                     invokeWidgetCallback(onAction, product, value);
                                 });
            }
        });
    return menu;
}

// The cell functions capture the context pointer, not its contents. The owner therefore updates
// the object it passed in; filling a different ProductRowContext would leave these columns with
// the old data.
QList<StickyTableColumn<Product>>
productTableColumns(std::shared_ptr<const ProductRowContext> context) {
    using Column = StickyTableColumn<Product>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<Column> columns;

    columns.append({QStringLiteral("Product"), 250, 180, 380, 0.45, left, left,
                    [context](const Product& product) {
                        return TableCell::painted(
                            [context, product](QPainter& painter, const QRect& rect,
                                               const TableCellContext& cell) {
                                // QRect::center gives the middle pixel, whose own centre lies half
                                // a pixel further down, hence 17.5 and not half of 36. In a cell
                                // 49 high starting at 0 the middle pixel is 24, so the tile runs
                                // from 6.5 to 42.5 with 6.5 left on both sides.
                                const QRectF tile(rect.left(), rect.center().y() - 17.5, 36, 36);
                                paintProductThumbnail(painter, tile, product, context->images, 8);
                                // 36 for the tile plus a gap of 10.
                                const QRect text = rect.adjusted(46, 0, 0, 0);
                                cell.drawText(painter, product.name, fontOf(13, 600),
                                              cell.palette.color(QPalette::WindowText), text);
                            },
                            product.name);
                    }});

    columns.append({QStringLiteral("SKU / Barcode"), 170, 72, 280, 0.25, left, left,
                    [](const Product& product) {
                        return TableCell::lines(
                            product.sku,
                            CellTextStyle().withPixelSize(11).withWeight(600).withColor(
                                QColor(0x1A, 0x73, 0xE8)),
                            product.barcode, CellTextStyle().withPixelSize(10));
                    }});

    columns.append({QStringLiteral("Category"), 126, 72, 220, 0, left, left,
                    [context](const Product& product) {
                        // Looked up once for the cell, so the painted badge and the cell's text
                        // carry the same name.
                        const QString name = productCategoryName(product, context->categories);
                        return TableCell::painted(
                            [name, product](QPainter& painter, const QRect& rect,
                                            const TableCellContext& cell) {
                                TintedBadge badge{name, categoryColor(product.primaryCategoryId),
                                                  fontOf(11, 600)};
                                badge.radius = 4;
                                cell.paintBadge(painter, badge, rect);
                            },
                            name);
                    }});

    columns.append(
        {QStringLiteral("Status"), 110, 72, 150, 0, left, left, [](const Product& product) {
             const QString status = productStatusOf(product);
             return TableCell::painted(
                 [status](QPainter& painter, const QRect& rect, const TableCellContext& cell) {
                     TintedBadge badge{status, productStatusColor(status), fontOf(11, 700)};
                     badge.borderAlpha = 0.20;
                     cell.paintBadge(painter, badge, rect);
                 },
                 status);
         }});

    columns.append(
        {QStringLiteral("Price"), 96, 72, 180, 0, left, left, [](const Product& product) {
             return TableCell::text(productMoneyText(product.price),
                                    CellTextStyle().withWeight(600));
         }});
    columns.append({QStringLiteral("Cost"), 96, 72, 180, 0, left, left, [](const Product& product) {
                        return TableCell::text(productMoneyText(product.cost));
                    }});

    columns.append(
        {QStringLiteral("Stock Status"), 176, 138, 260, 0.3, left, left,
         [context](const Product& product) {
             // The label and the painted indicator share this total and the product's two
             // thresholds, so the text agrees with what is drawn.
             const double total = context->stock.totalOf(product.id);
             const QString label = stockLevelLabel(
                 stockLevelStateFor(total, product.lowThreshold, product.criticalThreshold));
             return TableCell::painted(
                 [total, product](QPainter& painter, const QRect& rect,
                                  const TableCellContext& cell) {
                     StockIndicator::paintCell(painter, rect, cell, total, product.lowThreshold,
                                               product.criticalThreshold, QStringLiteral("units"));
                 },
                 label);
         }});

    columns.append(
        {QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter, Qt::AlignCenter,
         [context](const Product& product) {
             // Takes two functions: the first creates the button, the second tries to reuse an
             // existing one for another product.
             return TableCell::widget(
                 [context, product](QWidget* parent) -> QWidget* {
                     auto* button = new ProductRowMenuButton(product, parent);
                     button->setObjectName(QStringLiteral("productRowMenuButton"));
                     button->setToolTip(QStringLiteral("Product actions"));
                     button->setAccessibleName(QStringLiteral("Product actions"));
                     button->setAutoRaise(true);
                     button->setIcon(themedIcon(QStringLiteral("more-vert"), {20, 20}, parent));
                     button->setIconSize({20, 20});
                     markAsRowMenuButton(button);
                     // The menu is made when the button is pressed, for the product the
                     // button shows then.
                     QObject::connect(button, &QToolButton::clicked, button, [context, button] {
                         QMenu* menu =
                             buildProductMenu(button->product, false, context->onAction, button);
                         // Each click builds a new menu as a child of the button; without this
                         // attribute closed menus would pile up until the button itself is
                         // destroyed.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         // Opens at the button's lower left corner. popup returns at once and
                         // triggers aboutToShow, which fills the menu.
                         menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                     });
                     return button;
                 },
                 // A page change hands the buttons in view their new products.
                 [product](QWidget* existing) {
                     // The cast gives null for a widget of another type, and the false returned
                     // then says that the widget was not reused.
                     auto* button = dynamic_cast<ProductRowMenuButton*>(existing);
                     if (button)
                         button->product = product;
                     return button != nullptr;
                 },
                 QStringLiteral("Product actions"));
         },
         true});
    return columns;
}

} // namespace kiv
