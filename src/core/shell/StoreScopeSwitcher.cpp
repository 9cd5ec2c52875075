/*
 * Keeps a combo box in step with two providers, the permitted stores and the session. readStores()
 * rebuilds the entries, readSession() takes over a changed store, and both lead to select(), which
 * moves the mark without emitting signals. A pick by the user goes the other way, through choose()
 * to selectStoreScope(). Rows and m_stores share one order, so an index means the same store in
 * both.
 */
#include "core/shell/StoreScopeSwitcher.h"

#include "core/api/ApiSession.h"
#include "core/api/StoreSelection.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>

namespace kiv {

namespace {

constexpr int switcherGlyphSize = 18;

} // namespace

QString StoreScopeSwitcher::labelFor(const StoreScope& store) {
    return store.code.isEmpty() ? store.name
                                : store.name + QStringLiteral(" (") + store.code + QLatin1Char(')');
}

StoreScopeSwitcher::StoreScopeSwitcher(state::ProviderContainer& container, QWidget* parent)
    : AppComboBox(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("storeScopeSwitcher"));
    setAccessibleName(QStringLiteral("Store"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    setMinimumWidth(170);
    setMaximumWidth(230);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFont(WidgetTheme::font(TextRole::BodyLarge, 600));
    // activated comes from the user's picks, not from setCurrentIndex(), so select() cannot set
    // off a switch of store.
    connect(this, &QComboBox::activated, this, &StoreScopeSwitcher::choose);

    container.listen(availableStoreScopesProvider, this, [this] { readStores(); });
    // Of the session only the store matters here.
    container.listen(apiSessionProvider, this, [this] { readSession(); });
    const auto& session = container.read(apiSessionProvider);
    // Must be set before readStores(), whose closing select() looks for this id.
    m_storeId = session ? session->storeId : std::nullopt;
    readStores();
}

QString StoreScopeSwitcher::shownIcon() const {
    return isEnabled() ? QStringLiteral("unfold-more") : QStringLiteral("store");
}

void StoreScopeSwitcher::readStores() {
    m_stores = m_container.read(availableStoreScopesProvider);
    {
        // Clearing and refilling move the current index, which must not reach connected slots as a
        // change of store.
        const QSignalBlocker quiet(this);
        clear();
        for (const StoreScope& store : m_stores)
            addItem(labelFor(store), store.id);
    }
    // Without stores it takes no space; a parentless switcher is not turned into a window.
    if (m_stores.isEmpty())
        hide();
    else if (parentWidget())
        show();
    setEnabled(m_stores.size() >= 2);
    select();
}

void StoreScopeSwitcher::readSession() {
    const auto& session = m_container.read(apiSessionProvider);
    const std::optional<QString> storeId = session ? session->storeId : std::nullopt;
    // Two absent stores also count as equal, so a session change that keeps the store costs no
    // repaint.
    if (storeId == m_storeId)
        return;
    m_storeId = storeId;
    select();
}

// Falls back to the first entry when the session has no store or one not in the list, and to -1
// for an empty list. With ids A, B, C and a session in B it gives 1. The fallback is display only:
// it does not touch m_storeId or the session.
void StoreScopeSwitcher::select() {
    int index = m_stores.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; m_storeId && i < m_stores.size(); ++i) {
        if (m_stores[i].id == *m_storeId) {
            index = int(i);
            break;
        }
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    update();
}

void StoreScopeSwitcher::choose(int index) {
    const QString id = itemData(index).toString();
    for (const StoreScope& store : m_stores) {
        if (store.id == id) {
            // The store already selected is passed on too; the selection ignores it.
            selectStoreScope(m_container, store);
            return;
        }
    }
}

void StoreScopeSwitcher::paintEvent(QPaintEvent*) {
    const WidgetTheme theme = WidgetTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Focus shows as a thicker frame in the primary colour, as on the other fields.
    const qreal pen = hasFocus() ? 2 : 1;
    // The stroke is centred on its path, so half its width is taken off each side to keep it
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(hasFocus() ? theme.primary : theme.divider, pen));
    p.setBrush(theme.surface);
    p.drawRoundedRect(frame, 10, 10);
    if (isEnabled() && underMouse())
        p.fillRect(frame.adjusted(1, 1, -1, -1), WidgetTheme::withAlpha(theme.text, 0.03));

    // At width 200 the icon starts at 170 and the text runs from 14 to 162, so it is 148 wide.
    // qMax keeps a very narrow box from giving a negative width.
    const int iconLeft = width() - 12 - switcherGlyphSize;
    const QRect textRect(14, 0, qMax(0, iconLeft - 8 - 14), height());
    p.setPen(theme.text);
    p.setFont(font());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
    AppIcon::paint(p, AppIcon::named(shownIcon()),
                   QRectF(iconLeft, (height() - switcherGlyphSize) / 2.0, switcherGlyphSize,
                          switcherGlyphSize),
                   theme.mutedText);
}

} // namespace kiv
