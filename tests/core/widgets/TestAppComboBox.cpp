#include "core/theme/AppTheme.h"
#include "core/widgets/AppComboBox.h"

#include <QTest>

using namespace kiv;

class TestAppComboBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ensureInterFont(); }

    // A box sized by its choices asks for its longest one (up to its cap); one sized by room
    // asks the same whatever it offers, never less than its minimum.
    void widthAsked_data() {
        QTest::addColumn<bool>("sizedByChoices");
        QTest::addColumn<bool>("longerAsksMore");
        QTest::newRow("by its choices") << true << true;
        QTest::newRow("by room for some characters") << false << false;
    }
    void widthAsked() {
        QFETCH(bool, sizedByChoices);
        QFETCH(bool, longerAsksMore);
        const auto boxOf = [sizedByChoices](const QString& choice) {
            auto box = std::make_unique<AppComboBox>();
            box->setMinimumContentsLength(12);
            box->setSizedByChoices(sizedByChoices);
            box->addItem(QStringLiteral("A-1"));
            box->addItem(choice);
            return box;
        };
        const auto shortBox = boxOf(QStringLiteral("A-2"));
        const auto longBox =
            boxOf(QStringLiteral("Aisle 14, rack 3, shelf 2, bin 17 (cold store)"));
        QCOMPARE(longBox->sizeHint().width() > shortBox->sizeHint().width(), longerAsksMore);
        QVERIFY(longBox->sizeHint().width() <= AppComboBox::maxPopupWidth);
        QVERIFY(longBox->sizeHint().width() >= longBox->minimumSizeHint().width());
        QCOMPARE(longBox->sizeHint().height(), shortBox->sizeHint().height());
    }
};

QTEST_MAIN(TestAppComboBox)
#include "TestAppComboBox.moc"
