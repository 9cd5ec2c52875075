#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kiv {

// What a metric tile shows: a label, the figure, a caption under it, and an icon (a name for
// AppIcon::named) in the accent colour.
struct MetricTileContent {
    QString label;
    QString value;
    QString caption;
    QString icon;
    QColor accent;

    bool operator==(const MetricTileContent&) const = default;
};

// One summary figure: a short accent bar, the label, the value (large, one line) and the
// caption, with the icon in a circle tinted by the accent at the right.
class MetricTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultHeight = 120;

    explicit MetricTile(MetricTileContent content, QWidget* parent = nullptr);

    const MetricTileContent& content() const { return m_content; }
    void setContent(MetricTileContent content);
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleText();

    MetricTileContent m_content;
};

} // namespace kiv
