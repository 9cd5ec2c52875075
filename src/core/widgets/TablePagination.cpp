/*
 * Shows a table's page size, the number of selected rows and the current page, with buttons to
 * step through the pages. It never changes the page or the size by itself: a click or a choice
 * only emits pageChanged or pageSizeChanged, and what is shown changes once the owner calls
 * setState. That stores the values and has refresh bring the children in line with them. Pages are
 * counted from 0 inside and from 1 in the text. The button icons are made apart from this, in
 * refreshLook, whenever the palette or style changes.
 */
#include "core/widgets/TablePagination.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/TablePaging.h"
#include "core/widgets/WidgetTheme.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kiv {

namespace {

constexpr int boxHeight = 36;
constexpr int arrowPixels = 18;
constexpr int chevronPixels = 20;
constexpr int compactButton = 32;

// The size box draws the small drop-down arrow itself, in the theme's text colour.
class PageSizeBox : public AppComboBox {
public:
    explicit PageSizeBox(QWidget* parent)
        : AppComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints first, so the arrow lies on top of the box.
        AppComboBox::paintEvent(event);
        QPainter p(this);
        const WidgetTheme theme = WidgetTheme::of(this);
        const QColor color = isEnabled() ? theme.text : WidgetTheme::withAlpha(theme.text, 0.38);
        // In a box 100 wide and 36 high, the arrow starts at 100 - 10 - 18 = 72 across and 9 down.
        AppIcon::paint(p, AppIcon::named(QStringLiteral("arrow-drop-down")),
                       QRectF(width() - 10 - arrowPixels, (height() - arrowPixels) / 2.0,
                              arrowPixels, arrowPixels),
                       color);
    }
};

} // namespace

TablePagination::TablePagination(QWidget* parent)
    : QWidget(parent)
    , m_pageSizeOptions(TablePaging::pageSizeOptions()) {
    setObjectName(QStringLiteral("tablePagination"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The size box's typeface, which it takes as it is made: a new font, or sizing by its
    // contents, would make its drop-down list at once, long before anyone opens it. The labels
    // take theirs from their text role and the rest shows no text.
    setFont(WidgetTheme::font(TextRole::BodyMedium));

    auto* sizeLabel = new QLabel(QStringLiteral("Page size:"), this);
    sizeLabel->setObjectName(QStringLiteral("pageSizeLabel"));
    setTextRole(sizeLabel, TextRole::BodyMedium);

    m_sizeBox = new PageSizeBox(this);
    m_sizeBox->setObjectName(QStringLiteral("pageSizeBox"));
    m_sizeBox->setAccessibleName(QStringLiteral("Page size"));
    m_sizeBox->setFixedHeight(boxHeight);
    // Each item carries its size as data, so the handler below needn't parse the shown text. The
    // items are in the order of the options, which lets refresh use an option's index as the box's
    // index.
    for (const int size : std::as_const(m_pageSizeOptions))
        m_sizeBox->addItem(QString::number(size), size);
    // QComboBox sends activated only for a choice by the user, so the setCurrentIndex calls here
    // and in refresh don't come back as page size changes. It is also sent when the user picks the
    // size already shown.
    connect(m_sizeBox, &QComboBox::activated, this, [this](int index) {
        const int size = m_sizeBox->itemData(index).toInt();
        // The box shows the screen's size until the screen sets the new one.
        m_sizeBox->setCurrentIndex(int(m_pageSizeOptions.indexOf(m_pageSize)));
        Q_EMIT pageSizeChanged(size);
    });

    m_selection = new SelectionStatusIndicator(0, this);
    // The gap is a widget rather than layout spacing so that it can be hidden together with the
    // selection count.
    m_selectionGap = new QWidget(this);
    m_selectionGap->setFixedWidth(12);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    setTextRole(m_pageLabel, TextRole::BodyMedium);

    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("previousPageButton"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_previous->setAccessibleName(QStringLiteral("Previous page"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("nextPageButton"));
    m_next->setToolTip(QStringLiteral("Next page"));
    m_next->setAccessibleName(QStringLiteral("Next page"));
    for (auto* button : {m_previous, m_next}) {
        button->setFixedSize(compactButton, compactButton);
        button->setIconSize(QSize(chevronPixels, chevronPixels));
        button->setCursor(Qt::PointingHandCursor);
        clickOnEnter(button);
    }
    connect(m_previous, &QToolButton::clicked, this, [this] {
        // The current page stays as it is until setState. From page index 2 this asks for 1; at
        // index 0 it asks for nothing.
        if (m_currentPage >= 1)
            Q_EMIT pageChanged(m_currentPage - 1);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        // Of 5 pages the last has index 4, and 4 < 4 stops there. With no pages the limit is -1,
        // so nothing is sent either.
        if (m_currentPage < m_totalPages - 1)
            Q_EMIT pageChanged(m_currentPage + 1);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(0);
    row->addWidget(sizeLabel);
    row->addSpacing(10);
    row->addWidget(m_sizeBox);
    row->addWidget(m_selectionGap);
    row->addWidget(m_selection);
    // Takes up the spare width, which keeps the page text and the buttons at the right edge.
    row->addStretch(1);
    row->addWidget(m_pageLabel);
    row->addSpacing(12);
    row->addWidget(m_previous);
    row->addWidget(m_next);

    // These come last because they touch the box, the labels and the buttons made above. refresh
    // shows the members' starting values until the first setState.
    refreshLook();
    refresh();
}

// Takes the values as given, without checking their range, and emits neither pageChanged nor
// pageSizeChanged, so the owner can call it while handling either one. currentPage counts from 0.
void TablePagination::setState(int currentPage, int totalPages, int pageSize, int selectedCount) {
    m_currentPage = currentPage;
    m_totalPages = totalPages;
    m_pageSize = pageSize;
    m_selectedCount = selectedCount;
    refresh();
}

QString TablePagination::pageText() const {
    // Index 2 of 5 pages reads "Page 3 of 5". With no pages it reads "Page 0 of 0", whatever the
    // current page is.
    const int shown = m_totalPages == 0 ? 0 : m_currentPage + 1;
    return QStringLiteral("Page ") + QString::number(shown) + QStringLiteral(" of ") +
           QString::number(m_totalPages);
}

void TablePagination::refresh() {
    // A size outside the four choices is shown as it is but never becomes a fifth choice.
    const int index = int(m_pageSizeOptions.indexOf(m_pageSize));
    // For a size that isn't an option, indexOf gives -1, which leaves the box without a current
    // item, and it then shows this placeholder.
    m_sizeBox->setPlaceholderText(QString::number(m_pageSize));
    m_sizeBox->setCurrentIndex(index);
    m_selection->setCount(m_selectedCount);
    m_selection->setVisible(m_selectedCount > 0);
    m_selectionGap->setVisible(m_selectedCount > 0);
    m_pageLabel->setText(pageText());
    // The same limits as in the click handlers, so a button is enabled just when its click would
    // ask for a page.
    m_previous->setEnabled(m_currentPage >= 1);
    m_next->setEnabled(m_currentPage < m_totalPages - 1);
}

void TablePagination::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icons are made with the theme's colours in them, so they don't follow a new palette or
    // style until they are made again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshLook();
}

void TablePagination::refreshLook() {
    // The size box takes its look from the application's style sheet, which follows the theme.
    const WidgetTheme theme = WidgetTheme::of(this);
    const qreal ratio = devicePixelRatioF();
    const QColor icon = theme.text;
    const QColor disabled = WidgetTheme::withAlpha(theme.text, 0.38);
    // Each icon gets its enabled and disabled colours at once, so refresh can switch the buttons
    // without making new icons.
    m_previous->setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("chevron-left")),
                                         QSize(chevronPixels, chevronPixels), icon, disabled,
                                         ratio));
    m_next->setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("chevron-right")),
                                     QSize(chevronPixels, chevronPixels), icon, disabled, ratio));
}

} // namespace kiv
