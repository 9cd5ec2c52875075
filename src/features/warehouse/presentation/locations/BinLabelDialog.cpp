/*
 * Draws the label card of one bin and handles its Print button. The constructor stacks the
 * picture, id and name from top to bottom; both texts go through wrapAnywhere() first, measured in
 * the font their label draws with, because QLabel's own word wrap does not split a long id without
 * blanks. Printing finishes the dialog and then reports on the page it was opened from. warmUp()
 * runs the same constructor on a host that stays off screen.
 */
#include "features/warehouse/presentation/locations/BinLabelDialog.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/PageKitWarmUp.h"
#include "core/widgets/WidgetTheme.h"
#include "features/warehouse/presentation/locations/LocationListQuery.h"
#include "features/warehouse/presentation/locations/LocationsTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kiv {

namespace {

constexpr int labelFrameSide = 168;
// 48 less than the frame, which leaves 24 pixels around the picture on every side.
constexpr int labelIconSide = 120;
// The card's padding on both sides.
constexpr int labelTextWidth = BinLabelDialog::cardWidth - 48;

// The framed square with the QR picture in the theme's primary colour.
class BinQrPicture : public QWidget {
public:
    explicit BinQrPicture(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(labelFrameSide, labelFrameSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const WidgetTheme theme = WidgetTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.divider, 1.5));
        painter.setBrush(theme.dark ? theme.scaffold : QColor(Qt::white));
        // The pen is centred on the outline, so half of its 1.5 pixels falls outside; the inset of
        // 1 keeps that 0.75 within the widget, where it would otherwise be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
        const QRect icon((width() - labelIconSide) / 2, (height() - labelIconSide) / 2,
                         labelIconSide, labelIconSide);
        // The size is in logical pixels; the device pixel ratio goes along so the picture can be
        // sharp on a scaled screen.
        painter.drawPixmap(icon, AppIcon::tinted(AppIcon::named(QStringLiteral("qr-code")),
                                                 icon.size(), theme.primary, devicePixelRatioF()));
    }
};

QLabel* centredLabelText(const QString& text, const QString& objectName, TextRole role,
                         QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Bin names and ids are data: a name with angle brackets must show as typed, not be taken for
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(WidgetTheme::font(role));
    return label;
}

} // namespace

// Fills a line character by character until the next one would not fit. With room for five equal
// characters, "Zone A12" overflows at "A", breaks at the blank and gives "Zone" and "A12";
// "ABCDEFGH" has no blank and gives "ABCDE" and "FGH".
QString BinLabelDialog::wrapAnywhere(const QString& text, const QFontMetrics& metrics, int width,
                                     int maxLines) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString next = line + text[i];
        // An empty line takes its first character whatever the width, so a width narrower than one
        // character still moves forward.
        if (!line.isEmpty() && metrics.horizontalAdvance(next) > width) {
            // The line being filled is the last one allowed, so everything left is joined to it
            // and elided. maxLines must be at least 1 for the limit to take hold.
            if (int(lines.size()) + 1 == maxLines) {
                lines.append(metrics.elidedText(line + text.mid(i), Qt::ElideRight, width));
                return lines.join(QLatin1Char('\n'));
            }
            // A blank in the line is the better break; a word longer than the line breaks.
            const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
            // A blank at index 0 does not count, since breaking there would add an empty line.
            if (blank > 0) {
                lines.append(line.left(blank));
                line = line.mid(blank + 1) + text[i];
            } else {
                lines.append(line);
                line = text[i];
            }
        } else {
            line = next;
        }
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

BinLabelDialog::BinLabelDialog(QWidget* anyWidgetInWindow, const BinLocation& bin)
    : CardDialog(anyWidgetInWindow, cardWidth)
    , m_labelId(binLabelId(bin)) {
    setObjectName(locations::labelDialog);
    setTitle(locations::labelTitle);
    QWidget* card = this->card();
    contentLayout()->setSpacing(10);
    contentLayout()->addSpacing(6);
    contentLayout()->addWidget(new BinQrPicture(card), 0, Qt::AlignHCenter);
    contentLayout()->addSpacing(6);

    auto* id = centredLabelText(QString(), locations::labelIdText, TextRole::TitleMedium, card);
    // Set after the label exists, so the metrics come from the font it really uses; 320 less 48
    // leaves 272 pixels a line.
    id->setText(wrapAnywhere(m_labelId, QFontMetrics(id->font()), labelTextWidth, maxIdLines));
    // The shown id may hold line breaks or an ellipsis; the tooltip and the accessible name keep
    // it whole.
    id->setToolTip(m_labelId);
    id->setAccessibleName(m_labelId);
    contentLayout()->addWidget(id);
    auto* name = centredLabelText(QString(), locations::labelNameText, TextRole::BodyMedium, card);
    name->setText(
        wrapAnywhere(bin.displayName(), QFontMetrics(name->font()), labelTextWidth, maxIdLines));
    name->setToolTip(bin.displayName());
    contentLayout()->addWidget(name);
    contentLayout()->addSpacing(8);

    QAbstractButton* close = addDismissAction(locations::labelCloseButton, locations::closeLabel);
    Q_UNUSED(close);
    // The page can be destroyed while the card is open, so the print handler holds a guarded
    // pointer and skips the message when it is gone.
    QPointer<QWidget> page(anyWidgetInWindow);
    auto* print = new AppButton(
        locations::printLabel,
        [this, page] {
            finish(true);
            if (page)
                showAppSnackBar(page, locations::labelQueued);
        },
        AppButtonVariant::Primary, AppButtonSize::Small);
    print->setObjectName(locations::labelPrintButton);
    print->setIcon(AppIcon::named(QStringLiteral("print")));
    addAction(print, true);
}

void BinLabelDialog::warmUp() {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(640, 600);
    auto* dialog =
        new BinLabelDialog(&host, BinLocation{.zone = QStringLiteral("Zone A"),
                                              .aisle = QStringLiteral("01"),
                                              .rack = QStringLiteral("1"),
                                              .code = QStringLiteral("A-01-1"),
                                              .qrCode = QStringLiteral("BIN-WH-0123456789")});
    dialog->setGeometry(host.rect());
    renderOffScreen(*dialog, host.devicePixelRatioF());
}

} // namespace kiv
