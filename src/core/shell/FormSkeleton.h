#pragma once

#include <QList>
#include <QWidget>

namespace kiv {

class SkeletonContainer;

// The placeholder of editors and settings: a title and a button, four fields beside a panel.
class FormSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit FormSkeleton(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SkeletonContainer* m_title;
    SkeletonContainer* m_button;
    QList<SkeletonContainer*> m_fields;
    SkeletonContainer* m_panel;
};

} // namespace kiv
