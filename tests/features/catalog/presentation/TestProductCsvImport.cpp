#include "CatalogTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "features/catalog/presentation/products/ProductCsvImportDialog.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "features/catalog/utils/ProductCsvCodec.h"
#include "features/catalog/utils/ProductCsvFile.h"
#include "standin/StandInReply.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// goodRows() follows this column order. Barcode is optional: the cases below that leave it out
// still pass the review. The closing newline lets rows be appended directly.
const QString header = QStringLiteral("Name,SKU,Barcode,Price,Cost\n");

// n good rows "Item i" / "CSV-i" with barcodes that no product uses.
QString goodRows(int n, int from = 1) {
    QString text;
    for (int i = from; i < from + n; ++i)
        text += QStringLiteral("Item %1,CSV-%1,99000000%2,%1.50,1.00\n")
                    .arg(i)
                    .arg(i, 5, 10, QLatin1Char('0'));
    return text;
}

// The products page signed in to the small catalog, with the import dialog at hand.
struct ImportFixture {
    // Members are destroyed in reverse order, so the window and the page in it go before the
    // fixture whose container the page uses. Keep f declared first.
    StandInFixture f;
    QWidget window;
    ProductsScreen* page = nullptr;
    QTemporaryDir dir;

    ImportFixture() {
        useSmallCatalog(f);
        signInTo(f);
        window.resize(1440, 900);
        // The window owns the page as its parent. No layout manages it, so it gets its size by
        // hand below.
        page = new ProductsScreen(f.container, &window);
        page->resize(window.size());
        window.show();
    }
    bool loaded() { return waitForLoad(f); }

    // Looks for the dialog straight after the click without waiting, so it has to exist by the
    // time the click returns. Null means that the button or the dialog was not found.
    ProductCsvImportDialog* openDialog() {
        auto* button = window.findChild<QWidget*>("importCsvButton");
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return window.findChild<ProductCsvImportDialog*>("productCsvImportDialog");
    }
    template <class T> T* find(ProductCsvImportDialog* d, const char* name) {
        return d->findChild<T*>(QString::fromLatin1(name));
    }
    // A hidden or missing label reads as empty, so comparing with an empty string checks that the
    // label is not shown.
    QString text(ProductCsvImportDialog* d, const char* name) {
        auto* l = find<QLabel>(d, name);
        return l && l->isVisible() ? l->text() : QString();
    }
    QString primaryText(ProductCsvImportDialog* d) {
        return find<AppButton>(d, "csvPrimaryButton")->text();
    }
    // True means that a verdict arrived within ten seconds, not that it was a good one; tests that
    // go on to import check that themselves.
    bool review(ProductCsvImportDialog* d, const QString& csv) {
        find<QPlainTextEdit>(d, "csvPasteField")->setPlainText(csv);
        QTest::mouseClick(find<AppButton>(d, "csvPrimaryButton"), Qt::LeftButton);
        return QTest::qWaitFor([d] { return d->result().has_value(); }, 10000);
    }
    // Takes bytes rather than a QString so that tests can write invalid UTF-8. The QFile closes on
    // return, so the content is on disk before the caller uses the path.
    QString path(const QString& name, const QByteArray& bytes) {
        const QString file = dir.filePath(name);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return file;
    }
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // The SKUs of the products sent to the service, in order.
    QStringList postedSkus() const {
        // Covers the requests recorded since the last clearRequests(). A body without a SKU adds
        // an empty entry, so an unexpected request still shows up in a comparison.
        QStringList skus;
        for (const standin::StandInRequest& request : f.server.requests())
            if (request.method == QLatin1String("POST") && request.path == productsPath)
                skus << toQString(Json::parse(request.body.toStdString()).value("sku", ""));
        return skus;
    }
    // The dialog may be deleted while the event loop runs, and a plain pointer would then dangle.
    // Either deletion or isFinished() counts as closed.
    bool dialogClosed(QPointer<ProductCsvImportDialog>& d) {
        return QTest::qWaitFor([&d] { return !d || d->isFinished(); }, 20000);
    }
};

} // namespace

class TestProductCsvImport : public QObject {
    Q_OBJECT

private slots:
    void readsFilesSafely_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("contentError");
        const qint64 big = ProductCsvFile::maxBytes;
        QTest::newRow("utf-8 text") << QByteArray("Name,SKU\nCaf\xc3\xa9,C-1\n") << big
                                    << QStringLiteral("Name,SKU\nCafé,C-1\n") << QString();
        // 0xE9 is é in Latin-1, but in UTF-8 it opens a longer sequence that the newline breaks
        // off. The result is one U+FFFD and no error.
        QTest::newRow("latin-1 bytes become replacement characters")
            << QByteArray("Name\nCaf\xe9\n") << big << QStringLiteral("Name\nCaf\uFFFD\n")
            << QString();
        // The length is given because the data holds NUL bytes; without it QByteArray would stop
        // at the first one, after 8 of the 16 bytes.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << big
                                << QString() << ProductCsvFile::notTextMessage;
        // The limit is inclusive: 65 bytes against 64 are refused and yield no text, while 64
        // pass. A small limit spares writing a file of the real maximum size.
        QTest::newRow("over the limit")
            << QByteArray(65, 'a') << qint64(64) << QString() << ProductCsvFile::tooLargeMessage;
        QTest::newRow("exactly the limit")
            << QByteArray(64, 'a') << qint64(64) << QString(64, QLatin1Char('a')) << QString();
    }
    void readsFilesSafely() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        QFETCH(QString, contentError);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.csv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the buffered bytes; otherwise the reader could find a shorter file.
        out.close();
        const ProductCsvFileText read = ProductCsvFile::read(path, limit);
        // The two errors are separate: refused content comes from a file that could be read, so
        // readError stays unset even for the binary and oversized cases.
        QVERIFY(!read.readError);
        QCOMPARE(read.contentError.value_or(QString()), contentError);
        QCOMPARE(read.text, text);
    }

    void missingFileGivesTheFileSystemMessage() {
        QTemporaryDir dir;
        const ProductCsvFileText read = ProductCsvFile::read(dir.filePath("gone.csv"));
        // The wording depends on the platform, so the test only asks for some message.
        QVERIFY(read.readError && !read.readError->isEmpty());
        QVERIFY(read.text.isEmpty());
    }

    void reviewShowsTheCodecsVerdict_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("primary");
        const QString review = QStringLiteral("Review Import");
        QTest::newRow("empty paste")
            << QString() << "1 issue need attention"
            << "Paste a CSV header and at least one product row." << QString() << review;
        QTest::newRow("missing columns")
            << "Name,SKU\nLamp,L-1\n"
            << "1 issue need attention"
            << "Missing required columns: price, cost." << QString() << review;
        // A header alone is valid but leaves nothing to import, so the button stays on its review
        // label.
        QTest::newRow("header only") << "Name,SKU,Price,Cost\n"
                                     << "0 products ready to import"
                                     << "0 CSV rows validated. Categories, brands, suppliers, "
                                        "and SKUs are ready."
                                     << QString() << review;
        // Row numbers count the header as row 1: the good rows are 2 and 3, so the bad one is
        // reported as row 4.
        QTest::newRow("a bad row blocks the good ones")
            << header + goodRows(2) + "Bad,CSV-9,,-1,1\n"
            << "1 issue need attention"
            << "Row 4 price and cost cannot be negative." << QString() << review;
        QTest::newRow("one product, plural button")
            << header + goodRows(1) << "1 product ready to import"
            << "1 CSV row validated. Categories, brands, suppliers, and SKUs are ready."
            << QString() << "Import 1 Products";
        // The panel spells out four issues and sums up the rest. Five bad rows leave one over and
        // six leave two, which covers both the singular and the plural line.
        QString five = header, six = header;
        for (int i = 0; i < 6; ++i) {
            const QString row = QStringLiteral("Neg %1,NEG-%1,,-1,1\n").arg(i);
            six += row;
            if (i < 5)
                five += row;
        }
        QTest::newRow("five issues") << five << "5 issues need attention"
                                     << "Row 2 price and cost cannot be negative.\n"
                                        "Row 3 price and cost cannot be negative.\n"
                                        "Row 4 price and cost cannot be negative.\n"
                                        "Row 5 price and cost cannot be negative."
                                     << "+ 1 more issue" << review;
        QTest::newRow("six issues") << six << "6 issues need attention"
                                    << "Row 2 price and cost cannot be negative.\n"
                                       "Row 3 price and cost cannot be negative.\n"
                                       "Row 4 price and cost cannot be negative.\n"
                                       "Row 5 price and cost cannot be negative."
                                    << "+ 2 more issues" << review;
        // LMP-DESK is already in the small catalog, so the review has to compare the rows with the
        // loaded products and not only with each other.
        QTest::newRow("a SKU of the catalog")
            << header + "Lamp again,LMP-DESK,,5,1\n"
            << "1 issue need attention"
            << "Row 2 uses a SKU that already exists: LMP-DESK." << QString() << review;
    }
    void reviewShowsTheCodecsVerdict() {
        QFETCH(QString, csv);
        QFETCH(QString, heading);
        QFETCH(QString, body);
        QFETCH(QString, more);
        QFETCH(QString, primary);
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        QVERIFY(d);
        QVERIFY(p.review(d, csv));
        QCOMPARE(p.text(d, "csvReviewHeading"), heading);
        QCOMPARE(p.text(d, "csvReviewBody"), body);
        QCOMPARE(p.text(d, "csvReviewMore"), more);
        QCOMPARE(p.primaryText(d), primary);
        // A review only reads; whatever its verdict, no product may have been sent.
        QVERIFY(p.f.server.requests().isEmpty() || p.postedSkus().isEmpty());
    }

    void typingAfterAReviewDropsIt() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        QVERIFY(p.review(d, header + goodRows(2)));
        QCOMPARE(p.primaryText(d), QString("Import 2 Products"));
        auto* field = p.find<QPlainTextEdit>(d, "csvPasteField");
        field->setFocus();
        // One typed space is enough to make the verdict outdated. The checks follow without a
        // wait, so the result must be gone as soon as the key is handled; otherwise the button
        // could import text that was never reviewed.
        QTest::keyClick(field, Qt::Key_Space);
        QVERIFY(!d->result());
        QVERIFY(!p.find<QWidget>(d, "csvReviewPanel")->isVisible());
        QCOMPARE(p.primaryText(d), QString("Review Import"));
    }

    // A cell that looks like markup is a product's text, never an image or a link to load.
    void markupCellsShowAsTheirText() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        // The text has no comma or quote, so it stays a single cell without any CSV quoting.
        const QString name = QStringLiteral("<img src=file://server/share/a.png>");
        d->loadFile(p.path("markup.csv", (header + goodRows(1).replace("Item 1", name)).toUtf8()));
        QVERIFY(QTest::qWaitFor([&] { return d->result().has_value(); }, 10000));
        auto* row = p.find<QWidget>(d, "csvPreviewRow");
        QVERIFY(row);
        QStringList texts;
        for (QLabel* cell : row->findChildren<QLabel*>()) {
            // QLabel's default format guesses from the content and would render this cell as rich
            // text, image included. Plain text has to be set on every cell.
            QCOMPARE(cell->textFormat(), Qt::PlainText);
            texts << cell->toolTip(); // the whole text, however narrow the cell
        }
        QVERIFY(texts.contains(name));
    }

    void longCellsAreCutAtTheirColumn() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        const QString name = QStringLiteral("Industrial Stainless Steel Adjustable Shelving Unit "
                                            "with Five Tiers and Locking Casters");
        d->loadFile(p.path("long.csv", (header + goodRows(1).replace("Item 1", name)).toUtf8()));
        QVERIFY(QTest::qWaitFor([&] { return d->result().has_value(); }, 10000));
        auto* row = p.find<QWidget>(d, "csvPreviewRow");
        QVERIFY(row);
        // Positions and widths mean something only once the row has been laid out and shown.
        QTRY_VERIFY(row->isVisible());
        // Direct children only, so a label nested inside a cell would not change the count of
        // four.
        const QList<QLabel*> cells = row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(cells.size(), 4);
        QLabel* nameCell = cells[0];
        QLabel* skuCell = cells[1];
        QCOMPARE(nameCell->toolTip(), name);
        // U+2026 is the ellipsis that marks a shortened text. The full name stays available in the
        // tooltip checked above.
        QVERIFY2(nameCell->text().endsWith(QChar(0x2026)), qPrintable(nameCell->text()));
        QVERIFY(nameCell->fontMetrics().horizontalAdvance(nameCell->text()) <= nameCell->width());
        // right() is the last pixel inside the rectangle, so a strict comparison means that the
        // cells share no pixel.
        QVERIFY(nameCell->geometry().right() < skuCell->geometry().left());
        QCOMPARE(skuCell->text(), QString("CSV-1"));
        for (int i = 1; i < cells.size(); ++i) // side by side, the last inside the row
            QVERIFY(cells[i - 1]->geometry().right() < cells[i]->geometry().left());
        QVERIFY(cells.last()->geometry().right() < row->width());
        // The columns line up with the header's.
        auto* headerRow = p.find<QWidget>(d, "csvPreviewHeader");
        const QList<QLabel*> titles = headerRow->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(titles[1]->text(), QString("SKU"));
        // Each position is relative to its own row widget, so this checks equal column offsets
        // within the header and the preview row.
        QCOMPARE(titles[1]->geometry().left(), skuCell->geometry().left());
    }

    void goodFileCreatesEveryProductInOrder() {
        ImportFixture p;
        QVERIFY(p.loaded());
        QPointer<ProductCsvImportDialog> d = p.openDialog();
        // Drops what loading the page has sent, so that postedSkus() sees the import alone.
        p.f.server.clearRequests();
        d->loadFile(p.path("spring.csv", (header + goodRows(8)).toUtf8()));
        QVERIFY(QTest::qWaitFor([&] { return d->result().has_value(); }, 10000));
        QCOMPARE(p.text(d, "csvFileName"), QString("spring.csv"));
        QCOMPARE(p.text(d, "csvRowCount"), QString("8 data rows detected"));
        // The preview stops at five rows; with eight products the line below it must account for
        // the other three.
        QCOMPARE(d->findChildren<QWidget*>("csvPreviewRow").size(), 5);
        QTRY_COMPARE(p.text(d, "csvPreviewMore"), QString("+ 3 more products"));
        QVERIFY(!p.find<QWidget>(d, "csvPasteField")->isVisible());
        QCOMPARE(p.primaryText(d), QString("Import 8 Products"));

        QTest::mouseClick(p.find<AppButton>(d, "csvPrimaryButton"), Qt::LeftButton);
        // Read right after the click, before the event loop runs again: the dialog must turn busy
        // within the click itself, or a second click could start another run.
        QVERIFY(d->isBusy());
        QCOMPARE(p.primaryText(d), QString("Importing..."));
        QVERIFY(!p.find<AppButton>(d, "csvCancelButton")->isActive());
        QVERIFY(p.find<QProgressBar>(d, "csvImportProgress")->isVisible());
        QVERIFY(p.dialogClosed(d));
        QCOMPARE(p.toast(), QString("8 products imported successfully."));
        const QStringList expected{"CSV-1", "CSV-2", "CSV-3", "CSV-4",
                                   "CSV-5", "CSV-6", "CSV-7", "CSV-8"};
        // Comparing whole lists checks the order too and rules out a product sent twice.
        QCOMPARE(p.postedSkus(), expected);
        for (const QString& sku : expected) {
            const QStringList skus = skusOf(catalogStateOf(p.f).products);
            QVERIFY2(skus.contains(sku), qPrintable(sku));
        }
    }

    // The page behind a running import is drawn again once, when the import ends, not after
    // each created product; then it lists what was imported.
    void pageIsDrawnWhenTheImportEnds() {
        ImportFixture p;
        QVERIFY(p.loaded());
        const QStringList before = skusOf(p.page->pageRows());
        QPointer<ProductCsvImportDialog> d = p.openDialog();
        QVERIFY(p.review(d, header + goodRows(4)));
        QStringList seenWhileRunning;
        // Each progress step overwrites the list, so the last step is the one compared, when
        // products have already been created. Were the signal never sent, the list would stay
        // empty and differ from the rows seen before.
        connect(p.find<QProgressBar>(d, "csvImportProgress"), &QProgressBar::valueChanged, this,
                [&] { seenWhileRunning = skusOf(p.page->pageRows()); });
        QTest::mouseClick(p.find<AppButton>(d, "csvPrimaryButton"), Qt::LeftButton);
        QVERIFY(p.dialogClosed(d));
        QCOMPARE(seenWhileRunning, before);
        const QStringList after = skusOf(p.page->pageRows());
        for (const QString sku : {"CSV-1", "CSV-2", "CSV-3", "CSV-4"})
            QVERIFY2(after.contains(sku), qPrintable(sku));
    }

    void fileProblemsShowInTheReview_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("body");
        // The explicit length keeps the four NUL bytes, which a plain literal would lose. Refused
        // content appears as an issue in the review, not as a toast.
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\0\0", 8) << "1 issue need attention"
                                << ProductCsvFile::notTextMessage;
        // The replacement character ends up in the product name, and the row can still be
        // imported.
        QTest::newRow("wrong encoding is read with replacements")
            << QByteArray("Name,SKU,Price,Cost\nCaf\xe9,CAF-1,2,1\n") << "1 product ready to import"
            << "1 CSV row validated. Categories, brands, suppliers, and SKUs are ready.";
    }
    void fileProblemsShowInTheReview() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, heading);
        QFETCH(QString, body);
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        d->loadFile(p.path("odd.csv", bytes));
        QVERIFY(QTest::qWaitFor([&] { return d->result().has_value(); }, 10000));
        // The file name stays even when the content is refused, so the dialog is in file mode in
        // both cases.
        QCOMPARE(d->fileName(), QString("odd.csv"));
        QCOMPARE(p.text(d, "csvReviewHeading"), heading);
        QCOMPARE(p.text(d, "csvReviewBody"), body);
        // Reviewing again in file mode reviews the file, not the hidden paste field.
        runToEnd(d->reviewPaste());
        QCOMPARE(p.text(d, "csvReviewHeading"), heading);
        QCOMPARE(p.text(d, "csvReviewBody"), body);
    }

    void unreadableFileKeepsTheDialogAsItWas() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        QVERIFY(p.review(d, header + goodRows(1)));
        // Nothing was written under this name, so reading fails. That is reported in a toast, and
        // the verdict on the pasted text stays usable, as the button label shows.
        d->loadFile(p.dir.filePath("vanished.csv"));
        QVERIFY(QTest::qWaitFor([&] { return !p.toast().isEmpty(); }, 10000));
        QVERIFY(d->fileName().isEmpty());
        QCOMPARE(p.primaryText(d), QString("Import 1 Products"));
    }

    void pasteInsteadReturnsToAnEmptyPasteField() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        d->loadFile(p.path("a.csv", (header + goodRows(2)).toUtf8()));
        QVERIFY(QTest::qWaitFor([&] { return d->result().has_value(); }, 10000));
        // Going back drops the file name and the verdict, and the file's text is not carried over
        // into the field.
        QTest::mouseClick(p.find<AppButton>(d, "pasteInsteadButton"), Qt::LeftButton);
        QVERIFY(d->fileName().isEmpty());
        QVERIFY(!d->result());
        QVERIFY(p.find<QPlainTextEdit>(d, "csvPasteField")->isVisible());
        QVERIFY(p.find<QPlainTextEdit>(d, "csvPasteField")->toPlainText().isEmpty());
    }

    // The posted column tells the two kinds of refusal apart. The clashing barcode is refused
    // before anything is sent, so CSV-CLASH never appears, and the missing CSV-5 shows that the
    // run ended there. A refusal by the service comes after sending, so CSV-1 is listed although
    // it fails.
    void firstRefusalStopsTheRun_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("serviceFault");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QString>("toast");
        // The lamp's barcode: the review passes it, the identifier rules refuse it.
        QTest::newRow("barcode taken after two products")
            << goodRows(2) + "Clash,CSV-CLASH,2100000000017,3,1\n" + goodRows(1, 5) << false
            << QStringList{"CSV-1", "CSV-2"}
            << "2 products imported before an error: SKU CSV-CLASH is no longer available.";
        QTest::newRow("barcode taken after one product")
            << goodRows(1) + "Clash,CSV-CLASH,2100000000017,3,1\n"
            << false << QStringList{"CSV-1"}
            << "1 product imported before an error: SKU CSV-CLASH is no longer available.";
        // With nothing imported the toast carries the service's own message instead of a count.
        QTest::newRow("service refuses the first")
            << goodRows(3) << true << QStringList{"CSV-1"}
            << "Import failed: Product limit reached for this store.";
    }
    void firstRefusalStopsTheRun() {
        QFETCH(QString, rows);
        QFETCH(bool, serviceFault);
        QFETCH(QStringList, posted);
        QFETCH(QString, toast);
        ImportFixture p;
        QVERIFY(p.loaded());
        QPointer<ProductCsvImportDialog> d = p.openDialog();
        QVERIFY(p.review(d, header + rows));
        // The clash must get past the review, or the click below would not start an import.
        QVERIFY(d->result()->canImport());
        p.f.server.clearRequests();
        // Added after loading and review, so the fault meets the first product of the import.
        if (serviceFault)
            p.f.server.addFault(
                "POST", productsPath,
                standin::StandInFault::status(
                    422, standin::Json{{"message", "Product limit reached for this store."}}));
        QTest::mouseClick(p.find<AppButton>(d, "csvPrimaryButton"), Qt::LeftButton);
        QVERIFY(p.dialogClosed(d));
        QCOMPARE(p.toast(), toast);
        QCOMPARE(p.postedSkus(), posted);
        const QStringList skus = skusOf(catalogStateOf(p.f).products);
        QVERIFY(!skus.contains("CSV-CLASH"));
        QCOMPARE(skus.contains("CSV-1"), !serviceFault); // a refused product is taken out again
    }

    // The kind column picks a branch of the switch in the test, which builds the matching error.
    // The message at the top level of the answer comes first, then the transport's own message
    // when there is no answer, and last a fixed sentence.
    void failureReasonFollowsTheAnswer_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("top-level message") << 0 << "Store is read-only.";
        // A message one level down is not searched for, so the fixed sentence is used.
        QTest::newRow("message only nested in an error") << 1 << "The backend rejected the import.";
        QTest::newRow("object without message") << 2 << "The backend rejected the import.";
        QTest::newRow("no answer, transport message") << 3 << "Connection refused";
        QTest::newRow("no answer, no message") << 4 << "The backend rejected the import.";
    }
    void failureReasonFollowsTheAnswer() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        using Kind = TransportFailure::Kind;
        const auto answer = [](Json body) {
            ApiResponse response;
            response.statusCode = 422;
            response.body = std::move(body);
            return response;
        };
        // failureReason() takes an exception_ptr, so each error can be built here without a
        // dialog, a server or a throw.
        std::exception_ptr error;
        switch (kind) {
        case 0:
            error = std::make_exception_ptr(
                TransportFailure(Kind::ErrorStatus, answer({{"message", "Store is read-only."}})));
            break;
        case 1:
            error = std::make_exception_ptr(TransportFailure(
                Kind::ErrorStatus, answer({{"error", {{"message", "SKU taken upstream."}}}})));
            break;
        case 2:
            error = std::make_exception_ptr(
                TransportFailure(Kind::ErrorStatus, answer({{"code", "X"}})));
            break;
        case 3:
            // nullopt stands for a request that got no response at all, which leaves only the
            // transport's message.
            error = std::make_exception_ptr(TransportFailure(Kind::ConnectionFailure, std::nullopt,
                                                             QStringLiteral("Connection refused")));
            break;
        default:
            error = std::make_exception_ptr(TransportFailure(Kind::ReceiveTimeout));
        }
        QCOMPARE(ProductCsvImportDialog::failureReason(error), reason);
    }

    void escapeStopsTheRunAfterTheProductInFlight() {
        ImportFixture p;
        QVERIFY(p.loaded());
        QPointer<ProductCsvImportDialog> d = p.openDialog();
        QVERIFY(p.review(d, header + goodRows(4)));
        p.f.server.clearRequests();
        // Holds back the answer so that the first product is still in flight when Escape is
        // pressed.
        p.f.server.addFault("POST", productsPath, standin::StandInFault::delay(300));
        QTest::mouseClick(p.find<AppButton>(d, "csvPrimaryButton"), Qt::LeftButton);
        // Escape must not come before the first request has reached the server; otherwise the run
        // could stop with nothing sent.
        QVERIFY(QTest::qWaitFor([&] { return p.postedSkus().size() == 1; }, 5000));
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(p.dialogClosed(d));
        // Outlasts the delayed answer, so a run that went on regardless would have time to post
        // CSV-2.
        QTest::qWait(800);
        QCOMPARE(p.postedSkus(), QStringList{"CSV-1"});
        // The product already sent is kept, not rolled back, and stopping by hand shows no toast.
        QVERIFY(skusOf(catalogStateOf(p.f).products).contains("CSV-1"));
        QVERIFY(p.toast().isEmpty());
    }

    void copyTemplatePutsTheHeaderOnTheClipboard() {
        ImportFixture p;
        QVERIFY(p.loaded());
        ProductCsvImportDialog* d = p.openDialog();
        // Text left by another test could otherwise pass for the template.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(p.find<AppButton>(d, "copyTemplateButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), ProductCsvCodec::templateText());
        QCOMPARE(p.toast(), QString("CSV template copied to clipboard."));
    }

    void exportPutsTheSelectionOnTheClipboard() {
        ImportFixture p;
        standin::Json& catalog = standin::storeCatalog(p.f.server, centralStore);
        // Comma, quote and line break are the characters that force a CSV cell to be quoted, so
        // the export has to escape both fields.
        catalog["products"][0]["name"] = "Lamp \"Pro\", brass";
        catalog["products"][0]["description"] = "Two bulbs\nwarm light";
        // The page must see the edited names, so the catalog is fetched again before anything is
        // selected.
        runToEnd(catalogOf(p.f).refresh());
        QVERIFY(p.loaded());
        // The search hides the lamp; the selection still exports it, in the catalog's order.
        p.page->setProductSelected("a9100000-0000-4000-8000-000000000001", true);
        p.page->setProductSelected("a9100000-0000-4000-8000-000000000002", true);
        p.page->setQuery("Mug");
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(p.window.findChild<QWidget*>("exportCsvButton"), Qt::LeftButton);
        // Parsing the text back checks the escaping by its effect: the line break inside the
        // description must not start a new row. Three rows are the header and two products.
        const QList<QStringList> rows =
            ProductCsvCodec::parseRows(QGuiApplication::clipboard()->text());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], ProductCsvCodec::headers());
        QCOMPARE(rows[1][0], QString("Lamp \"Pro\", brass"));
        QCOMPARE(rows[1][3], QString("Two bulbs\nwarm light"));
        QCOMPARE(rows[2][1], QString("MUG-1"));
        QCOMPARE(p.toast(), QString("2 products copied as CSV."));

        // Without a selection the filtered list goes; an empty one only warns.
        p.page->clearSelection();
        QTest::mouseClick(p.window.findChild<QWidget*>("exportCsvButton"), Qt::LeftButton);
        // The search for Mug is still active, so the header and one product remain.
        QCOMPARE(ProductCsvCodec::parseRows(QGuiApplication::clipboard()->text()).size(), 2);
        QCOMPARE(p.toast(), QString("1 product copied as CSV."));
        // The narrow menu's entry takes the filtered list whatever is selected.
        p.page->setProductSelected("a9100000-0000-4000-8000-000000000001", true);
        auto* menu = p.window.findChild<QMenu*>("moreActionsMenu");
        QVERIFY(menu);
        // The menu is never opened on screen, so the signal is sent by hand to run whatever
        // prepares its actions before they are read.
        emit menu->aboutToShow();
        QAction* narrowExport = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Export CSV"))
                narrowExport = action;
        QVERIFY(narrowExport && narrowExport->isEnabled());
        narrowExport->trigger();
        const QList<QStringList> narrow =
            ProductCsvCodec::parseRows(QGuiApplication::clipboard()->text());
        // The lamp is selected but the search hides it. Getting the mug alone shows that this
        // entry ignores the selection.
        QCOMPARE(narrow.size(), 2);
        QCOMPARE(narrow[1][1], QString("MUG-1"));
        p.page->clearSelection();

        p.page->setQuery("no such product");
        // A known text makes it visible that an empty export leaves the clipboard untouched rather
        // than clearing it.
        QGuiApplication::clipboard()->setText("kept");
        QTest::mouseClick(p.window.findChild<QWidget*>("exportCsvButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        QCOMPARE(p.toast(), QString("There are no products to export."));
    }
};

// Widgets and the clipboard need a full application object, so the guiless runner would not do
// here.
QTEST_MAIN(TestProductCsvImport)
#include "TestProductCsvImport.moc"
