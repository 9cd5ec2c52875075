/*
 * Builds two small row widgets for the product editor, a caption with a value and a caption with a
 * switch. Each creates its children once in the constructor and keeps a pointer only to the part
 * callers need later.
 */
#include "features/catalog/presentation/editor/ProductEditorParts.h"
#include "core/widgets/ToggleSwitch.h"
#include "core/widgets/WidgetTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

EditorMetricRow::EditorMetricRow(const QString& objectName, const QString& label, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* caption = new QLabel(label, this);
    // Plain text keeps a label holding markup characters from being rendered as rich text.
    caption->setTextFormat(Qt::PlainText);
    setTextRole(caption, TextRole::BodyMedium);
    row->addWidget(caption, 1);
    m_value = new QLabel(this);
    m_value->setTextFormat(Qt::PlainText);
    // The value label gets a name derived from the row's, so each can be found separately.
    m_value->setObjectName(objectName + QStringLiteral("Value"));
    m_value->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
    row->addWidget(m_value);
}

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
    caption->setTextFormat(Qt::PlainText);
    setTextRole(caption, TextRole::BodyMedium);
    texts->addWidget(caption);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, this);
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        setTextRole(sub, TextRole::BodySmall);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    // Here the object name goes to the switch and not to the row, so a lookup by name finds the
    // control itself.
    m_switch->setObjectName(objectName);
    m_switch->setAccessibleName(label);
    caption->setBuddy(m_switch);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

} // namespace kiv
