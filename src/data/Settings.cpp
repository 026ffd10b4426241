/*
 * Reads and writes the fifteen-line settings file from bytes, and decides where a saved window
 * opens. parse reads lines through readNumber, then checks or mends each value by its line
 * position. format writes the values back, and placeOnScreens checks a saved rectangle against the
 * screens.
 */
#include "data/Settings.h"

#include <algorithm>
#include <limits>

namespace data::settings {

namespace {

// Widths and heights may not be negative; positions may go down to -MaxExtent.
bool isSize(int line)
{
    switch (line) {
    case MainWidth: case MainHeight: case RelationHeight: case ListWidth: case NamesWidth:
    case RepWidth: case RepHeight: case RepLeftWidth: case RepPlantsHeight:
        return true;
    default:
        return false;
    }
}

// A whole decimal number, optionally negative, with nothing else on the line but blanks.
bool readNumber(QByteArray line, int &value)
{
    line = line.trimmed();
    const qsizetype start = line.startsWith('-') ? 1 : 0;
    // Rejects an empty line and a lone "-". Allowing at most ten digits keeps n within qint64.
    if (line.size() == start || line.size() - start > 10)
        return false;
    qint64 n = 0;
    for (qsizetype i = start; i < line.size(); ++i) {
        // Digits only: a stray byte (a NUL among them) makes the line damaged, not shorter.
        if (line[i] < '0' || line[i] > '9')
            return false;
        n = n * 10 + (line[i] - '0');
    }
    if (start)
        n = -n;
    // For example, "2147483648" has ten digits but is too large for an int, so it is refused.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    value = int(n);
    return true;
}

} // namespace

QList<int> parse(const QByteArray &content)
{
    QList<int> values;
    qsizetype from = 0;
    while (values.size() < LineCount && from < content.size()) {
        qsizetype end = content.indexOf('\n', from);
        if (end < 0)
            end = content.size();
        QByteArray line = content.mid(from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        int value = 0;
        if (!readNumber(line, value))
            break;
        const int index = int(values.size());
        if (index == ColorScheme) {
            if (value < 1 || value > 5)
                value = 1;
        } else if (index == TextSize) {
            value = std::clamp(value, MinTextSize, MaxTextSize);
        } else if (value < (isSize(index) ? 0 : -MaxExtent) || value > MaxExtent) {
            break;
        }
        values.append(value);
    }
    return values;
}

QByteArray format(const std::array<int, LineCount> &values)
{
    QByteArray out;
    for (int v : values)
        out += QByteArray::number(v) + "\r\n";
    return out;
}

QRect placeOnScreens(const QRect &saved, const QList<QRect> &screens, const QRect &primary, const QSize &minimum)
{
    QRect place(saved.topLeft(), saved.size().expandedTo(minimum));
    // Enough to take hold of: the top of the window (its title) over a good stretch.
    const QRect grip(place.left(), place.top(), place.width(), std::min(place.height(), 30));
    const int needed = std::min(place.width(), 100);
    for (const QRect &screen : screens) {
        const QRect seen = grip.intersected(screen);
        // An 800-wide window needs at least 100 pixels of its top strip across, and 20 pixels
        // down, on a single screen.
        if (seen.width() >= needed && seen.height() >= std::min(grip.height(), 20))
            return place;
    }
    if (primary.isEmpty())
        return place;
    // The window shrinks to fit the primary screen, but the minimum size wins if the two conflict.
    place.setSize(place.size().boundedTo(primary.size()).expandedTo(minimum));
    place.moveCenter(primary.center());
    if (place.top() < primary.top())
        place.moveTop(primary.top());
    if (place.left() < primary.left())
        place.moveLeft(primary.left());
    return place;
}

} // namespace data::settings
