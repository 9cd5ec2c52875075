// A list page built from the page kit alone (frame, search field, pager, paged selection,
// query cache, sticky table) over 10,000 rows: a search keystroke, a sort change, a filter
// apply and a page change, each followed by what puts it on screen: the event loop's layouts,
// paints and deletions, and apart from that a repaint of the whole page. Prints milliseconds
// per action (median and worst of several runs); later pages inherit this pattern.
#include "../common/ActionTiming.h"
#include "../common/BenchFigures.h"
#include "../common/PageBench.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/ListQueryCache.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/StickyResizableTable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

using namespace kiv;

namespace {

// quantity starts at 0 so that a row built field by field never holds an indeterminate number;
// kitRows fills all four fields.
struct KitRow {
    QString id;
    QString name;
    QString group;
    int quantity = 0;
};

enum class KitSort { NameAZ, QuantityHighLow };

// What the list shows, as one value. The defaulted equality compares all fields, and both
// KitFixturePage::setQuery and its early return rely on it, so a field added here takes part in
// change detection without further work.
struct KitQuery {
    QString search;
    QString group;
    KitSort sort = KitSort::NameAZ;
    bool operator==(const KitQuery&) const = default;

    // Copies the rows that pass both tests, then sorts the copy; the input stays as it was. An
    // empty group or needle lets each row pass that test, so a default query returns all rows by
    // name.
    QList<KitRow> apply(const QList<KitRow>& rows) const {
        // Trimmed only for matching: " ra " finds the same rows as "ra", yet the two queries
        // compare unequal.
        const QString needle = search.trimmed();
        QList<KitRow> out;
        for (const KitRow& row : rows)
            if ((group.isEmpty() || row.group == group) &&
                (needle.isEmpty() || row.name.contains(needle, Qt::CaseInsensitive)))
                out.append(row);
        // Both sorts are stable, so rows with equal keys keep their input order. Names compare as
        // text, which puts "Box Bin 115" before "Box Bin 31".
        if (sort == KitSort::NameAZ)
            std::stable_sort(out.begin(), out.end(),
                             [](const KitRow& a, const KitRow& b) { return a.name < b.name; });
        else
            std::stable_sort(out.begin(), out.end(), [](const KitRow& a, const KitRow& b) {
                return a.quantity > b.quantity;
            });
        return out;
    }
};

// Builds the same rows on each run, so figures can be compared between runs. Row 10, for example,
// is "Roll Crate 10" with id "r-10", "Group 2" and quantity 370.
QList<KitRow> kitRows(int count) {
    const QStringList words = {"Pallet", "Crate", "Shelf", "Bin", "Rack", "Tote",
                               "Drum",   "Box",   "Case",  "Bag", "Roll", "Cart"};
    QList<KitRow> rows;
    rows.reserve(count);
    // 37 shares no factor with 500, so quantities pass through all 500 values before repeating.
    // With 10,000 rows each value occurs 20 times, which gives the quantity sort many ties.
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("r-%1").arg(i),
                     words[i % words.size()] + QLatin1Char(' ') + words[(i / 7) % words.size()] +
                         QStringLiteral(" %1").arg(i),
                     QStringLiteral("Group %1").arg(i % 8), (i * 37) % 500});
    return rows;
}

class KitFixturePage : public QWidget {
public:
    explicit KitFixturePage(QList<KitRow> rows, QWidget* parent)
        : QWidget(parent)
        , m_rows(std::move(rows)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("kit")),
                                    QStringLiteral("Kit Page"), new QLabel(this), this);
        column->addWidget(m_frame);
        // The callback draws through m_table, which is still null here, so nothing may trigger it
        // before the table is made below.
        m_list = new PagedListState(
            25, [this] { render(); }, this);
        // Typing replaces only the search text; the group and sort in force are carried over into
        // the new query.
        m_search = makeSearchField(
            QStringLiteral("kitSearch"), QStringLiteral("Search"), QStringLiteral("Search"),
            [this](const QString& text) {
                setQuery({text, m_query.group, m_query.sort});
            },
            m_frame);
        m_frame->toolbar()->addWidget(m_search, 1);
        m_frame->setLoadFailed(QStringLiteral("Unable to load."), [] {});
        m_frame->setEmptyView(new QLabel(QStringLiteral("Nothing here"), m_frame));
        m_table = new StickyResizableTable<KitRow>(
            {{QStringLiteral("Name"), 240, 120, 400, 1, Qt::AlignLeft, Qt::AlignLeft,
              [](const KitRow& row) { return TableCell(row.name); }},
             {QStringLiteral("Group"), 140, 100, 200, 0, Qt::AlignLeft, Qt::AlignLeft,
              [](const KitRow& row) { return TableCell(row.group); }},
             {QStringLiteral("Quantity"), 120, 80, 160, 0, Qt::AlignRight, Qt::AlignRight,
              [](const KitRow& row) { return TableCell(QString::number(row.quantity)); }}},
            m_frame);
        m_table->setSelectable(true);
        // The same idOf goes to takePage in render, so both identify a row in the same way.
        m_list->bindTable(m_table, idOf);
        m_frame->setBody(m_table);
        m_list->bindPager(m_frame->pager(), [] {});
        // The first draw has to be asked for, since setQuery would ignore a query equal to the
        // default one. It comes last because it needs the table and pager in place.
        render();
    }

    void setQuery(const KitQuery& query) {
        if (query == m_query)
            return;
        m_query = query;
        // Must come before render, which takes its rows from the page the list state is on; a
        // narrower result may not reach the old page.
        m_list->resetPage();
        render();
    }
    const KitQuery& query() const { return m_query; }
    void setPage(int page) { m_list->setPage(page); }
    QLineEdit* search() const { return m_search; }

private:
    static QString idOf(const KitRow& row) { return row.id; }

    // Gets the matching rows through the cache, hands one page of them to the table, and passes
    // the frame both counts: all rows and those that match. The table gets its rows before showOn
    // is called with it.
    void render() {
        const QList<KitRow>& matching = m_matching.matching(m_rows, m_query);
        m_table->setRows(m_list->takePage(matching, idOf));
        m_frame->show(listPageViewFor(false, false, int(m_rows.size()), int(matching.size())));
        m_list->showOn(m_table, m_frame->pager());
    }

    QList<KitRow> m_rows;
    KitQuery m_query;
    ListQueryCache<KitRow, KitQuery> m_matching;
    ListPageFrame* m_frame = nullptr;
    PagedListState* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    StickyResizableTable<KitRow>* m_table = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget is constructed.
    bench::OffscreenApplication app(argc, argv);
    const int count = bench::countArgument(argc, argv, 10000);

    QWidget window;
    window.resize(1440, 900);
    // The window owns the page and deletes it. No layout manages the page, so it is given the
    // window's size by hand.
    auto* page = new KitFixturePage(kitRows(count), &window);
    page->resize(window.size());
    window.show();
    // Finishes the work of the first showing, so that it is not charged to the first measured
    // action.
    QCoreApplication::processEvents();
    bench::deliverPostedWork();

    // Runs the four actions under whichever timer is passed in. It is called twice on the same
    // page, so it ends with the search, query and page number back at their defaults.
    const auto measure = [&](const auto& onScreen) {
        // Shared by the first three actions and flipped on each call, so two calls in a row never
        // ask for the same query, which setQuery would skip.
        bool toggle = false;
        // Typed into the field, as a user does: the field's own signal drives the page.
        const bench::ActionSpread keystroke = onScreen([&] {
            toggle = !toggle;
            page->search()->setText(toggle ? QStringLiteral("ra") : QStringLiteral("r"));
        });
        // Empties the field so that the sort and filter runs work on all rows and not on those
        // matching the last text typed.
        page->search()->clear();
        const bench::ActionSpread sort = onScreen([&] {
            toggle = !toggle;
            KitQuery query = page->query();
            query.sort = toggle ? KitSort::QuantityHighLow : KitSort::NameAZ;
            page->setQuery(query);
        });
        const bench::ActionSpread filter = onScreen([&] {
            toggle = !toggle;
            KitQuery query = page->query();
            query.group = toggle ? QStringLiteral("Group 3") : QStringLiteral("Group 5");
            page->setQuery(query);
        });
        page->setQuery({});
        int pageIndex = 0;
        // Asks for page 1, 2 and so on up to 49, then 0 again, so successive calls always name
        // different pages.
        const bench::ActionSpread pageChange = onScreen([&] { page->setPage(++pageIndex % 50); });
        page->setPage(0);
        bench::deliverPostedWork();
        bench::printListPageFigures(keystroke, sort, filter, pageChange);
    };

    std::printf("kit-built list page, %d rows (median and worst of 9, ms of UI-thread work: wall "
                "clock, CPU time)\n",
                count);
    std::printf(" each action as the event loop delivers it (its layouts, paints and deletions)\n");
    measure(bench::deliveredSpreadMs);
    std::printf(" each action with the whole page repainted\n");
    // Binds the page, giving this timer the same one-argument form as deliveredSpreadMs.
    measure([&](const std::function<void()>& action) {
        return bench::repaintedSpreadMs(page, action);
    });
    std::printf("  peak memory        %8.1f MiB\n", double(bench::peakResidentKiB()) / 1024.0);
    bench::printReferenceWorkload();
    return 0;
}
