/*
 * Turns photo files into bitmaps whose longer side is at most MaxPhotoSide. readByExtension
 * chooses the path by suffix. JPEG goes through readJpeg, which refuses cut-off files, and then
 * readRaster. BMP and ICO go straight to readRaster. EMF and WMF are read whole by readWhole and
 * drawn by renderEmf (SVG from libemf2svg, painted by QSvgRenderer) or by renderWmf (libwmf's gd
 * device writing a PNG to a memory stream). Vector drawings are sized by drawingSize, and rasters
 * by the reader's scaled size or fitForStorage. Every failure comes back as a Result with a null
 * image and a message for the user, not as an exception.
 */
#include "PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace common::PictureFile {

namespace {

// Metafiles are read whole into memory; a photo metafile is a few hundred kilobytes.
constexpr qint64 MaxMetafileBytes = 64 * 1024 * 1024;
// A drawing is vector art: small ones are drawn larger so that they stay sharp in the photo view.
constexpr int MinDrawingSide = 512;

// The null image is what makes Result::ok() false.
Result failure(const QString &text)
{
    return {QImage(), text};
}

QString tooLarge(const QSize &size)
{
    return QStringLiteral("La imagen es demasiado grande (%1 x %2 puntos).").arg(size.width()).arg(size.height());
}

// The drawing's own size, kept in proportion within the limits of a stored photo.
QSize drawingSize(QSizeF natural)
{
    // An empty or invalid size stays empty, and each caller turns that into a failure.
    if (natural.isEmpty())
        return {};
    // The longer side picks the factor. For example, 100x50 gives 512/100, so 512x256; 4096x1024
    // gives 0.5, so 2048x512. Rounding adds 0.5, and each side is at least 1, so 10000x1 becomes
    // 2048x1 instead of 2048x0.
    const double longer = std::max(natural.width(), natural.height());
    double factor = 1.0;
    if (longer > MaxPhotoSide)
        factor = MaxPhotoSide / longer;
    else if (longer < MinDrawingSide)
        factor = MinDrawingSide / longer;
    return QSize(std::max(1, int(natural.width() * factor + 0.5)), std::max(1, int(natural.height() * factor + 0.5)));
}

Result readRaster(const QString &fileName, const QByteArray &format)
{
    QImageReader reader(fileName, format);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return failure(QStringLiteral("El archivo %1 no es una imagen %2 válida.")
                           .arg(QFileInfo(fileName).fileName(), QString::fromLatin1(format.toUpper())));
    // An icon holds the same picture at several sizes: the largest one is the photo.
    if (format == "ico" && reader.imageCount() > 1) {
        // bestArea starts at -1 so that even a 0x0 entry can be taken first. The strict comparison
        // keeps the earliest of equal sizes, and a failed jump stops the scan with the best entry
        // found so far.
        int best = 0;
        int bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize s = reader.size();
            if (s.width() * s.height() > bestArea) {
                bestArea = s.width() * s.height();
                best = i;
            }
        }
        // The loop leaves the reader on the last entry it reached, so it must jump back to the
        // chosen one before reading.
        reader.jumpToImage(best);
    }
    const QSize size = reader.size();
    if (size.isValid()) {
        // The product is computed in 64 bits so that it cannot overflow int. For example,
        // 20000x20000 is 400,000,000 pixels, above the limit, and is refused before any decoding.
        if (qint64(size.width()) * size.height() > MaxSourcePixels)
            return failure(tooLarge(size));
        // A reader that decodes straight to a smaller size (JPEG does) never holds the whole bitmap.
        if (std::max(size.width(), size.height()) > MaxPhotoSide && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size.scaled(MaxPhotoSide, MaxPhotoSide, Qt::KeepAspectRatio));
    }
    // When decoding fails with invalid data and the picture at 4 bytes per pixel would pass Qt's
    // allocation limit (given in megabytes), the user is told it is too large rather than shown
    // the reader's generic error.
    QImage image;
    if (!reader.read(&image)) {
        if (reader.error() == QImageReader::InvalidDataError && size.isValid()
            && qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            return failure(tooLarge(size));
        return failure(QStringLiteral("No se pudo leer la imagen %1: %2").arg(QFileInfo(fileName).fileName(), reader.errorString()));
    }
    // fitForStorage runs again for readers that cannot decode to a smaller size and for pictures
    // whose size was not known in advance; for example, 4000x3000 becomes 2048x1536.
    return {fitForStorage(image), QString()};
}

QByteArray readWhole(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(QFileInfo(fileName).fileName(), file.errorString());
        return {};
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > MaxMetafileBytes) {
        error = QStringLiteral("El archivo %1 es demasiado grande para una foto.").arg(QFileInfo(fileName).fileName());
        return {};
    }
    return file.readAll();
}

// Owns a libwmf player for the length of one drawing.
class WmfPlayer {
public:
    // The options are zeroed before the gd device function is set. If creation fails but still
    // hands back an api, it is destroyed and nulled, so that api() reports the failure.
    WmfPlayer()
    {
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&m_api, flags, &options) != wmf_E_None && m_api) {
            wmf_api_destroy(m_api);
            m_api = nullptr;
        }
    }
    // The memory source is closed only when opening succeeded, and always before the api is
    // destroyed.
    ~WmfPlayer()
    {
        if (!m_api)
            return;
        if (m_opened)
            wmf_mem_close(m_api);
        wmf_api_destroy(m_api);
    }
    WmfPlayer(const WmfPlayer &) = delete;
    WmfPlayer &operator=(const WmfPlayer &) = delete;

    wmfAPI *api() const { return m_api; }
    // libwmf reads straight from the given buffer, so the bytes must outlive the player; renderWmf
    // declares its copy before the player for that reason.
    bool open(QByteArray &bytes)
    {
        m_opened = wmf_mem_open(m_api, reinterpret_cast<unsigned char *>(bytes.data()), long(bytes.size())) == wmf_E_None;
        return m_opened;
    }

private:
    wmfAPI *m_api = nullptr;
    bool m_opened = false;
};

} // namespace

// A null image or one that already fits is returned as it is; anything larger is scaled smoothly
// in proportion.
QImage fitForStorage(const QImage &image)
{
    if (image.isNull() || std::max(image.width(), image.height()) <= MaxPhotoSide)
        return image;
    return image.scaled(MaxPhotoSide, MaxPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

Result readJpeg(const QString &fileName)
{
    // The decoder fills whatever is missing from a cut-off file with grey and calls it a success;
    // a whole JPEG ends its last scan with the end-of-image marker.
    QFile file(fileName);
    // If the file cannot be opened here, the check is skipped and readRaster reports the error.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
        // The file is refused when the end-of-image marker is missing or its last position comes
        // before the last scan. With no scan marker at all, the check is skipped.
        if (lastScan >= 0 && bytes.lastIndexOf(QByteArray("\xFF\xD9", 2)) < lastScan)
            return failure(QStringLiteral("El archivo %1 es una imagen JPEG incompleta.").arg(QFileInfo(fileName).fileName()));
    }
    return readRaster(fileName, "jpeg");
}

Result readByExtension(const QString &fileName)
{
    // The suffix is lowercased, so "FOTO.JPG" and "foto.jpe" both take the JPEG path.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe"))
        return readJpeg(fileName);
    if (ext == QLatin1String("bmp") || ext == QLatin1String("ico"))
        return readRaster(fileName, ext.toLatin1());
    if (ext == QLatin1String("emf") || ext == QLatin1String("wmf")) {
        QString error;
        const QByteArray bytes = readWhole(fileName, error);
        if (!error.isEmpty())
            return failure(error);
        // The renderers' messages start in lowercase so that they read on after the file name and
        // colon added here.
        Result r = ext == QLatin1String("emf") ? renderEmf(bytes) : renderWmf(bytes);
        if (!r.ok())
            r.error = QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), r.error);
        return r;
    }
    return failure(QStringLiteral("Herbaxis no lee imágenes de tipo \"%1\".").arg(ext));
}

Result renderEmf(const QByteArray &bytes)
{
    // libemf2svg takes its input as writable memory.
    QByteArray input = bytes;
    if (input.size() < 88) // shorter than an EMF header
        return failure(QStringLiteral("no es un metarchivo EMF válido."));
    // The generator options are zeroed, and only the namespace, EMF+ handling and SVG delimiter
    // are set.
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    char svgNamespace[] = "svg";
    options.nameSpace = svgNamespace;
    options.emfplus = true;
    options.svgDelimiter = true;
    char *svg = nullptr;
    size_t length = 0;
    const int converted = emf2svg(input.data(), size_t(input.size()), &svg, &length, &options);
    // The SVG buffer is copied before it is freed; freeing a null pointer does nothing.
    const QByteArray document = svg ? QByteArray(svg, qsizetype(length)) : QByteArray();
    std::free(svg);
    if (!converted || document.isEmpty())
        return failure(QStringLiteral("no es un metarchivo EMF válido."));

    QSvgRenderer renderer(document);
    // An SVG the renderer rejects gives an empty size and is reported as a metafile with no
    // drawing.
    const QSize size = drawingSize(renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF());
    if (size.isEmpty())
        return failure(QStringLiteral("el metarchivo EMF no contiene un dibujo."));
    // The image is RGB32 with no alpha, filled white first, so that transparent areas of the
    // drawing come out white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return {image, QString()};
}

Result renderWmf(const QByteArray &bytes)
{
    QByteArray input = bytes;
    // input is declared before the player so that it is destroyed after it, since the player's
    // destructor closes the memory source that points into it.
    WmfPlayer player;
    if (!player.api())
        return failure(QStringLiteral("no se pudo preparar la lectura de metarchivos WMF."));
    wmfAPI *api = player.api();
    auto *device = WMF_GD_GetData(api);
    // The drawing comes out as a PNG, so a gd device without PNG support cannot be used.
    if (!(device->flags & WMF_GD_SUPPORTS_PNG))
        return failure(QStringLiteral("no se pudo preparar la lectura de metarchivos WMF."));
    wmfD_Rect box;
    if (!player.open(input) || wmf_scan(api, 0, &box) != wmf_E_None || api->err != wmf_E_None)
        return failure(QStringLiteral("no es un metarchivo WMF válido."));
    unsigned int width = 0, height = 0;
    // The display size is asked for at 96 dots per inch on both axes before drawingSize fits it
    // within the limits.
    if (wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None)
        return failure(QStringLiteral("no es un metarchivo WMF válido."));
    const QSize size = drawingSize(QSizeF(width, height));
    if (size.isEmpty())
        return failure(QStringLiteral("el metarchivo WMF no contiene un dibujo."));

    // libwmf writes the PNG it draws to a stream; a stream in memory keeps it off the disk.
    char *pngData = nullptr;
    size_t pngSize = 0;
    FILE *stream = open_memstream(&pngData, &pngSize);
    if (!stream)
        return failure(QStringLiteral("no se pudo preparar la lectura de metarchivos WMF."));
    // The device writes PNG to the memory stream, over the scanned box, at the size chosen by
    // drawingSize.
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_FILE;
    device->file = stream;
    device->bbox = box;
    device->width = unsigned(size.width());
    device->height = unsigned(size.height());
    const bool played = wmf_play(api, 0, &box) == wmf_E_None && api->err == wmf_E_None;
    // The stream must be closed before pngData and pngSize are read, because open_memstream
    // updates them only when the stream is flushed or closed.
    std::fclose(stream);
    const QByteArray png = pngData ? QByteArray(pngData, qsizetype(pngSize)) : QByteArray();
    std::free(pngData);
    if (!played)
        return failure(QStringLiteral("no es un metarchivo WMF válido."));
    // The PNG is decoded and converted to RGB32, the same format the EMF path produces.
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return failure(QStringLiteral("el metarchivo WMF no se pudo dibujar."));
    return {image.convertToFormat(QImage::Format_RGB32), QString()};
}

} // namespace common::PictureFile
