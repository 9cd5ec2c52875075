#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace kiv {

// Reads CSV text one record at a time, with the splitting rules of the product CSV format:
// a double quote outside quotes enters them, even in the middle of a cell; inside, a doubled
// quote is one quote and any other leaves them. CR, LF and CR LF end a record outside quotes;
// a record whose cells are all empty is skipped. A quote never closed takes the rest of the
// text into its cell.
//
// A cell is a view into the text when it is one unbroken run of it (most cells, quoted or
// not); only a cell broken by quotes is copied, into a buffer of the current record. The
// views hold until the next call of next(); the text must outlive the reader.
class CsvRecordReader {
public:
    explicit CsvRecordReader(QStringView text)
        : m_text(text) {}

    // Moves to the next record that has a non-empty cell; false once the text is used up.
    bool next();

    qsizetype size() const { return qsizetype(m_cells.size()); }
    // The cell at column of the current record; an empty view beyond its last cell.
    QStringView cell(qsizetype column) const;
    // The current record's cells as texts of their own.
    QStringList cells() const;

private:
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
        bool copied = false; // in m_copies rather than in the text
    };

    bool readRecord();
    void addRun(qsizetype from, qsizetype to);
    void endCell();

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_finished = false;
    std::vector<Span> m_cells;
    Span m_cell;
    QString m_copies; // the copied cells of the current record, one after another
};

} // namespace kiv
