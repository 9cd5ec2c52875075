#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

namespace kiv {

// A word-wrapped label that remembers its height for the last few widths asked: a layout asks
// several times on every pass, and QLabel lays the whole text out again for each answer.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Everything QLabel's answer depends on besides the style, whose change empties the cache.
    struct Question {
        int width = -1;
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = false;
        bool operator==(const Question&) const = default;
    };
    struct Answer {
        Question question;
        int height = -1;
    };
    Question questionFor(int width) const;

    mutable std::array<Answer, 4> m_answers;
    mutable size_t m_next = 0;
};

} // namespace kiv
