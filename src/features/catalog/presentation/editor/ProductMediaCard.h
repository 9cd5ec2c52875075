#pragma once

#include "features/catalog/data/ProductImageUpload.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kiv {

class ProductImageCache;
class ProductImageTileGrid;

// The content of the editor's "Media" card: a drop zone that picks image files and the
// images as tiles, two per row, the first one primary.
class ProductMediaCard : public QWidget {
    Q_OBJECT
public:
    // Gets the picked files' full paths, or none when the user cancelled.
    using PickerDone = std::function<void(std::optional<QStringList>)>;
    // Asks the user for image files, several at once; calls done exactly once.
    using ImagePicker = std::function<void(QWidget* parent, PickerDone done)>;

    explicit ProductMediaCard(QWidget* parent = nullptr);
    ~ProductMediaCard() override;

    QList<ProductFormImage> images() const { return m_images; }
    // Replaces the images without announcing it (hydration, an upload's result).
    void setImages(QList<ProductFormImage> images);

    // Replaces the file dialog (tests hand in paths).
    void setImagePicker(ImagePicker picker);
    // The picking flow the drop zone runs.
    void addImages();

    // Qt's file dialog for image files, several at once, opened over parent.
    static void pickWithFileDialog(QWidget* parent, PickerDone done);

Q_SIGNALS:
    // The user added or removed images.
    void imagesChanged();

private:
    void addPicked(const QStringList& paths);
    void removeAt(qsizetype position);
    void rebuildTiles();

    QList<ProductFormImage> m_images;
    ImagePicker m_picker;
    ProductImageCache* m_webImages = nullptr;
    ProductImageTileGrid* m_tiles = nullptr;
    QWidget* m_dropZone = nullptr;
};

} // namespace kiv
