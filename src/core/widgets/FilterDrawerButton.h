#pragma once

#include <QAbstractButton>

class QToolButton;

namespace kiv {

// The toolbar button that opens a page's filter drawer. With filters applied it reads
// "Filters (2)", tinted, with a small close icon that clears them without opening the drawer.
class FilterDrawerButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 44;
    static constexpr int horizontalPadding = 14;
    static constexpr int iconPixels = 18;
    static constexpr int gap = 6;
    static constexpr int clearIconPixels = 16;
    static constexpr int cornerRadius = 10;

    explicit FilterDrawerButton(int activeCount = 0, QWidget* parent = nullptr);

    int activeCount() const { return m_activeCount; }
    void setActiveCount(int count);
    // "Filters" or "Filters (2)".
    QString label() const;
    QToolButton* clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clearClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    void placeClearButton();
    void refreshLook();

    int m_activeCount = 0;
    QToolButton* m_clear = nullptr;
};

} // namespace kiv
