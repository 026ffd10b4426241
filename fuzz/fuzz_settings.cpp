// The settings file, as a user, a crash or a full disk may leave it. Any bytes give at most fifteen
// values, each one the program can use, and those values, filled up and written, read back the same.
// Wherever a window was saved, it opens on a screen and no smaller than it may be.
#include "data/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using namespace data::settings;

    const QList<int> values = parse(bytes);
    if (values.size() > LineCount)
        std::abort();
    std::array<int, LineCount> all{0, 0, 1024, 700, 217, 257, 265, 0, 0, 1024, 700, 480, 360, 1, 10};
    for (int i = 0; i < values.size(); ++i) {
        const int v = values[i];
        if (i == ColorScheme && (v < 1 || v > 5))
            std::abort();
        if (i == TextSize && (v < MinTextSize || v > MaxTextSize))
            std::abort();
        if (v < -MaxExtent || v > MaxExtent)
            std::abort();
        all[std::size_t(i)] = v;
    }
    const QByteArray written = format(all);
    const QList<int> again = parse(written);
    if (again.size() != LineCount || !std::equal(again.begin(), again.end(), all.begin()))
        std::abort();

    // A saved place from the first bytes, against one screen beside the primary one.
    if (size >= 16) {
        qint16 n[8];
        std::memcpy(n, data, sizeof n);
        const QSize minimum(400, 300);
        const QRect primary(0, 0, 1280, 1024);
        const QRect place = placeOnScreens(QRect(n[0], n[1], n[2], n[3]), {primary, QRect(1280, 0, 1920, 1080)}, primary, minimum);
        if (place.width() < minimum.width() || place.height() < minimum.height())
            std::abort();
        if (!place.intersects(primary) && !place.intersects(QRect(1280, 0, 1920, 1080)))
            std::abort();
    }
    return 0;
}
