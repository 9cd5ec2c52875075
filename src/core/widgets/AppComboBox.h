#pragma once

#include <QComboBox>

namespace kiv {

// The client's drop-down. Its list opens below the box (above it when the screen has no room
// below), as tall as its choices up to maxVisibleItems() rows and scrolling beyond, at least as
// wide as the box and wide enough for its longest choice, inside one rounded frame.
class AppComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int popupRadius = 10;
    static constexpr int maxPopupWidth = 480;
    // However long its choices, the box asks no more width of its layout than this; the open
    // list shows them whole.
    static constexpr int maxMinimumWidth = 160;

    explicit AppComboBox(QWidget* parent = nullptr);

    // Whether the box asks its layout for the width of its longest choice (the default) or
    // only for room for minimumContentsLength() characters: boxes by the hundred offering the
    // same choices then never each measure them.
    void setSizedByChoices(bool sized);

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The open list's window; null before the list was first opened.
    QWidget* popupWindow() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preparePopup();
    void fitPopupWidth(QWidget* popup);
    void shapePopup(QWidget* popup);

    bool m_popupPrepared = false;
    bool m_listShaped = false;
    bool m_sizedByChoices = true;
};

} // namespace kiv
