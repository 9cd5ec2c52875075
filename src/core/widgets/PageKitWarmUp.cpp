#include "core/widgets/PageKitWarmUp.h"

#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/ClippedCard.h"
#include "core/widgets/IdleWarmUp.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/RowMenuButton.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStaticText>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiv {

namespace {

// The sizes and weights the pages' texts, cards and chips are drawn in.
constexpr int pixelSizes[] = {11, 12, 13, 14, 15, 16};
constexpr int weights[] = {400, 500, 600, 700};
// The headline size of the pages' titles (plain) and of their summary tiles' figures (bold).
constexpr int headlineSize = 24;
constexpr int headlineWeights[] = {400, 700};

// Every character of plain text (the space, digits, both cases, punctuation) and the few
// others that texts and cut-short texts hold.
QString printableText() {
    QString text;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        text.append(QChar(c));
    text.append(QStringLiteral("\u2026\u00b7\u2013\u2014\u2022\u00d7\u00b0"));
    return text;
}

// Glyphs are kept per quarter pixel of their place on the line: the text is drawn at each.
constexpr qreal quarterPixels[] = {0, 0.25, 0.5, 0.75};

// Draws the text in font into a small picture at a fraction of a pixel, as a laid-out run and
// as plain text, so both ways pages draw text find the font's engine, shaping and glyphs
// ready.
void warmFont(const QFont& font, qreal offset) {
    static const QString text = printableText();
    QImage picture(QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    QStaticText run(text);
    run.setTextFormat(Qt::PlainText);
    run.prepare(QTransform(), font);
    painter.drawStaticText(QPointF(offset, 0), run);
    painter.drawText(QPointF(offset, 8), text);
}

// The icons of the controls every list page shares and of the actions most pages offer: each
// is read from its file once, the first page finds them all ready.
const QStringList kitIcons = {QStringLiteral("add"),           QStringLiteral("edit"),
                              QStringLiteral("delete"),        QStringLiteral("more-vert"),
                              QStringLiteral("search"),        QStringLiteral("close"),
                              QStringLiteral("tune"),          QStringLiteral("refresh"),
                              QStringLiteral("cloud-off"),     QStringLiteral("chevron-left"),
                              QStringLiteral("chevron-right"), QStringLiteral("arrow-drop-down")};

enum class SampleAction { Open };

// Lays out and paints one control off screen, made by make inside a hidden host.
void warmControl(const std::function<QWidget*(QWidget* host)>& make) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(make(&host));
    host.resize(320, 160);
    renderOffScreen(host);
}

// The controls every page shares, each a step of its own.
QList<std::function<QWidget*(QWidget* host)>> sharedControls() {
    return {
        [](QWidget* host) {
            auto* caption = new QLabel(QStringLiteral("Caption"), host);
            setTextRole(caption, TextRole::LabelMedium);
            return caption;
        },
        [](QWidget* host) { return new QLineEdit(QStringLiteral("12.5"), host); },
        [](QWidget* host) {
            auto* choice = new AppComboBox(host);
            choice->addItem(QStringLiteral("Choice"));
            return choice;
        },
        [](QWidget* host) {
            auto* primary = new AppButton(QStringLiteral("Save"), nullptr,
                                          AppButtonVariant::Primary, AppButtonSize::Normal, host);
            primary->setIcon(AppIcon::named(QStringLiteral("refresh")));
            return primary;
        },
        [](QWidget* host) {
            return new AppButton(QStringLiteral("Cancel"), nullptr, AppButtonVariant::Text,
                                 AppButtonSize::Normal, host);
        },
        [](QWidget* host) {
            return rowMenuButton<SampleAction>(
                QStringLiteral("sampleRowMenu"), QStringLiteral("Actions"),
                {{SampleAction::Open, QStringLiteral("open"), QStringLiteral("Open"),
                  QStringLiteral("edit")}},
                [](SampleAction) {}, host);
        },
        [](QWidget* host) {
            return new MetricTile({QStringLiteral("Open"), QStringLiteral("$1,234.50"),
                                   QStringLiteral("Caption"), QStringLiteral("wallet"),
                                   QColor(0x3B, 0x82, 0xF6)},
                                  host);
        },
        [](QWidget* host) {
            auto* pager = new TablePagination(host);
            pager->setState(0, 2, 50, 0);
            return pager;
        },
        [](QWidget* host) {
            // Its corners' shapes are the same for every card larger than a few radii.
            auto* card = new ClippedCard(host);
            card->setContent(new QWidget);
            return card;
        },
        [](QWidget* host) {
            auto* list = new QListView(host);
            list->setModel(new QStringListModel({QStringLiteral("Row")}, list));
            return list;
        },
    };
}

// A dialog as the pages open theirs: its title, a wrapped text and its two actions, laid out
// and painted off screen. The title's typeface is larger than any of the pages' texts.
void warmCardDialog() {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(640, 480);
    auto* dialog = new CardDialog(&host, 320);
    dialog->setTitle(QStringLiteral("Dialog"));
    auto* text = new QLabel(printableText(), dialog->card());
    text->setWordWrap(true);
    dialog->contentLayout()->addWidget(text);
    dialog->addDismissAction(QStringLiteral("sampleDialogDismiss"));
    dialog->addAction(new AppButton(QStringLiteral("Save"), nullptr, AppButtonVariant::Primary,
                                    AppButtonSize::Small),
                      true);
    dialog->setGeometry(host.rect());
    renderOffScreen(*dialog);
}

// A toast of the kind as a page's answer shows it, with its icon, typeface and shadow,
// placed and painted off screen: the first answer a page tells of finds them ready.
void warmToast(SnackKind kind) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(800, 240);
    auto* toast = new SnackBar(&host, printableText(), kind);
    toast->place();
    renderOffScreen(host);
}

struct PageSteps {
    QString name;
    QList<std::function<void()>> steps;
};

QList<PageSteps>& pageSteps() {
    static QList<PageSteps> pages;
    return pages;
}

} // namespace

void addPageWarmUpSteps(const QString& name, QList<std::function<void()>> steps) {
    QList<PageSteps>& pages = pageSteps();
    for (const PageSteps& known : std::as_const(pages))
        if (known.name == name)
            return;
    pages.append({name, std::move(steps)});
}

QList<std::function<void()>> pageKitWarmUpSteps() {
    QList<std::function<void()>> steps;
    for (int weight : weights) {
        for (int pixelSize : pixelSizes) {
            for (qreal offset : quarterPixels) {
                steps.append([weight, pixelSize, offset] {
                    warmFont(WidgetTheme::font(TextRole::BodyMedium, weight, pixelSize), offset);
                });
            }
        }
    }
    for (int weight : headlineWeights) {
        for (qreal offset : quarterPixels) {
            steps.append([weight, offset] {
                warmFont(WidgetTheme::font(TextRole::HeadlineSmall, weight, headlineSize), offset);
            });
        }
    }
    // The application's own font, which every text without a role of its own is drawn in, in
    // its plain and its bold weight.
    for (int weight : {400, 700}) {
        for (qreal offset : quarterPixels) {
            steps.append([weight, offset] {
                QFont font = QApplication::font();
                font.setWeight(static_cast<QFont::Weight>(weight));
                warmFont(font, offset);
            });
        }
    }
    steps.append([] {
        for (const QString& name : kitIcons)
            AppIcon::named(name);
    });
    for (auto& make : sharedControls())
        steps.append([make = std::move(make)] { warmControl(make); });
    steps.append(warmCardDialog);
    for (SnackKind kind : {SnackKind::Success, SnackKind::Error, SnackKind::Warning})
        steps.append([kind] { warmToast(kind); });
    for (const PageSteps& page : std::as_const(pageSteps()))
        steps.append(page.steps);
    return steps;
}

void warmUpPageKitWhenIdle(QWidget* widget) {
    warmUpWhenIdle(widget, pageKitWarmUpSteps());
}

void renderOffScreen(QWidget& widget, qreal ratio) {
    QImage picture(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget.render(&picture);
}

} // namespace kiv
