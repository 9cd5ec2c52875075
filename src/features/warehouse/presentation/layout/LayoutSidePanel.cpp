/*
 * Fills the side panel with the warehouse's insights or, when the content holds a bin, with that
 * bin's details. setContent() drops content equal to what is shown and otherwise passes it to
 * rebuild(), which clears m_column and adds fresh widgets, in columns side by side when rowForm is
 * set. Colours are read while the widgets are made, so a palette change runs rebuild() again.
 * warmUp() takes a throwaway panel through the same path off screen.
 */
#include "features/warehouse/presentation/layout/LayoutSidePanel.h"

#include "core/theme/AppTheme.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ElidedLabel.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"
#include "features/warehouse/presentation/layout/LayoutMapTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace kiv::layoutmap {

namespace {

// Plain text keeps a name or code that contains markup characters from being read as rich text.
QLabel* textLabel(const QString& text, TextRole role, QWidget* parent, bool wraps = true) {
    QLabel* label = wraps ? new WrappedLabel(text, parent) : new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setTextRole(label, role);
    return label;
}

// For texts that must stay on one line; texts() asks such a label for its full text, as the
// visible one may be cut.
ElidedLabel* lineLabel(const QString& text, TextRole role, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    setTextRole(label, role);
    return label;
}

// Used for the drawn icon and for the room left beside the words, which have to agree.
constexpr int insightIconSize = 19;

// An insight's row, which paints its icon at its top left: a label of its own for the icon
// would have its style rules worked out when made, again when polished, and be laid out.
class InsightRow : public QWidget {
public:
    InsightRow(QPixmap icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(std::move(icon)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_icon);
    }

private:
    QPixmap m_icon;
};

// An icon in its colour beside a bold title over a small text.
QWidget* insight(const QString& icon, const QColor& colour, const QString& title,
                 const QString& text, QWidget* parent) {
    // The icon is drawn for the parent's pixel ratio, as the row does not exist yet when its
    // pixmap is made.
    auto* row = new InsightRow(AppIcon::tinted(AppIcon::named(icon),
                                               QSize(insightIconSize, insightIconSize), colour,
                                               parent->devicePixelRatioF()),
                               parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    // The icon's room and the spacing after it (a spacer is not spaced from what follows).
    box->addSpacing(insightIconSize + box->spacing());
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* heading = textLabel(title, TextRole::TitleSmall, row);
    setTextWeight(heading, 700);
    words->addWidget(heading);
    words->addWidget(textLabel(text, TextRole::BodyMedium, row));
    // Takes up spare height, so in a row taller than its text the heading stays level with the
    // icon at the top.
    words->addStretch(1);
    box->addLayout(words, 1);
    return row;
}

} // namespace

LayoutSidePanel::LayoutSidePanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(sidePanel);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(12);
    // Built by the first setContent(): the page gives the panel its content once laid out,
    // before it is first shown, so a panel built now would only be thrown away.
}

void LayoutSidePanel::paintEvent(QPaintEvent* event) {
    // Below the map the panel has a ground of its own, slate in the dark theme.
    if (m_content.compact) {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.dark ? QColor(0x1E293B) : QColor(Qt::white));
    }
    // Comes after the fill, which would otherwise cover the frame.
    QFrame::paintEvent(event);
}

void LayoutSidePanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The insights' icons are tinted with the theme's primary colour.
    if (event->type() == QEvent::PaletteChange && m_built)
        rebuild();
}

void LayoutSidePanel::setContent(const SidePanelContent& content) {
    // m_built is needed beside the comparison: a first content equal to the default one would
    // otherwise leave the panel empty.
    if (m_built && content == m_content)
        return;
    m_content = content;
    rebuild();
}

void LayoutSidePanel::warmUp(int pressureBins) {
    QWidget host;
    // Lets the host be laid out and painted without a window appearing. It lives on the stack and
    // owns the panel, so both are gone when this returns.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* panel = new LayoutSidePanel(&host);
    // Set before the content, so that wrapped texts are measured at the width the panel has beside
    // the map.
    panel->setFixedWidth(sidePanelWidth);
    // Without a bin this takes the insights path of rebuild(). A count above 0 brings up the
    // advice to move stock, 0 the text for no pressure.
    panel->setContent({.pressureBins = pressureBins, .lowFillBins = 1});
    column->addWidget(panel);
    host.resize(sidePanelWidth, 640);
    renderOffScreen(host);
}

QStringList LayoutSidePanel::texts() const {
    QStringList out;
    for (const QLabel* label : findChildren<QLabel*>()) {
        // Asked first because an elided label is a QLabel too, and would pass the next branch with
        // its text possibly shortened.
        if (const auto* elided = qobject_cast<const ElidedLabel*>(label))
            out << elided->fullText();
        else if (!label->text().isEmpty())
            out << label->text();
    }
    return out;
}

void LayoutSidePanel::rebuild() {
    m_built = true;
    // The panel's own ground depends on compact, so the panel itself has to be painted again, not
    // just its new children.
    update();
    // Must come before the first widget is added, or the new ones would be cleared along with the
    // old.
    clearLayoutLater(m_column);
    if (!m_content.bin) {
        if (!m_content.rowForm) {
            m_column->addWidget(textLabel(m_content.mode == LayoutMode::Space ? spaceOpportunities
                                                                              : operationalInsights,
                                          TextRole::TitleMedium, this));
        }
        auto* insights = new QWidget(this);
        // The cast gives both branches a common type; pointers to the two layout classes have none
        // of their own in a conditional expression.
        QBoxLayout* box = m_content.rowForm ? static_cast<QBoxLayout*>(new QHBoxLayout(insights))
                                            : new QVBoxLayout(insights);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(m_content.rowForm ? 20 : 14);
        addInsights(box, m_content.rowForm);
        m_column->addWidget(insights);
        // Pushes the note below to the panel's bottom edge.
        m_column->addStretch(1);
        if (!m_content.compact)
            m_column->addWidget(textLabel(searchNote, TextRole::BodyMedium, this));
    } else if (m_content.rowForm) {
        addBinRows();
    } else {
        addBinColumn();
    }
}

void LayoutSidePanel::addInsights(QBoxLayout* into, bool sideBySide) {
    // The layout must already be installed on a widget, since that widget becomes the rows'
    // parent.
    QWidget* parent = into->parentWidget();
    // Side by side the three insights share the width evenly; stacked, each keeps its natural
    // height.
    const int stretch = sideBySide ? 1 : 0;
    into->addWidget(insight(QStringLiteral("warning"), StatusPalette::amber(),
                            nearCapacity.arg(m_content.pressureBins),
                            m_content.pressureBins > 0 ? moveReserve : noPressure, parent),
                    stretch);
    into->addWidget(insight(QStringLiteral("dashboard"), StatusPalette::green(),
                            lowFill.arg(m_content.lowFillBins), lowFillText, parent),
                    stretch);
    into->addWidget(insight(QStringLiteral("qr-code"), WidgetTheme::of(this).primary, scanTitle,
                            scanText, parent),
                    stretch);
}

void LayoutSidePanel::addBinColumn() {
    // Only called by rebuild() once it has found a bin; reading an empty optional here would be
    // undefined.
    const BinLocation& bin = *m_content.bin;
    m_column->addWidget(lineLabel(bin.code, TextRole::TitleMedium, this));
    m_column->addWidget(textLabel(bin.displayName(), TextRole::BodyMedium, this));
    m_column->addWidget(
        textLabel(unitsLine.arg(wholeNumberText(bin.itemCount), wholeNumberText(bin.maxCapacity)),
                  TextRole::HeadlineSmall, this));
    m_column->addWidget(
        textLabel(pickDetail.arg(QString::number(bin.pickSequence), bin.kind, bin.status),
                  TextRole::BodyLarge, this));
    m_column->addWidget(textLabel(qrLine.arg(bin.qrCode.isEmpty() ? unassigned : bin.qrCode),
                                  TextRole::BodyLarge, this));
    m_column->addSpacing(4);
    m_column->addWidget(textLabel(productsHeading, TextRole::TitleSmall, this));
    if (m_content.products.isEmpty())
        m_column->addWidget(textLabel(noStock, TextRole::BodyMedium, this));
    // Two lines each, name and then SKU, for the first four products: with six in stock, eight
    // labels are added and the last two products are left out.
    for (qsizetype i = 0; i < m_content.products.size() && i < 4; ++i) {
        m_column->addWidget(lineLabel(m_content.products[i].first, TextRole::BodyLarge, this));
        m_column->addWidget(lineLabel(m_content.products[i].second, TextRole::BodyMedium, this));
    }
    m_column->addStretch(1);
    if (!m_content.compact)
        m_column->addWidget(textLabel(panelNote, TextRole::BodyMedium, this));
}

// The same details as addBinColumn() in two halves, bin on the left and products on the right,
// with the name cut to one line to save height. It needs a bin just as that method does.
void LayoutSidePanel::addBinRows() {
    const BinLocation& bin = *m_content.bin;
    auto* both = new QWidget(this);
    auto* row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(lineLabel(bin.code, TextRole::TitleMedium, both));
    left->addWidget(lineLabel(bin.displayName(), TextRole::BodyMedium, both));
    auto* units =
        textLabel(unitsLine.arg(wholeNumberText(bin.itemCount), wholeNumberText(bin.maxCapacity)),
                  TextRole::TitleLarge, both);
    // The colour is written into the style as a fixed value, so it follows the theme only because
    // changeEvent() rebuilds the panel.
    units->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(WidgetTheme::of(this).primary.name()));
    left->addWidget(units);
    left->addWidget(
        lineLabel(pickDetail.arg(QString::number(bin.pickSequence), bin.kind, bin.status),
                  TextRole::BodyMedium, both));
    left->addWidget(lineLabel(qrLine.arg(bin.qrCode.isEmpty() ? unassigned : bin.qrCode),
                              TextRole::BodyMedium, both));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(textLabel(productsHeading, TextRole::TitleSmall, both));
    if (m_content.products.isEmpty())
        right->addWidget(textLabel(noStock, TextRole::BodySmall, both));
    // One product fewer than in the column form, with name and SKU joined on a single line.
    for (qsizetype i = 0; i < m_content.products.size() && i < 3; ++i)
        right->addWidget(
            lineLabel(productRow.arg(m_content.products[i].first, m_content.products[i].second),
                      TextRole::BodyMedium, both));
    right->addStretch(1);
    // Equal stretches give both halves the same share of the width, whatever their texts' lengths.
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    m_column->addWidget(both, 1);
}

} // namespace kiv::layoutmap
