#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QMargins>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace kiv {

// A scrolling column of cards, one per key, of which only those in view and about half a
// screen above and below it exist: a list of 10,000 opens, changes and scrolls at the cost of
// one screen. A card scrolled out of reach is handed to the next key that comes into reach, and
// one whose key left the list to a key that came into reach with that change; a
// card stays with its key across changes of the list while the key is listed and in reach,
// and the card holding the keyboard focus stays however far the column scrolls. Tab walks the
// cards' controls in the list's order, and the column follows the focus.
class VirtualCardList : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes a card for the item at index (of the keys last set), a child of parent; show()
    // follows at once.
    using Make = std::function<QWidget*(int index, QWidget* parent)>;
    // Shows the item at index on card, which may have shown another item or an earlier state
    // of this one. Called for every card in reach by setKeys() and showAgain(), so it should
    // change only what differs.
    using Show = std::function<void(QWidget* card, int index)>;
    // Makes a card that shows an example item, a child of parent (see warmUpWhenIdle()).
    using Sample = std::function<QWidget*(QWidget* parent)>;

    VirtualCardList(Make make, Show show, QWidget* parent = nullptr);
    ~VirtualCardList() override;

    void setSpacing(int spacing);
    void setCardMargins(const QMargins& margins);

    // The items, by key, in their order; a key listed twice shows once, at its first place.
    // The view stays on the item it showed at its top while that item is listed. The first
    // items of a list on screen get the cards in view at once and those around the view in the
    // event loop's next turn, once the frame that shows them is drawn.
    void setKeys(const QStringList& keys);
    // Shows every card in reach again: what the cards show besides their items changed.
    void showAgain();

    // The items shown (a key listed twice counts once).
    int count() const { return int(m_source.size()); }
    bool contains(const QString& key) const { return m_indexOf.contains(key); }
    // The card of key; null while it is out of reach.
    QWidget* cardOf(const QString& key) const;
    // The cards that exist, in the list's order.
    QList<QWidget*> cards() const;
    // Scrolls so that the item of key is in view (and so has its card).
    void scrollToKey(const QString& key);

    // Once page (the page that holds the list, which may show it only later) is shown and its
    // window has shown its first frame, and unless the list has made a card by then, makes a
    // card of each sample, lays it out at the list's width, paints it off screen and deletes
    // it: what a card type's first build costs in a new process (its first polish, faces,
    // glyphs and icons) is then paid before the first items arrive. Nothing is shown.
    void warmUpWhenIdle(QWidget* page, std::vector<Sample> samples);
    // The same, followed by the steps of spareCardSteps(spare).
    void warmUpWhenIdle(QWidget* page, std::vector<Sample> samples, Sample spare);
    // The same as steps, a card each, for a page that warms up more than one list (or more
    // than its lists) in one go of warmUpWhenIdle(), a step per turn of the event loop.
    QList<std::function<void()>> warmUpSteps(std::vector<Sample> samples);
    // Steps, after those of the samples, that make with make (a card as Make makes it, which
    // Show can hand to any item) a few cards a step until the list holds as many hidden spare
    // cards as its first screen of items takes (the view and the reach below it, at the height
    // of the smallest sample warmed up; a list not shown yet takes its window's height), each
    // styled and measured at the list's width: the first items to arrive take them in place of
    // cards made and styled before their frame. Once items have come, a step makes none.
    QList<std::function<void()>> spareCardSteps(Sample make);

    // The items of a list of keys: where each item's key is listed, and each key's item.
    struct KeyIndex {
        QStringList keys;
        std::vector<int> source;
        QHash<QString, int> indexOf;
    };

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Placed {
        int index;
        QString key;
        QWidget* card;
        quint64 shown; // the showing (m_showing) it is up to date with
    };

    // The index of keys, made once for a list shared with one indexed lately.
    static std::shared_ptr<const KeyIndex> keyIndexOf(const QStringList& keys);
    void arrange();
    void arrangeOnce();
    int heightAt(int index) const;
    void ensureTops();
    int topOf(int index) const; // in content coordinates, margins included
    int indexAt(int y) const;   // the item covering content y, clamped
    int contentHeight() const;
    void updateScrollRange();
    int measure(QWidget* card) const;
    static int heightOf(QWidget* card, int width);
    void warmUp(const Sample& sample);
    int warmUpWidth() const;
    void makeSpareCards(const Sample& make, int most);
    int firstScreenCards() const;
    void reachAfterFrame();
    QWidget* takeCard(int index);
    void release(QWidget* card);
    QWidget* cardHolding(QWidget* widget) const;
    void orderTabStops();
    QList<QWidget*> tabStopsOf(QWidget* card) const;
    void followFocus(QWidget* focused);

    Make m_make;
    Show m_show;
    int m_spacing = 12;
    QMargins m_margins{0, 12, 4, 16};

    QStringList m_keys;            // as given
    std::vector<int> m_source;     // item -> index of its key in m_keys
    QHash<QString, int> m_indexOf; // key -> item
    std::vector<int> m_heights;    // per item; -1 until measured
    std::vector<int> m_tops;       // per item and one past: prefix of heights and spacing
    bool m_topsDirty = true;
    QHash<QString, int> m_measured; // key -> height at m_measuredWidth
    int m_measuredWidth = -1;
    int m_estimate = 0;     // the first measured card's height; 0 until then
    int m_sampleHeight = 0; // the smallest warmed-up sample's height; 0 until then

    std::vector<Placed> m_placed;  // sorted by index
    std::vector<QWidget*> m_spare; // cards out of reach, hidden, for the next items
    quint64 m_showing = 1;
    QTimer m_reachLater;                // runs while only the cards in view are made
    bool m_awaitingFrame = false;       // m_reachLater waits for the frame of the cards in view
    QMetaObject::Connection m_nextTurn; // starts m_reachLater as the turn after the frame begins
    bool m_firstArrangement = false;    // items came to an empty list, not arranged yet
    bool m_arranging = false;
    bool m_arrangeAgain = false;
    QMetaObject::Connection m_focusFollowing;
};

} // namespace kiv
