#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <memory>

namespace kiv {

struct WrappedText;

// A word-wrapped label whose measures (its height for a width, its size hints) are remembered
// for the whole process: a layout asks several times on every pass, QLabel lays the whole text
// out again for each answer, and a page opened again asks the same of the same texts.
// Plain text it paints from its text laid out once for its box and font, shared with every
// label of the process that shows the same in the same box, where QLabel lays it out again on
// every paint; the pixels are QLabel's. Rich text, a frame, style rules of its own, selectable
// text, mnemonics, decorated fonts and text that breaks or runs right to left are painted by
// QLabel itself.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);
    ~WrappedLabel() override;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Everything QLabel's measure of a text depends on. The width is the one asked, or one of
    // the hints below.
    struct Question {
        int width = -1;
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = false;
        bool mnemonic = false;
        QSize minimum;
        int maximumWidth = 0;
        bool operator==(const Question&) const = default;
    };
    static constexpr int sizeHintWidth = -1;
    static constexpr int minimumSizeHintWidth = -2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paintsItself() const;
    Question questionFor(int width) const;
    template <class Measure> QSize remembered(int width, Measure&& measure) const;

    // The text last painted and its box, kept while its text, font and box stay.
    std::shared_ptr<const WrappedText> m_painted;
    QSize m_paintedBox;
};

} // namespace kiv
