#pragma once

#include <QBoxLayout>
#include <QLayout>
#include <QList>
#include <QWidget>

namespace kiv {

// The editable lines of a draft form in their column: appended at the end, removed while more
// than one stays, renumbered after every change. Line has setIndex(int) and setRemovable(bool).
template <class Line> class DraftLineColumn {
public:
    explicit DraftLineColumn(QBoxLayout* column)
        : m_column(column) {}

    const QList<Line*>& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    Line* at(int index) const { return m_lines.value(index); }
    // The parent to make a line with: made elsewhere and moved in, a line would be restyled
    // whole, its product list's popup laying out every product again.
    QWidget* box() const { return m_column->parentWidget(); }

    void append(Line* line) {
        m_lines.append(line);
        m_column->addWidget(line);
        // Only the new line and, when the first gains a partner, its remove button change.
        renumber(int(m_lines.size()) == 2 ? 0 : int(m_lines.size()) - 1);
    }

    // False, and nothing removed, for the last line or one not in the column.
    bool remove(Line* line) {
        if (m_lines.size() < 2 || !m_lines.contains(line))
            return false;
        const int index = int(m_lines.indexOf(line));
        m_lines.removeAt(index);
        // Out of the page at once (its own button is still signalling): no search finds it.
        line->hide();
        line->setParent(nullptr);
        line->deleteLater();
        renumber(m_lines.size() == 1 ? 0 : index);
        layOutAncestors();
        return true;
    }

private:
    // A widget shown lays out every shown ancestor at once; one hidden or taken away only asks
    // its parent again, which asks its own a turn of the event loop later, so the page would
    // keep the line's room for several frames. Laid out here from the list up, as a show does.
    void layOutAncestors() {
        for (QWidget* widget = box(); widget && widget->isVisible();
             widget = widget->parentWidget()) {
            if (QLayout* layout = widget->layout())
                layout->activate();
            if (widget->isWindow())
                break;
        }
    }

    // The lines from first on, the earlier ones being unchanged.
    void renumber(int first) {
        for (int i = first; i < int(m_lines.size()); ++i) {
            m_lines[i]->setIndex(i);
            m_lines[i]->setRemovable(m_lines.size() > 1);
        }
    }

    QBoxLayout* m_column;
    QList<Line*> m_lines;
};

} // namespace kiv
