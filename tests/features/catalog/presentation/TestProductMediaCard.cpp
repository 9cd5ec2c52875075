/*
 * Drives the product media card with mouse and key events and checks its image list, its tiles,
 * its change signal and its snack bar message against each other. The tests that need a file write
 * one into a temporary folder, while the others hand the card records that have no path. The file
 * dialog is replaced by a callback that answers at once from nextPick, so a click on the drop zone
 * has finished its pick by the time the click returns. A test therefore sets nextPick before the
 * click and reads the results straight after it.
 */
#include "core/theme/SnackBar.h"
#include "features/catalog/presentation/editor/ProductMediaCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// The card in a window of its own, picking from a scratch folder.
struct CardFixture {
    QTemporaryDir folder;
    QWidget window;
    // Owned by window as its parent, so it goes away with the fixture and is never deleted by
    // hand.
    ProductMediaCard* card = nullptr;
    // Three answers are possible: a list of paths, an empty list for a pick that names no file,
    // and nullopt for a cancelled dialog. The card reports the second and stays silent on the
    // third.
    std::optional<QStringList> nextPick = QStringList();
    int pickerOpened = 0;

    CardFixture() {
        window.resize(420, 900);
        auto* layout = new QVBoxLayout(&window);
        card = new ProductMediaCard(&window);
        layout->addWidget(card);
        layout->addStretch();
        // The callback keeps this, so the fixture has to stay at one address for as long as the
        // card lives.
        card->setImagePicker([this](QWidget*, ProductMediaCard::PickerDone done) {
            ++pickerOpened;
            done(nextPick);
        });
        window.show();
    }

    // Writes a 60 by 60 image of one colour and returns its path. The extension chooses the
    // encoding regardless of case: "b.JPG" gives "JPG" and is saved as JPEG.
    QString photo(const QString& name, QColor color = Qt::red) {
        const QString path = folder.filePath(name);
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(color);
        const QByteArray format = name.section(QLatin1Char('.'), -1).toLower() == "gif"
                                      ? QByteArray("PNG") // the bytes do not matter for a gif
                                      : name.section(QLatin1Char('.'), -1).toUpper().toLatin1();
        image.save(path, format == "JPG" ? "JPEG" : format.constData());
        return path;
    }

    // A text file under name, as if renamed to look like a photo.
    QString textFile(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("Quarterly notes, not a picture.\n");
        return path;
    }

    // The tiles on screen, in order (removed ones linger until deleted).
    QList<QWidget*> tiles() {
        // deleteLater() only posts an event, and without this flush a removed tile would still be
        // found as a child of the card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QWidget*> out;
        for (QWidget* tile : card->findChildren<QWidget*>(QStringLiteral("productImageTile")))
            if (tile->isVisibleTo(&window))
                out.append(tile);
        return out;
    }
    QAbstractButton* removeButton(int tile) {
        // The index must be that of a tile on screen, since value() gives null past the end. The
        // tiles are looked up on each call, so a button fetched after a removal belongs to the
        // present tiles.
        return tiles().value(tile)->findChild<QAbstractButton*>(
            QStringLiteral("productImageRemove"));
    }
    QAbstractButton* dropZone() {
        return card->findChild<QAbstractButton*>(QStringLiteral("productImageDropZone"));
    }
    // Empty when no message is showing, which is what the "cancelled" row expects.
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    // Key focus needs an active window: until then QApplication::focusWidget() does not report the
    // card's buttons.
    void activate() {
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Two calls with the same name and tint build equal values, so a test can compare images() with a
// freshly built list. isPrimary is false throughout, as the card takes the first image as the
// primary one whatever the flag says.
ProductFormImage stored(const QString& name, quint32 tint = 0xFF2563EB) {
    return {ProductMediaAttachment{.id = name,
                                   .fileName = name,
                                   .path = QString(),
                                   .mimeType = "image/*",
                                   .sizeBytes = 0,
                                   .isPrimary = false},
            tint, false};
}

} // namespace

class TestProductMediaCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slot without the _data suffix once for each row. The error column counts
    // only where a toast is expected.
    void pickingAddsThePhotoTypes_data() {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("tileNames");
        QTest::addColumn<QStringList>("mimeTypes");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("error");
        QTest::newRow("one unsupported")
            << QStringList{"a.png", "b.JPG", "c.gif"} << false << QStringList{"a.png", "b.JPG"}
            << QStringList{"image/png", "image/jpeg"} << "Skipped 1 unsupported image file."
            << false;
        // With no photo left to add, the message names the supported types instead of counting the
        // skipped files.
        QTest::newRow("only unsupported")
            << QStringList{"d.gif"} << false << QStringList() << QStringList()
            << "Core QEL supports JPEG, PNG, and WebP product images." << false;
        QTest::newRow("no file") << QStringList() << false << QStringList() << QStringList()
                                 << "No local image path was provided." << false;
        QTest::newRow("cancelled")
            << QStringList() << true << QStringList() << QStringList() << "" << false;
        // Judged by the bytes: a text file renamed ".png" is refused, the real photo kept.
        QTest::newRow("renamed text file")
            << QStringList{"notes.png"} << false << QStringList() << QStringList()
            << "notes.png is not a JPEG, PNG, or WebP image." << true;
        QTest::newRow("renamed text file beside a photo")
            << QStringList{"a.png", "notes.jpg"} << false << QStringList{"a.png"}
            << QStringList{"image/png"} << "notes.jpg is not a JPEG, PNG, or WebP image." << true;
    }
    void pickingAddsThePhotoTypes() {
        QFETCH(QStringList, picked);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, tileNames);
        QFETCH(QStringList, mimeTypes);
        QFETCH(QString, toast);
        QFETCH(bool, error);
        CardFixture c;
        // Names that start with "notes" become text files and the others real images, so the name
        // in a data row also decides the file's content.
        QStringList paths;
        for (const QString& name : picked)
            paths << (name.startsWith("notes") ? c.textFile(name) : c.photo(name));
        c.nextPick = cancelled ? std::nullopt : std::optional(paths);
        QSignalSpy changed(c.card, &ProductMediaCard::imagesChanged);

        QTest::mouseClick(c.dropZone(), Qt::LeftButton);

        QCOMPARE(c.pickerOpened, 1);
        // One signal per pick, not per photo: the first row adds two images and still expects 1. A
        // pick that adds nothing must not signal a change.
        QCOMPARE(changed.size(), tileNames.isEmpty() ? 0 : 1);
        const QList<ProductFormImage> images = c.card->images();
        QCOMPARE(images.size(), tileNames.size());
        const QList<QWidget*> tiles = c.tiles();
        QCOMPARE(tiles.size(), tileNames.size());
        for (int i = 0; i < tileNames.size(); ++i) {
            QCOMPARE(images[i].attachment.fileName, tileNames[i]);
            QCOMPARE(images[i].attachment.mimeType, mimeTypes[i]);
            // Comparing by the same index works because each row lists its refused files last, as
            // in a.png, b.JPG, c.gif. A row with a refused file in front would need another
            // mapping.
            QCOMPARE(images[i].attachment.path, paths[i]);
            QVERIFY(images[i].pickedHere);
            QCOMPARE(tiles[i]->accessibleName(),
                     i == 0 ? tileNames[i] + QStringLiteral(", primary") : tileNames[i]);
        }
        QCOMPARE(c.toast(), toast);
        // Without a toast there is no current snack bar to ask for its kind.
        if (!toast.isEmpty())
            QCOMPARE(SnackBarHost::of(&c.window)->current()->kind(),
                     error ? SnackKind::Error : SnackKind::Warning);
    }

    void tilesStandTwoPerRow() {
        CardFixture c;
        c.card->setImages({stored("a.jpg"), stored("b.jpg"), stored("c.jpg")});
        // One turn of the event loop lets the layout place the tiles before they are measured.
        QTest::qWait(0);
        const QList<QWidget*> tiles = c.tiles();
        QCOMPARE(tiles.size(), 3);
        // Two square tiles share the width with a gap of 10. A card 400 wide gives 195, so the
        // second tile starts at x 205 and the third at y 205. An odd width loses its half pixel to
        // the integer division.
        const int side = (c.card->width() - 10) / 2;
        QCOMPARE(tiles[0]->size(), QSize(side, side));
        QCOMPARE(tiles[1]->geometry().topLeft(), QPoint(side + 10, 0));
        QCOMPARE(tiles[2]->geometry().topLeft(), QPoint(0, side + 10));
    }

    void removingThePrimaryMakesTheNextOnePrimary() {
        CardFixture c;
        c.card->setImages({stored("a.jpg"), stored("b.jpg"), stored("c.jpg")});
        QSignalSpy changed(c.card, &ProductMediaCard::imagesChanged);

        QTest::mouseClick(c.removeButton(0), Qt::LeftButton);

        QCOMPARE(changed.size(), 1);
        // The remaining images keep their order and values; only the tile names show that b.jpg
        // has moved up.
        QCOMPARE(c.card->images(), (QList<ProductFormImage>{stored("b.jpg"), stored("c.jpg")}));
        const QList<QWidget*> tiles = c.tiles();
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles[0]->accessibleName(), QStringLiteral("b.jpg, primary"));
        QCOMPARE(tiles[1]->accessibleName(), QStringLiteral("c.jpg"));
    }

    void theKeyboardReachesPickerAndRemoveButtons() {
        CardFixture c;
        c.activate();
        c.card->setImages({stored("a.jpg"), stored("b.jpg")});
        // A cancelled pick lets the picker open twice without changing the images under test.
        c.nextPick = std::nullopt;

        c.dropZone()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.dropZone(), Qt::Key_Space);
        QCOMPARE(c.pickerOpened, 1);
        QTest::keyClick(c.dropZone(), Qt::Key_Return);
        QCOMPARE(c.pickerOpened, 2);

        QTest::keyClick(c.dropZone(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.removeButton(0));
        QTest::keyClick(c.removeButton(0), Qt::Key_Return);
        QCOMPARE(c.card->images(), (QList<ProductFormImage>{stored("b.jpg")}));
        // Focus moves on to the remove button that took the removed one's place.
        QCOMPARE(QApplication::focusWidget(), c.removeButton(0));
        QTest::keyClick(c.removeButton(0), Qt::Key_Space);
        QVERIFY(c.card->images().isEmpty());
        // With no tile left to take over, focus returns to the drop zone, so the keyboard user
        // keeps a place on the card.
        QCOMPARE(QApplication::focusWidget(), c.dropZone());
    }

    void onlyImagesPickedHereShowTheirLocalFile_data() {
        QTest::addColumn<bool>("pickedHere");
        QTest::addColumn<bool>("showsPhoto");
        QTest::newRow("picked here") << true << true;
        // The file exists and is readable in this row too. Only the flag differs, so a path that
        // came with the record must not be enough to make the card show a local file.
        QTest::newRow("a path the service named") << false << false;
    }
    void onlyImagesPickedHereShowTheirLocalFile() {
        QFETCH(bool, pickedHere);
        QFETCH(bool, showsPhoto);
        CardFixture c;
        // The blue tint has a red part of only 0x25, or 37, so a tile that falls back to it cannot
        // pass the red test below.
        ProductFormImage image = stored("red.png", 0xFF2563EB);
        image.attachment.path = c.photo(QStringLiteral("red.png"), Qt::red);
        image.pickedHere = pickedHere;
        c.card->setImages({image});
        QTest::qWait(0);

        QWidget* tile = c.tiles().value(0);
        QVERIFY(tile);
        // Bottom left of the preview: clear of the badge, the icon and the remove button.
        const QImage shot = tile->grab().toImage();
        // The point lies 38 pixels above the tile's lower edge: row 157 in a tile 195 high.
        const QColor sampled = shot.pixelColor(14, tile->height() - 6 - 22 - 10);
        const bool red = sampled.red() > 200 && sampled.green() < 60 && sampled.blue() < 60;
        QCOMPARE(red, showsPhoto);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestProductMediaCard)
#include "TestProductMediaCard.moc"
