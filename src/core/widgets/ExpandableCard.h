#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kiv {

class ElidedLabel;

// A card whose header row (title, optional subtitle, trailing widgets such as a chip or an
// amount, and a chevron) shows or hides its body. The header takes the keyboard focus;
// Space or Enter toggles it.
class ExpandableCard : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableCard(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // Widgets right after the title on its line (a status chip).
    void addBesideTitle(QWidget* widget);
    // Widgets at the right end, before the chevron, left to right. Buttons among them take
    // their own clicks; anything else lets a click through to the header.
    void addTrailing(QWidget* widget);
    // The chevron is shown by default; a header with an action button may go without it.
    void setChevronVisible(bool visible);
    // The content shown when expanded; the card owns it.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }
    QWidget* header() const { return m_header; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_header;
    ElidedLabel* m_title;
    QHBoxLayout* m_titleLine;
    QHBoxLayout* m_row;
    QLabel* m_subtitle;
    QVBoxLayout* m_texts; // the title line above the subtitle
    QHBoxLayout* m_trailing;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_body;
    bool m_expanded = false;
};

} // namespace kiv
