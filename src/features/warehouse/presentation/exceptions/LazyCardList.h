#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kiv {

// A scrolling column of cards that makes only the cards within reach: those of the first
// screen at once, the next ones as scrolling (or the keyboard focus) nears the end. A list of
// thousands opens in one frame.
class LazyCardList : public QScrollArea {
    Q_OBJECT
public:
    // Makes the card at index, a child of parent.
    using Builder = std::function<QWidget*(int index, QWidget* parent)>;

    // The least height a card is taken to need, for how many to make ahead.
    static constexpr int leastCardHeight = 40;

    explicit LazyCardList(QWidget* parent = nullptr);

    // Replaces the cards; the old ones go.
    void setCards(int count, Builder build);
    int count() const { return m_count; }
    int builtCount() const { return int(m_cards.size()); }
    // A card already made; null beyond builtCount().
    QWidget* cardAt(int index) const;
    // Makes the cards up to index (for the keyboard and tests).
    void buildUpTo(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWithinReach();

    QWidget* m_content;
    QVBoxLayout* m_column;
    QList<QPointer<QWidget>> m_cards;
    int m_count = 0;
    int m_cardStep = leastCardHeight; // the first card's height and the spacing
    Builder m_build;
};

} // namespace kiv
