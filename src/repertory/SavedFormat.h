#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The two files another program or the user can put in our way: a saved repertory and the patient
// handed over by the clinic program. Read from bytes alone (no window, no store), so that any
// content can be tried on them.
namespace repertory::saved {

// A repertory file: signed 32-bit little-endian keys and nothing else. A trailing piece shorter
// than a key is left out.
QList<qint32> decodeKeys(const QByteArray &content);
QByteArray encodeKeys(const QList<qint32> &keys);

// The hand-off file is a few bytes: more than this and it is not one.
constexpr qint64 HandOffLimit = 4096;

struct HandOff {
    int number = 0;
    QString name;
};

// The patient of the first two lines of `head` (at most HandOffLimit bytes of the file; `fileEnded`
// says the file ended there): a whole number, then the name. Anything else is no hand-off.
std::optional<HandOff> parseHandOff(const QByteArray &head, bool fileEnded);

} // namespace repertory::saved
