#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace kiv {

// A word-wrapped label that remembers its height for the widths it was last asked about: a
// layout asks again for every pass, and each answer lays the whole text out anew.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Answer {
        int width = -1;
        int height = -1;
    };
    mutable QString m_answeredText;
    mutable QFont m_answeredFont;
    mutable int m_answeredIndent = -1;
    mutable int m_answeredMargin = 0;
    mutable Answer m_answers[4];
    mutable int m_nextAnswer = 0;
};

} // namespace kiv
