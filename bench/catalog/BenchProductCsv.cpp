// Product CSV import of N rows against N existing products (every tenth with two variations):
// the time to decode it with every row check, the pages it touches first and its peak memory
// above what the set-up holds, and the time of the split alone.
// Usage: bench_product_csv <rows>; run once per size, since peak memory only grows
// (bench/run-product-csv.sh runs 1,000, 10,000 and 100,000). Prints figures, asserts nothing.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"

#include "core/utils/SteadyHeap.h"
#include "features/catalog/utils/ProductCsvCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

using namespace kiv;

namespace {

constexpr int categoryCount = 24;
constexpr int brandCount = 60;
constexpr int supplierCount = 40;
constexpr int repeats = 5;

QList<Category> benchCategories() {
    QList<Category> categories;
    for (int i = 0; i < categoryCount; ++i)
        categories.append(
            {.id = QStringLiteral("10000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
             .name = QStringLiteral("Category %1").arg(i),
             .isActive = i % 6 != 5});
    return categories;
}

QStringList names(const char* prefix, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i));
    return out;
}

Product product(const char* skuPrefix, int i, const QList<Category>& categories) {
    Product p;
    p.id = QStringLiteral("p-%1-%2").arg(QLatin1String(skuPrefix)).arg(i);
    p.name = QStringLiteral("Product \"%1\", size %2").arg(i).arg(i % 7);
    p.sku = QStringLiteral("%1-%2").arg(QLatin1String(skuPrefix)).arg(i, 6, 10, QLatin1Char('0'));
    p.barcode = QStringLiteral("40%1").arg(i, 11, 10, QLatin1Char('0'));
    p.description = QStringLiteral("Line one of item %1\nline two, with a comma").arg(i);
    const Category& first = categories.at((i * 5) % categories.size());
    const Category& second = categories.at((i * 5 + 1) % categories.size());
    p.categoryIds = {first.isActive ? first.id : categories.first().id,
                     second.isActive ? second.id : categories.first().id};
    p.price = 10 + (i % 500) * 0.25;
    p.cost = 4 + (i % 300) * 0.125;
    p.lowThreshold = 20;
    p.criticalThreshold = 5;
    p.brandName = QStringLiteral("Brand %1").arg(i % brandCount);
    p.supplierName = QStringLiteral("Supplier %1").arg(i % supplierCount);
    p.supplierSku = QStringLiteral("SUP-%1").arg(i);
    p.manufacturerPartNumber = QStringLiteral("MPN-%1").arg(i);
    p.unitName = QStringLiteral("Piece");
    p.attributes = {{QStringLiteral("Status"),
                     i % 9 == 0 ? QStringLiteral("Draft") : QStringLiteral("Active")}};
    return p;
}

double millis(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const QList<Category> categories = benchCategories();
    const QStringList brands = names("Brand", brandCount);
    const QStringList suppliers = names("Supplier", supplierCount);

    QList<Product> existing;
    QList<Product> incoming;
    for (int i = 0; i < rows; ++i) {
        Product stored = product("EX", i, categories);
        if (i % 10 == 0)
            stored.variations = {ProductVariation{.skuSuffix = QStringLiteral("RED")},
                                 ProductVariation{.skuSuffix = QStringLiteral("BLUE")}};
        existing.append(std::move(stored));
        incoming.append(product("IM", i, categories));
    }
    const QString text = ProductCsvCodec::encode(incoming, categories);
    incoming = {};
    // What the set-up freed goes back to the system, so that the decode's own memory shows.
    malloc_trim(0);
    const long setupKiB = bench::residentKiB();
    const bool peakReset = bench::resetPeakResident();

    std::vector<double> decodeTimes;
    std::vector<double> decodeCpuTimes;
    std::vector<double> decodeFaults;
    qsizetype accepted = 0;
    qsizetype refused = 0;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::threadCpuMillis();
        const long faultsStart = bench::pagesFirstTouched();
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, text, existing);
        decodeTimes.push_back(millis(timer));
        decodeCpuTimes.push_back(bench::threadCpuMillis() - cpuStart);
        decodeFaults.push_back(double(bench::pagesFirstTouched() - faultsStart));
        accepted = result.products.size();
        refused = result.errors.size();
    }
    const long decodePeakKiB = bench::peakResidentKiB() - setupKiB;

    // The split alone, which holds every cell of the text at once.
    malloc_trim(0);
    const long splitBaseKiB = bench::residentKiB();
    bench::resetPeakResident();
    std::vector<double> splitTimes;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<QStringList> records = ProductCsvCodec::parseRows(text);
        splitTimes.push_back(millis(timer));
        if (records.size() != rows + 1)
            std::fprintf(stderr, "split gave %lld records\n",
                         static_cast<long long>(records.size()));
    }
    const long splitPeakKiB = bench::peakResidentKiB() - splitBaseKiB;

    std::printf("product CSV import: %d rows against %d existing products (%.1f MB of text)\n",
                rows, rows, double(text.size()) * 2 / 1e6);
    std::printf("  accepted %lld, refused %lld\n", static_cast<long long>(accepted),
                static_cast<long long>(refused));
    const bench::ActionSpread decode = bench::spreadOf(decodeTimes, decodeCpuTimes);
    std::printf("  decode: %8.1f ms (median of %d; split, lookups, checks and products), worst "
                "%.1f, first %.1f\n",
                decode.median.wallMs, repeats, decode.worst.wallMs, decode.first.wallMs);
    std::printf("  decode: %8.1f ms of CPU time (median), worst %.1f, first %.1f\n",
                decode.median.cpuMs, decode.worst.cpuMs, decode.first.cpuMs);
    std::printf("  decode per row: %6.2f us (median), worst %.2f, first %.2f; of CPU time %.2f "
                "us (median), worst %.2f, first %.2f\n",
                decode.median.wallMs * 1000 / rows, decode.worst.wallMs * 1000 / rows,
                decode.first.wallMs * 1000 / rows, decode.median.cpuMs * 1000 / rows,
                decode.worst.cpuMs * 1000 / rows, decode.first.cpuMs * 1000 / rows);
    // The first run meets the most fresh memory: the heap has not grown yet.
    const bench::ActionSpread faults = bench::spreadOf(decodeFaults, decodeFaults);
    std::printf("  decode: %8.0f page faults (median), %.0f per row; worst %.0f, first %.0f\n",
                faults.median.wallMs, faults.median.wallMs / rows, faults.worst.wallMs,
                faults.first.wallMs);
    const bench::ActionSpread split = bench::spreadOf(splitTimes, splitTimes);
    std::printf("  split alone (parseRows): %8.1f ms (median of %d), worst %.1f, first %.1f\n",
                split.median.wallMs, repeats, split.worst.wallMs, split.first.wallMs);
    std::printf("  resident after the set-up (text, existing products): %ld KiB\n", setupKiB);
    if (peakReset) {
        std::printf("  decode's peak above that: %ld KiB (%.0f bytes per row)\n", decodePeakKiB,
                    double(decodePeakKiB) * 1024 / rows);
        std::printf("  split's peak above that: %ld KiB\n", splitPeakKiB);
    }
    std::printf("  peak resident memory of the process: %ld KiB\n", bench::peakResidentKiB());
    bench::printReferenceWorkload();
    return 0;
}
