/*
 * Builds a search box from a bare line editor and a clear button laid out over an outline, icon
 * and label that the widget paints itself. The label rests inside the box like a placeholder and
 * moves up onto the top border while the editor has focus or text. Text and focus changes both
 * lead to updateFloating, which drives one progress value from 0 (resting) to 1 (floating).
 * Painting derives the label's font, position and border gap from that value, so they move in
 * step. User edits and the clear button are reported through changed, while text set by code only
 * updates the look.
 */
#include "core/widgets/BarcodeScannerField.h"

#include "core/widgets/AppIcon.h"
#include "core/widgets/WidgetTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

namespace kiv {

namespace {

// Painting and the layout margins share these sizes: the text starts at 12 + 20 + 12 = 44 pixels,
// just past the painted icon.
constexpr int leadingPadding = 12;
constexpr int searchIconPixels = 20;
constexpr int iconTextGap = 12;
constexpr int clearIconPixels = 20;
constexpr int clearButtonBox = 32;
constexpr int trailingGap = 4;
constexpr int floatingLabelPixels = 12;
constexpr int restingLabelPixels = 14;
constexpr int floatingLabelX = 12;
constexpr int notchPadding = 4;
constexpr int floatMs = 150;

qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

} // namespace

BarcodeScannerField::BarcodeScannerField(const QString& label, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_hint(hint) {
    setObjectName(QStringLiteral("barcodeScannerField"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("scannerInput"));
    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    m_edit->setAccessibleDescription(hint);
    // The field draws its own outline; the inner editor stays bare in every state.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; "
                                         "padding: 0px; margin: 0px; }"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("scannerClearButton"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    m_clear->setFixedSize(clearButtonBox, clearButtonBox);
    m_clear->setIconSize(QSize(clearIconPixels, clearIconPixels));
    // Clicking the button leaves keyboard focus where it is, so the label does not start to sink
    // during the click.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setVisible(false);

    auto* row = new QHBoxLayout(this);
    // The top margin equals the overhang, which centres the editor in the outlined box rather than
    // in the whole widget.
    row->setContentsMargins(leadingPadding + searchIconPixels + iconTextGap, labelOverhang,
                            trailingGap, 0);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    m_float = new QVariantAnimation(this);
    m_float->setDuration(floatMs);
    m_float->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_floatProgress = value.toReal();
        update();
    });

    // textEdited fires for user edits only, whereas textChanged below also fires for setText and
    // clear, so the button and label follow the text whoever changed it.
    connect(m_edit, &QLineEdit::textEdited, this, &BarcodeScannerField::changed);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        updateFloating(true);
    });
    connect(m_clear, &QToolButton::clicked, this, &BarcodeScannerField::clear);

    refreshLook();
    updateFloating(false);
}

QString BarcodeScannerField::text() const {
    return m_edit->text();
}

void BarcodeScannerField::setText(const QString& text) {
    m_edit->setText(text);
}

void BarcodeScannerField::clear() {
    m_edit->clear();
    m_edit->setFocus(Qt::OtherFocusReason);
    // QLineEdit::clear does not emit textEdited, so the empty text has to be announced here.
    Q_EMIT changed(QString());
}

QSize BarcodeScannerField::sizeHint() const {
    return {280, fieldHeight};
}

QSize BarcodeScannerField::minimumSizeHint() const {
    return {leadingPadding + searchIconPixels + iconTextGap + 60, fieldHeight};
}

bool BarcodeScannerField::labelFloats() const {
    return m_edit->hasFocus() || !m_edit->text().isEmpty();
}

void BarcodeScannerField::updateFloating(bool animate) {
    const qreal target = labelFloats() ? 1.0 : 0.0;
    // The hint shows only once the label has moved out of the text's way.
    m_edit->setPlaceholderText(m_edit->hasFocus() ? m_hint : QString());
    // While an animation runs, its end value is what counts, so repeated calls on each keystroke
    // do not restart it. Both sides are raised by 1 because qFuzzyCompare is unreliable when a
    // value is 0.
    if (qFuzzyCompare(target + 1, (m_float->state() == QAbstractAnimation::Running
                                       ? m_float->endValue().toReal()
                                       : m_floatProgress) +
                                      1))
        return;
    m_float->stop();
    // A hidden field jumps straight to its final state, so it does not appear in mid-move.
    if (!animate || !isVisible()) {
        m_floatProgress = target;
        update();
        return;
    }
    // Starting from the current progress lets a reversal halfway, say at 0.4, continue from there
    // without a jump.
    m_float->setStartValue(m_floatProgress);
    m_float->setEndValue(target);
    m_float->start();
}

bool BarcodeScannerField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Swallowed, so it never reaches a dialog's default button.
                event->accept();
                // The editor does not see the key either, so its returnPressed signal is not
                // emitted.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            updateFloating(true);
            // The border and label colours depend on focus, so a repaint is needed even when the
            // label stays put, as it does when there is text.
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BarcodeScannerField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshLook();
}

void BarcodeScannerField::refreshLook() {
    const WidgetTheme theme = WidgetTheme::of(this);
    const qreal ratio = devicePixelRatioF();
    // The colours are baked into the icon's pixmaps, so it is rebuilt on a palette or style
    // change; paintEvent reads the theme afresh each time.
    m_clear->setIcon(AppIcon::twoTone(AppIcon::named(QStringLiteral("close")),
                                      QSize(clearIconPixels, clearIconPixels), theme.mutedText,
                                      WidgetTheme::withAlpha(theme.mutedText, 0.38), ratio));
    update();
}

void BarcodeScannerField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const WidgetTheme theme = WidgetTheme::of(this);
    const bool focused = m_edit->hasFocus();
    const bool enabled = isEnabled();
    const qreal t = m_floatProgress;

    const QFont labelFont = WidgetTheme::font(
        TextRole::BodyLarge, -1, qRound(lerp(restingLabelPixels, floatingLabelPixels, t)));
    const QFontMetricsF lfm(labelFont);
    const qreal textX = leadingPadding + searchIconPixels + iconTextGap;
    const QRectF box = QRectF(rect()).adjusted(0, labelOverhang, 0, 0);
    const qreal labelX = lerp(textX, floatingLabelX + notchPadding, t);
    const qreal labelWidth = qMin(lfm.horizontalAdvance(m_label), width() - labelX - 16);
    // In a field 55 pixels high the box spans 7 to 55, so the label's centre travels from 31 up to
    // 7.5, on the border line.
    const qreal labelCenterY = lerp(box.center().y(), box.top() + 0.5, t);

    // Outline with a notch where the floating label sits on it.
    const qreal borderWidth = focused ? 2.0 : 1.0;
    const QColor borderColor = !enabled  ? WidgetTheme::withAlpha(theme.divider, 0.5)
                               : focused ? theme.primary
                                         : theme.divider;
    // A pen straddles its path, so moving the path in by half the border's width keeps the stroke
    // within the box; the radius shrinks equally to keep the outer corner the same.
    const qreal inset = borderWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                           cornerRadius - inset);
    p.save();
    if (t > 0 && !m_label.isEmpty()) {
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        QPainterPath notch;
        // The gap widens with the progress: a 60 pixel label needs 68 when floating and 34
        // halfway.
        const qreal notchWidth = (labelWidth + 2 * notchPadding) * t;
        notch.addRect(QRectF(labelX - notchPadding, box.top() - 1, notchWidth, borderWidth + 2));
        p.setClipPath(clip.subtracted(notch));
    }
    p.setPen(QPen(borderColor, borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    // Restoring drops the clip before the label is drawn, since the notch would otherwise cut away
    // part of its text.
    p.restore();

    const QColor iconColor = enabled ? theme.mutedText : WidgetTheme::withAlpha(theme.text, 0.38);
    AppIcon::paint(p, AppIcon::named(QStringLiteral("search")),
                   QRectF(leadingPadding, box.center().y() - searchIconPixels / 2.0,
                          searchIconPixels, searchIconPixels),
                   iconColor);

    if (!m_label.isEmpty()) {
        const QColor labelColor = !enabled  ? WidgetTheme::withAlpha(theme.text, 0.38)
                                  : focused ? theme.primary
                                            : theme.mutedText;
        p.setFont(labelFont);
        p.setPen(labelColor);
        // The extra pixel keeps rounding from eliding a label that just fits.
        const QString shown = lfm.elidedText(m_label, Qt::ElideRight, labelWidth + 1);
        p.drawText(QRectF(labelX, labelCenterY - lfm.height() / 2, labelWidth + 2, lfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}

} // namespace kiv
