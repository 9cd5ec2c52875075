#pragma once

#include "features/catalog/presentation/products/ProductTableColumns.h"

#include <QScrollArea>
#include <QSet>

#include <functional>
#include <memory>

class QCheckBox;

namespace kiv {

// One product of the card grid: image tile with its selection box, name, SKU, category chip,
// price and stock, and the view, edit and more buttons. A click elsewhere on the card
// toggles the selection.
class ProductCard : public QFrame {
    Q_OBJECT
public:
    ProductCard(const Product& product, bool selected,
                std::shared_ptr<const ProductRowContext> context,
                std::function<void(const Product&, bool)> onSelect, QWidget* parent = nullptr);

    const Product& product() const { return m_product; }
    QCheckBox* checkBox() const { return m_check; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Product m_product;
    std::shared_ptr<const ProductRowContext> m_context;
    std::function<void(const Product&, bool)> m_onSelect;
    QWidget* m_tile = nullptr;
    QCheckBox* m_check = nullptr;
};

// The card grid of the products page: cells at most 360 px wide, 16 px apart, 1.1 times as
// wide as high.
class ProductGridView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maxCellWidth = 360;
    static constexpr int spacing = 16;

    explicit ProductGridView(QWidget* parent = nullptr);

    void setProducts(const QList<Product>& products, const QSet<QString>& selected,
                     std::shared_ptr<const ProductRowContext> context,
                     std::function<void(const Product&, bool)> onSelect);
    QList<ProductCard*> cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    QWidget* m_canvas = nullptr;
    QList<ProductCard*> m_cards;
};

} // namespace kiv
