// The page kit's small widgets in one window. With --screenshot <file.png> it renders the
// light and the dark look side by side and exits; --dialog or --calendar open one on top.
#include "GalleryScreenshot.h"
#include "core/theme/AppTheme.h"
#include "core/theme/StatusPalette.h"
#include "core/theme/ThemeController.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/DateField.h"
#include "core/widgets/ExpandableCard.h"
#include "core/widgets/FieldDialog.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/StatusChip.h"
#include "core/widgets/TileGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace kiv;

namespace {

// Fills one window with sample widgets whose states would otherwise take clicks or typing to
// reach: chips, metric tiles, tabs bound to a stack, two cards and a date field holding an
// impossible date. The constructor builds everything in a single column and keeps a pointer to the
// date field alone, because openCalendar needs it later. main applies the light theme, shows the
// window, opens the dialog or the calendar if asked, and then hands over to runGallery, which runs
// the event loop.
class KitGallery : public QWidget {
public:
    KitGallery() {
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(14);

        // The chips have no parent yet. They become children of this window when addLayout
        // attaches the row to the column, so a row that is never attached would leak them.
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        chips->addWidget(new StatusChip(QStringLiteral("Draft"), StatusPalette::amber()));
        chips->addWidget(new StatusChip(QStringLiteral("Sent"), StatusPalette::blue()));
        chips->addWidget(new StatusChip(QStringLiteral("Received"), StatusPalette::green()));
        chips->addWidget(new StatusChip(QStringLiteral("Cancelled"), StatusPalette::red()));
        chips->addWidget(new StatusChip(QStringLiteral("Awaiting stock location"),
                                        StatusPalette::slate(), {0.10, 0, 6, 11}));
        chips->addWidget(
            new StatusChip(QStringLiteral("failed"), StatusPalette::red(), {0, 1, 12, 12}));
        chips->addStretch();
        column->addLayout(chips);

        auto* tiles = new TileGrid({{0, 2}, {800, 4}});
        tiles->addTile(new MetricTile({QStringLiteral("Total SKUs"), QStringLiteral("1284"),
                                       QStringLiteral("Tracked products"),
                                       QStringLiteral("inventory-2"), StatusPalette::blue()}));
        tiles->addTile(new MetricTile({QStringLiteral("Stock value"), QStringLiteral("$48,210.50"),
                                       QStringLiteral("At cost"), QStringLiteral("payments"),
                                       StatusPalette::green()}));
        tiles->addTile(new MetricTile({QStringLiteral("Low stock"), QStringLiteral("17"),
                                       QStringLiteral("Below reorder point"),
                                       QStringLiteral("warning"), StatusPalette::amber()}));
        tiles->addTile(new MetricTile({QStringLiteral("Out of stock"), QStringLiteral("3"),
                                       QStringLiteral("Need replenishment"),
                                       QStringLiteral("warning"), StatusPalette::red()}));
        column->addWidget(tiles);

        auto* tabs = new IconTabBar;
        const QList<QPair<QString, QString>> names{
            {"lock-clock", "Stock aging"},    {"event-available", "Expiry"},
            {"fact-check", "Count variance"}, {"swap-horiz", "Replenishment"},
            {"receipt-long", "Lot trace"},    {"category", "Serial trace"}};
        auto* stack = new QStackedWidget;
        // Tab and page are added in the same pass, so tab i and stack page i share a label. Adding
        // to just one of them would shift the pairs after it.
        for (const auto& [icon, label] : names) {
            tabs->addTab(icon, label, label);
            stack->addWidget(new QLabel(label + QStringLiteral(" report")));
        }
        tabs->bindStack(stack);
        // Selects "Expiry", the second tab. The stack is already bound here, so the selection is
        // made with its pages in place.
        tabs->setCurrentIndex(1);
        column->addWidget(tabs);
        stack->setFixedHeight(24);
        column->addWidget(stack);

        auto* open = new ExpandableCard(QStringLiteral("PO-2026-0042"));
        open->setSubtitle(QStringLiteral("Acme Supplies"));
        open->addBesideTitle(new StatusChip(QStringLiteral("Sent"), StatusPalette::blue()));
        auto* amount = new QLabel(QStringLiteral("$1,240.00"));
        setTextRole(amount, TextRole::TitleMedium);
        open->addTrailing(amount);
        auto* body = new QLabel(QStringLiteral("Wireless Mouse × 40\nUSB-C Hub × 12"));
        body->setContentsMargins(16, 0, 16, 14);
        open->setBody(body);
        open->setExpanded(true);
        column->addWidget(open);
        // setExpanded is not called on this card, so it shows the state a new card starts in, next
        // to the expanded one above.
        auto* closed = new ExpandableCard(QStringLiteral("Stocktake ST-7"));
        closed->addTrailing(new StatusChip(QStringLiteral("Draft"), StatusPalette::amber()));
        closed->setBody(new QLabel(QStringLiteral("lines")));
        column->addWidget(closed);

        auto* dates = new QHBoxLayout;
        m_date = new DateField;
        m_date->setRange(QDate(2020, 1, 1), QDate(2040, 1, 1));
        m_date->setDate(QDate(2026, 3, 8));
        auto* bad = new DateField;
        bad->editor()->setText(QStringLiteral("2026-02-30"));
        // QLineEdit emits textEdited for user input but not for setText, so the signal is raised
        // by hand to make the field treat the text as typed. February 2026 has 28 days, so the
        // 30th can never parse as a date.
        bad->editor()->textEdited(bad->editor()->text());
        auto* dialogButton = new AppButton(
            QStringLiteral("Open reason dialog"), [this] { openDialog(); },
            AppButtonVariant::Outline);
        dates->addWidget(m_date);
        dates->addWidget(bad);
        dates->addWidget(dialogButton);
        dates->addStretch();
        column->addLayout(dates);
        column->addStretch();
    }

    // Each call builds a new dialog with this window as parent. The lines after open() need it to
    // return at once; a blocking exec() would hold them back until the dialog had closed.
    void openDialog() {
        auto* dialog =
            new FieldDialog(this, QStringLiteral("Reject request"), QStringLiteral("Reject"));
        auto* reason =
            dialog->addTextField(QStringLiteral("Reason"), QStringLiteral("reason"),
                                 FieldDialog::required(QStringLiteral("Reason is required.")));
        dialog->addDecimalField(QStringLiteral("Amount"), QStringLiteral("amount"),
                                [](std::optional<double> v) {
                                    // An empty optional means that the input gave no number and
                                    // yields the message; any number, zero included, yields an
                                    // empty string.
                                    return v ? QString() : QStringLiteral("Enter a number.");
                                });
        // The request finishes at once with an error text, so pressing Reject needs no server. The
        // lambda captures nothing, so the coroutine does not depend on the closure staying alive.
        dialog->setRequest([]() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("Unable to reject the request.");
        });
        dialog->open();
        // The field is filled and then cleared so that its text really changes; clearing an
        // already empty field would be no change. That brings up the state of a required field
        // left empty.
        reason->setText(QStringLiteral("x"));
        reason->clear();
        dialog->showFailure(QStringLiteral("Unable to reject the request."));
    }
    void openCalendar() { m_date->openCalendar(); }

private:
    DateField* m_date;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureInterFont();
    // Declared after app, so it is destroyed first. Otherwise app, its parent, would try to delete
    // an object that lives on the stack.
    ThemeController theme(&app);
    theme.apply(ThemeMode::Light);

    const QStringList args = app.arguments();
    QString screenshot;
    const auto at = args.indexOf(QStringLiteral("--screenshot"));
    // If --screenshot is the last argument there is no file name to read; the string stays empty
    // and runGallery runs interactively.
    if (at >= 0 && at + 1 < args.size())
        screenshot = args[at + 1];
    // Less the 24 pixel margins, the tiles get 592 or 952 pixels, one on each side of the 800 step
    // given to the TileGrid.
    const int width = args.contains(QStringLiteral("--narrow")) ? 640 : 1000;

    KitGallery gallery;
    gallery.resize(width, 760);
    gallery.show();
    if (args.contains(QStringLiteral("--dialog")))
        gallery.openDialog();
    if (args.contains(QStringLiteral("--calendar")))
        gallery.openCalendar();

    return runGallery(app, theme, gallery, screenshot);
}
