// The ways out of the record's card: its synonyms, the glossary, its source, its page of links,
// the help pages and the makers' address.
#include "TFPlantas.h"

#include "common/AppContext.h"
#include "common/Shell.h"
#include "common/TFMensajes.h"
#include "data/InterfaceTexts.h"
#include "data/TDM.h"
#include "reference/TFFuentes.h"
#include "reference/TFGlo.h"
#include "relations/TFSinonimos.h"

#include <QDir>
#include <QLabel>

namespace mainwin {

namespace {

// Picks the text by EnglishMode at the moment of the call. Both texts are UTF-8 literals.
QString inMode(const char *spanish, const char *english)
{
    return QString::fromUtf8(common::AppContext::current().EnglishMode ? english : spanish);
}

} // namespace

void TFPlantas::SinonimosClick()
{
    GrNom->setFocus();
    auto *dialog = qobject_cast<relations::TFSinonimos *>(common::AppContext::current().FSinonimos);
    if (!dialog || !hasRecord())
        return;
    store::Table *plan = m_dm->TPlan;
    // The synonyms hang on the plant's key: a plant still being added gets it first.
    if (plan->state() == store::Table::State::Insert && !store::ignoreStoreError([plan] { plan->post(); }))
        return;
    const bool editable = editing();
    dialog->OpenSynonyms(*plan, editable);
    // The dialog opens when synonyms exist or the record is being edited; otherwise a message says
    // there are none. CloseSynonyms runs in both cases.
    if (dialog->count() > 0 || editable) {
        dialog->exec();
        // A non-empty result names what could not be stored.
        const QString failed = dialog->PostSynonyms();
        if (!failed.isEmpty())
            common::ShowMessageBox(inMode("No se pudieron guardar los sinónimos:\n%1", "The synonyms could not be stored:\n%1").arg(failed));
    } else {
        common::ShowMessageBox(m_dm->Texts.value(data::Txt::NoSynonyms));
    }
    dialog->CloseSynonyms();
}

void TFPlantas::GlosarioClick()
{
    if (QWidget *glossary = common::AppContext::current().FGlo)
        if (auto *dialog = qobject_cast<QDialog *>(glossary))
            dialog->exec();
    GrNom->setFocus();
}

void TFPlantas::BibliografiaClick()
{
    auto *sources = qobject_cast<reference::TFFuentes *>(common::AppContext::current().FFuentes);
    if (sources && m_dm && m_dm->TPlan->isOpen()) {
        sources->ShowSources(m_dm->TPlan->asInt(QStringLiteral("KFuente")));
        // The record's source rows show what the window may have changed.
        store::ignoreStoreError([this] { m_dm->TFuentes->refresh(); });
    }
    GrNom->setFocus();
}

// Looks up the folder and the file by case-insensitive name under the working folder, taking the
// first match. Returns an empty string when either is missing.
QString TFPlantas::findPage(const QString &folder, const QString &name) const
{
    QDir dir(common::AppContext::current().workingFolder);
    if (!folder.isEmpty()) {
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const auto it = std::find_if(folders.begin(), folders.end(),
                                     [&](const QString &f) { return f.compare(folder, Qt::CaseInsensitive) == 0; });
        if (it == folders.end() || !dir.cd(*it))
            return {};
    }
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString &f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

void TFPlantas::openPage(const QString &path)
{
    try {
        common::RunFile(path);
    } catch (const common::ShellError &e) {
        common::ShowMessageBox(QString::fromStdString(e.what()));
    }
}

void TFPlantas::EnlacesClick()
{
    // The record's own page is named after its pin yin; a name that would reach another folder
    // is no page name.
    const QString pinyin = hasRecord() ? m_dm->TPlan->text(QStringLiteral("PinYin")).trimmed() : QString();
    QString page;
    // A name with a slash or backslash is not looked up, so the lookup stays inside Enlaces. With
    // no match, Enlaces.htm is used instead.
    if (!pinyin.isEmpty() && !pinyin.contains(QLatin1Char('/')) && !pinyin.contains(QLatin1Char('\\')))
        page = findPage(QStringLiteral("Enlaces"), pinyin + QStringLiteral(".htm"));
    if (page.isEmpty())
        page = findPage(QStringLiteral("Enlaces"), QStringLiteral("Enlaces.htm"));
    if (page.isEmpty())
        common::ShowMessageBox(inMode("No se encuentra la página de enlaces (Enlaces/Enlaces.htm) en la carpeta de trabajo.",
                                      "The links page (Enlaces/Enlaces.htm) is not in the working folder."));
    else
        openPage(page);
    GrNom->setFocus();
}

void TFPlantas::AyudaClick()
{
    const QString page = findPage(QString(), QStringLiteral("Index.htm"));
    if (page.isEmpty())
        common::ShowMessageBox(inMode("No se encuentra la ayuda (Index.htm) en la carpeta de trabajo.",
                                      "The help (Index.htm) is not in the working folder."));
    else
        openPage(page);
    GrNom->setFocus();
}

void TFPlantas::Label24Click()
{
    try {
        // The label's text is used as the mail address.
        common::SendMailTo(Label24->text());
    } catch (const common::ShellError &e) {
        common::ShowMessageBox(QString::fromStdString(e.what()));
    }
}

} // namespace mainwin
