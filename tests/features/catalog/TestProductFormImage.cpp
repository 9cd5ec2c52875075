/*
 * Checks both directions between a product's media and the images shown in its form: picked files,
 * stored attachments and legacy names become form images, and form images become the fields that
 * are saved. A slot ending in _data fills a table, and the slot of the same name then runs once
 * per row and fetches the columns by name. The position of an image in the list carries much of
 * the meaning, since it drives the tint, the generated id and, for picked and saved images, which
 * one is primary. Expected values are written out as literals, so a changed palette or warning
 * text in the tested code shows up here.
 */
#include "features/catalog/data/ProductFormImage.h"

#include <QTest>

using namespace kiv;

// Lets a test table hold whole image lists, which theSaveStoresPositionsAndNoLocalPath fetches
// back by this type.
Q_DECLARE_METATYPE(QList<kiv::ProductFormImage>)

namespace {

// Fixed number passed to appendPickedImages so that the generated ids can be predicted: the first
// image picked into an empty form becomes media-1767225600000000-0.
constexpr qint64 micros = 1767225600000000;

// The file name doubles as the id, so comparing ids also tells which image ended up in which
// place. The tint and size are the same for every image built here and play no part in the checks.
ProductFormImage image(const QString& fileName, const QString& path, bool pickedHere,
                       bool primaryFlag = false) {
    return {ProductMediaAttachment{.id = fileName,
                                   .fileName = fileName,
                                   .path = path,
                                   .mimeType = QStringLiteral("image/png"),
                                   .sizeBytes = 12,
                                   .isPrimary = primaryFlag},
            0xFF2563EB, pickedHere};
}

// The folder and the size of 2048 are repeated as literals in pickingKeepsThePhotoTypes, so change
// them in both places.
QList<PickedImageFile> filesNamed(const QStringList& names) {
    QList<PickedImageFile> files;
    for (const QString& name : names)
        files.append({name, QStringLiteral("/home/user/Pictures/") + name, 2048});
    return files;
}

} // namespace

class TestProductFormImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mimeTypeFollowsTheExtension_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<bool>("uploadable");
        QTest::newRow("png") << "front.png"
                             << "image/png" << true;
        QTest::newRow("upper-case jpg") << "b.JPG"
                                        << "image/jpeg" << true;
        QTest::newRow("jpeg") << "shelf.Jpeg"
                              << "image/jpeg" << true;
        QTest::newRow("webp") << "box.webp"
                              << "image/webp" << true;
        // Knowing a type and accepting it are separate decisions: gif gets its own type instead of
        // the fallback and is still refused.
        QTest::newRow("gif is known, not uploadable") << "c.gif"
                                                      << "image/gif" << false;
        QTest::newRow("bmp") << "scan.bmp"
                             << "image/*" << false;
        QTest::newRow("last extension counts") << "photo.png.exe"
                                               << "image/*" << false;
        QTest::newRow("image extension after a dot name") << "archive.tar.png"
                                                          << "image/png" << true;
        QTest::newRow("no extension") << "README"
                                      << "image/*" << false;
        // The dot is there but nothing follows it, which ends in the same fallback as a name
        // without a dot.
        QTest::newRow("trailing dot") << "photo."
                                      << "image/*" << false;
    }
    void mimeTypeFollowsTheExtension() {
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QFETCH(bool, uploadable);
        QCOMPARE(mimeTypeFor(fileName), mimeType);
        // The upload check runs on the computed type rather than on the expected column, so the
        // two functions are tested as the chain callers would use.
        QCOMPARE(isCoreUploadMimeType(mimeTypeFor(fileName)), uploadable);
    }

    // The type must match as a whole and in lower case; near misses such as image/jpg or a type
    // followed by parameters are refused.
    void onlyTheThreePhotoTypesAreUploaded_data() {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<bool>("uploadable");
        QTest::newRow("jpeg") << "image/jpeg" << true;
        QTest::newRow("png") << "image/png" << true;
        QTest::newRow("webp") << "image/webp" << true;
        QTest::newRow("any image") << "image/*" << false;
        QTest::newRow("jpg is no type") << "image/jpg" << false;
        QTest::newRow("exact text only") << "IMAGE/PNG" << false;
        QTest::newRow("with parameters") << "image/png; q=1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyTheThreePhotoTypesAreUploaded() {
        QFETCH(QString, mimeType);
        QFETCH(bool, uploadable);
        QCOMPARE(isCoreUploadMimeType(mimeType), uploadable);
    }

    // A product that has names but no attachments still shows one form image per name, in the
    // order of the names.
    void legacyImageNamesBecomePlaceholderImages() {
        Product product;
        product.imageNames = {QStringLiteral("front.jpg"), QStringLiteral("back.jpg")};
        const QList<ProductFormImage> images = formImagesFromProduct(product);
        QCOMPARE(images.size(), 2);
        QCOMPARE(images[0].attachment, (ProductMediaAttachment{.id = "legacy-0",
                                                               .fileName = "front.jpg",
                                                               .path = "",
                                                               .mimeType = "image/*",
                                                               .sizeBytes = 0,
                                                               .isPrimary = true}));
        QCOMPARE(images[1].attachment.id, QStringLiteral("legacy-1"));
        QVERIFY(!images[1].attachment.isPrimary);
        // Tints follow the position, so the second image has the second colour of the palette that
        // storedAttachmentsWinOverLegacyNames lists in full.
        QCOMPARE(images[0].tint, 0xFF2563EBu);
        QCOMPARE(images[1].tint, 0xFF059669u);
        QVERIFY(!images[0].pickedHere && !images[1].pickedHere);

        // Saving them uploads nothing and stores the legacy ids.
        const ProductMediaFields saved = productMediaFromImages(images);
        QCOMPARE(saved.imageNames, product.imageNames);
        QCOMPARE(saved.attachments[0].id, QStringLiteral("legacy-0"));
        QCOMPARE(saved.attachments[1].id, QStringLiteral("legacy-1"));
    }

    // As soon as attachments exist the names are ignored: one name and five attachments give five
    // images, not six.
    void storedAttachmentsWinOverLegacyNames() {
        Product product;
        product.imageNames = {QStringLiteral("ignored.jpg")};
        // Five attachments are one more than the palette has colours, so the last one shows the
        // wrap: 4 % 4 = 0 gives the first tint again. The primary flag sits on index 3 to show
        // that loading keeps the stored flag and does not move it to the front.
        for (int i = 0; i < 5; ++i)
            product.mediaAttachments.append(
                {.id = QString::number(i),
                 .fileName = QStringLiteral("p%1.png").arg(i),
                 .path = QStringLiteral("https://cdn.example/p%1.png").arg(i),
                 .mimeType = "image/png",
                 .sizeBytes = 10,
                 .isPrimary = i == 3});
        const QList<ProductFormImage> images = formImagesFromProduct(product);
        QCOMPARE(images.size(), 5);
        const QList<quint32> tints = {0xFF2563EB, 0xFF059669, 0xFF7C3AED, 0xFFDC2626, 0xFF2563EB};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(images[i].attachment, product.mediaAttachments[i]);
            QCOMPARE(images[i].tint, tints[i]);
            QVERIFY(!images[i].pickedHere);
        }
    }

    // The warning column holds the complete text, and an empty string there means that no warning
    // is expected.
    void pickingKeepsThePhotoTypes_data() {
        QTest::addColumn<int>("alreadyInForm");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("addedNames");
        QTest::addColumn<QString>("warning");
        // Unsupported files are dropped one by one while the rest is kept, and the warning counts
        // them, in the singular here and in the plural in the next row.
        QTest::newRow("one unsupported")
            << 0 << QStringList{"a.png", "b.JPG", "c.gif"} << QStringList{"a.png", "b.JPG"}
            << "Skipped 1 unsupported image file.";
        QTest::newRow("two unsupported")
            << 0 << QStringList{"x.gif", "y.png", "z.bmp"} << QStringList{"y.png"}
            << "Skipped 2 unsupported image files.";
        QTest::newRow("all supported")
            << 0 << QStringList{"a.webp", "b.jpeg"} << QStringList{"a.webp", "b.jpeg"} << "";
        // When nothing usable is left, the warning names the accepted types instead of counting
        // the skipped files.
        QTest::newRow("only unsupported")
            << 0 << QStringList{"d.gif"} << QStringList{}
            << "Core QEL supports JPEG, PNG, and WebP product images.";
        QTest::newRow("nothing picked")
            << 0 << QStringList{} << QStringList{} << "No local image path was provided.";
        // Two images are in the form already, so the new ones take positions 2, 3 and 4, which
        // shows in their ids and tints.
        QTest::newRow("after two images") << 2 << QStringList{"e.png", "f.png", "g.png"}
                                          << QStringList{"e.png", "f.png", "g.png"} << "";
    }
    void pickingKeepsThePhotoTypes() {
        QFETCH(int, alreadyInForm);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, addedNames);
        QFETCH(QString, warning);
        QList<ProductFormImage> before;
        for (int i = 0; i < alreadyInForm; ++i)
            before.append(image(QStringLiteral("old%1.png").arg(i),
                                QStringLiteral("https://cdn.example/old%1.png").arg(i), false));

        const PickedImagesResult result = appendPickedImages(before, filesNamed(picked), micros);
        QCOMPARE(result.added, addedNames.size());
        // A missing warning and an empty one compare as equal here.
        QCOMPARE(result.warning.value_or(QString()), warning);
        QCOMPARE(result.images.size(), alreadyInForm + addedNames.size());
        // Images that were in the form before the pick stay in front and unchanged.
        QCOMPARE(result.images.mid(0, alreadyInForm), before);

        // Picked images have a palette of their own, which starts with another colour than the one
        // for stored images.
        const QList<quint32> pickedTints = {0xFF7C3AED, 0xFFDC2626, 0xFF0891B2, 0xFFCA8A04};
        for (int i = 0; i < addedNames.size(); ++i) {
            // Positions count what was added, not what was picked: y.png is the second file of its
            // row, but x.gif was skipped, so it gets position 0.
            const int position = alreadyInForm + i;
            const ProductFormImage& added = result.images[position];
            QCOMPARE(added.attachment.fileName, addedNames[i]);
            QCOMPARE(added.attachment.path, QStringLiteral("/home/user/Pictures/") + addedNames[i]);
            QCOMPARE(added.attachment.id, QStringLiteral("media-%1-%2").arg(micros).arg(position));
            QCOMPARE(added.attachment.mimeType, mimeTypeFor(addedNames[i]));
            QCOMPARE(added.attachment.sizeBytes, 2048);
            // A picked image becomes primary only when the form was empty before; with two older
            // images the first new one is at position 2 and is not.
            QCOMPARE(added.attachment.isPrimary, position == 0);
            // In the row with two older images, e.png at position 2 gets 0xFF0891B2 and g.png at
            // position 4 wraps to 0xFF7C3AED.
            QCOMPARE(added.tint, pickedTints[position % 4]);
            QVERIFY(added.pickedHere);
        }
    }

    // The name has a supported extension, so the empty path alone keeps the file out. The result
    // is the same warning as for an empty pick.
    void aFileWithoutPathIsNotPicked() {
        const PickedImagesResult result =
            appendPickedImages({}, {{QStringLiteral("a.png"), QString(), 10}}, micros);
        QCOMPARE(result.added, 0);
        QCOMPARE(result.warning.value_or(QString()),
                 QStringLiteral("No local image path was provided."));
    }

    void theSaveStoresPositionsAndNoLocalPath_data() {
        QTest::addColumn<QList<ProductFormImage>>("images");
        QTest::addColumn<QStringList>("paths");
        // The flag is on b.png, yet a.png must be saved as primary because it comes first.
        QTest::newRow("primary by position, not by flag")
            << QList<ProductFormImage>{image("a.png", "https://cdn.example/a.png", false, false),
                                       image("b.png", "https://cdn.example/b.png", false, true)}
            << QStringList{"https://cdn.example/a.png", "https://cdn.example/b.png"};
        // A path on this computer means nothing to anyone else, so it is saved as empty, in the
        // Unix form and in the Windows form.
        QTest::newRow("a picked file that was not uploaded keeps no path")
            << QList<ProductFormImage>{image("a.png", "/home/user/Pictures/a.png", true),
                                       image("b.png", "C:\\Users\\me\\b.png", true)}
            << QStringList{"", ""};
        QTest::newRow("a picked image with a web address keeps it")
            << QList<ProductFormImage>{image("a.png", "https://cdn.example/a.png", true)}
            << QStringList{"https://cdn.example/a.png"};
        // These were not picked here, so a path that is no web address, or an empty one, passes
        // through untouched.
        QTest::newRow("the service's own paths stay as they came")
            << QList<ProductFormImage>{image("a.png", "media/store/a.png", false),
                                       image("b.png", "", false)}
            << QStringList{"media/store/a.png", ""};
    }
    void theSaveStoresPositionsAndNoLocalPath() {
        QFETCH(QList<ProductFormImage>, images);
        QFETCH(QStringList, paths);
        const ProductMediaFields saved = productMediaFromImages(images);
        QCOMPARE(saved.attachments.size(), images.size());
        // imageNames and attachments run in parallel: the same index in both lists means the same
        // image.
        for (qsizetype i = 0; i < images.size(); ++i) {
            QCOMPARE(saved.imageNames[i], images[i].attachment.fileName);
            QCOMPARE(saved.attachments[i].isPrimary, i == 0);
            QCOMPARE(saved.attachments[i].path, paths[i]);
            QCOMPARE(saved.attachments[i].id, images[i].attachment.id);
        }
    }
};

// No window is needed, so the test runs on a core application. The moc include that follows is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestProductFormImage)
#include "TestProductFormImage.moc"
