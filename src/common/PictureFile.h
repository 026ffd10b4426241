#pragma once

#include <QImage>
#include <QString>

namespace common {

// Reading photo files into bitmaps. The photo fields keep bitmaps only, so every picture, raster
// or vector, comes out of here as a QImage no larger than MaxPhotoSide on its longer side.
namespace PictureFile {

// The longer side of a stored photo. The photo area is a few hundred pixels wide; 2048 leaves room
// for copying a photo out at a useful size while a record's three photos stay a few megabytes.
constexpr int MaxPhotoSide = 2048;
// Pictures above this many pixels are refused before anything is decoded: a bitmap that size
// would take gigabytes while it is decoded and scaled down.
constexpr qint64 MaxSourcePixels = 250'000'000;

struct Result {
    QImage image;  // null when the file could not be read
    QString error; // why not, in words for the user
    bool ok() const { return !image.isNull(); }
};

// The picture of a JPEG file, whatever its name ends with.
Result readJpeg(const QString &fileName);
// The picture of a BMP, ICO, JPEG, EMF or WMF file, chosen by the file's extension.
Result readByExtension(const QString &fileName);
// A metafile's bytes drawn into a bitmap.
Result renderEmf(const QByteArray &bytes);
Result renderWmf(const QByteArray &bytes);
// `image` brought within MaxPhotoSide, kept in proportion (unchanged when it already fits).
QImage fitForStorage(const QImage &image);

} // namespace PictureFile

} // namespace common
