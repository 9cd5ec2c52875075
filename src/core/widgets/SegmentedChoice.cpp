/*
 * Builds a row of checkable buttons and keeps the selected value, the checked button and the
 * button styling in step. Clicks and calls from code both go through setValue, which restyles the
 * segments; a click then also emits chosen.
 */
#include "core/widgets/SegmentedChoice.h"

#include "core/widgets/FocusRing.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace kiv {

SegmentedChoice::SegmentedChoice(const QList<QPair<QString, QString>>& segments, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const auto& [value, label] : segments) {
        auto* button = new QPushButton(label, this);
        button->setObjectName(value);
        button->setCheckable(true);
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setMinimumHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAutoDefault(false);
        clickOnEnter(button);
        m_group->addButton(button);
        row->addWidget(button);
        m_segments.append({value, button});
        // The value is stored before the signal, so a handler that calls value() already gets the
        // new one.
        connect(button, &QPushButton::clicked, this, [this, value = value] {
            setValue(value);
            Q_EMIT chosen(value);
        });
    }
    // With no segments the value stays an empty string.
    if (!m_segments.isEmpty())
        setValue(m_segments.first().first);
}

void SegmentedChoice::setValue(const QString& value) {
    m_value = value;
    for (const auto& [segmentValue, button] : m_segments) {
        // An exclusive group ignores unchecking its checked button. Going from the first segment
        // to the second, the first is unchecked only when the second gets checked.
        button->setChecked(segmentValue == value);
        button->setProperty("variant", segmentValue == value ? QStringLiteral("filled")
                                                             : QStringLiteral("outlined"));
        // Property selectors are matched at polish time: a button not polished yet takes its
        // variant when it is, and polishing it now as well would be done twice.
        if (!button->testAttribute(Qt::WA_WState_Polished))
            continue;
        // Changing a property doesn't restyle a polished widget; polishing it again makes the
        // style sheet match the new variant.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

QPushButton* SegmentedChoice::segment(const QString& value) const {
    for (const auto& [segmentValue, button] : m_segments)
        if (segmentValue == value)
            return button;
    return nullptr;
}

} // namespace kiv
