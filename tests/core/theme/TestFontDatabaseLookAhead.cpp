#include "core/theme/AppTheme.h"
#include "core/theme/FontDatabaseLookAhead.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <optional>

using namespace kiv;

// The class runs in a process of its own: the first case starts before the font configuration
// has been read.
class TestFontDatabaseLookAhead : public QObject {
    Q_OBJECT

private slots:
    // Text measured while the configuration is still being read beside it, without waiting for
    // it, finds the typeface, as text measured after it would.
    void textMeasuredMeanwhileFindsTheTypeface() {
        std::optional<FontDatabaseLookAhead> lookAhead(std::in_place);
        const QFont font = AppTheme::lightTheme().textStyle(TextRole::TitleLarge).font;
        QLabel label(QStringLiteral("Orvane KIV"));
        label.setFont(font);
        const QString familyMeanwhile = QFontInfo(label.font()).family();
        const int widthMeanwhile = label.fontMetrics().horizontalAdvance(label.text());
        lookAhead.reset();

        const bool interInstalled = QFontDatabase::hasFamily(QStringLiteral("Inter"));
        QCOMPARE(familyMeanwhile == QStringLiteral("Inter"), interInstalled);
        QVERIFY(widthMeanwhile > 0);
    }

    // Gone at once, it waits for its thread: nothing is left running into the teardown.
    void goneAtOnceLeavesNothingRunning() {
        { const FontDatabaseLookAhead lookAhead; }
        QVERIFY(!QFontDatabase::families().isEmpty());
    }
};

QTEST_MAIN(TestFontDatabaseLookAhead)
#include "TestFontDatabaseLookAhead.moc"
