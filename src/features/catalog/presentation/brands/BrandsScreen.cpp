/*
 * Shows the brands as a searchable, paged table with dialogs to add, edit and delete one. The
 * constructor builds the widgets and listens to the brand and catalog providers; each change
 * refills the product list shared with the count column and calls render(), which filters the
 * brands, takes a page and picks the view to show. Saves and deletes go to the brand notifier in
 * the background, and their callbacks hold guarded pointers because the dialog may be gone when
 * the answer arrives.
 */
#include "features/catalog/presentation/brands/BrandsScreen.h"
#include "core/widgets/BackgroundWrite.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/ListCard.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RowMenuButton.h"
#include "features/catalog/presentation/CatalogPageParts.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/BrandNotifier.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/presentation/brands/BrandListQuery.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kiv {

namespace {

// Marks the origin line and a website that is filled in.
const QColor linkBlue(0x3B, 0x82, 0xF6);
const QColor countGreen(0x10, 0xB9, 0x81);

// The key of a row for the list state, so that a selected brand is known by its id and not by its
// position.
QString brandId(const Brand& brand) {
    return brand.id;
}

// The form of the brand dialog.
struct BrandForm {
    // The form does not own these widgets: showBrandDialog() creates them and places them in the
    // dialog's layout. They are null until then.
    FormTextField* name = nullptr;
    FormTextField* origin = nullptr;
    FormTextField* vendor = nullptr;
    FormTextField* website = nullptr;
    FormTextField* description = nullptr;
    FormTextField* warranty = nullptr;
    QCheckBox* active = nullptr;
};

// Equal stretch gives both fields half of the width. The row has no parent of its own until the
// caller adds it to a layout, and it becomes the parent of both fields.
QWidget* pairRow(QWidget* left, QWidget* right) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

// The products arrive as a shared pointer because the columns are built once while the list
// changes: the screen replaces its contents in place, and the count column reads the new ones.
// onAction gets the brand of the row whose menu was used.
QList<StickyTableColumn<Brand>> brandColumns(std::shared_ptr<QList<Product>> products,
                                             std::function<void(Brand, BrandAction)> onAction) {
    using Column = StickyTableColumn<Brand>;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<Column> columns;
    columns.append(
        {QStringLiteral("Brand"), 250, 200, 380, 0.35, left, left, [](const Brand& brand) {
             const QString initials = brandInitials(brand.name);
             // The painting runs after this function has returned, so the brand and its initials
             // are captured by value.
             return TableCell::painted(
                 [brand, initials](QPainter& painter, const QRect& rect,
                                   const TableCellContext& cell) {
                     const QColor primary = cell.palette.color(QPalette::Highlight);
                     const QColor muted = cell.palette.color(QPalette::PlaceholderText);
                     // An inactive brand is told apart by the muted colour of its tile and name,
                     // and by the line struck through the name.
                     const QColor tint = brand.isActive ? primary : muted;
                     // Centred on the row's height: the tile is 38 high, so it starts 19 above the
                     // middle.
                     const QRect tile(rect.left(), rect.center().y() - 19, 38, 38);
                     QColor fill = tint;
                     fill.setAlphaF(0.12);
                     painter.setRenderHint(QPainter::Antialiasing);
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(fill);
                     painter.drawRoundedRect(tile, 8, 8);
                     cell.drawText(painter, initials, WidgetTheme::font(TextRole::BodyMedium, 800),
                                   tint, tile, Qt::AlignCenter);
                     QFont font = WidgetTheme::font(TextRole::BodyLarge, 700);
                     font.setStrikeOut(!brand.isActive);
                     // The name starts 48 from the left: the 38 of the tile and a gap of 10.
                     const QRect text = rect.adjusted(48, 0, 0, 0);
                     cell.drawText(painter, brand.name, font,
                                   brand.isActive ? cell.palette.color(QPalette::Text) : muted,
                                   text);
                 },
                 brand.name);
         }});
    columns.append(
        {QStringLiteral("Origin / Vendor"), 230, 180, 360, 0.25, left, left,
         [](const Brand& brand) {
             // A missing vendor is replaced by a fixed phrase, so the second line is not left
             // blank.
             return TableCell::lines(
                 brand.origin,
                 CellTextStyle().withPixelSize(11).withWeight(700).withColor(linkBlue),
                 brand.vendor.isEmpty() ? QStringLiteral("No vendor linked") : brand.vendor, {});
         }});
    columns.append(
        {QStringLiteral("Description"), 270, 220, 460, 0.35, left, left, [](const Brand& brand) {
             return TableCell::text(brand.description, CellTextStyle().withMaxLines(2));
         }});
    columns.append({QStringLiteral("Products"), 96, 82, 140, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [products](const Brand& brand) {
                        // The pointer is followed each time a cell is made, so the count uses the
                        // products of the last refresh. Each call goes through all the loaded
                        // products.
                        const qint64 count = brandProductCount(brand, *products);
                        CellTextStyle style = CellTextStyle().withWeight(700);
                        // Zero keeps the default colour; green starts at one product.
                        if (count >= 1)
                            style = style.withColor(countGreen);
                        return TableCell::text(QString::number(count), style);
                    }});
    columns.append(
        {QStringLiteral("Warranty / Link"), 210, 170, 320, 0.2, left, left, [](const Brand& brand) {
             CellTextStyle link = CellTextStyle().withPixelSize(12).withWeight(600);
             // Only a website that is filled in gets the link colour; the phrase "No website"
             // keeps the default one.
             if (!brand.website.isEmpty())
                 link = link.withColor(linkBlue);
             return TableCell::lines(
                 brand.warrantyNotes.isEmpty() ? QStringLiteral("No warranty notes")
                                               : brand.warrantyNotes,
                 {}, brand.website.isEmpty() ? QStringLiteral("No website") : brand.website, link);
         }});
    columns.append({QStringLiteral("Status"), 108, 92, 150, 0, Qt::AlignCenter, Qt::AlignCenter,
                    [](const Brand& brand) { return activeStatusCell(brand.isActive); }});
    columns.append(
        {QStringLiteral("Actions"), 78, 64, 110, 0, Qt::AlignCenter, Qt::AlignCenter,
         [onAction](const Brand& brand) {
             return TableCell::widget(
                 [brand, onAction](QWidget* parent) -> QWidget* {
                     // The Delete entry is given the brand's active flag, the same condition that
                     // runAction() checks before it opens the confirmation.
                     const QList<RowMenuEntry<BrandAction>> entries = {
                         {BrandAction::Edit, QStringLiteral("edit"), QStringLiteral("Edit"),
                          QStringLiteral("edit")},
                         {BrandAction::Delete, QStringLiteral("delete"), QStringLiteral("Delete"),
                          QStringLiteral("delete"), brand.isActive, true}};
                     return rowMenuButton<BrandAction>(
                         QStringLiteral("brandRowMenuButton"), QStringLiteral("Brand actions"),
                         entries,
                         [brand, onAction](BrandAction action) { onAction(brand, action); },
                         parent);
                 },
                 QStringLiteral("Brand actions"));
         },
         true});
    return columns;
}

} // namespace

// The order matters: the list state and the frame come first, then the table that needs both, and
// the first refresh comes last because render() uses every one of them.
BrandsScreen::BrandsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("BrandsScreen"));
    // Paging, selection and changes of the search all go through this object, which is given
    // render() as its callback.
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* add = addButton(
        QStringLiteral("Add Brand"), QStringLiteral("addBrandButton"),
        [this] { showAddBrandDialog(); }, this);
    m_frame = new ListPageFrame({QStringLiteral("brandsCard"), QStringLiteral("brandsLoading"),
                                 QStringLiteral("brandLoadError"),
                                 QStringLiteral("brandRetryButton"), QStringLiteral("brandsPager")},
                                QStringLiteral("Brands Directory"), add, this);
    column->addWidget(m_frame);
    m_summary = m_frame->subtitle();
    m_summary->setObjectName(QStringLiteral("brandSummary"));

    // The field hands its text to setQuery(), so typed text takes the same path as a query set by
    // a caller.
    m_search = makeSearchField(
        QStringLiteral("brandSearch"), QStringLiteral("Search brands, origin, vendor..."),
        QStringLiteral("Search brands"), [this](const QString& text) { setQuery(text); }, m_frame);
    m_search->setMaximumWidth(360);
    m_frame->toolbar()->addWidget(m_search, 1);
    m_selection = new SelectionStatusIndicator(0, m_frame);
    m_selection->setObjectName(QStringLiteral("brandSelection"));
    m_frame->toolbar()->addWidget(m_selection);
    m_frame->toolbar()->addStretch(1);

    // Retry only asks the notifier to refresh; the page itself follows through the listener on
    // brandProvider.
    m_frame->setLoadFailed(QStringLiteral("Unable to load brands from KIV."),
                           [this] { brandProvider.notifier(m_container).refresh(); });
    // This view has an Add button of its own, under another object name than the one in the
    // header; both open the same dialog.
    m_frame->setEmptyView(
        emptyStateWithAction(QStringLiteral("brandsEmpty"), QStringLiteral("verified"),
                             QStringLiteral("No brands defined"),
                             addButton(
                                 QStringLiteral("Add Brand"), QStringLiteral("emptyAddBrandButton"),
                                 [this] { showAddBrandDialog(); }, nullptr),
                             m_frame));

    // Held by the count column and by the refresh handler below, so it lives as long as either of
    // them.
    auto products = std::make_shared<QList<Product>>();
    m_table = new StickyResizableTable<Brand>(
        brandColumns(products,
                     [this](const Brand& brand, BrandAction action) { runAction(brand, action); }),
        m_frame);
    m_table->setObjectName(QStringLiteral("brandsTable"));
    m_list->placeTable(m_frame, m_table, brandId);
    setTabOrder(add, m_search);

    // The counts read the catalog's products; the columns hold them between renders.
    auto refresh = [this, products] {
        *products = m_container.read(catalogProvider).products;
        // Comes after the assignment, or the count column would still work with the previous
        // products.
        render();
    };
    container.listen(brandProvider, this, refresh);
    // A change in the catalog can alter the counts without any brand changing, so it redraws the
    // table too.
    container.listen(catalogProvider, this, refresh);
    // The first fill, from the state the providers hold now.
    refresh();
}

// Brings the whole page in line with the provider's state, the search and the selection. It
// changes no brand, so it can be called again whenever one of these may have changed.
void BrandsScreen::render() {
    const BrandState& state = m_container.read(brandProvider);
    // Counts over all brands, whatever the search: with 8 brands of which 6 are active, the line
    // reads "6 active brands, 2 inactive".
    const qsizetype active = std::ranges::count(state.brands, true, &Brand::isActive);
    m_summary->setText(QStringLiteral("%1 active brands, %2 inactive. Manage manufacturers, "
                                      "warranty notes, vendor links, and catalog reporting.")
                           .arg(active)
                           .arg(state.brands.size() - active));

    // From here on only the brands that match the search count, and the page is cut from these.
    const QList<Brand>& matching = m_matching.matching(state.brands, BrandListQuery{m_query});
    m_matchingCount = int(matching.size());
    m_pageRows = m_list->takePage(matching, brandId);
    m_table->setRows(m_pageRows);
    // Both the number of all brands and the number of matches are passed, so an empty directory
    // can be told from a search without a hit.
    m_frame->show(listPageViewFor(state.isLoading, bool(state.errorMessage),
                                  int(state.brands.size()), m_matchingCount));

    const QSet<QString>& selected = m_list->selectedIds();
    m_selection->setCount(int(selected.size()));
    // The indicator is hidden while nothing is selected.
    m_selection->setVisible(!selected.isEmpty());
    m_list->showOn(m_table, m_frame->pager());
}

// Shows the text in the field first, which matters when the query does not come from typing, then
// hands it to the list state together with m_query, the value that render() filters by.
void BrandsScreen::setQuery(const QString& query) {
    showSearchText(m_search, query);
    m_list->replaceQuery(m_query, query);
}

void BrandsScreen::runAction(const Brand& brand, BrandAction action) {
    switch (action) {
    case BrandAction::Edit:
        showBrandDialog(brand);
        break;
    case BrandAction::Delete:
        // Delete on an inactive brand is ignored without a message.
        if (brand.isActive)
            confirmDelete(brand);
        break;
    }
}

void BrandsScreen::showAddBrandDialog() {
    showBrandDialog(std::nullopt);
}

// One dialog serves both cases. Without a brand the form starts empty and the button creates; with
// one the fields are filled from it and the button updates.
void BrandsScreen::showBrandDialog(const std::optional<Brand>& brand) {
    auto* dialog = new CardDialog(this, 520);
    dialog->setObjectName(QStringLiteral("brandDialog"));
    dialog->setTitle(brand ? QStringLiteral("Edit Brand") : QStringLiteral("Add Brand"));
    const Brand start = brand.value_or(Brand{});
    // Shared because the save handler reads the fields long after this function has returned.
    auto form = std::make_shared<BrandForm>();
    form->name =
        new FormTextField(QStringLiteral("Brand name*"), QStringLiteral("brandName"), start.name);
    form->origin = new FormTextField(QStringLiteral("Origin / country"),
                                     QStringLiteral("brandOrigin"), start.origin);
    form->vendor = new FormTextField(QStringLiteral("Preferred vendor"),
                                     QStringLiteral("brandVendor"), start.vendor);
    form->website =
        new FormTextField(QStringLiteral("Website"), QStringLiteral("brandWebsite"), start.website);
    form->description = new FormTextField(QStringLiteral("Description"),
                                          QStringLiteral("brandDescription"), start.description, 2);
    form->warranty = new FormTextField(QStringLiteral("Warranty notes"),
                                       QStringLiteral("brandWarranty"), start.warrantyNotes, 2);
    form->active = new QCheckBox(QStringLiteral("Active brand"));
    form->active->setObjectName(QStringLiteral("brandActive"));
    // A new brand starts ticked, whatever the default of Brand itself is.
    form->active->setChecked(brand ? brand->isActive : true);
    auto* hint =
        new QLabel(QStringLiteral("Inactive brands remain visible for reporting history."));
    setTextRole(hint, TextRole::BodyMedium);
    dialog->contentLayout()->addWidget(pairRow(form->name, form->origin));
    dialog->contentLayout()->addWidget(pairRow(form->vendor, form->website));
    dialog->contentLayout()->addWidget(form->description);
    dialog->contentLayout()->addWidget(form->warranty);
    dialog->contentLayout()->addWidget(form->active);
    dialog->contentLayout()->addWidget(hint);

    dialog->addDismissAction(QStringLiteral("brandCancelButton"));
    auto* save = new AppButton(brand ? QStringLiteral("Save") : QStringLiteral("Create"), {},
                               AppButtonVariant::Primary, AppButtonSize::Small);
    save->setOnPressed([this, dialog, form, brand, save] {
        // When the check of the name fails, nothing is sent and the dialog stays open.
        if (!requireTrimmed(form->name))
            return;
        QString origin = form->origin->text().trimmed();
        // A blank origin is saved as "Unknown", so that word is what the field shows at the next
        // edit and what a search for it finds.
        if (origin.isEmpty())
            origin = QStringLiteral("Unknown");
        const Brand::Changes changes{.name = form->name->text().trimmed(),
                                     .description = form->description->text().trimmed(),
                                     .origin = origin,
                                     .vendor = form->vendor->text().trimmed(),
                                     .website = form->website->text().trimmed(),
                                     .warrantyNotes = form->warranty->text().trimmed()};
        // Starts from the brand being edited, so that what the form does not offer, such as the
        // id, is carried over; a new brand starts from an empty one.
        const Brand draft = brand.value_or(Brand{}).copyWith(form->active->isChecked(), changes);
        // Guarded pointers from here on, because the answer may come after the dialog has been
        // destroyed.
        saveBrand(QPointer<CardDialog>(dialog), QPointer<AppButton>(save), draft, !brand);
    });
    save->setObjectName(QStringLiteral("brandSaveButton"));
    dialog->addAction(save, true);
    dialog->open();
    // Done after open(), so the name field has the focus whatever opening did with it.
    form->name->editor()->setFocus();
}

// Sends the brand and returns at once; one of the two callbacks runs when the answer arrives.
// Success closes the dialog, while failure frees the button and leaves the typed text in place for
// another try. The table is not touched here, since it follows through the listener on
// brandProvider.
void BrandsScreen::saveBrand(QPointer<CardDialog> dialog, QPointer<AppButton> save, Brand brand,
                             bool isNew) {
    BrandNotifier& notifier = brandProvider.notifier(m_container);
    // Busy until the answer: a second press must not send the brand again.
    dialog->setActionBusy(save, true);
    // Only the chosen branch is evaluated, so the brand is moved from just once.
    runInBackground(
        this, isNew ? notifier.addBrand(std::move(brand)) : notifier.updateBrand(std::move(brand)),
        [this, dialog, isNew](const Brand& stored) {
            // The user may have dismissed the dialog during the write; there is then nothing to
            // close, and no message appears.
            if (!dialog || dialog->isFinished())
                return;
            dialog->finish(true);
            // Names the brand as the notifier returned it, not as it was typed.
            showAppSnackBar(this, isNew ? QStringLiteral("%1 brand created.").arg(stored.name)
                                        : QStringLiteral("%1 updated.").arg(stored.name));
        },
        [this, dialog, save](const QString& failure) {
            // The button is freed whenever the dialog still exists, but the error is shown only if
            // the dialog has not been finished yet.
            if (dialog)
                dialog->setActionBusy(save, false);
            if (dialog && !dialog->isFinished())
                showAppSnackBar(this, QStringLiteral("Brand was not saved: ") + failure,
                                SnackKind::Error);
        });
}

// Asks before anything is sent: the delete request starts only from the button of this dialog.
void BrandsScreen::confirmDelete(const Brand& brand) {
    auto* dialog = new CardDialog(this, 440);
    dialog->setObjectName(QStringLiteral("brandDeleteDialog"));
    dialog->setTitle(QStringLiteral("Delete Brand"));
    auto* text =
        new QLabel(QStringLiteral("Delete \"%1\"? Product records keep their existing brand text.")
                       .arg(brand.name));
    text->setObjectName(QStringLiteral("brandDeleteText"));
    // Otherwise QLabel could take a name with angle brackets for rich text instead of showing it
    // as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    dialog->contentLayout()->addWidget(text);
    dialog->addDismissAction(QStringLiteral("brandDeleteCancelButton"));
    auto* confirm =
        new AppButton(QStringLiteral("Delete"), {}, AppButtonVariant::Danger, AppButtonSize::Small);
    // The brand is captured by value, since the caller's reference may no longer be valid when the
    // button is pressed.
    confirm->setOnPressed([this, dialog, confirm, brand] {
        archiveBrand(QPointer<CardDialog>(dialog), QPointer<AppButton>(confirm), brand);
    });
    confirm->setObjectName(QStringLiteral("brandDeleteConfirmButton"));
    dialog->addAction(confirm);
    dialog->open();
}

// Follows the same pattern as saveBrand(), but sends only the id. The answer carries no brand, so
// the message takes the name from the captured copy.
void BrandsScreen::archiveBrand(QPointer<CardDialog> dialog, QPointer<AppButton> confirm,
                                const Brand& brand) {
    // Set before the request starts, so a second press does not send it twice.
    dialog->setActionBusy(confirm, true);
    runInBackground(
        this, brandProvider.notifier(m_container).deleteBrand(brand.id),
        [this, dialog, brand] {
            if (!dialog || dialog->isFinished())
                return;
            // Must come before render(), which reads the selection; otherwise the indicator would
            // still count the archived brand.
            m_list->deselect(brand.id);
            dialog->finish(true);
            render();
            showAppSnackBar(this, QStringLiteral("%1 archived.").arg(brand.name));
        },
        [this, dialog, confirm](const QString& failure) {
            if (dialog)
                dialog->setActionBusy(confirm, false);
            // After a dismissal the failure is not reported, as with a failed save.
            if (dialog && !dialog->isFinished())
                showAppSnackBar(this, QStringLiteral("Brand was not archived: ") + failure,
                                SnackKind::Error);
        });
}

} // namespace kiv
