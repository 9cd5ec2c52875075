#include "core/widgets/ExpandableCard.h"
#include "core/widgets/RetireWidget.h"

#include "core/theme/AppTheme.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/RoundedBox.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

namespace kiv {

namespace {

constexpr qreal expandableCardRadius = 12;

// The clickable header; its children are laid out by the card, it paints the chevron.
class CardHeader : public QAbstractButton {
public:
    bool chevron = true;

    explicit CardHeader(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("expandableCardHeader"));
        // A button asks for its whole text; the header gives way to its card's width instead.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover); // repaints as the pointer comes and goes
        clickOnEnter(this);
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

    // Lets the pointer through to the header, so the header shows its whole text when cut.
    QPointer<ElidedLabel> title;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip && title && toolTip().isEmpty()) {
            if (title->text() != title->fullText())
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), title->fullText(),
                                   this);
            else
                QToolTip::hideText();
            return true;
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (underMouse())
            RoundedBox::paint(p, box, expandableCardRadius,
                              WidgetTheme::withAlpha(theme.text, 0.04));
        if (chevron) {
            const QRectF arrow(box.right() - 16 - 20, box.center().y() - 10, 20, 20);
            p.save();
            p.translate(arrow.center());
            if (isChecked())
                p.rotate(180);
            AppIcon::paint(p, AppIcon::named(QStringLiteral("expand-more")),
                           QRectF(-10, -10, 20, 20), theme.mutedText);
            p.restore();
        }
        if (hasFocus())
            FocusRing::paint(p, box, expandableCardRadius, theme.primary);
    }
};

} // namespace

ExpandableCard::ExpandableCard(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_header(new CardHeader(this))
    // Made in the header they are laid out in: a widget moved under another parent is styled
    // again.
    , m_title(new ElidedLabel(title, m_header))
    , m_subtitle(new OneLineLabel(QString(), m_header))
    , m_trailing(new QHBoxLayout)
    , m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("expandableCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_title->setObjectName(QStringLiteral("expandableCardTitle"));
    // As wide as its text where there is room, cut with an ellipsis where there is not.
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    static_cast<CardHeader*>(m_header)->title = m_title;
    setTextRole(m_title, TextRole::TitleMedium);
    m_subtitle->setObjectName(QStringLiteral("expandableCardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    setTextRole(m_subtitle, TextRole::BodySmall);
    m_subtitle->hide();
    for (QLabel* label : {static_cast<QLabel*>(m_title), m_subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_titleLine = new QHBoxLayout;
    m_titleLine->setSpacing(10);
    m_titleLine->addWidget(m_title);
    m_titleLine->addStretch();
    m_texts = new QVBoxLayout;
    m_texts->setSpacing(2);
    m_texts->addLayout(m_titleLine);
    m_texts->addWidget(m_subtitle);
    m_row = new QHBoxLayout(m_header);
    m_row->setContentsMargins(16, 12, 16 + 20 + 12, 12);
    m_row->setSpacing(12);
    m_row->addLayout(m_texts, 1);
    m_trailing->setSpacing(12);
    m_row->addLayout(m_trailing);
    m_header->setAccessibleName(title);

    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
    connect(static_cast<QAbstractButton*>(m_header), &QAbstractButton::toggled, this,
            &ExpandableCard::setExpanded);
}

void ExpandableCard::setTitle(const QString& title) {
    m_title->setFullText(title);
    m_header->setAccessibleName(title);
}

void ExpandableCard::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    const bool shown = !subtitle.isEmpty();
    if (m_subtitle->isHidden() != shown)
        return;
    m_subtitle->setVisible(shown);
    // The card's height follows at once, shown or not, rather than once the header's layout
    // request is delivered (on screen) or the card is shown: a list that measures the card now
    // gets the height it is drawn at. Hiding the subtitle leaves the size its column remembers.
    m_texts->invalidate();
    m_header->updateGeometry();
}

void ExpandableCard::addBesideTitle(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLine->insertWidget(m_titleLine->count() - 1, widget, 0, Qt::AlignVCenter);
}

void ExpandableCard::addTrailing(QWidget* widget) {
    if (!qobject_cast<QAbstractButton*>(widget))
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trailing->addWidget(widget, 0, Qt::AlignVCenter);
}

void ExpandableCard::setChevronVisible(bool visible) {
    static_cast<CardHeader*>(m_header)->chevron = visible;
    m_row->setContentsMargins(16, 12, visible ? 16 + 20 + 12 : 16, 12);
    m_header->update();
}

void ExpandableCard::setBody(QWidget* body) {
    retireWidget(m_body);
    m_body = body;
    if (!body)
        return;
    body->setParent(this);
    m_column->addWidget(body);
    body->setVisible(m_expanded);
}

void ExpandableCard::setExpanded(bool expanded) {
    auto* header = static_cast<QAbstractButton*>(m_header);
    if (header->isChecked() != expanded)
        header->setChecked(expanded); // comes back here through toggled
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    if (m_body)
        m_body->setVisible(expanded);
    Q_EMIT expandedChanged(expanded);
}

void ExpandableCard::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    RoundedBox::paint(p, QRectF(rect()), expandableCardRadius, theme.surface, theme.divider);
}

} // namespace kiv
