/*
 * Lays out a header row over an initially empty content column that callers fill through
 * contentLayout(). The header holds the icon, the texts and then any added actions, and only the
 * texts stretch.
 */
#include "core/widgets/EditorSectionCard.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kiv {

namespace {

// The icon square of a card, tinted with the primary colour.
class CardIcon : public QWidget {
public:
    CardIcon(const QString& iconName, QWidget* parent)
        : QWidget(parent)
        , m_icon(AppIcon::named(iconName)) {
        setFixedSize(36, 36);
    }

protected:
    // The colour is read at each paint rather than stored, so a repaint after a theme change picks
    // up the new one.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = WidgetTheme::of(this).primary;
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetTheme::withAlpha(primary, 0.12));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // The 20-pixel icon is centred in the 36-pixel square: 8 + 20 + 8.
        AppIcon::paint(p, m_icon, QRectF(8, 8, 20, 20), primary);
    }

private:
    QIcon m_icon;
};

} // namespace

EditorSectionCard::EditorSectionCard(const QString& objectName, const QString& title,
                                     const QString& subtitle, const QString& iconName,
                                     QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    m_header = header;
    header->setSpacing(12);
    header->addWidget(new CardIcon(iconName, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    // The title's name is derived from the card's: a card named "profile" has the title
    // "profileTitle".
    titleLabel->setObjectName(objectName + QStringLiteral("Title"));
    setTextRole(titleLabel, TextRole::TitleMedium);
    auto* subtitleLabel = new WrappedLabel(subtitle, this);
    subtitleLabel->setTextFormat(Qt::PlainText);
    setTextRole(subtitleLabel, TextRole::BodySmall);
    subtitleLabel->setProperty("muted", true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The stretch of 1 gives the texts all spare width, which pushes header actions to the right
    // edge.
    header->addLayout(texts, 1);
    column->addLayout(header);
    // Added to the column as a nested layout, so it belongs to the card and callers must not
    // delete it.
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);
}

// Each widget goes after the earlier ones, so actions stand left to right in the order of the
// calls, level with the top of the title.
void EditorSectionCard::addHeaderAction(QWidget* widget) {
    m_header->addWidget(widget, 0, Qt::AlignTop);
}

} // namespace kiv
