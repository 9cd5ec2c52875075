/*
 * Creates the placeholder blocks of a form once and places them by hand in resizeEvent, without a
 * layout object, so a block added in the constructor also needs its geometry set there.
 */
#include "core/shell/FormSkeleton.h"

#include "core/shell/SkeletonContainer.h"

namespace kiv {

namespace {

constexpr int padding = 24;
constexpr int fieldHeight = 56;
constexpr int fieldSpacing = 16;

} // namespace

FormSkeleton::FormSkeleton(QWidget* parent)
    : QWidget(parent)
    , m_title(new SkeletonContainer(180, 28, 4, this))
    , m_button(new SkeletonContainer(120, 40, 8, this)) {
    setObjectName(QStringLiteral("FormSkeleton"));
    for (int i = 0; i < 4; ++i)
        m_fields.append(new SkeletonContainer(std::nullopt, fieldHeight, 8, this));
    m_panel = new SkeletonContainer(std::nullopt, std::nullopt, 12, this);
}

void FormSkeleton::resizeEvent(QResizeEvent*) {
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    const int headerHeight = 40;
    m_title->setGeometry(inner.left(), inner.top() + (headerHeight - 28) / 2, 180, 28);
    // QRect::right() is the last pixel inside, so 1 is added to get the true edge before the width
    // is taken off.
    m_button->setGeometry(inner.right() + 1 - 120, inner.top(), 120, headerHeight);

    const int bodyTop = inner.top() + headerHeight + padding;
    const int bodyHeight = qMax(0, inner.bottom() + 1 - bodyTop);
    // The gap comes off first, then the fields get two thirds. At a width of 800 the inner width
    // is 752, the fields get 728 * 2 / 3 = 485 and the panel the remaining 243.
    const int fieldsWidth = qMax(0, (inner.width() - padding) * 2 / 3);
    int y = bodyTop;
    for (SkeletonContainer* field : m_fields) {
        field->setGeometry(inner.left(), y, fieldsWidth, fieldHeight);
        y += fieldHeight + fieldSpacing;
    }
    m_panel->setGeometry(inner.left() + fieldsWidth + padding, bodyTop,
                         qMax(0, inner.width() - fieldsWidth - padding), bodyHeight);
}

} // namespace kiv
