/*
 * Takes product rows from a chosen CSV file or pasted text, checks them, and creates the products
 * one after another once the check passes. The primary button carries both steps: it reviews until
 * a result can be imported, then starts the import. Reading and decoding run off the UI thread as
 * coroutines, so after each wait the code checks that the dialog still exists and is not finished.
 * m_result holds the latest review, m_generation tells whether the input changed while a review
 * ran, and render() brings the widgets in line with these fields after a change.
 */
#include "features/catalog/presentation/products/ProductCsvImportDialog.h"
#include "core/utils/Money.h"
#include "core/utils/OffUiThread.h"
#include "core/widgets/RetireWidget.h"

#include "core/api/TransportFailure.h"
#include "core/config/AppConfig.h"
#include "core/state/Providers.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/catalog/utils/ProductCsvFile.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kiv {

namespace {

// Stands in wherever failureReason() finds no usable message.
const QString backendRejected = QStringLiteral("The backend rejected the import.");
const QColor errorRed(0xEF, 0x44, 0x44);
const QColor okGreen(0x10, 0xB9, 0x81);
const QColor draftAmber(0xF5, 0x9E, 0x0B);

// Both texts need a %1 marker for the number. Zero takes the plural form, as in "0 data rows
// detected".
QString plural(qsizetype n, const QString& one, const QString& many) {
    return (n == 1 ? one : many).arg(n);
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    // File names, cells and the service's messages are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Builds the header and the product rows alike, so their columns line up. Price and status take a
// fixed 82 + 16 + 66 = 164 pixels, and name and SKU share the rest 4 to 3: a row 608 wide, less 24
// of margins, leaves 420, or about 240 and 180. Cells are expected in the order name, SKU, price,
// status, since the styling goes by index.
QWidget* previewRow(const QStringList& cells, bool header, QWidget* parent,
                    const QColor& statusColor = {}) {
    auto* row = new QFrame(parent);
    row->setFrameShape(QFrame::NoFrame);
    row->setStyleSheet(header
                           ? QStringLiteral("QFrame { border-top: 1px solid palette(mid); "
                                            "border-bottom: 1px solid palette(mid); }")
                           : QStringLiteral("QFrame { border-bottom: 1px solid palette(mid); }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(0);
    for (int i = 0; i < cells.size(); ++i) {
        // Cut at the column's width, so a long name never runs into the SKU beside it.
        auto* cell = new ElidedLabel(cells[i], row);
        // The row's QFrame rule also reaches frames inside it, so without this a cell could draw
        // the row's border again.
        cell->setStyleSheet(QStringLiteral("border: none;"));
        QFont font = cell->font();
        font.setWeight(header ? QFont::Bold : (i == 0 || i == 3 ? QFont::DemiBold : QFont::Normal));
        if (header)
            font = WidgetTheme::scaled(font, 0.85);
        cell->setFont(font);
        if (i >= 2)
            cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (i == 2) {
            cell->setFixedWidth(82);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            layout->addWidget(cell);
            layout->addSpacing(16);
        } else if (i == 3) {
            cell->setFixedWidth(66);
            // The header passes no colour and keeps the normal text colour. Setting a style sheet
            // replaces the earlier one, so "border: none" has to be repeated.
            if (statusColor.isValid())
                cell->setStyleSheet(
                    QStringLiteral("border: none; color: %1;").arg(statusColor.name()));
            layout->addWidget(cell);
        } else {
            layout->addWidget(cell, i == 0 ? 4 : 3);
        }
    }
    return row;
}

} // namespace

// Builds every panel once; later changes only show, hide or refill them. The catalog passed in
// supplies the categories for decoding, while existing products are read from the container at
// each review. The widget given as anyWidgetInWindow is also kept as m_page, because the import
// reports its outcome there after the dialog has finished.
ProductCsvImportDialog::ProductCsvImportDialog(state::ProviderContainer& container,
                                               CatalogState catalog, QStringList brandNames,
                                               QStringList supplierNames,
                                               QWidget* anyWidgetInWindow)
    : CardDialog(anyWidgetInWindow, 680)
    , m_container(container)
    , m_catalog(std::move(catalog))
    , m_brandNames(std::move(brandNames))
    , m_supplierNames(std::move(supplierNames))
    , m_page(anyWidgetInWindow) {
    setObjectName(QStringLiteral("productCsvImportDialog"));
    setTitle(QStringLiteral("Import Products"));
    setTitleIcon(QStringLiteral("upload-file"), 22);

    QVBoxLayout* content = contentLayout();
    content->addWidget(label(
        QStringLiteral("Choose a CSV file or paste data exported from a supplier sheet or another "
                       "catalog. Rows are checked before any products are created."),
        this));
    content->addSpacing(16);
    auto* required = new QHBoxLayout;
    required->addWidget(label(QStringLiteral("Required: Name, SKU, Price, Cost"), this), 1);
    m_choose = new AppButton(
        QStringLiteral("Choose CSV"), [this] { chooseFile(); }, AppButtonVariant::Outline,
        AppButtonSize::Small, this);
    m_choose->setObjectName(QStringLiteral("chooseCsvButton"));
    m_choose->setIcon(AppIcon::named(QStringLiteral("folder")));
    m_choose->setIconSize({16, 16});
    m_template = new AppButton(
        QStringLiteral("Copy Template"), [this] { copyTemplate(); }, AppButtonVariant::Outline,
        AppButtonSize::Small, this);
    m_template->setObjectName(QStringLiteral("copyTemplateButton"));
    m_template->setIcon(AppIcon::named(QStringLiteral("content-copy")));
    m_template->setIconSize({16, 16});
    required->addWidget(m_choose);
    required->addSpacing(8);
    required->addWidget(m_template);
    content->addLayout(required);
    content->addSpacing(8);

    m_pastePanel = new QWidget(this);
    auto* pasteLayout = new QVBoxLayout(m_pastePanel);
    pasteLayout->setContentsMargins(0, 0, 0, 0);
    m_paste = new QPlainTextEdit(m_pastePanel);
    m_paste->setObjectName(QStringLiteral("csvPasteField"));
    // Tab moves on to the next control instead of typing a tab character into the CSV text.
    m_paste->setTabChangesFocus(true);
    m_paste->setPlaceholderText(
        QStringLiteral("Name,SKU,Barcode,Description,Categories,Price,Cost,..."));
    // Keeps the field between 8 and 12 text lines high, plus 12 pixels: with a line spacing of 16
    // that is 140 to 204.
    const int line = m_paste->fontMetrics().lineSpacing();
    m_paste->setMinimumHeight(8 * line + 12);
    m_paste->setMaximumHeight(12 * line + 12);
    // An edit makes any earlier review stale. The raised generation makes reviewText() drop a
    // review still running, and the finished result is cleared so that changed text cannot be
    // imported unchecked. Rendering only when there was a result spares a full refresh on each
    // keystroke.
    connect(m_paste, &QPlainTextEdit::textChanged, this, [this] {
        ++m_generation;
        if (m_result) {
            m_result.reset();
            render();
        }
    });
    pasteLayout->addWidget(m_paste);
    pasteLayout->addWidget(
        label(QStringLiteral("Paste CSV content here, then select Review Import."), m_pastePanel));
    content->addWidget(m_pastePanel);

    m_filePanel = new QFrame(this);
    m_filePanel->setObjectName(QStringLiteral("csvFilePanel"));
    m_filePanel->setStyleSheet(
        QStringLiteral("#csvFilePanel { border: 1px solid palette(mid); border-radius: 10px; }"));
    auto* fileLayout = new QVBoxLayout(m_filePanel);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(12, 10, 12, 10);
    auto* doc = new QLabel(m_filePanel);
    doc->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("description")), {19, 19},
                                   WidgetTheme::of(this).primary, doc->devicePixelRatioF()));
    strip->addWidget(doc);
    strip->addSpacing(8);
    auto* names = new QVBoxLayout;
    m_fileNameLabel = label({}, m_filePanel, QStringLiteral("csvFileName"));
    m_fileNameLabel->setWordWrap(false);
    QFont bold = m_fileNameLabel->font();
    bold.setBold(true);
    m_fileNameLabel->setFont(bold);
    m_rowCountLabel = label({}, m_filePanel, QStringLiteral("csvRowCount"));
    names->addWidget(m_fileNameLabel);
    names->addWidget(m_rowCountLabel);
    strip->addLayout(names, 1);
    m_pasteInstead = new AppButton(
        QStringLiteral("Paste instead"), [this] { pasteInstead(); }, AppButtonVariant::Text,
        AppButtonSize::Small, m_filePanel);
    m_pasteInstead->setObjectName(QStringLiteral("pasteInsteadButton"));
    strip->addWidget(m_pasteInstead);
    fileLayout->addLayout(strip);
    auto* preview = new QWidget(m_filePanel);
    preview->setObjectName(QStringLiteral("csvPreview"));
    m_previewLayout = new QVBoxLayout(preview);
    m_previewLayout->setContentsMargins(0, 0, 0, 8);
    m_previewLayout->setSpacing(0);
    fileLayout->addWidget(preview);
    content->addWidget(m_filePanel);

    m_reviewPanel = new QFrame(this);
    m_reviewPanel->setObjectName(QStringLiteral("csvReviewPanel"));
    auto* reviewLayout = new QVBoxLayout(m_reviewPanel);
    reviewLayout->setContentsMargins(14, 14, 14, 14);
    m_reviewIcon = new QLabel(m_reviewPanel);
    m_reviewIcon->setObjectName(QStringLiteral("csvReviewIcon"));
    m_reviewHeading = label({}, m_reviewPanel, QStringLiteral("csvReviewHeading"));
    m_reviewHeading->setFont(bold);
    m_reviewBody = label({}, m_reviewPanel, QStringLiteral("csvReviewBody"));
    m_reviewMore = label({}, m_reviewPanel, QStringLiteral("csvReviewMore"));
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    headingRow->addWidget(m_reviewIcon, 0, Qt::AlignTop);
    headingRow->addWidget(m_reviewHeading, 1);
    reviewLayout->addLayout(headingRow);
    reviewLayout->addWidget(m_reviewBody);
    reviewLayout->addWidget(m_reviewMore);
    content->addSpacing(16);
    content->addWidget(m_reviewPanel);

    m_progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 8, 0, 0);
    m_progress = new QProgressBar(m_progressRow);
    m_progress->setObjectName(QStringLiteral("csvImportProgress"));
    m_progress->setTextVisible(false);
    m_progressCount = label({}, m_progressRow, QStringLiteral("csvImportCount"));
    m_progressCount->setWordWrap(false);
    progressLayout->addWidget(m_progress, 1);
    progressLayout->addWidget(m_progressCount);
    content->addWidget(m_progressRow);

    m_cancel = new AppButton(
        QStringLiteral("Cancel"), [this] { finish(false); }, AppButtonVariant::Text,
        AppButtonSize::Small, this);
    m_cancel->setObjectName(QStringLiteral("csvCancelButton"));
    // Starts without a handler, because render() chooses the text, icon and action from the
    // current result.
    m_primary = new AppButton(QStringLiteral("Review Import"), {}, AppButtonVariant::Primary,
                              AppButtonSize::Small, this);
    m_primary->setObjectName(QStringLiteral("csvPrimaryButton"));
    m_primary->setIconSize({18, 18});
    addAction(m_cancel);
    addAction(m_primary, true);
    // Has to stay last: render() uses the widgets created above without null checks, and it sets
    // which panels are visible at first.
    render();
}

// Derives the whole dialog from m_busy, m_reviewing, m_fileName and m_result. Call it after
// changing any of them, or buttons keep handlers that belong to the earlier state.
void ProductCsvImportDialog::render() {
    const bool locked = m_busy || m_reviewing;
    // Swaps the action for an empty function while a review or an import runs, so a second one
    // cannot be started from these buttons.
    const auto pressable = [locked](std::function<void()> action) {
        return locked ? std::function<void()>() : std::move(action);
    };
    m_choose->setOnPressed(pressable([this] { chooseFile(); }));
    m_template->setOnPressed(pressable([this] { copyTemplate(); }));
    // Cancel stays usable during a review, whose coroutine notices the finished dialog and stops.
    // It loses its handler only while products are being created.
    m_cancel->setOnPressed(m_busy ? std::function<void()>() : [this] { finish(false); });
    m_paste->setReadOnly(locked);
    m_paste->setEnabled(!locked);

    // A file name alone decides the mode, so a file with unusable content still shows the file
    // panel, with its error in the review panel.
    const bool fileMode = !m_fileName.isEmpty();
    m_pastePanel->setVisible(!fileMode);
    m_filePanel->setVisible(fileMode);
    if (fileMode)
        renderFilePanel();
    m_reviewPanel->setVisible(m_result.has_value());
    if (m_result)
        renderReview();
    m_progressRow->setVisible(m_busy);

    // Any change that clears m_result, or a result that cannot be imported, turns the button back
    // into the review step.
    if (m_result && m_result->canImport()) {
        m_primary->setText(
            m_busy ? QStringLiteral("Importing...")
                   : QStringLiteral("Import %1 Products").arg(m_result->products.size()));
        m_primary->setIcon(AppIcon::named(QStringLiteral("check-circle")));
        m_primary->setOnPressed(pressable([this] { runImport(); }));
    } else {
        m_primary->setText(QStringLiteral("Review Import"));
        m_primary->setIcon(AppIcon::named(QStringLiteral("checklist")));
        m_primary->setOnPressed(pressable([this] { reviewPaste(); }));
    }
    m_primary->setLoading(locked);
}

// Runs on each render() in file mode and rebuilds the preview from nothing, so rows of an earlier
// file cannot linger. Without a result it shows zero rows and the empty-preview text.
void ProductCsvImportDialog::renderFilePanel() {
    m_fileNameLabel->setText(m_fileName);
    const int rows = m_result ? m_result->rowCount : 0;
    m_rowCountLabel->setText(plural(rows, QStringLiteral("%1 data row detected"),
                                    QStringLiteral("%1 data rows detected")));
    // Remains active during a review, unlike the other input buttons. pasteInstead() raises the
    // generation, so the running review is then discarded.
    m_pasteInstead->setOnPressed(m_busy ? std::function<void()>() : [this] { pasteInstead(); });

    clearLayoutLater(m_previewLayout);
    QWidget* box = m_previewLayout->parentWidget();
    const QList<Product> products = m_result ? m_result->products : QList<Product>();
    if (products.isEmpty()) {
        auto* none = label(QStringLiteral("No valid product rows are available to preview."), box,
                           QStringLiteral("csvPreviewEmpty"));
        none->setContentsMargins(12, 8, 12, 0);
        m_previewLayout->addWidget(none);
        return;
    }
    QWidget* titles = previewRow({QStringLiteral("PRODUCT"), QStringLiteral("SKU"),
                                  QStringLiteral("PRICE"), QStringLiteral("STATUS")},
                                 true, box);
    titles->setObjectName(QStringLiteral("csvPreviewHeader"));
    m_previewLayout->addWidget(titles);
    // Only the first previewRows products get a row, and the rest are summed up in one line below.
    // If the list is no longer than that, the difference is zero and the line is left out.
    const qsizetype shown = std::min<qsizetype>(products.size(), previewRows);
    for (qsizetype i = 0; i < shown; ++i) {
        const Product& p = products[i];
        // A product without a Status attribute is shown as Active. Draft is amber, and any other
        // status takes the palette's highlight colour.
        const QString status =
            p.attributes.value(QStringLiteral("Status"), QStringLiteral("Active"));
        QWidget* row = previewRow(
            {p.name, p.sku, moneyText(p.price), status}, false, box,
            status == QLatin1String("Draft") ? draftAmber : palette().color(QPalette::Highlight));
        row->setObjectName(QStringLiteral("csvPreviewRow"));
        m_previewLayout->addWidget(row);
    }
    if (const qsizetype more = products.size() - shown; more > 0) {
        auto* line = label(
            plural(more, QStringLiteral("+ %1 more product"), QStringLiteral("+ %1 more products")),
            box, QStringLiteral("csvPreviewMore"));
        line->setContentsMargins(12, 8, 12, 0);
        QFont font = line->font();
        font.setBold(true);
        line->setFont(font);
        m_previewLayout->addWidget(line);
    }
}

// Requires m_result to be set; render() checks that before calling. A single error is enough for
// the red failure view, even when some products were decoded.
void ProductCsvImportDialog::renderReview() {
    const ProductCsvImportResult& r = *m_result;
    const bool failed = !r.errors.isEmpty();
    const QColor color = failed ? errorRed : okGreen;
    QColor fill = color;
    fill.setAlphaF(0.07);
    QColor border = color;
    border.setAlphaF(0.22);
    // Each arg() call fills every occurrence of the lowest marker left, so the three colour parts
    // serve both the fill and the border, and the order of the five calls matters. The alphas are
    // whole numbers out of 255, roughly 18 for 0.07 and 56 for 0.22.
    m_reviewPanel->setStyleSheet(
        QStringLiteral("#csvReviewPanel { background: rgba(%1,%2,%3,%4); border: 1px solid "
                       "rgba(%1,%2,%3,%5); border-radius: 8px; }")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(fill.alpha())
            .arg(border.alpha()));
    m_reviewHeading->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    m_reviewIcon->setPixmap(AppIcon::tinted(
        AppIcon::named(failed ? QStringLiteral("error") : QStringLiteral("check-circle")), {19, 19},
        color, devicePixelRatioF()));
    if (failed) {
        const qsizetype n = r.errors.size();
        m_reviewHeading->setText(plural(n, QStringLiteral("%1 issue need attention"),
                                        QStringLiteral("%1 issues need attention")));
        // mid() stops at the end of the list, so fewer errors than shownErrors are simply all
        // listed.
        m_reviewBody->setText(r.errors.mid(0, shownErrors).join(QLatin1Char('\n')));
        // The text below is set in either case, but its count is meaningful only when n exceeds
        // shownErrors, which is exactly when the label is visible.
        m_reviewMore->setVisible(n > shownErrors);
        m_reviewMore->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600;").arg(color.name()));
        m_reviewMore->setText(plural(n - shownErrors, QStringLiteral("+ %1 more issue"),
                                     QStringLiteral("+ %1 more issues")));
    } else {
        m_reviewHeading->setText(plural(r.products.size(),
                                        QStringLiteral("%1 product ready to import"),
                                        QStringLiteral("%1 products ready to import")));
        m_reviewBody->setText(plural(
            r.rowCount,
            QStringLiteral(
                "%1 CSV row validated. Categories, brands, suppliers, and SKUs are ready."),
            QStringLiteral(
                "%1 CSV rows validated. Categories, brands, suppliers, and SKUs are ready.")));
        m_reviewMore->setVisible(false);
    }
}

// Decodes the text off the UI thread and returns the result without storing it, leaving that to
// the caller. An empty return means that the dialog is gone or finished, or that the input changed
// meanwhile; the caller must then leave its fields alone. After a returned result the caller also
// has to call render(), since the controls are still locked on screen.
QCoro::Task<std::optional<ProductCsvImportResult>>
ProductCsvImportDialog::reviewText(QString text) {
    QPointer<ProductCsvImportDialog> self(this);
    const int generation = m_generation;
    // The work owns copies of all its inputs, so it never touches the dialog or the container from
    // the other thread and can finish even if the dialog is destroyed. Products are read from the
    // container now, so ones added since the dialog opened are taken into account.
    std::function<ProductCsvImportResult()> work =
        [brands = m_brandNames, suppliers = m_supplierNames, categories = m_catalog.categories,
         text = std::move(text), existing = m_container.read(catalogProvider).products] {
            return ProductCsvCodec::decode(brands, suppliers, categories, text, existing);
        };
    m_reviewing = true;
    render();
    ProductCsvImportResult result = co_await offUiThread(std::move(work));
    // The pointer is tested first, because isFinished() may not be called on a destroyed dialog.
    if (!self || isFinished())
        co_return std::nullopt;
    m_reviewing = false;
    // Suppose the review began at generation 5 and "Paste instead" raised it: the numbers differ,
    // so the result describes text no longer in use. Rendering here unlocks the controls, as the
    // caller does nothing more.
    if (generation != m_generation) {
        render();
        co_return std::nullopt;
    }
    co_return result;
}

// Despite its name, it reviews whichever input is active: the loaded file's text in file mode,
// otherwise the paste field.
QCoro::Task<> ProductCsvImportDialog::reviewPaste() {
    QPointer<ProductCsvImportDialog> self(this);
    // A file whose content could not be used has no text to decode, so its stored error is shown
    // again.
    if (m_fileError) {
        m_result = ProductCsvImportResult{.errors = {*m_fileError}};
        render();
        co_return;
    }
    const bool fileMode = !m_fileName.isEmpty();
    // GCC 12 destroys a temporary argument of a co_await expression twice: name it.
    const QString text = fileMode ? m_fileText : m_paste->toPlainText();
    std::optional<ProductCsvImportResult> result = co_await reviewText(text);
    if (!self || !result)
        co_return;
    m_result = std::move(result);
    render();
}

void ProductCsvImportDialog::chooseFile() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose CSV"), {},
                                                      QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty())
        loadFile(path);
}

// Has three outcomes. A read error only shows a toast and keeps the previous input and result. A
// content error switches to the new file with that error as its result. Readable text is reviewed
// first, and the file takes the place of the old input only when that review returns a result.
QCoro::Task<> ProductCsvImportDialog::loadFile(QString path) {
    QPointer<ProductCsvImportDialog> self(this);
    std::function<ProductCsvFileText()> read = [path] { return ProductCsvFile::read(path); };
    m_reviewing = true;
    render();
    ProductCsvFileText file = co_await offUiThread(std::move(read));
    if (!self || isFinished())
        co_return;
    // reviewText() sets this again for readable text, and nothing is rendered in between, so the
    // controls stay locked from reading through decoding.
    m_reviewing = false;
    if (file.readError) {
        render();
        showAppSnackBar(this, *file.readError, SnackKind::Error);
        co_return;
    }
    // Must come before reviewText(), which notes the number at its start; raising it later would
    // make the file's own review look stale.
    ++m_generation;
    if (file.contentError) {
        m_fileName = QFileInfo(path).fileName();
        m_fileText.clear();
        m_fileError = file.contentError;
        m_result = ProductCsvImportResult{.errors = {*file.contentError}};
        render();
        co_return;
    }
    // The text stays out of the paste field: laying out megabytes there would stall the window,
    // and "Paste instead" empties it anyway.
    std::optional<ProductCsvImportResult> result = co_await reviewText(file.text);
    if (!self || !result)
        co_return;
    // Name, text, error and result change together, with no wait between them, so the screen never
    // pairs one file's name with another's rows. Clearing m_fileError matters because
    // reviewPaste() would otherwise keep answering with the previous file's error.
    m_fileName = QFileInfo(path).fileName();
    m_fileText = std::move(file.text);
    m_fileError.reset();
    m_result = std::move(result);
    render();
}

void ProductCsvImportDialog::copyTemplate() {
    QGuiApplication::clipboard()->setText(ProductCsvCodec::templateText());
    showAppSnackBar(this, QStringLiteral("CSV template copied to clipboard."));
}

void ProductCsvImportDialog::pasteInstead() {
    m_fileName.clear();
    m_fileText.clear();
    m_fileError.reset();
    // Cleared before the paste field, so that the field's textChanged handler finds no result and
    // does not render halfway through.
    m_result.reset();
    m_paste->clear();
    // Raised here as well, so a running review is dropped even if clearing the field reports no
    // change.
    ++m_generation;
    render();
}

// Rethrows the stored exception to pick a message by its type. It uses no dialog members, which
// matters because runImport() calls it before checking that the dialog still exists.
QString ProductCsvImportDialog::failureReason(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure& failure) {
        // Once the service has answered with a JSON object, only its "message" string counts, and
        // without one the general sentence is used. The failure's own message serves when there is
        // no response or its body is not an object.
        if (failure.response() && failure.response()->body.is_object()) {
            const Json& body = failure.response()->body;
            // The catalog's answers carry their sentence at the top level only.
            if (const auto m = body.find("message"); m != body.end() && m->is_string())
                return QString::fromStdString(m->get<std::string>());
            return backendRejected;
        }
        return failure.message().value_or(backendRejected);
    } catch (const StateError& failure) {
        return failure.message().isEmpty() ? backendRejected : failure.message();
    } catch (...) {
        return backendRejected;
    }
}

// Sends the reviewed products one at a time and stops at the first that fails. Those already
// created stay, as nothing here undoes them. With five products and the third refused, created is
// 2, the last two are never sent, and the toast reports 2 imported before the error.
QCoro::Task<> ProductCsvImportDialog::runImport() {
    if (!m_result || !m_result->canImport() || m_busy)
        co_return;
    QPointer<ProductCsvImportDialog> self(this);
    // The page and the product list are held locally, since m_result may change during a wait and
    // the dialog's members must not be relied on once it has finished.
    QPointer<QWidget> page = m_page;
    const QList<Product> products = m_result->products;
    const int total = int(products.size());
    m_busy = true;
    m_progress->setRange(0, total);
    m_progress->setValue(0);
    m_progressCount->setText(QStringLiteral("0 of %1").arg(total));
    render();

    Q_EMIT importRunning(true);
    CatalogNotifier& notifier = catalogProvider.notifier(m_container);
    int created = 0;
    std::optional<QString> reason;
    for (const Product& product : products) {
        bool added = false;
        try {
            added = co_await notifier.addProduct(product);
        } catch (...) {
            // The failure is only noted here, so the check for a closed dialog below comes first
            // whether the call returned or threw.
            reason = failureReason(std::current_exception());
        }
        if (!self || isFinished())
            co_return; // dismissed: nothing more is sent and nothing is reported
        if (reason)
            break;
        // A plain false carries no explanation, so it is reported as the SKU being no longer
        // available.
        if (!added) {
            reason = QStringLiteral("SKU %1 is no longer available.").arg(product.sku);
            break;
        }
        // Counts only confirmed products, so the bar and the final message never include the one
        // that failed.
        ++created;
        m_progress->setValue(created);
        m_progressCount->setText(QStringLiteral("%1 of %2").arg(created).arg(total));
    }
    Q_EMIT importRunning(false);
    // The dialog finishes after a failure too, so true does not mean that every product was
    // created. m_busy is left set, which keeps the import from starting again.
    finish(true);
    // With the page gone there is nowhere to show the toast, so the outcome goes unreported.
    if (!page)
        co_return;
    if (!reason)
        showAppSnackBar(page, plural(created, QStringLiteral("%1 product imported successfully."),
                                     QStringLiteral("%1 products imported successfully.")));
    else if (created > 0)
        showAppSnackBar(page,
                        plural(created, QStringLiteral("%1 product imported before an error: "),
                               QStringLiteral("%1 products imported before an error: ")) +
                            *reason,
                        SnackKind::Error);
    else
        showAppSnackBar(page, QStringLiteral("Import failed: ") + *reason, SnackKind::Error);
}

} // namespace kiv
