#include "SavedFormat.h"

#include <QStringDecoder>
#include <QtEndian>

namespace repertory::saved {

namespace {

// A line of the hand-off file as text: UTF-8 when it is that, else the 8-bit text a Windows
// program writes.
QString handOffText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QByteArray withoutReturn(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

QList<qint32> decodeKeys(const QByteArray &content)
{
    QList<qint32> keys;
    keys.reserve(content.size() / 4);
    for (qsizetype at = 0; at + 4 <= content.size(); at += 4)
        keys << qFromLittleEndian<qint32>(content.constData() + at);
    return keys;
}

QByteArray encodeKeys(const QList<qint32> &keys)
{
    QByteArray out(keys.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < keys.size(); ++i)
        qToLittleEndian<qint32>(keys[i], out.data() + i * 4);
    return out;
}

std::optional<HandOff> parseHandOff(const QByteArray &head, bool fileEnded)
{
    const qsizetype first = head.indexOf('\n');
    if (first < 0 || first + 1 >= head.size())
        return std::nullopt;
    qsizetype second = head.indexOf('\n', first + 1);
    // A second line cut off by the limit is no line.
    if (second < 0 && !(head.size() < HandOffLimit && fileEnded))
        return std::nullopt;
    if (second < 0)
        second = head.size();
    bool isNumber = false;
    HandOff handOff;
    handOff.number = handOffText(withoutReturn(head.first(first))).trimmed().toInt(&isNumber, 10);
    if (!isNumber)
        return std::nullopt;
    handOff.name = handOffText(withoutReturn(head.mid(first + 1, second - first - 1)));
    return handOff;
}

} // namespace repertory::saved
