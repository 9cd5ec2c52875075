#pragma once

#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/presentation/locations/LocationFilters.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv {

// What the search and the filters compare, worked out once per list of bins: the lower-cased
// "<qr code> <code> <display name>", the kind as a service word and the lower-cased status.
struct LocationSearchIndex {
    QStringList texts;
    QStringList kinds;
    QStringList statuses;
    static LocationSearchIndex of(const QList<BinLocation>& bins);
    // The index of after, taking the entries of the bins it still shares with before (a
    // delete or an update copies the others unchanged) and working out only the rest.
    static LocationSearchIndex updated(const LocationSearchIndex& previous,
                                       const QList<BinLocation>& before,
                                       const QList<BinLocation>& after);
    bool operator==(const LocationSearchIndex&) const = default;
};

// Works the index of a list of bins out a slice at a time, as updated() does at once: a long
// list is indexed over several turns of the event loop, none of them long.
class LocationIndexBuilder {
public:
    LocationIndexBuilder(LocationSearchIndex previous, QList<BinLocation> before,
                         QList<BinLocation> after);
    // Works out the entries of up to count more bins; true once the index is whole.
    bool advance(qsizetype count);
    bool done() const { return m_index.texts.size() == m_after.size(); }
    // The list being indexed.
    const QList<BinLocation>& bins() const { return m_after; }
    // The whole index, once done.
    LocationSearchIndex take() { return std::move(m_index); }

private:
    LocationSearchIndex m_previous;
    QList<BinLocation> m_before;
    QList<BinLocation> m_after;
    LocationSearchIndex m_index;
    qsizetype m_next = 0; // where in before the next shared bin is looked for
};

// The locations page's view state: the search text and the applied filters.
struct LocationQuery {
    QString search;
    LocationFilters filters;
    bool operator==(const LocationQuery&) const = default;
    // Whether matchingBins reads the index: for a search, a type or a status; the warehouse
    // filter reads the bins themselves.
    bool readsIndex() const;
};

// The positions, in list order, of the bins the query leaves: of the filter's warehouse (any
// under "all"), of one of its types and statuses (any when none is chosen), and whose text
// holds the trimmed search in any case. The index must belong to bins when the query reads it;
// otherwise it is not read.
QList<int> matchingBins(const LocationSearchIndex& index, const QList<BinLocation>& bins,
                        const LocationQuery& query);
QList<int> matchingBins(const QList<BinLocation>& bins, const LocationQuery& query);

// "pick_face" reads "Pick Face"; "active" reads "Active"; empty stays empty.
QString binTypeLabel(const QString& kind);
QString binStatusLabel(const QString& status);

// How full a bin is: 0 without a capacity, else the items over the capacity within 0 and 1;
// red above 0.9, amber above 0.6, else green.
struct BinFill {
    double ratio = 0;
    int percent = 0;
    QColor colour;
};
BinFill binFill(const BinLocation& bin);

// The id its label shows: its QR code, else "BIN-<warehouse id>-<code>".
QString binLabelId(const BinLocation& bin);

} // namespace kiv
