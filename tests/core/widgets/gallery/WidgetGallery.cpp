// Every shared control in one window, for looking at them in both themes. With
// --screenshot <file.png> it renders the light and the dark look side by side and exits.
#include "GalleryScreenshot.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/FilterDrawerActionFooter.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/FilterDrawerShell.h"
#include "core/widgets/PageSelection.h"
#include "core/widgets/ReadOnlyReportTable.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/StockIndicator.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/TablePaging.h"
#include "core/widgets/ToolbarActionButton.h"
#include "core/widgets/ToolbarSelectionTrigger.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace kiv;

namespace {

// Shows the shared controls in one window, fed with made-up rows and with callbacks that do
// nothing outside the window. Free functions build the static samples, while ProductsSample and
// DrawerSample are classes because they keep state after construction. Gallery places them all in
// one grid. In the products sample, each selection or paging event changes a member and then calls
// refresh, which pushes the new state to table and pager. main applies the light theme, shows the
// window, opens the drawer and passes control to runGallery.
struct SampleProduct {
    QString id;
    QString name;
    QString sku;
    QString barcode;
    QString category;
    QColor categoryColor;
    double price;
    double stock;
    double low;
    double critical;
};

// Builds 46 rows by arithmetic on the index, so every run shows the same data and two screenshots
// can be compared.
QList<SampleProduct> sampleProducts() {
    const QStringList names{"Wireless Mouse",
                            "USB-C Hub 7-in-1",
                            "Mechanical Keyboard",
                            "Laptop Stand",
                            "Noise Cancelling Headphones",
                            "Webcam 1080p",
                            "Desk Lamp",
                            "Notebook A5",
                            "Gel Pens (12)",
                            "Monitor 27\"",
                            "HDMI Cable 2m",
                            "Office Chair",
                            "Paper Shredder",
                            "Label Printer"};
    const QStringList categories{"Electronics", "Accessories", "Office"};
    const QList<QColor> colors{QColor(0x1A73E8), QColor(0x8B5CF6), QColor(0x10B981)};
    QList<SampleProduct> rows;
    for (int i = 0; i < 46; ++i) {
        // Categories and colours share this index, so the two lists must keep the same length and
        // order. Names repeat every 14 rows and categories every 3, so row 42 has the name and
        // category of row 0; only the id, SKU and barcode tell them apart.
        const int c = i % 3;
        // The stock runs through (i * 37) % 160 - 5 to spread rows over the limits 40 and 12. Row
        // 0 gets -5, row 1 gets 32 and row 2 gets 69, so negative, low and ample stock all occur
        // near the top.
        rows.append({QStringLiteral("p%1").arg(i), names[i % names.size()],
                     QStringLiteral("SKU-%1").arg(1000 + i * 7),
                     QStringLiteral("40%1").arg(123456789 + i * 3117), categories[c], colors[c],
                     9.99 + i * 3.5, double((i * 37) % 160) - 5, 40, 12});
    }
    return rows;
}

// Each column holds a function that turns a row into a cell. Those that paint or build a widget
// return a second lambda that captures the product by value, because it runs later and must not
// rely on the row reference still being valid.
QList<StickyTableColumn<SampleProduct>> productColumns() {
    using Column = StickyTableColumn<SampleProduct>;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        Column{QStringLiteral("Product"), 250, 180, 380, 0.45, left, left,
               [](const SampleProduct& p) {
                   return TableCell::painted(
                       [p](QPainter& painter, const QRect& r, const TableCellContext& ctx) {
                           // QRect::center() rounds to whole pixels. For a cell from y 0 with
                           // height 48 it gives 23, so the 36 pixel thumb spans 5.5 to 41.5.
                           const QRectF thumb(r.left(), r.center().y() - 17.5, 36, 36);
                           RoundedBox::paint(painter, thumb, 8,
                                             WidgetTheme::withAlpha(p.categoryColor, 0.12));
                           // Taking 8.5 off each side leaves a 19 pixel square for the icon inside
                           // the 36 pixel thumb.
                           AppIcon::paint(painter, AppIcon::named(QStringLiteral("checklist")),
                                          thumb.adjusted(8.5, 8.5, -8.5, -8.5), p.categoryColor);
                           // The name starts 46 pixels in: 36 for the thumb and a gap of 10.
                           ctx.drawText(painter, p.name,
                                        WidgetTheme::font(TextRole::BodyMedium, 600),
                                        ctx.palette.color(QPalette::Text), r.adjusted(46, 0, 0, 0));
                       },
                       p.name);
               }},
        Column{QStringLiteral("SKU / Barcode"), 170, 72, 280, 0.25, left, left,
               [](const SampleProduct& p) {
                   return TableCell::lines(
                       p.sku,
                       CellTextStyle().withPixelSize(11).withWeight(600).withColor(
                           QColor(0x1A73E8)),
                       p.barcode, CellTextStyle().withPixelSize(10));
               }},
        Column{QStringLiteral("Category"), 126, 72, 220, 0, left, left,
               [](const SampleProduct& p) {
                   return TableCell::painted(
                       [p](QPainter& painter, const QRect& r, const TableCellContext& ctx) {
                           const QFont font = WidgetTheme::font(TextRole::BodyMedium, 600, 11);
                           // The chip is measured with the same font that draws the text below;
                           // with different fonts the label would no longer fit its background.
                           const QFontMetricsF fm(font);
                           // The 16 extra pixels become 8 on each side, because the text is
                           // centred in the chip.
                           const QRectF chip(r.left(), r.center().y() - 11,
                                             fm.horizontalAdvance(p.category) + 16, 22);
                           RoundedBox::paint(painter, chip, 4,
                                             WidgetTheme::withAlpha(p.categoryColor, 0.10));
                           // toAlignedRect rounds outwards, so a fractional text width does not
                           // cost the label its last pixel.
                           ctx.drawText(painter, p.category, font, p.categoryColor,
                                        chip.toAlignedRect(), Qt::AlignCenter);
                       },
                       p.category);
               }},
        Column{QStringLiteral("Price"), 96, 72, 180, 0, left, left,
               [](const SampleProduct& p) {
                   // QString::number ignores the locale and adds no thousands separators: row 0
                   // reads $9.99 and row 45 reads $167.49.
                   return TableCell::text(QStringLiteral("$") + QString::number(p.price, 'f', 2),
                                          CellTextStyle().withWeight(600));
               }},
        Column{QStringLiteral("Stock Status"), 176, 138, 260, 0.3, left, left,
               [](const SampleProduct& p) {
                   return TableCell::painted(
                       [p](QPainter& painter, const QRect& r, const TableCellContext& ctx) {
                           StockIndicator::paint(painter, r, Qt::AlignLeft | Qt::AlignVCenter,
                                                 p.stock, p.low, p.critical,
                                                 QStringLiteral("units"), ctx.dark, ctx.textRuns);
                       });
               }},
        Column{QStringLiteral("Actions"), 72, 56, 140, 0, Qt::AlignCenter, Qt::AlignCenter,
               [](const SampleProduct& p) {
                   // The cell supplies a factory instead of a finished widget, so the button is
                   // created under the parent that the table passes in.
                   return TableCell::widget([p](QWidget* parent) {
                       auto* button = new QToolButton(parent);
                       // Text colour and pixel ratio are read from the parent once, when the
                       // button is built. Both tones get the same colour, so the icon looks plain.
                       button->setIcon(AppIcon::twoTone(
                           AppIcon::named(QStringLiteral("more-vert")), QSize(20, 20),
                           parent->palette().color(QPalette::Text),
                           parent->palette().color(QPalette::Text), parent->devicePixelRatioF()));
                       button->setIconSize(QSize(20, 20));
                       button->setToolTip(QStringLiteral("Product actions"));
                       // A click opens the menu directly, so the button needs no click handler.
                       // The style sheet hides the small arrow Qt draws for a button with a menu,
                       // which would crowd the icon.
                       button->setPopupMode(QToolButton::InstantPopup);
                       button->setStyleSheet(
                           QStringLiteral("QToolButton::menu-indicator { image: none; }"));
                       // QToolButton::setMenu does not take ownership, so the button is made the
                       // menu's parent to have both deleted together.
                       auto* menu = new QMenu(button);
                       menu->addAction(QStringLiteral("View details"));
                       menu->addAction(QStringLiteral("Edit"));
                       button->setMenu(menu);
                       return button;
                   });
               }},
    };
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setTextRole(label, TextRole::TitleSmall);
    return label;
}

// A list page in miniature: toolbar, table card and pager, wired as a screen wires them.
class ProductsSample : public QWidget {
public:
    // Builds toolbar, table and pager, wires their events, sets a starting selection and calls
    // refresh last. refresh uses both m_table and m_pager, so it must not run before they exist.
    explicit ProductsSample(QWidget* parent)
        : QWidget(parent)
        , m_rows(sampleProducts()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        auto* toolbar = new QHBoxLayout;
        toolbar->setSpacing(10);
        auto* search = new BarcodeScannerField(QStringLiteral("Search products"),
                                               QStringLiteral("Name, SKU or scan a barcode"), this);
        toolbar->addWidget(search, 1);
        m_filters = new FilterDrawerButton(2, this);
        toolbar->addWidget(m_filters);
        auto* select =
            new ToolbarSelectionTrigger(AppIcon::named(QStringLiteral("checklist")),
                                        QStringLiteral("Select"), QColor(0x1A73E8), this);
        // The menu is a child of its trigger and therefore lives exactly as long as the trigger
        // does.
        auto* menu = new QMenu(select);
        menu->addAction(QStringLiteral("Select page"));
        select->setMenu(menu);
        toolbar->addWidget(select);
        toolbar->addWidget(new ToolbarActionButton(
            AppIcon::named(QStringLiteral("add")), QStringLiteral("Add product"), [] {},
            QColor(0x1A73E8), this));
        toolbar->addWidget(new ToolbarActionButton(
            AppIcon::named(QStringLiteral("delete")), QStringLiteral("Delete selected"), [] {},
            QColor(0xEF4444), this));
        // Passes a null callback where the two buttons above pass an empty lambda, to show the
        // look of an action that is not available.
        toolbar->addWidget(new ToolbarActionButton(AppIcon::named(QStringLiteral("delete")),
                                                   QStringLiteral("Nothing to delete"), nullptr,
                                                   QColor(0xEF4444), this));
        column->addLayout(toolbar);

        auto* card = new ClippedCard(this);
        m_table = new StickyResizableTable<SampleProduct>(productColumns());
        m_table->setHeaderHeight(56);
        m_table->setRowHeight(48);
        // The table asks this function whether a row is selected, so m_selected remains the single
        // record of the selection.
        m_table->setIsSelected(
            [this](const SampleProduct& p) { return m_selected.contains(p.id); });
        // The selection is replaced by a new set and refresh then updates the header state and the
        // pager's count. Without that call both would go on showing the old selection.
        m_table->setOnSelect([this](const SampleProduct& p, bool on) {
            m_selected = PageSelection::withRow(m_selected, p.id, on);
            refresh();
        });
        // Passes the ids of the current page only, so the header checkbox acts on the rows in view
        // and not on all 46.
        m_table->setOnSelectAll([this](bool on) {
            m_selected = PageSelection::withPage(m_selected, pageIds(), on);
            refresh();
        });
        card->setContent(m_table);
        column->addWidget(card, 1);

        m_pager = new TablePagination(this);
        // With this as context object the connection ends when the sample is destroyed. Connecting
        // to a lambda also spares the class the Q_OBJECT macro.
        connect(m_pager, &TablePagination::pageChanged, this, [this](int page) {
            m_paging = m_paging.withPage(page);
            refresh();
        });
        // A larger page size means fewer pages, so the old page index may lie past the end. The
        // clamp at the start of refresh deals with that.
        connect(m_pager, &TablePagination::pageSizeChanged, this, [this](int size) {
            m_paging = m_paging.withPageSize(size);
            refresh();
        });
        column->addWidget(m_pager);

        // Set before the first refresh so that the window opens with some rows ticked. Every id
        // has to match one from sampleProducts, which run from p0 to p45.
        m_selected = {QStringLiteral("p1"), QStringLiteral("p3"), QStringLiteral("p4"),
                      QStringLiteral("p20")};
        refresh();
    }

private:
    // Reads the page through m_paging, so the result is only right once m_paging has been clamped
    // to the row count.
    QStringList pageIds() const {
        QStringList ids;
        for (const auto& p : m_paging.rowsOf(m_rows))
            ids << p.id;
        return ids;
    }

    // The one place where state reaches the widgets. Handlers change m_selected or m_paging and
    // then call this, which keeps table, header checkbox and pager in step.
    void refresh() {
        // Must come first: the rows, the page ids and the page count below are all derived from
        // m_paging.
        m_paging = m_paging.clampedTo(int(m_rows.size()));
        m_table->setRows(m_paging.rowsOf(m_rows));
        m_table->setAllSelected(PageSelection::allSelected(pageIds(), m_selected));
        // The last value counts the whole selection, not just the ticked rows on this page. At the
        // start it is 4, whichever page is shown.
        m_pager->setState(m_paging.pageIndex(), m_paging.pageCount(int(m_rows.size())),
                          m_paging.pageSize(), int(m_selected.size()));
    }

    QList<SampleProduct> m_rows;
    // Holds ids and not row positions, so a selection survives a change of page or page size.
    QSet<QString> m_selected;
    // Handled as a value: the with... and clampedTo calls return a new object, and the change is
    // lost unless the result is assigned back.
    TablePaging m_paging;
    StickyResizableTable<SampleProduct>* m_table = nullptr;
    TablePagination* m_pager = nullptr;
    FilterDrawerButton* m_filters = nullptr;
};

struct ValuationRow {
    QString product;
    QString warehouse;
    double quantity;
    double value;
};

// Builds the read-only counterpart of the products table. Number columns align header and cells to
// the right so that digits line up.
QWidget* reportSample(QWidget* parent) {
    using Column = StickyTableColumn<ValuationRow>;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<Column> columns{
        {QStringLiteral("Product"), 200, 140, 320, 0.5, left, left,
         [](const ValuationRow& r) {
             return TableCell::text(r.product,
                                    CellTextStyle::of(TextRole::BodyLarge).withWeight(600));
         }},
        {QStringLiteral("Warehouse"), 140, 100, 240, 0.3, left, left,
         [](const ValuationRow& r) { return TableCell(r.warehouse); }},
        {QStringLiteral("Quantity"), 90, 80, 160, 0, right, right,
         [](const ValuationRow& r) { return TableCell(QString::number(r.quantity)); }},
        {QStringLiteral("Value"), 110, 90, 180, 0.2, right, right,
         [](const ValuationRow& r) {
             return TableCell::text(QStringLiteral("$") + QString::number(r.value, 'f', 2),
                                    CellTextStyle::of(TextRole::BodyLarge).withWeight(700));
         }},
    };
    // Each value is quantity times a unit price, for example 120 × 19.99 = 2398.80. The Desk Lamp
    // row has zero for both, to show how zeros look.
    QList<ValuationRow> rows{{"Wireless Mouse", "Main WH", 120, 2398.80},
                             {"USB-C Hub 7-in-1", "Main WH", 48, 1919.52},
                             {"Laptop Stand", "East Depot", 15, 599.85},
                             {"Desk Lamp", "East Depot", 0, 0},
                             {"Notebook A5", "Main WH", 800, 1592.00}};
    auto* report = new ReadOnlyReportTable<ValuationRow>(columns, rows, 56, 48, parent);
    // Header 56, five rows of 48 and 4 spare pixels make 300, enough to show every row without
    // scrolling. The 5 has to follow the number of rows above.
    report->setMinimumHeight(56 + 5 * 48 + 4);
    return report;
}

// Lays out a matrix with one grid column per variant. The rows hold small, normal with icon,
// large, no callback and loading, with a full-width button below.
QWidget* buttonsSample(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QList<std::pair<AppButtonVariant, QString>> variants{
        {AppButtonVariant::Primary, QStringLiteral("Primary")},
        {AppButtonVariant::Secondary, QStringLiteral("Secondary")},
        {AppButtonVariant::Outline, QStringLiteral("Outline")},
        {AppButtonVariant::Text, QStringLiteral("Text")},
        {AppButtonVariant::Danger, QStringLiteral("Danger")}};
    int column = 0;
    for (const auto& [variant, name] : variants) {
        grid->addWidget(new AppButton(
                            name, [] {}, variant, AppButtonSize::Small, box),
                        0, column);
        auto* normal = new AppButton(
            name, [] {}, variant, AppButtonSize::Normal, box);
        normal->setIcon(AppIcon::named(QStringLiteral("add")));
        grid->addWidget(normal, 1, column);
        grid->addWidget(new AppButton(
                            name, [] {}, variant, AppButtonSize::Large, box),
                        2, column);
        // The null callback sets this row apart from the others, which all pass a lambda, if an
        // empty one.
        grid->addWidget(new AppButton(name, nullptr, variant, AppButtonSize::Normal, box), 3,
                        column);
        auto* loading = new AppButton(
            QStringLiteral("Saving"), [] {}, variant, AppButtonSize::Normal, box);
        loading->setLoading(true);
        grid->addWidget(loading, 4, column);
        ++column;
    }
    auto* wide = new AppButton(
        QStringLiteral("Full width"), [] {}, AppButtonVariant::Primary, AppButtonSize::Normal, box);
    wide->setButtonWidth(AppButton::fullWidth);
    // After the loop column equals the number of variants, 5, so the button spans the whole matrix
    // and keeps doing so if a variant is added.
    grid->addWidget(wide, 5, 0, 1, column);
    return box;
}

// Stacks the smaller controls in pairs or groups that differ in one input, so that their states
// can be compared side by side.
QWidget* smallControlsSample(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* filled = new BarcodeScannerField(QStringLiteral("Scan barcode"),
                                           QStringLiteral("Scan or type a code"), box);
    filled->setText(QStringLiteral("4006381333931"));
    column->addWidget(filled);
    column->addWidget(new BarcodeScannerField(QStringLiteral("Search stock"),
                                              QStringLiteral("Product, SKU or barcode"), box));
    auto* stocks = new QGridLayout;
    stocks->setHorizontalSpacing(16);
    stocks->setVerticalSpacing(8);
    // Four amounts against the same limits of 20 and 5: none at all, 4 below both, 12.6 between
    // them and 140 above both. The 12.6 also shows how a fraction is displayed.
    stocks->addWidget(new StockIndicator(0, 20, 5, QStringLiteral("units"), box), 0, 0);
    stocks->addWidget(new StockIndicator(4, 20, 5, QStringLiteral("units"), box), 0, 1);
    stocks->addWidget(new StockIndicator(12.6, 20, 5, QStringLiteral("units"), box), 1, 0);
    stocks->addWidget(new StockIndicator(140, 20, 5, QStringLiteral("units"), box), 1, 1);
    column->addLayout(stocks);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // One button with a count of 0 and one with 3, to compare the look without and with active
    // filters.
    row->addWidget(new FilterDrawerButton(0, box));
    row->addWidget(new FilterDrawerButton(3, box));
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(new SelectionStatusIndicator(3, box));
    column->addStretch(1);
    return box;
}

// A page area with its filter drawer open.
class DrawerSample : public QWidget {
public:
    explicit DrawerSample(QWidget* parent)
        : QWidget(parent) {
        setMinimumSize(340, 430);
        // Created without a parent, because the body is handed to the FilterDrawerShell below
        // together with the footer.
        auto* body = new QWidget;
        auto* controls = new QVBoxLayout(body);
        controls->setContentsMargins(20, 16, 20, 16);
        controls->setSpacing(10);
        controls->addWidget(sectionTitle(QStringLiteral("Category"), body));
        for (const char* name : {"Electronics", "Accessories", "Office"})
            controls->addWidget(new QCheckBox(QString::fromLatin1(name), body));
        controls->addWidget(sectionTitle(QStringLiteral("Manufacturer"), body));
        controls->addWidget(new QLineEdit(body));
        controls->addStretch(1);
        m_drawer = new FilterDrawerShell(body, new FilterDrawerActionFooter,
                                         QStringLiteral("Filters"), 300, this);
        // With no slide-in there is no half-open drawer for the screenshot to catch, as runGallery
        // grabs the window just 50 ms after the event loop starts.
        m_drawer->setAnimationDuration(0);
    }

    // Kept apart from the constructor so that main can call it after the window is shown and the
    // sample has its final size.
    void showDrawer() { m_drawer->open(this); }

protected:
    // Colours are read from the palette on every paint and not stored, so a repaint after a theme
    // switch picks up the new ones.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Page behind the drawer"));
    }

private:
    FilterDrawerShell* m_drawer;
};

class Gallery : public QWidget {
public:
    // The grid has three columns: buttons, small controls and drawer. The report table spans the
    // first two and the products table all three.
    Gallery() {
        setObjectName(QStringLiteral("widgetGallery"));
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(24, 20, 24, 20);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(10);
        grid->addWidget(sectionTitle(QStringLiteral("Buttons"), this), 0, 0);
        grid->addWidget(buttonsSample(this), 1, 0);
        grid->addWidget(sectionTitle(QStringLiteral("Fields, badges, filters"), this), 0, 1);
        auto* small = smallControlsSample(this);
        small->setFixedWidth(330);
        grid->addWidget(small, 1, 1);
        grid->addWidget(sectionTitle(QStringLiteral("Filter drawer"), this), 0, 2);
        m_drawer = new DrawerSample(this);
        // setFixedWidth replaces both the minimum and the maximum width, so 330 wins over the 340
        // set in the DrawerSample constructor. The minimum height of 430 stays in force.
        m_drawer->setFixedWidth(330);
        // Spans rows 1 to 3, so the drawer stands beside the buttons as well as the report table
        // instead of stretching the first row.
        grid->addWidget(m_drawer, 1, 2, 3, 1);
        grid->addWidget(sectionTitle(QStringLiteral("Report table"), this), 2, 0, 1, 2);
        grid->addWidget(reportSample(this), 3, 0, 1, 2);
        grid->addWidget(sectionTitle(QStringLiteral("Products table with pager"), this), 4, 0, 1,
                        3);
        grid->addWidget(new ProductsSample(this), 5, 0, 1, 3);
        // Spare height goes to the products table and spare width to the first column, since the
        // other two hold widgets fixed at 330 pixels.
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(0, 1);
    }

    void showDrawer() { m_drawer->showDrawer(); }

protected:
    // A plain QWidget subclass used as a window paints its background here, in the current
    // palette's window colour, so both halves of a screenshot get a matching backdrop.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
    }

private:
    DrawerSample* m_drawer;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureInterFont();
    ThemeController theme(&app);
    // Applied before any widget is built. runGallery takes its first picture without setting a
    // mode, so the light half depends on this line.
    theme.apply(ThemeMode::Light);

    QString screenshot;
    const QStringList args = app.arguments();
    const auto at = args.indexOf(QStringLiteral("--screenshot"));
    // The bounds check covers --screenshot given without a file name; the string then stays empty
    // and the window opens interactively.
    if (at >= 0 && at + 1 < args.size())
        screenshot = args[at + 1];

    // Declared after app and theme and so destroyed before them: no widget may outlive the
    // QApplication.
    Gallery gallery;
    gallery.resize(1440, 1180);
    gallery.show();
    gallery.showDrawer();

    return runGallery(app, theme, gallery, screenshot);
}
