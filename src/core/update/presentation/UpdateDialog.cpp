/*
 * Builds the update dialog and drives it from two optional values, the download progress and the
 * failure text. rebuild() derives rows, buttons and labels from them and from whether the release
 * is required, so code that changes either value has to call it afterwards. The install button
 * starts a coroutine that sets the progress, awaits the updater service and, on failure, replaces
 * the progress with a failure text so the user can try again. Progress also feeds canClose(),
 * which is how a running download blocks both reject() and closeEvent().
 */
#include "core/update/presentation/UpdateDialog.h"

#include "core/state/ProviderContainer.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeMode.h"
#include "core/update/DesktopUpdaterService.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

// The bar counts in whole steps: a fraction of 0.4567 becomes 457 of 1000.
constexpr int kProgressSteps = 1000;

// A row that appears with its gap above it, or not at all.
QWidget* gappedRow(QWidget* content, int gap) {
    // The gap is the row's own margin, so hiding the row removes the gap too. This relies on the
    // surrounding layout having no spacing of its own.
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, gap, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return row;
}

// The dialog's buttons mark the keyboard focus with the shared ring, in the label's colour so
// it shows on the filled button as well as on the bare one.
class RingedButton : public QPushButton {
public:
    explicit RingedButton(const QString& text = {})
        : QPushButton(text) {}

protected:
    // The ring goes over the finished button, hence the base class paints first.
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus() || !isEnabled())
            return;
        const bool filled = property("variant").toString() == QLatin1String("filled");
        const QColor color =
            filled ? palette().color(QPalette::HighlightedText) : WidgetTheme::of(this).primary;
        QPainter p(this);
        // Half the height as radius makes the ring's ends round: a button 40 pixels high gives a
        // box of 34 and a radius of 17.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        FocusRing::paint(p, box, box.height() / 2, color);
    }
};

} // namespace

UpdateDialog::UpdateDialog(state::ProviderContainer& container, DesktopUpdateResult result,
                           QString installationId, QWidget* parent)
    : OverlayDialog(parent)
    , m_container(container)
    , m_result(std::move(result))
    , m_installationId(std::move(installationId))
    , m_progressBar(new QProgressBar)
    , m_failureLabel(new QLabel)
    , m_laterButton(new RingedButton(QStringLiteral("Later")))
    , m_installButton(new RingedButton) {
    setObjectName(QStringLiteral("updateDialog"));
    // The constructor's arguments have been moved into the members by now, so the body reads
    // m_result and not result.
    const QString title = m_result.required() ? QStringLiteral("KIV update required")
                                              : QStringLiteral("KIV update available");
    setWindowTitle(title);
    setAccessibleName(title);

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("updateDialogTitle"));
    setTextRole(titleLabel, TextRole::HeadlineSmall);

    // Used for the texts only; install() reads m_result.release directly and depends on it being
    // set.
    const DesktopRelease release = m_result.release.value_or(DesktopRelease{});
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("updateDialogBody"));
    // A fixed width gives the word-wrapped labels a definite width to work out their height from.
    body->setFixedWidth(440);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto* message = new QLabel(QStringLiteral("Version ") + release.version +
                               QStringLiteral(" is ready to install."));
    message->setObjectName(QStringLiteral("updateDialogMessage"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    bodyLayout->addWidget(message);

    const QString notes = release.releaseNotes.value_or(QString());
    if (!notes.isEmpty()) {
        auto* notesLabel = new QLabel(notes);
        notesLabel->setObjectName(QStringLiteral("updateDialogNotes"));
        notesLabel->setWordWrap(true);
        // The notes are shown literally; a QLabel left to its default would guess the format and
        // could render markup.
        notesLabel->setTextFormat(Qt::PlainText);
        bodyLayout->addWidget(gappedRow(notesLabel, 12));
    }

    m_progressBar->setObjectName(QStringLiteral("updateDialogProgress"));
    m_progressBar->setRange(0, kProgressSteps);
    m_progressBar->setTextVisible(false);
    m_progressRow = gappedRow(m_progressBar, 16);
    bodyLayout->addWidget(m_progressRow);

    m_failureLabel->setObjectName(QStringLiteral("updateDialogFailure"));
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setTextFormat(Qt::PlainText);
    m_failureRow = gappedRow(m_failureLabel, 12);
    bodyLayout->addWidget(m_failureRow);

    // Enter presses the focused button.
    m_laterButton->setObjectName(QStringLiteral("updateDialogLaterButton"));
    m_laterButton->setProperty("variant", QStringLiteral("text"));
    m_laterButton->setAutoDefault(true);
    m_installButton->setObjectName(QStringLiteral("updateDialogInstallButton"));
    m_installButton->setProperty("variant", QStringLiteral("filled"));
    m_installButton->setAutoDefault(true);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_laterButton);
    actions->addWidget(m_installButton);

    auto* layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(body);
    layout->addLayout(actions);
    // Keeps the card at its layout's size hint, so it grows and shrinks as rebuild() shows and
    // hides rows. The body's 440 pixels and two margins of 24 make it 488 wide.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_laterButton, &QPushButton::clicked, this, &UpdateDialog::reject);
    // The returned task is dropped and the coroutine carries on by itself, which is why install()
    // catches the service's exceptions instead of passing them on.
    connect(m_installButton, &QPushButton::clicked, this, [this] { install(); });
    m_container.listen(themeModeProvider, this, [this] { applyErrorColor(); });
    applyErrorColor();
    // Comes last because it uses both rows, and it gives the install button its first label.
    rebuild();
}

void UpdateDialog::reject() {
    if (canClose())
        close();
}

// Covers close requests that do not come through reject(), such as a direct call of close().
void UpdateDialog::closeEvent(QCloseEvent* event) {
    if (!canClose()) {
        event->ignore();
        return;
    }
    OverlayDialog::closeEvent(event);
}

QCoro::Task<> UpdateDialog::install() {
    // The dialog may be destroyed while the download is awaited. After that point self has to be
    // tested before a member is touched.
    QPointer<UpdateDialog> self(this);
    // Set before the first suspension: the rebuild() below then disables the button, so a second
    // click cannot start another download, and the dialog can no longer be closed.
    m_progress = 0.0;
    m_failureText.reset();
    rebuild();

    std::exception_ptr failure;
    try {
        auto service = m_container.read(desktopUpdaterProvider);
        // Holds self and not this, so a report that arrives after the dialog is gone does nothing.
        std::function<void(double)> onProgress = [self](double fraction) {
            if (!self)
                return;
            self->m_progress = fraction;
            self->rebuild();
        };
        // Made before it is awaited: GCC 12 destroys a lambda temporary of a co_await
        // expression twice.
        auto installation =
            service->downloadAndInstall(*m_result.release, m_installationId, onProgress);
        co_await std::move(installation);
        // The client is on its way out for the installer; the dialog stays as it is.
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Success has already left through co_return, so only a failed installation gets here.
    if (!self)
        co_return;
    // Without progress, rebuild() enables the install button again and canClose() depends only on
    // whether the release is required.
    m_progress.reset();
    m_failureText = updateFailureText(failure);
    rebuild();
}

void UpdateDialog::rebuild() {
    const bool downloading = m_progress.has_value();
    m_progressRow->setVisible(downloading);
    if (downloading) {
        // A fraction that is not finite counts as 0, since rounding it to an integer has no
        // defined result; others are limited to the bar's range, so 1.02 shows as full.
        const double fraction =
            std::isfinite(*m_progress) ? std::clamp(*m_progress, 0.0, 1.0) : 0.0;
        m_progressBar->setValue(int(std::lround(fraction * kProgressSteps)));
    }
    m_failureRow->setVisible(m_failureText.has_value());
    m_failureLabel->setText(m_failureText.value_or(QString()));
    // Same condition as canClose(): "Later" is offered just when it would work.
    m_laterButton->setVisible(!m_result.required() && !downloading);
    m_installButton->setText(downloading ? QStringLiteral("Downloading…")
                                         : QStringLiteral("Download and install"));
    m_installButton->setEnabled(!downloading);
}

// The style sheet holds the colour as a fixed value, so it has to be written again whenever the
// theme mode changes.
void UpdateDialog::applyErrorColor() {
    const QColor error = AppTheme::forMode(m_container.read(themeModeProvider)).colorScheme.error;
    m_failureLabel->setStyleSheet(QStringLiteral("color: %1;").arg(error.name()));
}

} // namespace kiv
