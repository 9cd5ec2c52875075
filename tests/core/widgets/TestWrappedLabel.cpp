#include "core/widgets/WrappedLabel.h"

#include <QHash>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kiv;

namespace {

// A plain word-wrapped label set up like the one under test: the answers to compare with.
std::unique_ptr<QLabel> plainLike(const WrappedLabel& label) {
    auto plain = std::make_unique<QLabel>(label.text());
    plain->setWordWrap(label.wordWrap());
    plain->setFont(label.font());
    plain->setContentsMargins(label.contentsMargins());
    plain->setMargin(label.margin());
    plain->setIndent(label.indent());
    plain->setAlignment(label.alignment());
    plain->setTextFormat(label.textFormat());
    plain->setMaximumWidth(label.maximumWidth());
    return plain;
}

int plainHeightFor(const WrappedLabel& label, int width) {
    return plainLike(label)->heightForWidth(width);
}

const QString longText = QStringLiteral(
    "Wireless Mouse, SKU WM-2041, 12 units to pick from Zone A - 03 - R4 - A-0341 before noon");

} // namespace

class TestWrappedLabel : public QObject {
    Q_OBJECT

private slots:
    // Every change a label can go through after a layout asked, then asked again at several
    // widths: the remembered answers are never stale.
    void answersAsAPlainLabelAfterEveryChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("text") << "text";
        QTest::newRow("shorter text") << "shorter text";
        QTest::newRow("font") << "font";
        QTest::newRow("strike-out font") << "strike-out font";
        QTest::newRow("contents margins") << "contents margins";
        QTest::newRow("margin") << "margin";
        QTest::newRow("indent") << "indent";
        QTest::newRow("alignment") << "alignment";
        QTest::newRow("rich text") << "rich text";
        QTest::newRow("no wrapping") << "no wrapping";
        QTest::newRow("maximum width") << "maximum width";
        QTest::newRow("style sheet") << "style sheet";
    }
    void answersAsAPlainLabelAfterEveryChange() {
        QFETCH(QString, change);
        WrappedLabel label(longText);
        QVERIFY(label.wordWrap());
        const QList<int> widths{80, 160, 240, 430, 900};
        QHash<int, int> before;
        for (int width : widths) {
            before[width] = label.heightForWidth(width);
            QCOMPARE(before[width], plainHeightFor(label, width));
        }

        if (change == QLatin1String("text")) {
            label.setText(longText + QLatin1Char(' ') + longText);
        } else if (change == QLatin1String("shorter text")) {
            label.setText(QStringLiteral("Mouse"));
        } else if (change == QLatin1String("font")) {
            QFont font = label.font();
            font.setPixelSize(24);
            label.setFont(font);
        } else if (change == QLatin1String("strike-out font")) {
            QFont font = label.font();
            font.setStrikeOut(true);
            font.setBold(true);
            label.setFont(font);
        } else if (change == QLatin1String("contents margins")) {
            label.setContentsMargins(26, 0, 0, 0);
        } else if (change == QLatin1String("margin")) {
            label.setMargin(9);
        } else if (change == QLatin1String("indent")) {
            label.setIndent(30);
        } else if (change == QLatin1String("alignment")) {
            label.setAlignment(Qt::AlignHCenter);
        } else if (change == QLatin1String("rich text")) {
            label.setTextFormat(Qt::RichText);
            label.setText(QStringLiteral("<b>Wireless Mouse</b><br>") + longText);
        } else if (change == QLatin1String("no wrapping")) {
            label.setWordWrap(false);
        } else if (change == QLatin1String("maximum width")) {
            label.setMaximumWidth(250);
        } else if (change == QLatin1String("style sheet")) {
            label.setStyleSheet(QStringLiteral("QLabel { font-size: 22px; padding: 6px; }"));
        }
        for (int width : widths) {
            const int answer = label.heightForWidth(width);
            QCOMPARE(label.heightForWidth(width), answer);
            if (change == QLatin1String("style sheet"))
                QVERIFY(answer > before[width]);
            else
                QCOMPARE(answer, plainHeightFor(label, width));
        }
        // The size hints are remembered for every label of the same text: a label set up
        // otherwise gets its own.
        if (change != QLatin1String("style sheet")) {
            const std::unique_ptr<QLabel> plain = plainLike(label);
            QCOMPARE(label.sizeHint(), plain->sizeHint());
            QCOMPARE(label.minimumSizeHint(), plain->minimumSizeHint());
            WrappedLabel fresh(label.text());
            fresh.setTextFormat(label.textFormat());
            QCOMPARE(fresh.sizeHint(), plainLike(fresh)->sizeHint());
            QCOMPARE(fresh.minimumSizeHint(), plainLike(fresh)->minimumSizeHint());
        }
    }

    // The height a layout gives a label in a fixed-width column is the plain label's.
    void laysOutAsAPlainLabel() {
        QWidget column;
        column.setFixedWidth(300);
        auto* layout = new QVBoxLayout(&column);
        auto* wrapped = new WrappedLabel(longText, &column);
        auto* plain = new QLabel(longText, &column);
        plain->setWordWrap(true);
        layout->addWidget(wrapped);
        layout->addWidget(plain);
        column.show();
        layout->activate();
        QCOMPARE(wrapped->height(), plain->height());
        wrapped->setText(longText + QLatin1Char(' ') + longText);
        plain->setText(longText + QLatin1Char(' ') + longText);
        layout->activate();
        QCOMPARE(wrapped->height(), plain->height());
    }
};

QTEST_MAIN(TestWrappedLabel)
#include "TestWrappedLabel.moc"
