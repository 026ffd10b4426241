// The typed search of the plant list and the text of the first command-line argument: keys as the
// strip takes them, then the synonym lookup and the find-nearest on the plant cursor; and the raw
// text straight into find-nearest and the accent folding.
#include "FuzzSupport.h"

#include "store/Error.h"
#include "store/Table.h"

#include "text/TextFold.h"
#include "text/TypedSearch.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace {

struct Folder {
    std::unique_ptr<store::Session> session;
    std::unique_ptr<store::Table> plan;
    std::unique_ptr<store::Table> synonyms;

    Folder()
    {
        const QString path = fuzz::scratchFolder();
        data::createDatabase(path, data::workingTables());
        session = std::make_unique<store::Session>(path);
        store::Table add(*session, QStringLiteral("Plantas.DB"));
        add.open();
        const char *names[] = {"Bai Zhu", "Gan Cao", "Ren Shen", "Gui Zhi", "Ñandú", "Árbol", "zz", "", "Ba", "Bai  Zhu"};
        for (const char *n : names) {
            add.append();
            add.setValue(QStringLiteral("PinYin"), QString::fromUtf8(n));
            add.post();
        }
        session->database().exec(QStringLiteral("INSERT INTO Sinonimos (KPlanta, Sinon) VALUES (3, 'Raiz Del Hombre'), (1, 'bai')"));
        plan = std::make_unique<store::Table>(*session, QStringLiteral("Plantas.DB"));
        plan->addIndex(QStringLiteral("PorPinYin"), QStringLiteral("PinYin"), true);
        plan->setIndexName(QStringLiteral("PorPinYin"));
        plan->open();
        synonyms = std::make_unique<store::Table>(*session, QStringLiteral("Sinonimos.DB"));
        synonyms->open();
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

void search(const QString &text)
{
    if (text::FoldUpper(text).size() != text.size())
        std::abort(); // highlighting relies on equal lengths
    try {
        if (!text.isEmpty())
            folder().synonyms->locate(QStringLiteral("Sinon"), text, true);
        folder().plan->findNearest(text);
        folder().plan->text(QStringLiteral("PinYin"));
    } catch (const store::Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each byte a key: 8 is Backspace, 0 to 7 the modifier keys, the rest the key of that letter.
    QString strip;
    for (size_t i = 0; i < size && i < 256; ++i) {
        int key = data[i];
        if (key == 8)
            key = Qt::Key_Backspace;
        else if (key < 8)
            key = Qt::Key_Shift + key % 5;
        else if (key >= 'a' && key <= 'z')
            key -= 32;
        switch (text::classifyTypedKey(key, data[0] & 1)) {
        case text::TypedKey::Erase:
            strip.chop(1);
            break;
        case text::TypedKey::Ignore:
            continue;
        case text::TypedKey::Append:
            strip += QChar(key);
            break;
        case text::TypedKey::Other:
            strip.clear();
            continue;
        }
        search(strip);
    }
    search(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
