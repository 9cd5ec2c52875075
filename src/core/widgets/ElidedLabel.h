#pragma once

#include "core/widgets/OneLineLabel.h"

#include <QString>

namespace kiv {

// One line of plain text that takes the width its layout gives it and is cut with an ellipsis
// there; the whole text stays in its tooltip and accessible name.
class ElidedLabel : public OneLineLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    qreal fullWidth() const;

    QString m_full;
    // The whole text's width in the label's font, measured once for both; negative until then.
    mutable qreal m_fullWidth = -1;
};

} // namespace kiv
