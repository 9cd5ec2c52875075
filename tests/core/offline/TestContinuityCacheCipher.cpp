#include "core/offline/ContinuityCacheCipher.h"

#include <QRegularExpression>
#include <QTest>

#include <openssl/evp.h>

using namespace kiv;

namespace {

const QByteArray key =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// The sealed text assembled by hand from a fixed nonce, the way the file is laid out:
// base64url(nonce | tag | ciphertext), so the layout is checked independently of seal().
QByteArray sealedByHand(const QByteArray& plaintext, const QByteArray& nonce) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    QByteArray ciphertext(plaintext.size(), '\0');
    QByteArray tag(16, '\0');
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(context, nullptr, nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(ciphertext.data()), &written,
                      reinterpret_cast<const unsigned char*>(plaintext.constData()),
                      int(plaintext.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(ciphertext.data()) + written,
                        &last);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(context);
    QByteArray all = nonce;
    all.append(tag).append(ciphertext);
    return all.toBase64(QByteArray::Base64UrlEncoding);
}

QByteArray decoded(const QByteArray& sealed) {
    return QByteArray::fromBase64(sealed, QByteArray::Base64UrlEncoding);
}

// Sealed as a save seals it, plainPiece bytes at a time, with the head put in its place.
QByteArray sealedInPieces(const QByteArray& plaintext, int plainPiece) {
    QByteArray sealed;
    ContinuityCacheCipher::Sealing sealing(key,
                                           [&sealed](QByteArrayView bytes) { sealed += bytes; });
    for (qsizetype at = 0; at < plaintext.size(); at += plainPiece)
        sealing.add(QByteArrayView(plaintext).sliced(at).first(
            std::min<qsizetype>(plainPiece, plaintext.size() - at)));
    const QByteArray head = sealing.finish();
    if (head.size() != ContinuityCacheCipher::headTextBytes)
        return {};
    return sealed.replace(0, head.size(), head);
}

} // namespace

class TestContinuityCacheCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("{");
        QTest::newRow("two bytes") << QByteArray("{}");
        QTest::newRow("three bytes") << QByteArray("[1]");
        QTest::newRow("a cache") << QByteArray(R"({"tenantId":"t","commands":[]})");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Größe → 5 µm").toUtf8();
        QTest::newRow("large") << QByteArray(300'000, 'x');
        // Encrypted and encoded in pieces of 48 KiB after the first two bytes.
        QTest::newRow("two bytes and one piece") << QByteArray(2 + 48 * 1024, 'y');
        QTest::newRow("pieces and a remainder") << QByteArray(2 + 2 * 48 * 1024 + 1, 'z');
    }

    void roundTrip() {
        QFETCH(QByteArray, plaintext);
        const ContinuityCacheCipher cipher(key);
        const QByteArray sealed = cipher.seal(plaintext);
        QCOMPARE(cipher.open(sealed), std::optional<QByteArray>(plaintext));
        QCOMPARE(decoded(sealed).size(), 12 + 16 + plaintext.size());
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]*={0,2}$"))
                    .match(QString::fromLatin1(sealed))
                    .hasMatch());
        QCOMPARE(sealed.size() % 4, 0); // "=" padding
        QCOMPARE(decoded(sealed).toBase64(QByteArray::Base64UrlEncoding), sealed);
    }

    void layoutIsNonceTagCiphertext() {
        const QByteArray nonce = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");
        const QByteArray plaintext = R"({"commands":[]})";
        QCOMPARE(ContinuityCacheCipher(key).open(sealedByHand(plaintext, nonce)),
                 std::optional<QByteArray>(plaintext));
    }

    // Sealing and opening in pieces of any size, as the file is written and read, give the
    // same text as doing it whole: pieces that cut a group of three bytes or four characters,
    // the head or the padded last group.
    void piecesMatchTheWhole_data() {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<int>("plainPiece");
        QTest::addColumn<int>("sealedPiece");
        const QByteArray large(2 * 48 * 1024 + 7, 'p');
        QTest::newRow("one byte at a time") << QByteArray(R"({"commands":[1,2]})") << 1 << 1;
        QTest::newRow("head cut") << QByteArray("{}") << 1 << 39;
        QTest::newRow("odd pieces") << large << 5 << 4097;
        QTest::newRow("groups of four") << large << 3 << 4;
        QTest::newRow("padded end cut") << QByteArray(100, 'q') << 7 << 3;
        QTest::newRow("larger than a piece") << large << 70'000 << 70'001;
    }

    void piecesMatchTheWhole() {
        QFETCH(QByteArray, plaintext);
        QFETCH(int, plainPiece);
        QFETCH(int, sealedPiece);
        QByteArray sealed = sealedInPieces(plaintext, plainPiece);
        QCOMPARE(ContinuityCacheCipher(key).open(sealed), std::optional<QByteArray>(plaintext));

        ContinuityCacheCipher::Opening opening(key);
        QByteArray opened;
        for (qsizetype at = 0; at < sealed.size(); at += sealedPiece)
            QVERIFY(opening.add(QByteArrayView(sealed).sliced(at).first(
                                    std::min<qsizetype>(sealedPiece, sealed.size() - at)),
                                opened));
        QVERIFY(opening.finish(opened));
        QCOMPARE(opened, plaintext);
    }

    // Sealed in pieces, the text is byte for byte what Qt's base64url encoding of the nonce,
    // the tag and the ciphertext gives, as files written before hold it.
    void sealedTextIsQtsEncoding_data() {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<int>("plainPiece");
        QByteArray everyByte(3 * 256 + 1, '\0');
        for (qsizetype i = 0; i < everyByte.size(); ++i)
            everyByte[i] = char(i * 7);
        QTest::newRow("empty") << QByteArray() << 1;
        QTest::newRow("one byte") << QByteArray("{") << 1;
        QTest::newRow("two bytes") << QByteArray("{}") << 1;
        QTest::newRow("three bytes") << QByteArray("[1]") << 2;
        QTest::newRow("four bytes") << QByteArray("[12]") << 4;
        QTest::newRow("every byte, whole") << everyByte << 100'000;
        QTest::newRow("every byte, odd pieces") << everyByte << 17;
        // Encoded sixteen, 32 or 64 characters at a time, as wide as the processor goes: the
        // texts just short of, at and past each width and twice it.
        for (const int bytes :
             {10, 11, 12, 13, 14, 22, 23, 24, 25, 26, 29, 47, 49, 50, 51, 53, 95, 97, 98, 99, 101})
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(bytes)))
                << everyByte.left(bytes) << bytes;
        QTest::newRow("a piece and one byte") << QByteArray(48 * 1024 + 3, 'y') << 48 * 1024 + 1;
        QTest::newRow("a cache's pieces") << QByteArray(3 * 48 * 1024 + 500, 'z') << 49'300;
        QTest::newRow("larger than a piece, whole") << QByteArray(200'003, 'w') << 200'003;
    }

    void sealedTextIsQtsEncoding() {
        QFETCH(QByteArray, plaintext);
        QFETCH(int, plainPiece);
        const QByteArray sealed = sealedInPieces(plaintext, plainPiece);
        const QByteArray nonce = decoded(sealed.left(16)).left(12);
        QCOMPARE(sealed, sealedByHand(plaintext, nonce));
    }

    // The tag is checked once the last piece is in: what came before is never vouched for.
    void openingInPiecesRefusesAtTheEnd_data() {
        QTest::addColumn<QByteArray>("sealed");
        const QByteArray good = ContinuityCacheCipher(key).seal(QByteArray(5000, 'r'));
        QByteArray lastChanged = good;
        lastChanged[lastChanged.size() - 5] =
            lastChanged.at(lastChanged.size() - 5) == 'A' ? 'B' : 'A';
        QTest::newRow("changed near the end") << lastChanged;
        QTest::newRow("truncated") << good.left(good.size() - 8);
        QTest::newRow("padding inside") << good.left(100) + "AA==" + good.mid(100);
        QTest::newRow("head only") << good.left(40);
    }

    void openingInPiecesRefusesAtTheEnd() {
        QFETCH(QByteArray, sealed);
        ContinuityCacheCipher::Opening opening(key);
        QByteArray opened;
        bool fine = true;
        for (qsizetype at = 0; fine && at < sealed.size(); at += 1000)
            fine = opening.add(QByteArrayView(sealed).sliced(at).first(
                                   std::min<qsizetype>(1000, sealed.size() - at)),
                               opened);
        QVERIFY(!fine || !opening.finish(opened));
        QVERIFY(!ContinuityCacheCipher(key).open(sealed));
    }

    void everySealDrawsANewNonce() {
        const ContinuityCacheCipher cipher(key);
        const QByteArray first = decoded(cipher.seal("same"));
        const QByteArray second = decoded(cipher.seal("same"));
        QVERIFY(first.left(12) != second.left(12));
    }

    // Any one changed byte, in the nonce, the tag or the ciphertext, fails verification.
    void anyFlippedByteFails() {
        const ContinuityCacheCipher cipher(key);
        const QByteArray raw = decoded(cipher.seal(R"({"tenantId":"t","commands":[1,2,3]})"));
        for (qsizetype at = 0; at < raw.size(); ++at) {
            QByteArray damaged = raw;
            damaged[at] = char(damaged[at] ^ 0x01);
            QVERIFY2(!cipher.open(damaged.toBase64(QByteArray::Base64UrlEncoding)),
                     qPrintable(QStringLiteral("byte %1").arg(at)));
        }
    }

    void refuses_data() {
        QTest::addColumn<QByteArray>("sealed");
        const QByteArray good = ContinuityCacheCipher(key).seal("payload");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("shorter than nonce and tag")
            << QByteArray(27, 'a').toBase64(QByteArray::Base64UrlEncoding);
        QTest::newRow("nonce and tag only")
            << decoded(good).left(28).toBase64(QByteArray::Base64UrlEncoding);
        QTest::newRow("truncated ciphertext")
            << decoded(good).chopped(1).toBase64(QByteArray::Base64UrlEncoding);
        QTest::newRow("plain base64 alphabet")
            << QByteArray(good).replace('-', '+').replace('_', '/') + "+/+/";
        QTest::newRow("not base64 at all") << QByteArray("this is not base64!");
        QTest::newRow("line break inside") << good.left(8) + "\n" + good.mid(8);
        // Characters a lenient decoder skips or takes for others, placed so that it would read
        // the very bytes sealed: only the alphabet's rules refuse them.
        const QByteArray long_ = ContinuityCacheCipher(key).seal(QByteArray(5000, 'r'));
        QTest::newRow("the standard alphabet's two characters")
            << QByteArray(long_).replace('-', '+').replace('_', '/');
        for (const char* blank : {"    ", "\t\t\t\t", "\r\n\r\n", "\v\v\v\v", "\f\f\f\f"}) {
            QTest::addRow("white space inside (%d)", int(uchar(*blank)))
                << long_.left(400) + blank + long_.mid(400);
            QTest::addRow("white space among the last characters (%d)", int(uchar(*blank)))
                << long_.left(long_.size() - 8) + blank + long_.right(8);
        }
        // The URL alphabet's own two characters swapped for the standard one's, one at a time,
        // wherever it falls in the groups that are converted together: first, last or inside
        // a group of 16, 32 or 64 characters, or in the last, shorter group before the final
        // four characters. Sealed again until the place holds one of the two.
        const auto swappedWhere = [](const char* what, const auto& wanted) {
            for (int seal = 0; seal < 200; ++seal) {
                const QByteArray sealed = ContinuityCacheCipher(key).seal(QByteArray(5000, 'r'));
                const qsizetype converted = (sealed.size() - 1) / 4 * 4; // before the last group
                for (qsizetype at = 0; at < converted; ++at) {
                    if ((sealed.at(at) == '-' || sealed.at(at) == '_') && wanted(at, converted)) {
                        QByteArray swapped = sealed;
                        swapped[at] = sealed.at(at) == '-' ? '+' : '/';
                        QTest::addRow("'%c' %s (%lld of %lld)", swapped.at(at), what, qlonglong(at),
                                      qlonglong(sealed.size()))
                            << swapped;
                        return;
                    }
                }
            }
            QFAIL("no seal holds the character wanted there");
        };
        for (const qsizetype lane : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 62, 63})
            swappedWhere(qPrintable(QStringLiteral("at %1 of a group of 64").arg(lane)),
                         [lane](qsizetype at, qsizetype converted) {
                             return at % 64 == lane && at < converted - converted % 64;
                         });
        swappedWhere("in the last group, shorter than 16", [](qsizetype at, qsizetype converted) {
            return at >= converted - converted % 16;
        });
        swappedWhere("in the last group, shorter than 64", [](qsizetype at, qsizetype converted) {
            return at >= converted - converted % 64 && at < converted - converted % 16;
        });
        QTest::newRow("white space first") << "    " + long_;
        QTest::newRow("white space last") << long_ + "    ";
        QTest::newRow("padding inside a piece") << long_.left(400) + "AA==" + long_.mid(400);
    }

    void refuses() {
        QFETCH(QByteArray, sealed);
        QVERIFY(!ContinuityCacheCipher(key).open(sealed));
    }

    void wrongKeyFails() {
        const QByteArray sealed = ContinuityCacheCipher(key).seal("payload");
        QVERIFY(!ContinuityCacheCipher(ContinuityCacheCipher::generateKey()).open(sealed));
        QVERIFY(!ContinuityCacheCipher(key.left(16)).open(sealed));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ContinuityCacheCipher(key.left(16)).seal("x"));
    }

    void generatedKeysAreFresh() {
        const QByteArray first = ContinuityCacheCipher::generateKey();
        QCOMPARE(first.size(), 32);
        QVERIFY(first != ContinuityCacheCipher::generateKey());
    }
};

QTEST_GUILESS_MAIN(TestContinuityCacheCipher)
#include "TestContinuityCacheCipher.moc"
