/*
 * Declares every table of the plant database as a list of table definitions and makes a database
 * from such a list. Small helpers build field and index definitions, and plantas, catalogue,
 * relation and glossary build the repeated table shapes. makeWorkingTables puts them together in
 * one list, which workingTables builds on its first call and hands out unchanged after that.
 * createDatabase creates each table of a list in that list's order. indexesMadeOnFirstUse names
 * indexes of this schema that a database may lack.
 */
#include "Schema.h"

#include "store/Error.h"

namespace data {

using store::FieldDef;
using store::FieldType;
using store::IndexDef;
using store::TableDef;

namespace {

// Only the text helper takes a width; every other field type is declared with width 0.
FieldDef autoInc(const char *name) { return {QString::fromLatin1(name), FieldType::AutoInc, 0}; }
FieldDef integer(const char *name) { return {QString::fromLatin1(name), FieldType::Integer, 0}; }
FieldDef smallInt(const char *name) { return {QString::fromLatin1(name), FieldType::SmallInt, 0}; }
FieldDef boolean(const char *name) { return {QString::fromLatin1(name), FieldType::Boolean, 0}; }
FieldDef real(const char *name) { return {QString::fromLatin1(name), FieldType::Float, 0}; }
FieldDef text(const char *name, int width) { return {QString::fromLatin1(name), FieldType::Text, width}; }
FieldDef memo(const char *name) { return {QString::fromLatin1(name), FieldType::Memo, 0}; }
FieldDef picture(const char *name) { return {QString::fromLatin1(name), FieldType::Picture, 0}; }

IndexDef byName(const char *field) // "Por" + field, compared without regard to case and accents
{
    return {QStringLiteral("Por") + QString::fromLatin1(field), QString::fromLatin1(field), true, false};
}
// Same "Por" + field naming as byName, but with the third flag false. For example,
// byNumber("OPlanta") gives "PorOPlanta", the index TDM sets on the relation cursors.
IndexDef byNumber(const char *field)
{
    return {QStringLiteral("Por") + QString::fromLatin1(field), QString::fromLatin1(field), false, false};
}

TableDef plantas()
{
    TableDef t;
    t.name = QStringLiteral("Plantas");
    // Clave is the auto-increment key. TDM copies it into Orden after the first post when Orden is
    // still null.
    t.fields = {autoInc("Clave"), integer("Cod"), boolean("EsFormula"),
                text("Nom0", 50), text("Nom1", 50), text("Nom2", 50), text("Nom3", 50),
                text("Nom4", 35), text("Nom5", 35), text("Nom6", 35), text("Nom7", 35), text("Nom8", 35),
                text("Nom9", 35), text("Nom10", 35), text("PinYin", 50), text("Familia", 25), text("Habitat", 50),
                text("Parte", 40), memo("Descripcion"), memo("Floracion"), memo("Aplicacion"), memo("Administracion"),
                text("Fi", 50), text("Fj", 50), text("Fk", 50), smallInt("KEspecie"), memo("MemoZerk"),
                memo("MemoZerk2"), text("Toxicidad", 1), memo("Magistrales"), picture("Foto1"), picture("Foto2"),
                picture("Foto3"), integer("Orden"), text("Meridianos", 14), text("Sabor", 10), text("Energia", 10),
                text("Movimiento", 10), integer("KClase"), integer("KSubClase"), integer("KFuente"),
                text("ParteIng", 40), memo("DescripcionIng"), memo("FloracionIng"), memo("AdministracionIng")};
    // These five indexes are also listed by indexesMadeOnFirstUse, so a working database is
    // accepted without them.
    t.indexes = {byName("PinYin"), byName("Nom0"), byName("Nom1"), byName("Nom2"), byName("Nom3")};
    t.primaryField = QStringLiteral("Clave");
    // The list filter combines the kind with a class or subclass: those pairs get indexes of their
    // own, so that counting the list never reads the records themselves.
    t.lookupFields = {QStringLiteral("EsFormula"), QStringLiteral("KClase"), QStringLiteral("KSubClase"),
                      QStringLiteral("EsFormula,KClase"), QStringLiteral("EsFormula,KSubClase"), QStringLiteral("Orden")};
    return t;
}

// The caller's field order is kept as given; Usos and Sintomas list Orden and Nom in different
// orders.
TableDef catalogue(const char *name, QList<FieldDef> fields)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = std::move(fields);
    t.indexes = {byName("Nom"), byName("NomIng")};
    t.primaryField = QStringLiteral("Clave");
    t.lookupFields = {QStringLiteral("Orden")};
    return t;
}

// Relation tables get no primary field. The field pair is their unique key, so a second row
// relating the same plant to the same item is refused when posted.
TableDef relation(const char *name, QList<FieldDef> fields, QList<IndexDef> indexes, QStringList pair)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    t.uniqueKey = std::move(pair);
    return t;
}

// A glossary has no key at all; its single index orders the entries by name.
TableDef glossary(const char *name)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = {text("Nom", 30), memo("Memo")};
    t.indexes = {byName("Nom")};
    return t;
}

QList<TableDef> makeWorkingTables()
{
    QList<TableDef> all;
    all << plantas();
    all << catalogue("Usos", {autoInc("Clave"), integer("Orden"), text("Nom", 120), text("NomIng", 120)});
    all << catalogue("Sintomas", {autoInc("Clave"), text("Nom", 120), integer("Orden"), text("NomIng", 120)});
    TableDef comp = catalogue("Componen", {autoInc("Clave"), text("Nom", 40), integer("Orden"), text("NomIng", 40)});
    // Componen keeps only the Nom index and drops the NomIng index that catalogue gives it.
    comp.indexes = {byName("Nom")};
    all << comp;

    all << relation("Rel", {integer("KPlanta"), integer("KUso"), integer("OPlanta"), integer("OUso"), memo("MPSim")},
                    {byNumber("OPlanta"), byNumber("OUso")}, {QStringLiteral("KPlanta"), QStringLiteral("KUso")});
    all << relation("RelSint", {integer("KPlanta"), integer("KSint"), integer("OPlanta"), integer("OSint"), memo("Memo")},
                    {byNumber("OPlanta"), byNumber("OSint")}, {QStringLiteral("KPlanta"), QStringLiteral("KSint")});
    // RelComp is indexed only by OPlanta; it has no index on its component order.
    all << relation("RelComp", {integer("KPlanta"), integer("KComp"), integer("OPlanta"), integer("OComp")},
                    {byNumber("OPlanta")}, {QStringLiteral("KPlanta"), QStringLiteral("KComp")});
    // RelForm is read from both sides: from the ingredient through OPlanta and from the formula
    // through OFormula.
    all << relation("RelForm",
                    {integer("KFormula"), integer("KPlanta"), integer("OFormula"), integer("OPlanta"), real("Porcentaje")},
                    {byNumber("OPlanta"), byNumber("OFormula")}, {QStringLiteral("KFormula"), QStringLiteral("KPlanta")});

    TableDef notas;
    notas.name = QStringLiteral("Notas");
    notas.fields = {integer("KPlanta"), memo("Memo")};
    // A unique key on KPlanta allows at most one notes row per plant.
    notas.uniqueKey = {QStringLiteral("KPlanta")};
    all << notas;

    TableDef sinonimos;
    sinonimos.name = QStringLiteral("Sinonimos");
    sinonimos.fields = {integer("KPlanta"), text("Sinon", 60)};
    // The typed search looks a whole synonym up without regard to case on every key.
    sinonimos.indexes = {byNumber("KPlanta"), byName("Sinon")};
    all << sinonimos;

    TableDef clases;
    clases.name = QStringLiteral("Clases");
    clases.fields = {integer("Num"), integer("Padre"), text("NomEsp", 80), text("NomIng", 80)};
    // The index is declared by hand because byName("NomEsp") would be named "PorNomEsp", not
    // "PorNom".
    clases.indexes = {{QStringLiteral("PorNom"), QStringLiteral("NomEsp"), true, false}, byName("NomIng")};
    clases.uniqueKey = {QStringLiteral("Num")};
    clases.lookupFields = {QStringLiteral("Padre")};
    // A class appended without a number gets the next free one, so every row keeps a distinct,
    // non-zero Num.
    clases.triggers = {QStringLiteral(
        "CREATE TRIGGER Clases_NewNum AFTER INSERT ON Clases WHEN NEW.Num IS NULL OR NEW.Num = 0 BEGIN "
        "UPDATE Clases SET Num = (SELECT COALESCE(MAX(Num), 0) + 1 FROM Clases) WHERE rowid = NEW.rowid; END")};
    all << clases;

    TableDef especies;
    especies.name = QStringLiteral("Especies");
    especies.fields = {autoInc("Clave"), text("Nom", 10), text("NomIng", 10)};
    especies.indexes = {byName("Nom")};
    especies.primaryField = QStringLiteral("Clave");
    all << especies;

    TableDef fuentes;
    fuentes.name = QStringLiteral("Fuentes");
    fuentes.fields = {autoInc("Clave"), text("Titulo", 100), text("Chino", 100), text("Autor", 80), text("Dinastia", 80)};
    fuentes.indexes = {byName("Titulo")};
    fuentes.primaryField = QStringLiteral("Clave");
    all << fuentes;

    all << glossary("Glosario");

    TableDef selecc;
    selecc.name = QStringLiteral("Selecc");
    selecc.fields = {autoInc("Clave"), integer("Num"), text("Nom", 120)};
    selecc.primaryField = QStringLiteral("Clave");
    all << selecc;

    TableDef repertor;
    repertor.name = QStringLiteral("Repertor");
    repertor.fields = {integer("KPlanta"), integer("Cant"), text("P1", 14), text("P2", 10), text("P3", 10)};
    // Cant is indexed by number, with the fourth flag set, unlike every other index here.
    repertor.indexes = {{QStringLiteral("PorCant"), QStringLiteral("Cant"), false, true}};
    repertor.primaryField = QStringLiteral("KPlanta"); // one row per plant
    all << repertor;
    return all;
}

} // namespace

const QList<TableDef> &workingTables()
{
    // The function-local static is built once, on the first call, and every caller gets the same
    // list.
    static const QList<TableDef> tables = makeWorkingTables();
    return tables;
}

const QList<TableDef> &englishTables()
{
    // The English folder holds only the glossary, under the English name "Glossary".
    static const QList<TableDef> tables = {glossary("Glossary")};
    return tables;
}

void createDatabase(const QString &folder, const QList<TableDef> &tables)
{
    // The database object is closed when it goes out of scope at the end of this function.
    store::Database db(folder, store::Database::OpenMode::Create);
    for (const TableDef &t : tables)
        db.createTable(t);
}

QStringList indexesMadeOnFirstUse()
{
    // Every index named here is a byName index declared above.
    return {QStringLiteral("Plantas.PorPinYin"), QStringLiteral("Plantas.PorNom0"), QStringLiteral("Plantas.PorNom1"),
            QStringLiteral("Plantas.PorNom2"), QStringLiteral("Plantas.PorNom3"), QStringLiteral("Componen.PorNom"),
            QStringLiteral("Especies.PorNom")};
}

} // namespace data
