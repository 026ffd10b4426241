// The files put beside the program by the user or by the clinic program: a saved repertory and
// the patient hand-off. Any bytes give a list of keys that writes back to the same bytes (less a
// trailing piece shorter than a key), and a hand-off that is either refused or a number and a
// one-line name.
#include "repertory/SavedFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using namespace repertory::saved;

    const QList<qint32> keys = decodeKeys(bytes);
    if (encodeKeys(keys) != bytes.first(bytes.size() - bytes.size() % 4))
        std::abort();

    const QByteArray head = bytes.first(std::min<qsizetype>(bytes.size(), HandOffLimit));
    for (bool ended : {true, false})
        if (const std::optional<HandOff> patient = parseHandOff(head, ended))
            if (patient->name.contains(QLatin1Char('\n')))
                std::abort();
    return 0;
}
