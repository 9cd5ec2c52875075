#pragma once

#include <QList>
#include <QWidget>

namespace kiv {

class SkeletonContainer;

// The placeholder of list pages: a header band and rowCount rows of boxes, one per column.
class TableSkeleton : public QWidget {
    Q_OBJECT
public:
    TableSkeleton(int rowCount, QList<int> columnWidths, QWidget* parent = nullptr);

    int rowCount() const { return m_rowCount; }
    const QList<int>& columnWidths() const { return m_columnWidths; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_rowCount;
    QList<int> m_columnWidths;
    QList<SkeletonContainer*> m_headerBoxes;
    QList<QList<SkeletonContainer*>> m_rows;
};

} // namespace kiv
