#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QVariantAnimation;

namespace kiv {

// A search field that a barcode scanner types into. The scanner acts as a keyboard and ends
// each code with Enter, so Enter does nothing here: the text stays, and a dialog's default
// button is not pressed.
class BarcodeScannerField : public QWidget {
    Q_OBJECT
public:
    // The outlined box; above it half the floating label's height, where the label sits on
    // the top border.
    static constexpr int boxHeight = 48;
    static constexpr int labelOverhang = 7;
    static constexpr int fieldHeight = boxHeight + labelOverhang;
    static constexpr int cornerRadius = 10;

    BarcodeScannerField(const QString& label, const QString& hint, QWidget* parent = nullptr);

    QString text() const;
    // Replaces the text without emitting changed, as a screen restoring its search does.
    void setText(const QString& text);
    QString label() const { return m_label; }
    QString hint() const { return m_hint; }
    QLineEdit* lineEdit() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every change by the user, typed or scanned, and the clear button's empty text.
    void changed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clear();
    void refreshLook();
    void updateFloating(bool animate);
    bool labelFloats() const;

    QString m_label;
    QString m_hint;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_clear = nullptr;
    QVariantAnimation* m_float = nullptr;
    qreal m_floatProgress = 0;
};

} // namespace kiv
