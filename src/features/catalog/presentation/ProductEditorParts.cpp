/*
 * Builds the reusable pieces of an editor form: a titled card, a caption with a value, a caption
 * with a switch, a captioned drop-down and a prefix inside a text field. Each constructor lays out
 * its children and keeps a pointer to the part that is filled or read later. Object names are
 * derived from the name passed in, so the inner widgets can be found by name. Child widgets are
 * parented to the piece they belong to, and Qt deletes them with it.
 */
#include "features/catalog/presentation/ProductEditorParts.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ToggleSwitch.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/CatalogPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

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
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint, so a changed theme shows at the next repaint.
        const QColor primary = WidgetTheme::of(this).primary;
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetTheme::withAlpha(primary, 0.12));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // Centres the icon: 8 + 20 + 8 fills the 36 pixels of the fixed square.
        AppIcon::paint(p, m_icon, QRectF(8, 8, 20, 20), primary);
    }

private:
    QIcon m_icon;
};

// A drop-down inside a scrolling page: the wheel scrolls the page unless the user has put
// the focus on the drop-down, so scrolling past it never changes a choice.
class PageComboBox : public AppComboBox {
public:
    explicit PageComboBox(QWidget* parent)
        : AppComboBox(parent) {
        // Leaves out focus by wheel, which a QComboBox may otherwise accept; the wheel would then
        // give itself the focus that wheelEvent tests for.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus())
            AppComboBox::wheelEvent(event);
        else
            event->ignore();
    }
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
    header->setSpacing(12);
    header->addWidget(new CardIcon(iconName, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, this);
    // A card named "pricing" has a title label named "pricingTitle".
    titleLabel->setObjectName(objectName + QStringLiteral("Title"));
    setTextRole(titleLabel, TextRole::TitleMedium);
    auto* subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setWordWrap(true);
    setTextRole(subtitleLabel, TextRole::BodySmall);
    subtitleLabel->setProperty("muted", true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The texts take all the spare width, so the subtitle wraps beside the icon, which keeps its
    // size.
    header->addLayout(texts, 1);
    column->addLayout(header);
    // Left empty under the header; the card's fields belong in this layout.
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);
}

EditorMetricRow::EditorMetricRow(const QString& objectName, const QString& label, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* caption = new QLabel(label, this);
    setTextRole(caption, TextRole::BodyMedium);
    // The stretch goes to the caption, which pushes the value to the right edge.
    row->addWidget(caption, 1);
    m_value = new QLabel(this);
    m_value->setObjectName(objectName + QStringLiteral("Value"));
    m_value->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
    row->addWidget(m_value);
}

// The label's text is the only place the value is kept, so value() returns exactly what was last
// set here.
void EditorMetricRow::setValue(const QString& value) {
    m_value->setText(value);
}

QString EditorMetricRow::value() const {
    return m_value->text();
}

EditorSwitchRow::EditorSwitchRow(const QString& objectName, const QString& label,
                                 const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* caption = new QLabel(label, this);
    setTextRole(caption, TextRole::BodyMedium);
    texts->addWidget(caption);
    // Without a subtitle no label is made, so the row stays one line high.
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, this);
        sub->setWordWrap(true);
        setTextRole(sub, TextRole::BodySmall);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    // The name goes to the switch and not to the row, so a lookup by that name finds the control
    // itself.
    m_switch->setObjectName(objectName);
    m_switch->setAccessibleName(label);
    caption->setBuddy(m_switch);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

LabelledComboBox::LabelledComboBox(const QString& objectName, const QString& label, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = nullptr;
    // Hands back the column layout through its first argument, so it must run before anything is
    // added to the column.
    QLabel* caption = addFieldCaption(&column, label, this);
    m_combo = new PageComboBox(this);
    m_combo->setObjectName(objectName);
    m_combo->setAccessibleName(label);
    m_combo->setMinimumHeight(40);
    // Bases the width hint on the minimum length set next and not on the longest item, so a long
    // name can't widen the form.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(6);
    caption->setBuddy(m_combo);
    column->addWidget(m_combo);
    // Takes up spare height below, so the caption and box stay together at the top when the row is
    // taller.
    column->addStretch(1);
}

void LabelledComboBox::setItems(const QList<QPair<QString, QString>>& items, const QString& value) {
    // Silences the box until the function returns, so a refill or a new index set by code isn't
    // taken for the user's choice.
    const QSignalBlocker blocker(m_combo);
    // Compares texts and values in order, and stops at the first difference; an unchanged list
    // keeps its rows and only the selection is set.
    bool same = m_combo->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = m_combo->itemText(i) == items[i].first &&
               m_combo->itemData(i).toString() == items[i].second;
    if (!same) {
        m_combo->clear();
        for (const auto& [text, itemValue] : items)
            m_combo->addItem(text, itemValue);
    }
    // A value not in the list gives index -1, which leaves nothing selected; if values repeat, the
    // first match wins.
    m_combo->setCurrentIndex(m_combo->findData(value));
}

// Meant to be called once for a field: a second call would add another label at the same spot and
// widen the margin again.
void addFieldPrefix(QLineEdit* field, const QString& prefix) {
    auto* label = new QLabel(prefix, field);
    label->setObjectName(QStringLiteral("fieldPrefix"));
    // Clicks on the prefix pass through to the field, which takes the focus as usual.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Measured once, in the font the label has now; a later font change doesn't adjust the width
    // or the margin.
    const int width = label->fontMetrics().horizontalAdvance(prefix);
    label->setFixedWidth(width);
    label->move(10, 0);
    // The height is fixed from the field's top edge, so the prefix is vertically centred only in a
    // field 40 pixels high.
    label->setFixedHeight(40);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    const QMargins margins = field->textMargins();
    // Moves the typed text clear of the prefix and adds to the margin already there: a prefix 8
    // wide raises a left margin of 4 to 4 + 8 + 2 = 14.
    field->setTextMargins(margins.left() + width + 2, margins.top(), margins.right(),
                          margins.bottom());
}

} // namespace kiv
