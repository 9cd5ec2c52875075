#include "features/catalog/utils/CsvRecordReader.h"

#include <algorithm>

namespace kiv {

bool CsvRecordReader::next() {
    while (!m_finished) {
        if (readRecord())
            return true;
    }
    m_cells.clear();
    return false;
}

QStringView CsvRecordReader::cell(qsizetype column) const {
    if (column < 0 || column >= size())
        return {};
    const Span& span = m_cells[size_t(column)];
    return span.copied ? QStringView(m_copies).sliced(span.start, span.size)
                       : m_text.sliced(span.start, span.size);
}

QStringList CsvRecordReader::cells() const {
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(cell(i).toString());
    return out;
}

// Adds the characters [from, to) of the text to the current cell: a run that continues the
// cell's view extends it, any other run moves the cell into the copies.
void CsvRecordReader::addRun(qsizetype from, qsizetype to) {
    if (to <= from)
        return;
    Span& cell = m_cell;
    if (!cell.copied) {
        if (cell.size == 0) {
            cell.start = from;
            cell.size = to - from;
            return;
        }
        if (cell.start + cell.size == from) {
            cell.size += to - from;
            return;
        }
        const qsizetype copyStart = m_copies.size();
        m_copies.append(m_text.sliced(cell.start, cell.size));
        cell.start = copyStart;
        cell.copied = true;
    }
    // A copied cell is always the last thing in the copies.
    m_copies.append(m_text.sliced(from, to - from));
    cell.size += to - from;
}

void CsvRecordReader::endCell() {
    m_cells.push_back(m_cell);
    m_cell = Span();
}

// Reads up to the end of one record; true when one of its cells is not empty.
bool CsvRecordReader::readRecord() {
    m_cells.clear();
    m_copies.resize(0); // keeps its capacity for the next record
    m_cell = Span();
    const QChar* data = m_text.data();
    const qsizetype size = m_text.size();
    // The text a few records on is asked for at each record, so that reading it goes on into
    // the next page without waiting for the first line there.
    constexpr qsizetype charsAhead = 2048;
    if (m_pos + charsAhead < size)
        __builtin_prefetch(data + m_pos + charsAhead);
    const QChar quote = QLatin1Char('"');
    bool inQuotes = false;
    qsizetype runStart = m_pos;
    const auto hasNonEmptyCell = [this] {
        return std::any_of(m_cells.begin(), m_cells.end(),
                           [](const Span& span) { return span.size > 0; });
    };
    for (qsizetype i = m_pos; i < size; ++i) {
        if (inQuotes) {
            // Only a quote matters inside quotes: jump to the next one.
            i = m_text.indexOf(quote, i);
            if (i < 0)
                break;
            if (i + 1 < size && data[i + 1] == quote) {
                addRun(runStart, i + 1); // the first of the two quotes is the cell's quote
                ++i;
            } else {
                addRun(runStart, i);
                inQuotes = false;
            }
            runStart = i + 1;
            continue;
        }
        const char16_t c = data[i].unicode();
        if (c == u'"') {
            addRun(runStart, i);
            inQuotes = true;
            runStart = i + 1;
        } else if (c == u',') {
            addRun(runStart, i);
            endCell();
            runStart = i + 1;
        } else if (c == u'\n' || c == u'\r') {
            addRun(runStart, i);
            endCell();
            if (c == u'\r' && i + 1 < size && data[i + 1] == QLatin1Char('\n'))
                ++i;
            m_pos = i + 1;
            return hasNonEmptyCell();
        }
    }
    addRun(runStart, size);
    endCell();
    m_pos = size;
    m_finished = true;
    return hasNonEmptyCell();
}

} // namespace kiv
