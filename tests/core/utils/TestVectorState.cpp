#include "VectorStateChecks.h"
#include "core/utils/VectorState.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QVariantHash>

using namespace kiv;

class TestVectorState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearingEndsTheUse() {
        KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE();
        clearUpperVectorState();
        QVERIFY(!upperVectorStateInUse());
    }

    // Qt Core's own hash of texts and bytes leaves the halves in use where the processor has
    // VAES; every hash a module of ours or of Qt's asks for ends with them clear.
    void stringHashesLeaveTheHalvesClear_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("length");
        for (const char* kind :
             {"QHash by QString", "QSet of QByteArray", "QLatin1StringView", "qHashBits"}) {
            for (int length : {3, 36, 300})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 characters")
                                             .arg(QLatin1String(kind), QString::number(length))))
                    << QString::fromLatin1(kind) << length;
        }
    }
    void stringHashesLeaveTheHalvesClear() {
        QFETCH(QString, kind);
        QFETCH(int, length);
        KIV_LEAVE_UPPER_VECTOR_STATE_IN_USE();
        clearUpperVectorState();
        const QByteArray bytes(length, 'k');
        const QString text = QString::fromLatin1(bytes);
        if (kind == QLatin1String("QHash by QString")) {
            QHash<QString, int> hash;
            hash.insert(text, 1);
        } else if (kind == QLatin1String("QSet of QByteArray")) {
            QSet<QByteArray> set;
            set.insert(bytes);
        } else if (kind == QLatin1String("QLatin1StringView")) {
            QVERIFY(qHash(QLatin1StringView(bytes), 7) != 0);
        } else {
            QVERIFY(qHashBits(bytes.constData(), size_t(bytes.size()), 7) != 0);
        }
        QVERIFY(!upperVectorStateInUse());
    }

    // The values are Qt Core's own: a hash it filled is found by keys hashed here.
    void hashValuesAreQtCores() {
        QJsonObject object;
        for (int i = 0; i < 200; ++i)
            object.insert(QStringLiteral("key-%1-of-an-object-with-long-names").arg(i), i);
        const QVariantHash filledByQtCore = object.toVariantHash();
        QCOMPARE(filledByQtCore.size(), 200);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(
                filledByQtCore.value(QStringLiteral("key-%1-of-an-object-with-long-names").arg(i)),
                QVariant(i));
    }
};

QTEST_GUILESS_MAIN(TestVectorState)
#include "TestVectorState.moc"
