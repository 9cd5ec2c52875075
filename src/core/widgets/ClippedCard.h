#pragma once

#include <QFrame>

namespace kiv {

// A theme card (card colour, border, rounded corners) whose one content widget is clipped
// to the rounded shape, so a table's square header does not poke out of the corners.
class ClippedCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 12;

    explicit ClippedCard(QWidget* parent = nullptr);

    // Takes ownership; replaces any previous content.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void raiseCorners();

    QWidget* m_content = nullptr;
    QList<QWidget*> m_corners;
};

} // namespace kiv
