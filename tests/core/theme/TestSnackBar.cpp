/*
 * Shows toasts in real windows and checks their look, placement, order and lifetime. A test builds
 * a Window, calls showAppSnackBar or showPlainSnackBar with the button inside it, and then reads
 * the toast back through the window's SnackBarHost. App toasts replace what is shown, while plain
 * ones wait in the host's queue. The display time is set on the host before the toast it is meant
 * for is shown, and the tests that wait for closing shorten it from its default of 4000 ms.
 * Expected positions are derived from the window's width and the fixed windowHeight.
 */
#include "core/theme/SnackBar.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

// Needed for SnackKind to be used as a column type in the data tables below.
Q_DECLARE_METATYPE(kiv::SnackKind)

namespace {

constexpr int windowHeight = 500;

// A shown top-level window with one button, from which toasts are requested. The window is a
// member, so it takes the button, the host's toasts and other child widgets with it when a test
// returns, including on a failed check.
struct Window {
    QWidget window;
    // Owned by the window through the parent relation, so it is not deleted here.
    QPushButton* button;

    explicit Window(int width) {
        button = new QPushButton(QStringLiteral("Save"), &window);
        button->setObjectName(QStringLiteral("save"));
        window.resize(width, windowHeight);
        window.show();
    }

    // Searches the whole widget tree, so a toast that was replaced but not yet destroyed would
    // still be counted.
    QList<SnackBar*> toasts() const { return window.findChildren<SnackBar*>(); }
    SnackBarHost* host() const { return SnackBarHost::of(button); }
};

// Finds the label by object name, and returns null when the toast has no label of that name.
QLabel* messageLabel(const SnackBar* toast) {
    return toast->findChild<QLabel*>(QStringLiteral("snackBarMessage"));
}

} // namespace

class TestSnackBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two flags have four combinations. With both set the error flag decides, so a warning
    // flag cannot soften an error.
    void kindFromFlags_data() {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<bool>("isWarning");
        QTest::addColumn<SnackKind>("kind");
        QTest::newRow("neither") << false << false << SnackKind::Success;
        QTest::newRow("warning") << false << true << SnackKind::Warning;
        QTest::newRow("error") << true << false << SnackKind::Error;
        QTest::newRow("error wins over warning") << true << true << SnackKind::Error;
    }
    void kindFromFlags() {
        QFETCH(bool, isError);
        QFETCH(bool, isWarning);
        QFETCH(SnackKind, kind);
        QCOMPARE(snackKindFor(isError, isWarning), kind);
    }

    void kindLook_data() {
        QTest::addColumn<SnackKind>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("success") << SnackKind::Success << QColor(0x10B981);
        QTest::newRow("warning") << SnackKind::Warning << QColor(0xF59E0B);
        QTest::newRow("error") << SnackKind::Error << QColor(0xEF4444);
    }
    void kindLook() {
        QFETCH(SnackKind, kind);
        QFETCH(QColor, colour);
        Window w(1000);
        showAppSnackBar(w.button, QStringLiteral("Saved"), kind);
        SnackBar* toast = w.host()->current();
        QVERIFY(toast);
        QCOMPARE(toast->objectName(), QStringLiteral("appSnackBar"));
        QCOMPARE(toast->kind(), std::optional(kind));
        // Calling rgb() leaves the alpha out, so the hue is compared here and the translucency on
        // its own below: 242 of 255 is about 95 percent opaque.
        QCOMPARE(toast->backgroundColor().rgb(), colour.rgb());
        QCOMPARE(toast->backgroundColor().alpha(), 242);

        const auto* icon = toast->findChild<QLabel*>(QStringLiteral("snackBarIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(20, 20));
        QVERIFY(!icon->pixmap().isNull());
        const QImage image = icon->pixmap().toImage();
        // One pixel of exact white is enough. Edge pixels may be blended with transparency, so
        // asking for all drawn pixels to be white would fail on a smooth icon.
        bool hasWhite = false;
        for (int y = 0; y < image.height() && !hasWhite; ++y) {
            for (int x = 0; x < image.width() && !hasWhite; ++x)
                hasWhite = image.pixelColor(x, y) == QColor(Qt::white);
        }
        QVERIFY2(hasWhite, "the icon is drawn in white");
        QCOMPARE(messageLabel(toast)->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    // Above 640 the toast is 340 wide and 20 from the right edge: 1200 - 340 - 20 = 840. At 640
    // and below it fills the window less 16 on each side: 640 - 32 = 608. The rows at 640 and 641
    // pin which side of the limit is inclusive.
    void placement_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bottomMargin");
        QTest::newRow("wide") << 1200 << 840 << 340 << 20;
        QTest::newRow("just above 640") << 641 << 281 << 340 << 20;
        QTest::newRow("exactly 640") << 640 << 16 << 608 << 16;
        QTest::newRow("narrow") << 360 << 16 << 328 << 16;
    }
    void placement() {
        QFETCH(int, windowWidth);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, bottomMargin);
        Window w(windowWidth);
        QCOMPARE(w.window.width(), windowWidth);
        showAppSnackBar(w.button, QStringLiteral("Product saved."), SnackKind::Success);
        const SnackBar* toast = w.host()->current();
        QVERIFY(toast);
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->x(), left);
        QCOMPARE(toast->width(), width);
        // QRect::bottom() is the last row inside the rectangle, y + height - 1, so one is added to
        // get the edge that the margin is measured from.
        QCOMPARE(toast->geometry().bottom() + 1, windowHeight - bottomMargin);
        QVERIFY(toast->height() >= 44);
    }

    // A page's bottom action bar keeps its buttons clear: the toast floats above it while the
    // bar is on screen under the toast, and sits at the bottom edge otherwise.
    void toastFloatsAboveActionBar_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("bottomMargin");
        // The bar covers the lowest 64 pixels over the full width. A toast in a 1200 wide window
        // starts at 840, so this bar lies under it, while the 600 wide bar further down ends well
        // to its left.
        const QRect wideBar(0, windowHeight - 64, 1200, 64);
        QTest::newRow("wide window, bar under the toast")
            << 1200 << wideBar << true << true << 64 + SnackBar::actionBarGap;
        QTest::newRow("narrow window") << 360 << QRect(0, windowHeight - 80, 360, 80) << true
                                       << true << 80 + SnackBar::actionBarGap;
        QTest::newRow("bar hidden") << 1200 << wideBar << true << false << 20;
        QTest::newRow("bar not marked") << 1200 << wideBar << false << true << 20;
        QTest::newRow("bar beside the toast")
            << 1200 << QRect(0, windowHeight - 64, 600, 64) << true << true << 20;
        QTest::newRow("bar above the toast") << 1200 << QRect(0, 0, 1200, 64) << true << true << 20;
    }
    void toastFloatsAboveActionBar() {
        QFETCH(int, windowWidth);
        QFETCH(QRect, bar);
        QFETCH(bool, marked);
        QFETCH(bool, shown);
        QFETCH(int, bottomMargin);
        Window w(windowWidth);
        auto* actionBar = new QWidget(&w.window);
        actionBar->setGeometry(bar);
        if (marked)
            keepToastsAbove(actionBar);
        // A child added to a window that is already shown stays hidden until it is shown itself,
        // so the visible rows depend on this call too.
        actionBar->setVisible(shown);
        showAppSnackBar(w.button, QStringLiteral("Save failed."), SnackKind::Error);
        const SnackBar* toast = w.host()->current();
        QVERIFY(toast);
        QCOMPARE(toast->geometry().bottom() + 1, windowHeight - bottomMargin);
    }

    // The resize crosses the limit at 640 while the toast is up, so the toast has to be laid out
    // again and not merely moved: 600 - 2 * 16 = 568.
    void placementFollowsWindowWidth() {
        Window w(1000);
        showAppSnackBar(w.button, QStringLiteral("Saved"), SnackKind::Success);
        w.window.resize(600, windowHeight);
        const SnackBar* toast = w.host()->current();
        QCOMPARE(toast->x(), 16);
        QCOMPARE(toast->width(), 568);
    }

    void plainToastSpansBottomEdge() {
        Window w(1000);
        showPlainSnackBar(w.button, QStringLiteral("Copied"));
        const SnackBar* toast = w.host()->current();
        QVERIFY(toast);
        QCOMPARE(toast->objectName(), QStringLiteral("plainSnackBar"));
        QCOMPARE(toast->kind(), std::nullopt);
        // The height depends on the font, so the toast's own height is used to derive its top.
        // What is pinned is the full width and the missing gap at the bottom.
        QCOMPARE(toast->geometry(),
                 QRect(0, windowHeight - toast->height(), 1000, toast->height()));
        QVERIFY(toast->height() >= 48);
        QVERIFY(!toast->findChild<QLabel*>(QStringLiteral("snackBarIcon")));
        // The inverse surface: text colour as background, surface colour as text.
        const QPalette p = w.window.palette();
        QCOMPARE(toast->backgroundColor(), p.color(QPalette::Text));
        QCOMPARE(messageLabel(toast)->palette().color(QPalette::WindowText),
                 p.color(QPalette::Base));
    }

    void newToastReplacesTheShownOne_data() {
        QTest::addColumn<bool>("firstIsPlain");
        QTest::newRow("after an app toast") << false;
        QTest::newRow("after a plain toast") << true;
    }
    // An app toast does not queue: whichever kind was up is gone at once, without the event loop
    // running in between, and nothing is left pending.
    void newToastReplacesTheShownOne() {
        QFETCH(bool, firstIsPlain);
        Window w(1000);
        if (firstIsPlain)
            showPlainSnackBar(w.button, QStringLiteral("First"));
        else
            showAppSnackBar(w.button, QStringLiteral("First"), SnackKind::Success);
        showAppSnackBar(w.button, QStringLiteral("Second"), SnackKind::Error);

        QCOMPARE(w.toasts().size(), 1);
        const SnackBar* toast = w.host()->current();
        QCOMPARE(toast->message(), QStringLiteral("Second"));
        QCOMPARE(toast->kind(), std::optional(SnackKind::Error));
        QCOMPARE(w.host()->pendingCount(), 0);
    }

    void plainToastsQueueBehindTheShownOne() {
        Window w(1000);
        // The first toast has to keep the 30 ms in force when it was shown. If the later change to
        // 60000 also applied to it, the wait below would run out before the second toast appeared.
        w.host()->setDisplayTime(30);
        showPlainSnackBar(w.button, QStringLiteral("First"));
        // Only the first toast closes quickly; the second stays until the test looks at it.
        w.host()->setDisplayTime(60000);
        showPlainSnackBar(w.button, QStringLiteral("Second"));
        QCOMPARE(w.host()->current()->message(), QStringLiteral("First"));
        QCOMPARE(w.host()->pendingCount(), 1);

        // The null check comes first because the host may have no current toast at some moment
        // while one closes and the next opens.
        QTRY_VERIFY(w.host()->current() &&
                    w.host()->current()->message() == QStringLiteral("Second"));
        QCOMPARE(w.toasts().size(), 1);
        QCOMPARE(w.host()->pendingCount(), 0);
    }

    void closedToastLeavesNothingBehind_data() {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("toast closes by itself") << false << false;
        QTest::newRow("toast replaced, then closes") << false << true;
        QTest::newRow("floating plain toast") << true << false;
    }
    // Compares screen grabs from before and after a toast, so that pixels left behind by a closed
    // toast are noticed even when the widget itself is gone.
    void closedToastLeavesNothingBehind() {
        QFETCH(bool, plain);
        QFETCH(bool, replaced);
        Window w(1000);
        w.window.setAutoFillBackground(true);
        // The first grab is only usable once the window has really been painted, hence the wait
        // for exposure and the short pause after it.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTest::qWait(50);
        // What is on screen: the window's backing store, not a fresh rendering.
        const auto onScreen = [&] {
            return w.window.screen()->grabWindow(w.window.winId()).toImage();
        };
        const QImage before = onScreen();
        // Long enough for the toast to be still up at the grab 50 ms later, and short enough for
        // the wait at the end to see it close.
        w.host()->setDisplayTime(400);
        if (plain)
            showPlainSnackBar(w.button, QStringLiteral("Use demo credentials"), 380);
        else
            showAppSnackBar(w.button, QStringLiteral("Saved"), SnackKind::Success);
        QTest::qWait(50);
        // Proves that the toast reached the screen. Without this, the final comparison would also
        // pass if nothing had ever been drawn.
        QVERIFY(onScreen() != before);
        if (replaced)
            showAppSnackBar(w.button, QStringLiteral("Saved again"), SnackKind::Error);
        QTRY_VERIFY(w.toasts().isEmpty());
        // Retried, because the area under the toast may be repainted only after the toast has left
        // the widget tree.
        QTRY_COMPARE(onScreen(), before);
    }

    // With a width of 380 the toast is centred: (1000 - 380) / 2 = 310. A 300 wide window limits
    // it to its own width. Only x and width of the rectangle are used; the zeros for y and height
    // are fillers.
    void floatingPlainToast_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("wide window") << 1000 << QRect(310, 0, 380, 0);
        QTest::newRow("narrower than the toast") << 300 << QRect(0, 0, 300, 0);
    }
    void floatingPlainToast() {
        QFETCH(int, windowWidth);
        QFETCH(QRect, geometry);
        Window w(windowWidth);
        showPlainSnackBar(w.button, QStringLiteral("Use demo credentials"), 380);
        const SnackBar* toast = w.host()->current();
        QCOMPARE(toast->x(), geometry.x());
        QCOMPARE(toast->width(), geometry.width());
        QCOMPARE(toast->geometry().bottom(), windowHeight - 1 - SnackBar::floatingBottomMargin);
    }

    // Besides the closing itself, this pins the default display time before changing it.
    void toastClosesByItself() {
        Window w(1000);
        QCOMPARE(w.host()->displayTime(), 4000);
        w.host()->setDisplayTime(20);
        showAppSnackBar(w.button, QStringLiteral("Saved"), SnackKind::Warning);
        QVERIFY(w.host()->current());
        QTRY_VERIFY(w.toasts().isEmpty());
    }

    void messageIsPlainText_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("tags") << QStringLiteral("<b>bold</b> <i>x</i>");
        QTest::newRow("line breaks") << QStringLiteral("<br><br><br><br>x");
        QTest::newRow("entity") << QStringLiteral("Tom &amp; Jerry");
        QTest::newRow("link") << QStringLiteral("<a href=\"x\">open</a>");
    }
    void messageIsPlainText() {
        QFETCH(QString, message);
        Window w(1000);
        // A one-word toast gives the height of a single line in the current font, which the
        // message under test is compared with.
        showAppSnackBar(w.button, QStringLiteral("Saved"), SnackKind::Error);
        const int oneLineHeight = w.host()->current()->height();

        showAppSnackBar(w.button, message, SnackKind::Error);
        const SnackBar* toast = w.host()->current();
        const QLabel* label = messageLabel(toast);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The label may hold zero-width spaces (U+200B) as extra places to wrap. They are taken
        // out before comparing, while message() has to return the text without them.
        QCOMPARE(QString(label->text()).remove(QChar(0x200B)), message);
        QCOMPARE(toast->message(), message);
        QCOMPARE(label->openExternalLinks(), false);
        // Rendered as markup, the line breaks would make the toast several lines high.
        QCOMPARE(toast->height(), oneLineHeight);

        showPlainSnackBar(w.button, message);
        showAppSnackBar(w.button, message, SnackKind::Success);
        QCOMPARE(messageLabel(w.host()->current())->textFormat(), Qt::PlainText);
    }

    // The toast keeps its fixed width of 340 and grows in height, so a long message is neither cut
    // off nor widens the toast.
    void longMessageWraps() {
        Window w(1000);
        showAppSnackBar(w.button, QStringLiteral("Saved"), SnackKind::Success);
        const int oneLineHeight = w.host()->current()->height();
        showAppSnackBar(w.button,
                        QStringLiteral("The purchase order could not be received because the "
                                       "warehouse is no longer active for this store."),
                        SnackKind::Success);
        const SnackBar* toast = w.host()->current();
        QCOMPARE(toast->width(), 340);
        QVERIFY(toast->height() > oneLineHeight);
    }

    // A file's path has no blanks to wrap at; it wraps at its separators and shows whole.
    void longPathWrapsWhole_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("words") << QStringLiteral(
            "Report saved to /home/warehouse-user/Documents/KIV Reports/inventory-valuation/"
            "2026-12-17/inventory-valuation-central-store.pdf");
        // Hyphens before digits and the dot before the extension offer no break of their own.
        QTest::newRow("time stamped file")
            << QStringLiteral("Valuation report saved to /tmp/ui-check/home/Documents/"
                              "kiv-inventory-valuation-2026-12-17T11-47-14.806720Z.pdf");
        QTest::newRow("underscores")
            << QStringLiteral("Report saved to C:\\Users\\ops\\Documents\\"
                              "stock_aging_central_store_2026_12_17_114714_806720.csv");
    }
    void longPathWrapsWhole() {
        QFETCH(QString, path);
        Window w(1000);
        showAppSnackBar(w.button, path, SnackKind::Success);
        const SnackBar* toast = w.host()->current();
        const QLabel* label = messageLabel(toast);
        QCOMPARE(toast->message(), path);
        // For a wrapping label the minimum width is governed by the longest piece that cannot be
        // broken. If it exceeds the label's width, part of the path would be cut off at the side.
        QVERIFY2(label->minimumSizeHint().width() <= label->width(),
                 qPrintable(QString::number(label->minimumSizeHint().width())));
        // The height check completes the one above: all wrapped lines have to fit into the label
        // as it was laid out.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }

    // A button in a dialog resolves to the host of the window behind it. The position follows that
    // window, 1000 - 340 - 20 = 640, and not the 300 wide dialog, which gets no toast of its own.
    void toastFromDialogAppearsInItsWindow() {
        Window w(1000);
        QDialog dialog(&w.window);
        dialog.resize(300, 200);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        dialog.show();

        showAppSnackBar(ok, QStringLiteral("Saved"), SnackKind::Success);
        QCOMPARE(SnackBarHost::of(ok), w.host());
        const SnackBar* toast = w.host()->current();
        QCOMPARE(toast->parentWidget(), &w.window);
        QCOMPARE(toast->x(), 640);
        QVERIFY(dialog.findChildren<SnackBar*>().isEmpty());
    }

    // A null widget has no host, and both show functions have to return quietly instead of
    // dereferencing it.
    void noWidgetShowsNothing() {
        showAppSnackBar(nullptr, QStringLiteral("Saved"), SnackKind::Success);
        showPlainSnackBar(nullptr, QStringLiteral("Saved"));
        QCOMPARE(SnackBarHost::of(nullptr), nullptr);
    }
};

QTEST_MAIN(TestSnackBar)
#include "TestSnackBar.moc"
