#pragma once

#include "features/warehouse/presentation/warehouses/WarehouseCardRows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QToolButton;

namespace kiv {

// What a warehouse card's menu offers.
enum class WarehouseAction { Edit, ManageBins, ManageIdentity };

class WarehouseCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<WarehouseCardRow> rows);
    const QList<WarehouseCardRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name; accessible text: the whole card as one sentence.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<WarehouseCardRow> m_rows;
};

// Where the parts of one card lie; painting and the view's menu buttons share it.
struct WarehouseCardGeometry {
    static constexpr int gap = 10;
    static constexpr int padding = 16;
    static constexpr int iconSize = 48;
    static constexpr int menuWidth = 40;
    static constexpr int metricGap = 18;
    static constexpr int metricLine = 20;

    // The metric items' widths laid out in lines no wider than width: items per line.
    static QList<int> wrap(const QList<int>& widths, int width);
    // Height of a card (gap excluded) whose metrics take lines lines.
    static int cardHeight(int lines);
};

// Paints a card: tinted icon, name with its status badge, the identity line and the metrics.
class WarehouseCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setMetricLines(int lines) { m_lines = lines; }
    int metricLines() const { return m_lines; }
    // Lines the metrics of row take at the card width.
    static int metricLinesFor(const WarehouseCardRow& row, int cardWidth);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_lines = 1;
};

// The scrolling list of warehouse cards. Cards are painted, so hundreds stay cheap; only the
// cards in view get a real actions button. The Menu key, Shift+F10, Enter or Space open the
// current card's menu.
class WarehouseCardList : public QListView {
    Q_OBJECT
public:
    using ActionHandler = std::function<void(const WarehouseCardRow&, WarehouseAction)>;

    explicit WarehouseCardList(ActionHandler onAction, QWidget* parent = nullptr);

    void setRows(QList<WarehouseCardRow> rows);
    const QList<WarehouseCardRow>& rows() const { return m_model->rows(); }
    WarehouseCardModel* cardModel() const { return m_model; }
    // The actions button of a card in view, else null.
    QToolButton* menuButton(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void syncButtons();
    void clearButtons();
    QToolButton* makeButton();
    void showRowOn(QToolButton* button, int row) const;
    void updateMetricLines();
    QRect menuRect(int row) const;

    WarehouseCardModel* m_model = nullptr;
    WarehouseCardDelegate* m_delegate = nullptr;
    ActionHandler m_onAction;
    QHash<int, QPointer<QToolButton>> m_buttons;
    // Buttons of cards scrolled out of view, kept for the cards that come into view.
    QList<QPointer<QToolButton>> m_spare;
};

} // namespace kiv
