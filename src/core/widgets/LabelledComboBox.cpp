#include "core/widgets/LabelledComboBox.h"

#include "core/widgets/AppComboBox.h"
#include "core/widgets/FormTextField.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace kiv {

namespace {

// A drop-down inside a scrolling page: the wheel scrolls the page unless the user has put
// the focus on the drop-down, so scrolling past it never changes a choice. It is sized for a
// few characters and an icon whatever its choices. Qt's size policy for that would make the
// list's window with the box (setting any policy does); the first opening is soon enough.
class PageComboBox : public AppComboBox {
public:
    explicit PageComboBox(QWidget* parent)
        : AppComboBox(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

    QSize sizeHint() const override { return withIconRoom(maxPopupWidth); }
    QSize minimumSizeHint() const override { return withIconRoom(maxMinimumWidth); }

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus())
            AppComboBox::wheelEvent(event);
        else
            event->ignore();
    }

private:
    // Qt's hint for minimumContentsLength() characters, with the room it keeps for an icon.
    QSize withIconRoom(int widest) const {
        const QSize hint = QComboBox::minimumSizeHint();
        return {std::min(hint.width() + iconSize().width() + 4, widest), hint.height()};
    }
};

} // namespace

LabelledComboBox::LabelledComboBox(const QString& objectName, const QString& label, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = nullptr;
    QLabel* caption = addFieldCaption(&column, label, this);
    m_combo = new PageComboBox(this);
    m_combo->setObjectName(objectName);
    m_combo->setAccessibleName(label);
    m_combo->setMinimumHeight(40);
    m_combo->setMinimumContentsLength(6);
    caption->setBuddy(m_combo);
    column->addWidget(m_combo);
    m_error = new QLabel(this);
    m_error->setObjectName(objectName + QStringLiteral("Error"));
    m_error->hide();
    column->addWidget(m_error);
    column->addStretch(1);
}

void LabelledComboBox::setError(const QString& message) {
    // Styled when first needed: a form of many fields shows few messages.
    if (!message.isEmpty() && m_error->styleSheet().isEmpty())
        m_error->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString LabelledComboBox::error() const {
    return m_error->text();
}

void LabelledComboBox::setItems(const QList<QPair<QString, QString>>& items, const QString& value) {
    const QSignalBlocker blocker(m_combo);
    bool same = m_combo->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = m_combo->itemText(i) == items[i].first &&
               m_combo->itemData(i).toString() == items[i].second;
    if (!same) {
        m_combo->clear();
        for (const auto& [text, itemValue] : items)
            m_combo->addItem(text, itemValue);
    }
    m_combo->setCurrentIndex(m_combo->findData(value));
}

} // namespace kiv
