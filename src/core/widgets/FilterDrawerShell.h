#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVariantAnimation;

namespace kiv {

class FilterDrawerActionFooter;

// The frame of a page's filter drawer: a title with "Clear" and a close button, the
// scrolling filter controls, and the footer with the apply and clear-all buttons. It opens
// as a side drawer over the page from the right edge; the page decides what clearing and
// applying do.
class FilterDrawerShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultAnimationMs = 250;

    // Takes ownership of body and footer.
    FilterDrawerShell(QWidget* body, FilterDrawerActionFooter* footer, const QString& title,
                      int width = 300, QWidget* parent = nullptr);
    ~FilterDrawerShell() override;

    QString title() const;
    int drawerWidth() const { return m_width; }
    QWidget* body() const { return m_body; }
    FilterDrawerActionFooter* footer() const { return m_footer; }

    // Slides the drawer in over host (the page), behind it a scrim that closes it on a click.
    void open(QWidget* host);
    // Slides it out again; closed() follows once it is gone.
    void closeDrawer();
    bool isOpen() const { return m_open; }

    // 0 makes opening and closing immediate.
    void setAnimationDuration(int ms) { m_animationMs = ms; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clearClicked();
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLook();
    void placeOverHost();
    void setProgress(qreal progress);
    void finishClosing();

    int m_width;
    QWidget* m_body;
    FilterDrawerActionFooter* m_footer;
    QLabel* m_title = nullptr;
    QPushButton* m_clear = nullptr;
    QToolButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_footerStrip = nullptr;
    QWidget* m_footerShadow = nullptr;

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_scrim;
    QVariantAnimation* m_animation = nullptr;
    int m_animationMs = defaultAnimationMs;
    qreal m_progress = 0;
    bool m_open = false;
    bool m_styling = false;
};

} // namespace kiv
