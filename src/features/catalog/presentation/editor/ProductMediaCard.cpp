/*
 * Shows the product's images as square tiles below an upload button and lets the user add and
 * remove them. A click on the button runs the picker, whose paths go through addPicked into the
 * image list; the tiles are then rebuilt and imagesChanged is emitted. The image list is the only
 * source: tiles hold copies and are replaced after each change, never edited. Decoded previews
 * live in the tile grid, so they survive those rebuilds.
 */
#include "features/catalog/presentation/editor/ProductMediaCard.h"

#include "core/theme/SnackBar.h"
#include "core/utils/Ids.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FocusRing.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/presentation/ProductVisuals.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kiv {

namespace {

constexpr int dropZoneHeight = 118;
constexpr int tileGap = 10;
constexpr int previewInset = 6;
constexpr int nameStripHeight = 22;
constexpr int closeButtonSide = 26;
// Local previews are decoded no larger than this, whatever the photo's own size.
constexpr int previewDecodeSide = 640;

// A painted button that Tab reaches and Enter or Space presses, with a hover look.
void makeKeyboardButton(QAbstractButton* button, const QString& objectName) {
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    // Has the button repainted when the pointer enters or leaves; the paint methods read
    // underMouse and would otherwise show a stale look.
    button->setAttribute(Qt::WA_Hover);
    clickOnEnter(button);
}

// The tinted tap target that opens the picker.
class ImageDropZone : public QAbstractButton {
public:
    explicit ImageDropZone(QWidget* parent)
        : QAbstractButton(parent) {
        makeKeyboardButton(this, QStringLiteral("productImageDropZone"));
        setFixedHeight(dropZoneHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(QStringLiteral("Upload product images"));
        setAccessibleName(QStringLiteral("Upload product images"));
        // Also drawn as the second line of the zone, so the visible and the spoken text stay the
        // same.
        setAccessibleDescription(QStringLiteral("Add gallery, packaging, and inspection shots."));
    }

    QSize sizeHint() const override { return {240, dropZoneHeight}; }
    QSize minimumSizeHint() const override { return {120, dropZoneHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const WidgetTheme theme = WidgetTheme::of(this);
        // The inset of one pixel leaves room for the outer half of the 1.2 pixel border, which
        // would be cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal fill = isDown() ? 0.14 : (underMouse() ? 0.10 : 0.06);
        p.setBrush(WidgetTheme::withAlpha(theme.primary, fill));
        QPen border(WidgetTheme::withAlpha(theme.primary, 0.45), 1.2, Qt::DashLine);
        p.setPen(border);
        p.drawRoundedRect(box, 12, 12);

        // The parts stack downward from the box's top at 1: the icon spans 19 to 51, the title 57
        // to 77 and the detail 79 to 97, within the fixed height of 118. A larger part pushes down
        // those below it.
        const QRectF icon(box.center().x() - 16, box.top() + 18, 32, 32);
        AppIcon::paint(p, AppIcon::named(QStringLiteral("cloud-upload")), icon, theme.primary);
        p.setPen(theme.text);
        p.setFont(WidgetTheme::font(TextRole::TitleSmall, QFont::DemiBold));
        const QRectF title(box.left() + 8, icon.bottom() + 6, box.width() - 16, 20);
        p.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, text());
        p.setPen(theme.mutedText);
        const QFont small = WidgetTheme::font(TextRole::BodySmall);
        p.setFont(small);
        const QRectF detail(box.left() + 8, title.bottom() + 2, box.width() - 16, 18);
        p.drawText(detail, Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(accessibleDescription(), Qt::ElideRight,
                                                   detail.width()));
        if (hasFocus())
            FocusRing::paint(p, box, 12, theme.primary);
    }
};

// The small round button in a tile's corner that removes the image.
class TileCloseButton : public QAbstractButton {
public:
    explicit TileCloseButton(QWidget* parent)
        : QAbstractButton(parent) {
        makeKeyboardButton(this, QStringLiteral("productImageRemove"));
        setFixedSize(closeButtonSide, closeButtonSide);
        setToolTip(QStringLiteral("Remove image"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const WidgetTheme theme = WidgetTheme::of(this);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(theme.divider, 1));
        p.setBrush(WidgetTheme::withAlpha(theme.surface, underMouse() ? 1.0 : 0.92));
        p.drawEllipse(box);
        const QRectF icon(box.center().x() - 8, box.center().y() - 8, 16, 16);
        AppIcon::paint(p, AppIcon::named(QStringLiteral("close")), icon, theme.text);
        if (hasFocus())
            FocusRing::paint(p, box, box.height() / 2, theme.primary);
    }
};

} // namespace

// The tiles, two per row, each a square of (width - gap) / 2; also decodes the previews.
class ProductImageTileGrid : public QWidget {
public:
    // The height-for-width policy makes the layout ask heightForWidth for the height; without it
    // the grid would get a height that ignores its actual width.
    ProductImageTileGrid(ProductImageCache* webImages, QWidget* parent)
        : QWidget(parent)
        , m_webImages(webImages) {
        setObjectName(QStringLiteral("productImageTiles"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Takes the new tiles, already children of the grid, and retires the old ones. The old ones
    // are hidden at once, because deleteLater leaves them alive until control returns to the event
    // loop and they would show among the new tiles.
    void setTiles(QList<QWidget*> tiles) {
        for (QWidget* old : std::as_const(m_tiles)) {
            old->hide();
            old->deleteLater(); // one of them may be the sender of the click being handled
        }
        m_tiles = std::move(tiles);
        // Child widgets created after their parent became visible stay hidden until shown.
        for (QWidget* tile : std::as_const(m_tiles))
            tile->show();
        // Placed by hand because a grid that keeps its size gets no resize event. updateGeometry
        // then tells the layout that the wanted height may have changed.
        placeTiles();
        updateGeometry();
    }
    const QList<QWidget*>& tiles() const { return m_tiles; }

    // The preview of an image: a web address through the shared image cache, a file only when
    // it was picked here; a null image otherwise or while it loads.
    QImage previewFor(const ProductFormImage& image) {
        const QString path = image.attachment.path.trimmed();
        if (path.isEmpty())
            return {};
        if (isWebAddress(path))
            return m_webImages->imageFor(path);
        // This runs from a tile's paintEvent, so a file that failed once is remembered and not
        // opened again on each repaint.
        if (!image.pickedHere || m_unreadable.contains(path))
            return {};
        if (const auto found = m_local.constFind(path); found != m_local.cend())
            return *found;
        QImageReader reader(path);
        // Turns the photo the way its stored orientation says, so a picture taken upright does not
        // lie on its side.
        reader.setAutoTransform(true);
        // The size is asked for before decoding, so a large photo can be scaled while it is read:
        // 4000 by 3000 becomes 640 by 480. Smaller images keep their size, and one whose size
        // cannot be told in advance is read unscaled.
        const QSize size = reader.size();
        if (size.isValid() &&
            (size.width() > previewDecodeSide || size.height() > previewDecodeSide))
            reader.setScaledSize(
                size.scaled(previewDecodeSide, previewDecodeSide, Qt::KeepAspectRatio));
        const QImage decoded = reader.read();
        if (decoded.isNull()) {
            m_unreadable.insert(path);
            return {};
        }
        m_local.insert(path, decoded);
        return decoded;
    }

    bool hasHeightForWidth() const override { return true; }
    // Rows are rounded up, with a gap between rows only. Three tiles at width 240 make 2 rows of
    // side 115, so the height is 2 * 115 + 10 = 240.
    int heightForWidth(int width) const override {
        if (m_tiles.isEmpty())
            return 0;
        const int rows = int((m_tiles.size() + 1) / 2);
        return rows * sideFor(width) + (rows - 1) * tileGap;
    }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { placeTiles(); }

private:
    // The clamp covers widths smaller than the gap, where the side would turn negative.
    static int sideFor(int width) { return std::max(0, (width - tileGap) / 2); }

    // Fills row by row: with side 115, the tile at index 3 goes to column 1, row 1, at (125, 125).
    // It must use the same side and gap as heightForWidth, or the last row would not fit the
    // height asked for.
    void placeTiles() {
        const int side = sideFor(width());
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            const int column = int(i % 2);
            const int row = int(i / 2);
            m_tiles[i]->setGeometry(column * (side + tileGap), row * (side + tileGap), side, side);
        }
    }

    ProductImageCache* m_webImages;
    QList<QWidget*> m_tiles;
    QHash<QString, QImage> m_local;
    QSet<QString> m_unreadable;
};

namespace {

// One image: its preview filling the tinted box, the remove button at the top right, the
// "Primary" badge at the top left for position 0, the file name below.
class ProductImageTile : public QWidget {
public:
    // The grid is both the parent and the source of previews, so it outlives the tile. Whether the
    // tile is primary is fixed here; a change of order needs new tiles, which rebuildTiles makes.
    ProductImageTile(ProductImageTileGrid* grid, ProductFormImage image, bool primary,
                     std::function<void()> onRemove)
        : QWidget(grid)
        , m_grid(grid)
        , m_image(std::move(image))
        , m_primary(primary)
        , m_close(new TileCloseButton(this)) {
        setObjectName(QStringLiteral("productImageTile"));
        setAccessibleName(m_primary ? m_image.attachment.fileName + QStringLiteral(", primary")
                                    : m_image.attachment.fileName);
        setToolTip(m_image.attachment.fileName);
        m_close->setAccessibleName(QStringLiteral("Remove ") + m_image.attachment.fileName);
        // With the tile as the context object, the connection ends when the tile is destroyed.
        QObject::connect(m_close, &QAbstractButton::clicked, this, std::move(onRemove));
    }

    const ProductFormImage& image() const { return m_image; }
    bool isPrimary() const { return m_primary; }
    QAbstractButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const QRectF preview = previewRect();
        // Measured from the preview and not from the tile, so the button keeps its distance from
        // the picture's corner. In a tile of side 115 the preview's right edge is at 109, and the
        // button lands at x = 109 - 6 - 26 = 77, y = 12.
        m_close->move(int(preview.right()) - previewInset - closeButtonSide,
                      int(preview.top()) + previewInset);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const WidgetTheme theme = WidgetTheme::of(this);
        const QColor tint = QColor::fromRgba(m_image.tint);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(WidgetTheme::withAlpha(tint, 0.30), 1));
        p.setBrush(WidgetTheme::over(WidgetTheme::withAlpha(tint, 0.08), theme.surface));
        p.drawRoundedRect(box, 12, 12);

        const QRectF preview = previewRect();
        // Null while a web image is loading and for files that may not or cannot be read. The
        // placeholder is drawn then, and the card repaints the tiles when an image arrives.
        const QImage image = m_grid->previewFor(m_image);
        if (!image.isNull()) {
            paintCoverImage(p, preview, image, 8);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(WidgetTheme::withAlpha(tint, 0.12));
            p.drawRoundedRect(preview, 8, 8);
            // A third of the preview's height, held between 16 and 40: a preview 81 high gives an
            // icon of 27.
            const qreal iconSide = std::clamp(preview.height() / 3, 16.0, 40.0);
            const QRectF icon(preview.center().x() - iconSide / 2,
                              preview.center().y() - iconSide / 2, iconSide, iconSide);
            AppIcon::paint(p, AppIcon::named(QStringLiteral("image")), icon, tint);
        }

        if (m_primary) {
            const QFont font = WidgetTheme::font(TextRole::LabelSmall, QFont::DemiBold);
            const QString label = QStringLiteral("Primary");
            // The badge follows the width of its text, with 7 pixels to spare on each side.
            const qreal width = QFontMetricsF(font).horizontalAdvance(label) + 14;
            const QRectF badge(preview.left() + previewInset, preview.top() + previewInset, width,
                               20);
            // Outlined, so it stands out on a photo of the same blue.
            p.setPen(QPen(WidgetTheme::withAlpha(Qt::white, 0.85), 1));
            p.setBrush(theme.primary);
            p.drawRoundedRect(badge, 6, 6);
            p.setPen(Qt::white);
            p.setFont(font);
            p.drawText(badge, Qt::AlignCenter, label);
        }

        const QFont nameFont = WidgetTheme::font(TextRole::BodySmall, QFont::Medium);
        p.setFont(nameFont);
        p.setPen(theme.text);
        const QRectF name(box.left() + 8, preview.bottom() + 2, box.width() - 16,
                          nameStripHeight - 2);
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(m_image.attachment.fileName, Qt::ElideRight,
                                                      name.width()));
    }

private:
    // Used for painting and for placing the remove button, so the two cannot drift apart. The
    // bottom gives up another 22 pixels for the file name: a tile of side 115 has a preview of 103
    // by 81.
    QRectF previewRect() const {
        return QRectF(rect()).adjusted(previewInset, previewInset, -previewInset,
                                       -previewInset - nameStripHeight);
    }

    ProductImageTileGrid* m_grid;
    ProductFormImage m_image;
    bool m_primary;
    TileCloseButton* m_close;
};

} // namespace

ProductMediaCard::ProductMediaCard(QWidget* parent)
    : QWidget(parent)
    , m_picker(&ProductMediaCard::pickWithFileDialog)
    , m_webImages(new ProductImageCache(this)) {
    setObjectName(QStringLiteral("productMediaCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* dropZone = new ImageDropZone(this);
    m_dropZone = dropZone;
    connect(dropZone, &QAbstractButton::clicked, this, &ProductMediaCard::addImages);
    layout->addWidget(dropZone);
    m_tiles = new ProductImageTileGrid(m_webImages, this);
    layout->addWidget(m_tiles);
    // The handler does not look at which image arrived, so all tiles are repainted and each asks
    // the grid for its preview again.
    connect(m_webImages, &ProductImageCache::imageArrived, m_tiles, [this] {
        for (QWidget* tile : m_tiles->tiles())
            tile->update();
    });
}

ProductMediaCard::~ProductMediaCard() = default;

// Emits no imagesChanged, so an owner that sets the images in answer to that signal does not start
// a loop.
void ProductMediaCard::setImages(QList<ProductFormImage> images) {
    m_images = std::move(images);
    rebuildTiles();
}

void ProductMediaCard::setImagePicker(ImagePicker picker) {
    // An empty function restores the file dialog, so addImages always has something to call.
    m_picker = picker ? std::move(picker) : ImagePicker(&ProductMediaCard::pickWithFileDialog);
}

void ProductMediaCard::addImages() {
    // The picker may answer long after this returns, when the card could already be gone. The
    // guarded pointer turns such a late answer into nothing. A cancelled choice arrives as no list
    // and changes nothing either.
    QPointer<ProductMediaCard> self(this);
    m_picker(this, [self](std::optional<QStringList> paths) {
        if (!self || !paths)
            return;
        self->addPicked(*paths);
    });
}

// Opens the dialog without blocking and answers through done, with the chosen files or with
// nothing when it is dismissed. The dialog deletes itself on closing, so nobody has to keep it.
void ProductMediaCard::pickWithFileDialog(QWidget* parent, PickerDone done) {
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr,
                                   QStringLiteral("Select product images"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Both spellings of each ending are listed, so that they match where file name filters
    // distinguish case.
    dialog->setNameFilter(QStringLiteral("Image files (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG "
                                         "*.webp *.WEBP *.gif *.GIF *.bmp *.BMP)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by both handlers so that done is called at most once. std::exchange returns the
    // earlier value, so the first handler finds false and goes on, and a later one finds true and
    // stops.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [done, answered](const QStringList& files) {
                         if (std::exchange(*answered, true))
                             return;
                         done(files);
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, answered] {
        if (std::exchange(*answered, true))
            return;
        done(std::nullopt);
    });
    dialog->open();
}

// Sorts the paths into two groups. Files whose content proves to be a photo go on with the type
// found, files whose name gives no uploadable type go on without one, and files with a photo's
// name but other content are only named in the error message.
void ProductMediaCard::addPicked(const QStringList& paths) {
    QList<PickedImageFile> files;
    QStringList notPhotos;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Judged by the bytes, not the name: a renamed text file is no photo.
        if (!isCoreUploadMimeType(mimeTypeFor(info.fileName()))) {
            files.append({info.fileName(), path, info.size()}); // skipped by its name
            continue;
        }
        const std::optional<QString> type = photoContentTypeOf(path);
        if (!type) {
            notPhotos << info.fileName();
            continue;
        }
        files.append({info.fileName(), path, info.size(), type});
    }
    if (!notPhotos.isEmpty()) {
        showAppSnackBar(this,
                        notPhotos.join(QStringLiteral(", ")) +
                            (notPhotos.size() == 1
                                 ? QStringLiteral(" is not a JPEG, PNG, or WebP image.")
                                 : QStringLiteral(" are not JPEG, PNG, or WebP images.")),
                        SnackKind::Error);
        // The rejected files do not hold back the others; it stops here only when nothing is left
        // to add.
        if (files.isEmpty())
            return;
    }
    PickedImagesResult result = appendPickedImages(m_images, files, epochMicros());
    // The list is replaced, the tiles rebuilt and the signal sent only if something was added, so
    // a selection skipped as a whole does not count as an edit.
    if (result.added > 0) {
        m_images = std::move(result.images);
        rebuildTiles();
        Q_EMIT imagesChanged();
    }
    // The warning is held back when the error above was already shown, so one selection brings up
    // one message.
    if (result.warning && notPhotos.isEmpty())
        showAppSnackBar(this, *result.warning, SnackKind::Warning);
}

void ProductMediaCard::removeAt(qsizetype position) {
    if (position < 0 || position >= m_images.size())
        return;
    // Has to be read before the rebuild, which hides the old tile and so takes the focus away from
    // its button. value gives null for an index without a tile.
    const bool hadFocus = m_tiles->tiles().value(position) &&
                          m_tiles->tiles().value(position)->isAncestorOf(focusWidget());
    m_images.removeAt(position);
    rebuildTiles();
    if (hadFocus) {
        // Keyboard users stay on the tiles: the next remove button, else the drop zone.
        const auto& tiles = m_tiles->tiles();
        // The tile that moved into the gap takes the focus, or the last one if the end was
        // removed: after removing index 2 of three tiles, min(2, 1) selects index 1.
        if (tiles.isEmpty())
            m_dropZone->setFocus(Qt::TabFocusReason);
        else
            static_cast<ProductImageTile*>(tiles.value(std::min(position, tiles.size() - 1)))
                ->closeButton()
                ->setFocus(Qt::TabFocusReason);
    }
    // Sent last, when the list, the tiles and the focus already agree, so a listener sees the
    // finished state.
    Q_EMIT imagesChanged();
}

// Each tile remembers its index, which holds only while the list is unchanged. Any code that
// changes the image list must therefore call this, or a remove button would act on the wrong
// image.
void ProductMediaCard::rebuildTiles() {
    QList<QWidget*> tiles;
    for (qsizetype i = 0; i < m_images.size(); ++i) {
        QPointer<ProductMediaCard> self(this);
        tiles.append(new ProductImageTile(m_tiles, m_images[i], i == 0, [self, i] {
            if (self)
                self->removeAt(i);
        }));
    }
    // The new tiles must be handed over before the loop below, which reads them back from the
    // grid.
    m_tiles->setTiles(std::move(tiles));
    // New widgets join the end of the window's tab chain; the remove buttons belong right
    // after the drop zone.
    QWidget* previous = m_dropZone;
    // Each button is placed after the one before it, so Tab runs from the drop zone through the
    // remove buttons in image order. The cast holds because only this method fills the grid,
    // always with image tiles.
    for (QWidget* tile : m_tiles->tiles()) {
        QWidget* button = static_cast<ProductImageTile*>(tile)->closeButton();
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

} // namespace kiv
