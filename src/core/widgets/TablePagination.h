#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace kiv {

class SelectionStatusIndicator;

// The bar under a paged table: the page size, the selection count, "Page 2 of 5" and the
// previous and next buttons. It only reports choices; the screen owns page and size and
// sets them back.
class TablePagination : public QWidget {
    Q_OBJECT
public:
    explicit TablePagination(QWidget* parent = nullptr);

    // The whole state at once, as the screen recomputes it at every rebuild.
    void setState(int currentPage, int totalPages, int pageSize, int selectedCount);

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int pageSize() const { return m_pageSize; }
    int selectedCount() const { return m_selectedCount; }
    QList<int> pageSizeOptions() const { return m_pageSizeOptions; }

    // "Page 1 of 3"; an empty list reads "Page 0 of 0".
    QString pageText() const;

Q_SIGNALS:
    void pageChanged(int page);
    void pageSizeChanged(int pageSize);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshLook();

    int m_currentPage = 0;
    int m_totalPages = 0;
    int m_pageSize = 10;
    int m_selectedCount = 0;
    QList<int> m_pageSizeOptions;

    QComboBox* m_sizeBox = nullptr;
    SelectionStatusIndicator* m_selection = nullptr;
    QWidget* m_selectionGap = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

} // namespace kiv
