// Product CSV import of N rows against N existing products (every tenth with two variations):
// the time to decode it with every row check, the pages it touches first and its peak memory
// above what the set-up holds, and the time of the split alone.
// Usage: bench_product_csv <rows>; run once per size, since peak memory only grows
// (bench/run-product-csv.sh runs 1,000, 10,000 and 100,000). bench_product_csv compare <small>
// <large> decodes two sizes in turns in one process and prints their costs per row side by
// side. Prints figures, asserts nothing.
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

// Builds made-up catalogs, encodes the new products as CSV text and measures ProductCsvCodec on
// that text. importOf prepares the data for both main's single-size run and compareSizes. In main
// the order matters: the heap is trimmed and the baseline read before the decode runs, and the
// decode's peak is read before the peak is reset for the split. The input stays unchanged while
// the clocks run, so repeated runs get the same work. Samples go through bench::spreadOf, which
// gives median, worst and first.
constexpr int categoryCount = 24;
// product() takes its brand and supplier numbers modulo these counts and names() builds the lists
// from the same counts, so decode is given each name the products use. Product 70 gets Brand 10
// (70 % 60) and Supplier 30 (70 % 40).
constexpr int brandCount = 60;
constexpr int supplierCount = 40;
constexpr int repeats = 5;

// Categories 5, 11, 17 and 23 are inactive (i % 6 == 5). The first one must stay active, because
// product() falls back to it.
QList<Category> benchCategories() {
    QList<Category> categories;
    for (int i = 0; i < categoryCount; ++i)
        categories.append(
            {.id = QStringLiteral("10000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
             .name = QStringLiteral("Category %1").arg(i),
             .isActive = i % 6 != 5});
    return categories;
}

// The prefixes passed here must match the "Brand %1" and "Supplier %1" that product() spells out
// itself, or the names in the text would be missing from these lists.
QStringList names(const char* prefix, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i));
    return out;
}

// Only the id and the SKU carry skuPrefix. The other fields depend on i alone, so a stored and an
// incoming product of the same index agree in them.
Product product(const char* skuPrefix, int i, const QList<Category>& categories) {
    Product p;
    p.id = QStringLiteral("p-%1-%2").arg(QLatin1String(skuPrefix)).arg(i);
    // The quotes and the comma here, and the line break in the description, force quoted CSV
    // fields, so the split is timed on more than plain cells.
    p.name = QStringLiteral("Product \"%1\", size %2").arg(i).arg(i % 7);
    p.sku = QStringLiteral("%1-%2").arg(QLatin1String(skuPrefix)).arg(i, 6, 10, QLatin1Char('0'));
    p.barcode = QStringLiteral("40%1").arg(i, 11, 10, QLatin1Char('0'));
    p.description = QStringLiteral("Line one of item %1\nline two, with a comma").arg(i);
    // Steps of 5 reach all 24 categories, since 5 and 24 share no factor.
    const Category& first = categories.at((i * 5) % categories.size());
    const Category& second = categories.at((i * 5 + 1) % categories.size());
    // An inactive pick is replaced by the first category: i = 1 picks categories 5 and 6 and ends
    // with 0 and 6. Both entries can be the same, as for i = 19, which picks 23 and 0 and ends
    // with 0 twice.
    p.categoryIds = {first.isActive ? first.id : categories.first().id,
                     second.isActive ? second.id : categories.first().id};
    // Quarters and eighths are exact in a double. Prices run from 10 to 134.75 and costs from 4 to
    // 41.375.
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

// N existing products (every tenth with two variations) and the text of N new ones.
struct Import {
    QList<Product> existing;
    QString text;
};

// The incoming products are freed on return and only their text is kept, so they are not part of
// what the caller holds while it measures.
Import importOf(int rows, const QList<Category>& categories) {
    Import import;
    QList<Product> incoming;
    for (int i = 0; i < rows; ++i) {
        Product stored = product("EX", i, categories);
        // With 25 rows, products 0, 10 and 20 get the two variations. The incoming products get
        // none.
        if (i % 10 == 0)
            stored.variations = {ProductVariation{.skuSuffix = QStringLiteral("RED")},
                                 ProductVariation{.skuSuffix = QStringLiteral("BLUE")}};
        import.existing.append(std::move(stored));
        incoming.append(product("IM", i, categories));
    }
    import.text = ProductCsvCodec::encode(incoming, categories);
    return import;
}

// Takes the element at size / 2 of the sorted values, so the fifth of nine, and the upper of the
// two middle ones for an even count. An empty list gives 0.
double median(const std::vector<double>& values) {
    return bench::spreadOf(values, values).median.wallMs;
}

// The small and the large import decoded in turns in one process, so that both sizes meet the
// same machine: per round, the median of enough small decodes to match one large decode, and
// the large decode; the ratio of their costs per row, round by round.
int compareSizes(int small, int large) {
    // toInt() gives 0 for text that is not a number, so such arguments end here too, before
    // anything is divided by small.
    if (small <= 0 || large <= small) {
        std::fprintf(stderr,
                     "usage: bench_product_csv compare <small> <large>, 0 < small < large\n");
        return 2;
    }
    const QList<Category> categories = benchCategories();
    const QStringList brands = names("Brand", brandCount);
    const QStringList suppliers = names("Supplier", supplierCount);
    const Import smallImport = importOf(small, categories);
    const Import largeImport = importOf(large, categories);
    malloc_trim(0);
    // The clock is read before the result is checked and destroyed, so freeing the products is not
    // part of the cost. A wrong row count is only reported on stderr; the sample still counts.
    const auto perRowUs = [&](const Import& import, int rows) {
        QElapsedTimer timer;
        timer.start();
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, import.text, import.existing);
        // Nanoseconds to microseconds, then per row: 2,000,000 ns over 1,000 rows is 2 us.
        const double us = double(timer.nsecsElapsed()) / 1e3 / rows;
        if (result.products.size() != rows)
            std::fprintf(stderr, "decode accepted %lld of %d rows\n",
                         static_cast<long long>(result.products.size()), rows);
        return us;
    };
    constexpr int rounds = 9;
    // A quarter of the size ratio, held between 5 and 25: 1,000 against 100,000 rows gives 25
    // runs, 1,000 against 10,000 gives 2 and so 5.
    const int smallRuns = std::clamp(large / small / 4, 5, 25);
    std::vector<double> smallCosts;
    std::vector<double> largeCosts;
    std::vector<double> ratios;
    perRowUs(largeImport, large); // the large decode's first run grows the heap
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> runs;
        for (int run = 0; run < smallRuns; ++run)
            runs.push_back(perRowUs(smallImport, small));
        smallCosts.push_back(median(runs));
        largeCosts.push_back(perRowUs(largeImport, large));
        // Both costs come from the same round, so a slow spell of the machine tends to weigh on
        // both. The median of these ratios need not equal the ratio of the two medians printed
        // above it.
        ratios.push_back(largeCosts.back() / smallCosts.back());
    }
    std::printf("product CSV decode, %d and %d rows in turns (%d rounds; per round the median of "
                "%d decodes of %d rows and one of %d, after one of %d to grow the heap)\n",
                small, large, rounds, smallRuns, small, large, large);
    std::printf("  per row at %6d: %.2f us (median of rounds), worst %.2f\n", small,
                median(smallCosts), *std::max_element(smallCosts.begin(), smallCosts.end()));
    std::printf("  per row at %6d: %.2f us (median of rounds), worst %.2f\n", large,
                median(largeCosts), *std::max_element(largeCosts.begin(), largeCosts.end()));
    std::printf("  cost per row, %d against %d: %.2fx (median of rounds), lowest %.2f, highest "
                "%.2f\n",
                large, small, median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    bench::printReferenceWorkload();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The heap set as the client's.
    kiv::freeSmallBlocksAsTheyGo();
    QCoreApplication app(argc, argv);
    // The count is tested first, so argv[1] to argv[3] are there when they are read.
    if (argc > 3 && qstrcmp(argv[1], "compare") == 0)
        return compareSizes(QString::fromLatin1(argv[2]).toInt(),
                            QString::fromLatin1(argv[3]).toInt());
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const QList<Category> categories = benchCategories();
    const QStringList brands = names("Brand", brandCount);
    const QStringList suppliers = names("Supplier", supplierCount);

    // Both stay alive to the end of main, so they belong to the baseline and not to the decode's
    // memory.
    const auto [existing, text] = importOf(rows, categories);
    // What the set-up freed goes back to the system, so that the decode's own memory shows.
    malloc_trim(0);
    // The baseline that is taken off the decode's peak; it has to be read after the trim and
    // before the first decode.
    const long setupKiB = bench::residentKiB();
    const bool peakReset = bench::resetPeakResident();

    std::vector<double> decodeTimes;
    std::vector<double> decodeCpuTimes;
    std::vector<double> decodeFaults;
    qsizetype accepted = 0;
    qsizetype refused = 0;
    // The result of one run is destroyed before the next, so the peak covers one result at a time
    // and later runs can reuse freed heap.
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::threadCpuMillis();
        const long faultsStart = bench::pagesFirstTouched();
        const ProductCsvImportResult result =
            ProductCsvCodec::decode(brands, suppliers, categories, text, existing);
        decodeTimes.push_back(millis(timer));
        // CPU time is that of this thread, while the page count below is that of the whole
        // process.
        decodeCpuTimes.push_back(bench::threadCpuMillis() - cpuStart);
        decodeFaults.push_back(double(bench::pagesFirstTouched() - faultsStart));
        // Overwritten by each run; the last one's counts are printed.
        accepted = result.products.size();
        refused = result.errors.size();
    }
    // The highest point over all the decode runs. It must be read before the reset below, which
    // would wipe it out.
    const long decodePeakKiB = bench::peakResidentKiB() - setupKiB;

    // The split alone, which holds every cell of the text at once.
    malloc_trim(0);
    // The split gets a baseline of its own, since the decode runs may leave a different amount
    // resident than the set-up did.
    const long splitBaseKiB = bench::residentKiB();
    bench::resetPeakResident();
    std::vector<double> splitTimes;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<QStringList> records = ProductCsvCodec::parseRows(text);
        splitTimes.push_back(millis(timer));
        // One record per product and one for the header: 10,000 rows give 10,001. A line break
        // inside a quoted description must not start a new record.
        if (records.size() != rows + 1)
            std::fprintf(stderr, "split gave %lld records\n",
                         static_cast<long long>(records.size()));
    }
    const long splitPeakKiB = bench::peakResidentKiB() - splitBaseKiB;

    // A QString holds two bytes per UTF-16 unit, hence the factor 2: 5,000,000 units print as 10.0
    // MB.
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
    // Milliseconds times 1000 over the rows: 50 ms for 10,000 rows is 5 us per row.
    std::printf("  decode per row: %6.2f us (median), worst %.2f, first %.2f; of CPU time %.2f "
                "us (median), worst %.2f, first %.2f\n",
                decode.median.wallMs * 1000 / rows, decode.worst.wallMs * 1000 / rows,
                decode.first.wallMs * 1000 / rows, decode.median.cpuMs * 1000 / rows,
                decode.worst.cpuMs * 1000 / rows, decode.first.cpuMs * 1000 / rows);
    // The first run meets the most fresh memory: the heap has not grown yet.
    const bench::ActionSpread faults = bench::spreadOf(decodeFaults, decodeFaults);
    // spreadOf is used for plain counts here, so wallMs holds page faults and not milliseconds.
    std::printf("  decode: %8.0f page faults (median), %.0f per row; worst %.0f, first %.0f\n",
                faults.median.wallMs, faults.median.wallMs / rows, faults.worst.wallMs,
                faults.first.wallMs);
    const bench::ActionSpread split = bench::spreadOf(splitTimes, splitTimes);
    std::printf("  split alone (parseRows): %8.1f ms (median of %d), worst %.1f, first %.1f\n",
                split.median.wallMs, repeats, split.worst.wallMs, split.first.wallMs);
    std::printf("  resident after the set-up (text, existing products): %ld KiB\n", setupKiB);
    // Without a reset the kernel's peak would still include the set-up, so the two differences are
    // left out.
    if (peakReset) {
        // KiB to bytes, then per row: 20,000 KiB over 10,000 rows is 2,048 bytes.
        std::printf("  decode's peak above that: %ld KiB (%.0f bytes per row)\n", decodePeakKiB,
                    double(decodePeakKiB) * 1024 / rows);
        std::printf("  split's peak above that: %ld KiB\n", splitPeakKiB);
    }
    std::printf("  peak resident memory of the process: %ld KiB\n", bench::peakResidentKiB());
    bench::printReferenceWorkload();
    return 0;
}
