/*
 * Shows the pick list of one dispatch and lets the user tick its lines and complete the packing.
 * The provider's state is the source of truth: a click sends a command through linePressed(), and
 * render() sets boxes, colours and counts from the task whenever the state changes. Rows are
 * rebuilt only when the sequence of line ids changes. pack() runs as a coroutine, closes the
 * dialog on success and leaves it open for another try on failure.
 */
#include "features/warehouse/presentation/dispatch/PickingDialog.h"

#include "core/config/AppConfig.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/dispatch/DispatchCardLook.h"
#include "features/warehouse/presentation/dispatch/DispatchPageTexts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace {

const QColor unpickedDetail(0x1A73E8);
// Width in pixels at which a product name is cut; it has to fit inside the card, whose width is
// set to 548 below.
constexpr int lineTextWidth = 430;
// A picked line's box is green, whatever the theme's primary colour.
const QString pickedBoxStyle = QStringLiteral(
    "QCheckBox::indicator:checked { background-color: #10B981; border-color: #10B981; }");

} // namespace

// Keeps the id and number of the dispatch but not the task, which render() reads afresh each time.
// The bins are a copy from the time of opening, used to name the pick locations.
PickingDialog::PickingDialog(QWidget* anyWidgetInWindow, state::ProviderContainer& container,
                             const DispatchTask& dispatch, QList<BinLocation> bins)
    : CardDialog(anyWidgetInWindow, 548)
    , m_container(container)
    , m_dispatchId(dispatch.id)
    , m_dispatchNumber(dispatch.dispatchNumber)
    , m_bins(std::move(bins)) {
    setObjectName(dispatchpage::names::pickingDialog);
    titleLabel()->setWordWrap(true);
    m_count = new QLabel(card());
    m_count->setObjectName(dispatchpage::names::pickedCount);
    setTextRole(m_count, TextRole::TitleSmall);
    titleRow()->addWidget(m_count, 0, Qt::AlignRight | Qt::AlignTop);

    m_customer = new WrappedLabel(QString(), card());
    m_salesOrder = new WrappedLabel(QString(), card());
    for (QLabel* label : {m_customer, m_salesOrder}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        contentLayout()->addWidget(label);
    }
    contentLayout()->addSpacing(6);
    auto* divider = new QFrame(card());
    divider->setFrameShape(QFrame::HLine);
    contentLayout()->addWidget(divider);
    contentLayout()->addSpacing(6);
    auto* caption = new QLabel(dispatchpage::checklistCaption, card());
    setTextRole(caption, TextRole::TitleSmall);
    contentLayout()->addWidget(caption);

    auto* scroller = new QScrollArea(card());
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, the row texts have to fit the width: names are elided and
    // details wrap.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    auto* lines = new QWidget(scroller);
    m_lines = new QVBoxLayout(lines);
    m_lines->setContentsMargins(0, 0, 8, 0);
    m_lines->setSpacing(10);
    scroller->setWidget(lines);
    lines->setAutoFillBackground(false); // setWidget turns it on
    scroller->setMaximumHeight(360);
    contentLayout()->addWidget(scroller, 1);

    auto* close = new AppButton(
        dispatchpage::closePicking, [this] { finish(false); }, AppButtonVariant::Text,
        AppButtonSize::Normal, card());
    close->setObjectName(dispatchpage::names::closePicking);
    addAction(close);
    m_complete = new AppButton(
        dispatchpage::completePicking, [this] { pack(); }, AppButtonVariant::Primary,
        AppButtonSize::Normal, card());
    m_complete->setObjectName(dispatchpage::names::completePicking);
    m_complete->setAccentColor(StatusPalette::green());
    addAction(m_complete, true);

    container.listen(warehouseProvider, this, [this] { render(); });
    // Must follow the creation of the labels, the row layout and the button. The first run finds
    // m_lineIds empty, so a dispatch with items gets its rows here, while one without items needs
    // none.
    render();
}

// Gives null for an index outside the current rows. The pointer should not be kept, since a
// rebuild replaces the boxes.
QCheckBox* PickingDialog::lineBox(int index) const {
    return index >= 0 && index < m_boxes.size() ? m_boxes.at(index) : nullptr;
}

// Replaces the rows with one per item. m_boxes, m_details and m_lineIds are emptied and filled
// together, so index i means the same line in all three and in task.items; render() and
// linePressed() rely on that.
void PickingDialog::rebuildLines(const DispatchTask& task) {
    clearLayoutLater(m_lines);
    m_boxes.clear();
    m_details.clear();
    m_lineIds.clear();
    for (int i = 0; i < task.items.size(); ++i) {
        const DispatchItem& item = task.items.at(i);
        // Created without a parent; adding it to m_lines below hands it to the widget that carries
        // the layout.
        auto* row = new QWidget;
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);
        // A long name is cut to the card's width; the whole name is the tooltip.
        auto* box = new QCheckBox(row);
        // Set before the text, because the elision measures with the box's own font.
        box->setFont(WidgetTheme::font(TextRole::BodyLarge, 700));
        box->setText(
            QFontMetrics(box->font()).elidedText(item.productName, Qt::ElideRight, lineTextWidth));
        box->setToolTip(item.productName);
        // Screen readers get the whole name even when the visible one is cut.
        box->setAccessibleName(item.productName);
        box->setStyleSheet(pickedBoxStyle);
        box->setObjectName(dispatchpage::names::pickLine + QString::number(i));
        // A line without an id could not be confirmed: it is shown, not offered.
        box->setEnabled(!item.id.isEmpty());
        // Uses clicked rather than toggled: clicked is not emitted by setChecked(), so render()
        // can set the boxes without sending commands back to the notifier.
        connect(box, &QCheckBox::clicked, this,
                [this, i](bool checked) { linePressed(i, checked); });
        auto* detail = new WrappedLabel(QString(), row);
        detail->setContentsMargins(26, 0, 0, 0);
        detail->setText(
            dispatchpage::pickDetail.arg(item.productSku, pickQuantityText(item.quantity)) +
            QLatin1Char('\n') +
            dispatchpage::pickLocation.arg(pickLocationName(m_bins, item.stockLocationId)));
        rowLayout->addWidget(box);
        rowLayout->addWidget(detail);
        m_lines->addWidget(row);
        m_boxes.append(box);
        m_details.append(detail);
        m_lineIds.append(item.id);
    }
    // Takes up spare height so that a short list stays at the top.
    m_lines->addStretch(1);
}

// Brings the dialog in line with the current task. A finished dialog may still exist and be
// notified, hence the first check.
void PickingDialog::render() {
    if (isFinished())
        return;
    const std::optional<DispatchTask> task =
        dispatchWithId(m_container.read(warehouseProvider).dispatchTasks, m_dispatchId);
    if (!task) {
        finish(false); // the dispatch left the list (a reload, a store switch)
        return;
    }
    setTitle(dispatchpage::pickingTitle.arg(task->dispatchNumber));
    // Refreshed so that the message after packing carries the current number.
    m_dispatchNumber = task->dispatchNumber;
    m_count->setText(dispatchpage::pickedCount.arg(pickedItemCount(*task)).arg(task->items.size()));
    m_customer->setText(dispatchpage::customerLine.arg(task->customer));
    m_salesOrder->setText(dispatchpage::salesOrderLine.arg(task->salesOrderRef));

    QList<QString> ids;
    for (const DispatchItem& item : task->items)
        ids.append(item.id);
    // Compares ids in order: a tick on one line leaves them equal and updates the rows in place,
    // keeping focus and scroll position, while an added, removed or moved line rebuilds them.
    if (ids != m_lineIds)
        rebuildLines(*task);

    // By now there is a box and a detail label for each item, either from the rebuild above or
    // because the ids matched, so at(i) stays in range.
    for (int i = 0; i < task->items.size(); ++i) {
        const DispatchItem& item = task->items.at(i);
        QCheckBox* box = m_boxes.at(i);
        box->setChecked(item.isPicked);
        // Fonts, and palettes below, are set only when they differ, which spares unchanged lines a
        // new layout or repaint on every state change.
        if (box->font().strikeOut() != item.isPicked) {
            QFont font = box->font();
            font.setStrikeOut(item.isPicked);
            box->setFont(font);
        }
        const QColor detailColor = item.isPicked ? StatusPalette::grey() : unpickedDetail;
        if (m_details.at(i)->palette().color(QPalette::WindowText) != detailColor) {
            QPalette detailPalette = m_details.at(i)->palette();
            detailPalette.setColor(QPalette::WindowText, detailColor);
            m_details.at(i)->setPalette(detailPalette);
        }
    }
    // The button gets pack() only when allItemsPicked() holds; otherwise it gets an empty function
    // and has nothing to run.
    m_complete->setOnPressed(allItemsPicked(*task) ? std::function<void()>([this] { pack(); })
                                                   : std::function<void()>());
    // State changes can arrive in the middle of packing, so the loading look is set again from
    // m_packing.
    m_complete->setLoading(m_packing);
}

// Sends the wish to the notifier and changes no widget. Qt has already flipped the clicked box;
// the next render() sets it to what the task says.
void PickingDialog::linePressed(int index, bool checked) {
    if (index < 0 || index >= m_lineIds.size() || m_lineIds.at(index).isEmpty())
        return;
    // Runs on its own: failures arrive as the state's operation error, shown by the page.
    warehouseProvider.notifier(m_container)
        .togglePickItem(m_dispatchId, m_lineIds.at(index), checked);
}

// Packs the dispatch. m_packing lets one run be active at a time, and a call during that run
// returns at once.
QCoro::Task<> PickingDialog::pack() {
    if (m_packing)
        co_return;
    QPointer<PickingDialog> self(this);
    m_packing = true;
    m_complete->setLoading(true);
    // Taken before the wait, as a render() in between may change m_dispatchNumber.
    const QString number = m_dispatchNumber;
    // The snack bars go on the parent, which outlasts the dialog closed on success. A parent
    // deletes its children, so finding the dialog alive after the wait means the parent is alive
    // too.
    QWidget* window = parentWidget();
    std::optional<QString> refusal;
    bool packed = false;
    try {
        QCoro::Task<bool> packing =
            warehouseProvider.notifier(m_container).packDispatchTask(m_dispatchId);
        packed = co_await packing;
    } catch (const StateError& error) {
        refusal = error.message();
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    // If the dialog was deleted during the wait, its members are gone and the outcome is dropped.
    if (!self)
        co_return;
    // Reset before the render() calls below, which would otherwise put the loading look back.
    m_packing = false;
    m_complete->setLoading(false);
    if (refusal) {
        showAppSnackBar(window, *refusal, SnackKind::Error);
        render();
        co_return;
    }
    // Refused without an exception: no message is shown here, and the dialog stays open with the
    // current state.
    if (!packed) {
        render();
        co_return;
    }
    finish(true);
    showAppSnackBar(window, dispatchpage::packed.arg(number));
}

} // namespace kiv
