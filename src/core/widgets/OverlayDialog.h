#pragma once

#include <QPointer>
#include <QWidget>

namespace kiv {

// A dialog drawn inside the window: a dim barrier over the whole window and, centred on it, a
// rounded card that subclasses fill through card(). Escape or a click on the barrier closes
// it, Tab stays inside the card, and the keyboard focus goes back where it was on closing.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardRadius = 20;

    // Covers the window that anyWidgetInWindow is in.
    explicit OverlayDialog(QWidget* anyWidgetInWindow);

    QWidget* card() const { return m_card; }

    // Shows the dialog over the whole window and moves the keyboard focus into it.
    void open();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The card's widgets Tab stops at, in order; at most `most` of them when not -1.
    QList<QWidget*> focusStops(qsizetype most = -1) const;

    QWidget* m_card;
    QPointer<QWidget> m_focusBefore;
};

} // namespace kiv
