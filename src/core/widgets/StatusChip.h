#pragma once

#include "core/widgets/TintedBadge.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <QWidget>

namespace kiv {

// How one status word is shown: its colour and, when not empty, a label in place of the word.
struct StatusLook {
    QString word;
    QColor color;
    QString label;
};

// The look of word in table, the words compared without regard to letter case; a word the
// table lacks gets fallback and shows as it stands.
StatusLook lookUpStatus(QStringView word, const QList<StatusLook>& table, const QColor& fallback);

// A small status label: bold text in the colour on a rounded tint of it. Tables draw the
// same chip through badge().
class StatusChip : public QWidget {
    Q_OBJECT
public:
    struct Style {
        qreal fillAlpha = 0.12;
        qreal borderAlpha = 0; // 0: no outline
        qreal radius = 4;
        int pixelSize = 11;
    };

    StatusChip(const QString& label, const QColor& color, QWidget* parent = nullptr);
    StatusChip(const QString& label, const QColor& color, Style style, QWidget* parent = nullptr);
    explicit StatusChip(const StatusLook& look, QWidget* parent = nullptr);

    void setStatus(const QString& label, const QColor& color);
    QString label() const { return m_label; }
    QColor color() const { return m_color; }

    static TintedBadge badge(const QString& label, const QColor& color, Style style);
    static TintedBadge badge(const QString& label, const QColor& color) {
        return badge(label, color, Style());
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_color;
    Style m_style;
};

} // namespace kiv
