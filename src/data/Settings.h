#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

#include <array>

// The settings file Config.Dat: fifteen whole numbers, one a line, each line ended by CR LF. Read
// and written from bytes alone (no window, no file), so that any content can be tried on it.
namespace data::settings {

// The lines of the file, in their order.
enum Line {
    MainLeft, MainTop, MainWidth, MainHeight,
    RelationHeight, // the main window's relation area
    ListWidth,      // the main window's list column
    NamesWidth,     // the main window's names and photo column
    RepLeft, RepTop, RepWidth, RepHeight,
    RepLeftWidth,    // the repertorization window's left column
    RepPlantsHeight, // its upper panels, right and left
    ColorScheme, TextSize,
    LineCount
};

constexpr int MinTextSize = 10;
constexpr int MaxTextSize = 40;
// No screen or panel is this big; a larger number is a damaged line, not a size.
constexpr int MaxExtent = 32767;

// The sound values at the head of `content`: reading stops at the first line that is missing, is
// not a whole number, or is a size out of range, so the values before a damaged line are kept and
// the caller gives the rest their defaults. A scheme outside 1 to 5 reads as 1 and a text size is
// held between MinTextSize and MaxTextSize: those lines are mended, not damaged.
QList<int> parse(const QByteArray &content);

// The file for these values, one decimal line each, ended by CR LF.
QByteArray format(const std::array<int, LineCount> &values);

// Where a window saved at `saved` opens: unchanged when enough of it shows on one of `screens`,
// otherwise centred on `primary` (and no larger than it); never smaller than `minimum`.
QRect placeOnScreens(const QRect &saved, const QList<QRect> &screens, const QRect &primary, const QSize &minimum);

} // namespace data::settings
