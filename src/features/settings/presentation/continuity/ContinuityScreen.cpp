/*
 * Shows the commands held in the continuity state as a list, with count chips and a replay button
 * above it. The constructor builds the widgets once and render() fills them from the provider,
 * first directly and then on each change the provider reports. Rows are passed to the model on
 * every render, while the header is updated only when its counts or the syncing flag differ from
 * those last shown. Pressing the button calls replay on the notifier, and the effects come back
 * through the same listener.
 */
#include "features/settings/presentation/continuity/ContinuityScreen.h"

#include "core/offline/ContinuityNotifier.h"
#include "core/theme/AppTheme.h"
#include "core/theme/StatusPalette.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/StatusChip.h"
#include "features/settings/presentation/continuity/ContinuityTexts.h"
#include "features/settings/presentation/continuity/OfflineCommandDelegate.h"
#include "features/settings/presentation/continuity/OfflineCommandLook.h"
#include "features/settings/presentation/continuity/OfflineCommandModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace activity = offline_activity;

namespace {

// The text is left empty and the blue is provisional; render() sets text and palette for each chip
// before the constructor ends.
StatusChip* activityCountChip(const QString& objectName, QWidget* parent) {
    auto* chip = new StatusChip(
        QString(), StatusPalette::blue(),
        StatusChip::Style{.fillAlpha = 0.10, .borderAlpha = 0.35, .radius = 14, .pixelSize = 12},
        parent);
    chip->setObjectName(objectName);
    return chip;
}

} // namespace

ContinuityScreen::ContinuityScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(activity::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    // Created with a count of 0 and no handler; render() supplies both.
    m_replay = new AppButton(activity::replay.arg(0), nullptr, AppButtonVariant::Primary,
                             AppButtonSize::Normal, this);
    m_replay->setObjectName(activity::replayButton);
    m_replay->setIcon(AppIcon::named(QStringLiteral("refresh")));
    addPageHeader(column, this, activity::title, activity::subtitle, m_replay);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_total = activityCountChip(activity::totalChip, this);
    m_pending = activityCountChip(activity::pendingChip, this);
    m_attention = activityCountChip(activity::attentionChip, this);
    chips->addWidget(m_total);
    chips->addWidget(m_pending);
    chips->addWidget(m_attention);
    chips->addStretch(1);
    column->addLayout(chips);

    auto* card = new ClippedCard(this);
    m_body = new QStackedWidget(card);
    auto* empty = new QLabel(activity::empty, m_body);
    empty->setObjectName(activity::emptyLabel);
    empty->setAlignment(Qt::AlignCenter);
    setTextRole(empty, TextRole::BodyLarge);
    // Must be added before the list: render() selects the pages by position, 0 for this label and
    // 1 for the list.
    m_body->addWidget(empty);
    m_list = new QListView(m_body);
    m_list->setObjectName(activity::list);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view skip measuring every row, which holds only as long as the delegate gives all
    // rows the same size.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, the viewport gets mouse moves only while a button is pressed.
    m_list->setMouseTracking(true);
    // The model and the delegate get the list as parent because setModel and setItemDelegate do
    // not take ownership.
    m_model = new OfflineCommandModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OfflineCommandDelegate(m_list));
    m_body->addWidget(m_list);
    card->setContent(m_body);
    column->addWidget(card, 1);

    container.listen(continuityProvider, this, [this] { render(); });
    // The first fill is made by hand, after the model, stack and chips that render() uses exist.
    render();
}

void ContinuityScreen::render() {
    const ContinuityState& state = m_container.read(continuityProvider);
    // Placed ahead of the early return below, so a command that changes without moving a count
    // still reaches the list.
    m_model->setCommands(state.commands);
    m_body->setCurrentIndex(state.commands.isEmpty() ? 0 : 1);
    const OfflineCommandCounts counts = offlineCommandCounts(state);
    const bool syncing = state.status == ContinuityStatus::syncing;
    // A replay changes one state at a time: the header is touched only when its figures move.
    if (m_shown && counts == m_shown->counts && syncing == m_shown->syncing)
        return;
    // Nothing has been shown before the first call, so that call always gets this far and fills
    // the header.
    m_shown = ShownHeader{counts, syncing};
    m_replay->setText(activity::replay.arg(counts.pending));
    // Busy while a replay runs, whether it started here or from the banner.
    m_replay->setLoading(syncing);
    // With 3 pending, the label carries 3 and a press starts a replay; with 0, the handler is
    // removed and a press does nothing.
    if (counts.pending > 0) {
        // The lambda copies this pointer and so does not capture the screen itself; the container
        // must still be alive when the button is pressed.
        state::ProviderContainer* container = &m_container;
        m_replay->setOnPressed([container] { continuityProvider.notifier(*container).replay(); });
    } else {
        m_replay->setOnPressed(nullptr);
    }
    m_total->setStatus(activity::total.arg(counts.total), StatusPalette::blue());
    m_pending->setStatus(activity::pending.arg(counts.pending), StatusPalette::amber());
    m_attention->setStatus(activity::attention.arg(counts.attention), StatusPalette::red());
}

} // namespace kiv
