// Product CSV import of N rows (5,000 unless told) through the import dialog of the products
// page, against the in-process stand-in, one creation at a time: rows per second over the first
// and the last 500 rows, so a cost per row that grows with the catalog shows as a falling rate.
// "notifier" as the second argument runs the same rows through the catalog notifier alone,
// without the page, to tell the page's share from the notifier's and the stand-in's.
// Usage: bench_product_import [rows] [page|notifier]. Prints figures, asserts nothing.
#include "../../tests/features/catalog/CatalogTestSupport.h"
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"

#include "core/utils/SteadyHeap.h"
#include "core/widgets/AppButton.h"
#include "features/catalog/presentation/products/ProductCsvImportDialog.h"
#include "features/catalog/presentation/products/ProductsScreen.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kiv;
using namespace kiv::testing;

namespace {

constexpr int windowRows = 500;

QString csvOf(int rows) {
    QString text = QStringLiteral("Name,SKU,Barcode,Description,Price,Cost,Status\n");
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("Imported item %1,IMP-%2,77%3,Row %1 of the bench,%4.99,%5.25,%6\n")
                    .arg(i)
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(5 + i % 90)
                    .arg(2 + i % 40)
                    .arg(i % 9 == 0 ? QStringLiteral("Draft") : QStringLiteral("Active"));
    return text;
}

struct Window {
    double rowsPerSecond = 0;
    bench::ActionSpread perRow{};
};

// finishedAt[i] is the time in ms at which row i + 1 was created; row 0's start is startMs.
Window windowOf(const std::vector<double>& finishedAt, double startMs, std::size_t from,
                std::size_t to) {
    std::vector<double> each;
    for (std::size_t i = from; i < to; ++i)
        each.push_back(finishedAt[i] - (i == 0 ? startMs : finishedAt[i - 1]));
    if (each.empty())
        return {};
    const double span = finishedAt[to - 1] - (from == 0 ? startMs : finishedAt[from - 1]);
    return {.rowsPerSecond = double(each.size()) * 1000 / span,
            .perRow = bench::spreadOf(each, each)};
}

void printWindow(const char* what, const Window& w) {
    std::printf("  %-16s %7.1f rows/s   per row: median %6.2f ms, worst %7.2f ms, first %6.2f ms\n",
                what, w.rowsPerSecond, w.perRow.median.wallMs, w.perRow.worst.wallMs,
                w.perRow.first.wallMs);
}

// Imports through the dialog of the page, recording when the progress moves.
bool importThroughPage(StandInFixture& f, const QString& csv, int rows,
                       std::vector<double>& finishedAt, double& startMs,
                       const QElapsedTimer& clock) {
    QWidget window;
    window.resize(1440, 900);
    auto* page = new ProductsScreen(f.container, &window);
    page->resize(window.size());
    window.show();
    if (!waitForLoad(f, 20000))
        return false;
    auto* button = window.findChild<QWidget*>(QStringLiteral("importCsvButton"));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<ProductCsvImportDialog> dialog =
        window.findChild<ProductCsvImportDialog*>(QStringLiteral("productCsvImportDialog"));
    if (!dialog)
        return false;
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvPasteField"))->setPlainText(csv);
    auto* primary = dialog->findChild<AppButton*>(QStringLiteral("csvPrimaryButton"));
    QTest::mouseClick(primary, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return dialog->result().has_value(); }, 60000) ||
        !dialog->result()->canImport()) {
        std::fprintf(stderr, "the review refused the rows\n");
        return false;
    }
    auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("csvImportProgress"));
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && std::size_t(value) == finishedAt.size() + 1)
            finishedAt.push_back(double(clock.nsecsElapsed()) / 1e6);
    });
    // A plain event loop: QTest::qWaitFor sleeps 10 ms between its turns, which would be most
    // of a row's time.
    QEventLoop loop;
    QObject::connect(dialog, &CardDialog::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(rows * 1000, &loop, &QEventLoop::quit);
    startMs = double(clock.nsecsElapsed()) / 1e6;
    QTest::mouseClick(primary, Qt::LeftButton);
    if (dialog && !dialog->isFinished())
        loop.exec();
    return int(finishedAt.size()) == rows;
}

bool importThroughNotifier(StandInFixture& f, const QString& csv, int rows,
                           std::vector<double>& finishedAt, double& startMs,
                           const QElapsedTimer& clock) {
    catalogStateOf(f);
    if (!waitForLoad(f, 20000))
        return false;
    const CatalogState& catalog = catalogStateOf(f);
    const ProductCsvImportResult result =
        ProductCsvCodec::decode({}, {}, catalog.categories, csv, catalog.products);
    if (!result.canImport()) {
        std::fprintf(stderr, "the review refused the rows\n");
        return false;
    }
    startMs = double(clock.nsecsElapsed()) / 1e6;
    for (const Product& product : result.products) {
        if (!runToEnd(catalogOf(f).addProduct(product)))
            return false;
        finishedAt.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return int(finishedAt.size()) == rows;
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(2 * windowRows, atoi(argv[1])) : 5000;
    const bool withPage = !(argc > 2 && QByteArray(argv[2]) == "notifier");

    StandInFixture f(std::chrono::seconds(30));
    if (!f.started || signInTo(f).accessToken.isEmpty()) {
        std::fprintf(stderr, "stand-in did not start or refused the sign-in\n");
        return 1;
    }
    const QString csv = csvOf(rows);
    std::vector<double> finishedAt;
    double startMs = 0;
    QElapsedTimer clock;
    clock.start();
    const bool done = withPage ? importThroughPage(f, csv, rows, finishedAt, startMs, clock)
                               : importThroughNotifier(f, csv, rows, finishedAt, startMs, clock);
    if (!done) {
        std::fprintf(stderr, "the import stopped after %zu of %d rows\n", finishedAt.size(), rows);
        return 1;
    }
    std::printf("product CSV import: %d rows, one creation at a time, %s\n", rows,
                withPage ? "through the products page's dialog" : "through the notifier alone");
    printWindow("first 500 rows", windowOf(finishedAt, startMs, 0, windowRows));
    printWindow("last 500 rows",
                windowOf(finishedAt, startMs, finishedAt.size() - windowRows, finishedAt.size()));
    printWindow("all rows", windowOf(finishedAt, startMs, 0, finishedAt.size()));
    std::printf("  whole import: %.1f s\n", (finishedAt.back() - startMs) / 1000);
    bench::printReferenceWorkload();
    return 0;
}
