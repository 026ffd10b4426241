// Renders the main window in a few states to PNG files, for looking at what a person sees:
//   herbaxis-shots WORKING-FOLDER OUTPUT-FOLDER
// Run it under xvfb-run (or with QT_QPA_PLATFORM=offscreen).
#include "app/HerbaxisApplication.h"
#include "app/Program.h"
#include "app/WorkingFolder.h"
#include "common/AppContext.h"
#include "common/TFCalco.h"
#include "data/TDM.h"
#include "mainwin/TFPlantas.h"
#include "relations/TFSelClase.h"
#include "relations/TFSelTab.h"
#include "common/TFBarra.h"
#include "common/PictureFile.h"
#include "reference/TFFuentes.h"
#include "reference/TFGlo.h"
#include "relations/TFSinonimos.h"
#include "repertory/TFPlanRep.h"
#include "repertory/TFUsos.h"
#include "reference/TFBuscar.h"
#include "reference/TFFiltroProp.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void save(mainwin::TFPlantas &w, const QString &folder, const QString &name)
{
    // Pending events are flushed first so that record moves, clicks and filter changes made just
    // before the call are laid out and painted before the window is grabbed.
    QCoreApplication::processEvents();
    QImage image = w.grab().toImage();
    // The overlay is a child of the window and comes along in the grab.
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(QDir(folder).filePath(name + QStringLiteral(".png"))));
}


// The photo area with an imported picture and with both placeholders, and the glossary, sources
// and synonyms windows, grabbed from inside their own event loops. In English mode the windows
// are switched first, as the start-up does.
void shootReferenceWindows(common::AppContext &context, mainwin::TFPlantas &w, data::TDM &dm, const QString &output)
{
    // English shots get a "-en" suffix so they sit beside the Spanish ones instead of overwriting
    // them.
    const QString suffix = context.EnglishMode ? QStringLiteral("-en") : QString();
    auto *glo = qobject_cast<reference::TFGlo *>(context.FGlo);
    auto *fuentes = qobject_cast<reference::TFFuentes *>(context.FFuentes);
    auto *sinonimos = qobject_cast<relations::TFSinonimos *>(context.FSinonimos);
    if (context.EnglishMode) {
        glo->ApplyEnglish();
        fuentes->ApplyEnglish();
        sinonimos->ApplyEnglish();
        w.LoadEnglishPlaceholders();
    }
    // Before moving to records by name, the list goes back to the choice under button 2 with class
    // filter 0, so the restricted list that main leaves behind does not carry into these shots.
    w.findChild<QButtonGroup *>(QStringLiteral("SelPlanFormGroup"))->button(2)->click();
    w.ClassFilter = 0;
    w.ApplyListFilter();
    // The helper arms a one-shot timer and returns at once, so it has to be called before the
    // blocking call that opens the dialog. When the timer fires inside the dialog's own loop,
    // `before` may type into it; the dialog is then grabbed and closed, which lets the blocking
    // call return. If no modal widget is active at that moment, nothing is saved. The inner lambda
    // copies `name`, `before` and the rest because it runs after the helper has returned.
    auto grabModal = [&](const QString &name, int delay, const std::function<void(QWidget *)> &before = {}) {
        QTimer::singleShot(delay, [=] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (before)
                    before(modal);
                QCoreApplication::processEvents();
                modal->grab().save(QDir(output).filePath(name + suffix + QStringLiteral(".png")));
                std::printf("%s\n", qPrintable(QDir(output).filePath(name + suffix + QStringLiteral(".png"))));
                modal->close();
            }
        });
    };

    // A photo read from the metafile fixture, stored for the shot and taken away again.
    dm.TPlan->findNearest(QStringLiteral("REN SHEN"));
    // The photo shot is taken only when the fixture decodes.
    const common::PictureFile::Result photo = common::PictureFile::readByExtension(QStringLiteral(HERBAXIS_SOURCE_DIR "/tests/fixtures/square.emf"));
    if (photo.ok()) {
        // The stored value is kept so that the record can be put back exactly as it was after the
        // shot.
        const QVariant before = dm.TPlan->value(QStringLiteral("Foto1"));
        // The decoded image is re-encoded as PNG bytes in memory and written into Foto1.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.image.save(&buffer, "PNG");
        dm.TPlan->edit();
        dm.TPlan->setValue(QStringLiteral("Foto1"), bytes);
        dm.TPlan->post();
        // The panels are refreshed after the post so that the new photo shows on screen before the
        // grab.
        dm.RefreshRecordPanels();
        save(w, output, QStringLiteral("photo") + suffix);
        dm.TPlan->edit();
        dm.TPlan->setValue(QStringLiteral("Foto1"), before);
        dm.TPlan->post();
        dm.RefreshRecordPanels();
    }
    // This check runs after the restore, so the placeholder is shot only if the record had no
    // photo of its own.
    if (dm.TPlan->isNull(QStringLiteral("Foto1")))
        save(w, output, QStringLiteral("element-placeholder") + suffix);
    dm.TPlan->findNearest(QStringLiteral("XIAO YAO"));
    if (dm.TPlan->isNull(QStringLiteral("Foto1")))
        save(w, output, QStringLiteral("formula-placeholder") + suffix);

    // Once the glossary dialog is up, "hu" is typed key by key into its Gr widget, so the shot
    // shows a partly typed entry.
    grabModal(QStringLiteral("glossary"), 300, [glo](QWidget *) {
        for (QChar c : QStringLiteral("hu"))
            QTest::keyClick(glo->Gr, c.toLatin1());
    });
    w.GlosarioClick();
    dm.TPlan->findNearest(QStringLiteral("REN SHEN"));
    grabModal(QStringLiteral("sources"), 300);
    w.BibliografiaClick();
    // The synonyms of the first plant that has some.
    for (dm.TPlan->first(); !dm.TPlan->eof(); dm.TPlan->next()) {
        store::Table probe(*context.session, QStringLiteral("Sinonimos.DB"));
        probe.open();
        if (probe.locate(QStringLiteral("KPlanta"), dm.TPlan->asInt(QStringLiteral("Clave"))))
            break;
    }
    grabModal(QStringLiteral("synonyms"), 300);
    w.SinonimosClick();
}

} // namespace

int main(int argc, char *argv[])
{
    app::HerbaxisApplication application(argc, argv);
    // The arguments are checked only after the application object exists. A usage error returns 2,
    // while a failure to open the folder or start the program returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: herbaxis-shots WORKING-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    common::AppContext context;
    context.workingFolder = QString::fromLocal8Bit(argv[1]);
    // The callback passed to openWorkingFolder returns false whatever string it is given.
    auto opened = app::openWorkingFolder(context.workingFolder, [](const QString &) { return false; });
    if (!opened)
        return 1;
    // The session is only borrowed here; `opened` owns it and stays alive until main returns.
    context.session = opened->session.get();
    app::Program program(context);
    if (!program.start())
        return 1;
    mainwin::TFPlantas &w = program.mainWindow();
    data::TDM &dm = program.dataModule();

    dm.TPlan->findNearest(QStringLiteral("REN SHEN"));
    save(w, output, QStringLiteral("element"));
    // Modificar is clicked once before the editing shot and once after it, for each of the two
    // records.
    w.findChild<QPushButton *>(QStringLiteral("Modificar"))->click();
    save(w, output, QStringLiteral("element-editing"));
    w.findChild<QPushButton *>(QStringLiteral("Modificar"))->click();

    dm.TPlan->findNearest(QStringLiteral("XIAO YAO"));
    // The Ficha tab widget is switched to its PagPlForm page before the formula is shot.
    w.findChild<QTabWidget *>(QStringLiteral("Ficha"))->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("PagPlForm")));
    save(w, output, QStringLiteral("formula"));
    w.findChild<QPushButton *>(QStringLiteral("Modificar"))->click();
    save(w, output, QStringLiteral("formula-editing"));
    w.findChild<QPushButton *>(QStringLiteral("Modificar"))->click();

    dm.TPlan->findNearest(QStringLiteral("FU ZI"));
    // After tab 1 is selected, TabMemoChange is called directly.
    w.findChild<QTabBar *>(QStringLiteral("TabMemo"))->setCurrentIndex(1);
    w.TabMemoChange();
    save(w, output, QStringLiteral("toxic-element-warnings"));

    // These are the list settings for the restricted-list shot; they are undone later in main and
    // again in shootReferenceWindows.
    w.findChild<QButtonGroup *>(QStringLiteral("SelPlanFormGroup"))->button(1)->click();
    w.ClassFilter = 17;
    w.ApplyListFilter();
    save(w, output, QStringLiteral("restricted-list"));

    // The pickers are modal: they are grabbed from inside their own event loop.
    auto grabNextModal = [&](const QString &name, const char *closeButton) {
        QTimer::singleShot(300, [=] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modal->grab().save(QDir(output).filePath(name + QStringLiteral(".png")));
                std::printf("%s\n", qPrintable(QDir(output).filePath(name + QStringLiteral(".png"))));
                if (auto *b = modal->findChild<QPushButton *>(QString::fromLatin1(closeButton)))
                    b->click();
            }
        });
    };
    grabNextModal(QStringLiteral("table-picker"), "Cancelar");
    // This call blocks in the picker's modal loop until the timer armed just above clicks
    // Cancelar.
    relations::SelectTableKey(*dm.TUsos, 0, QStringLiteral("Seleccione la acción terapéutica"));
    grabNextModal(QStringLiteral("class-picker"), "Cancelar");
    int num = 0;
    relations::SelectClass(0, num, false);

    // The two search dialogs with something typed and ticked, and the list they restrict.
    auto *search = qobject_cast<reference::TFBuscar *>(context.FBuscar);
    auto *props = qobject_cast<reference::TFFiltroProp *>(context.FFiltroProp);
    w.ClassFilter = 0;
    w.findChild<QButtonGroup *>(QStringLiteral("SelPlanFormGroup"))->button(2)->click();
    // The text search gets two lines and AnyOf mode, and is accepted with Aceptar so that the list
    // is restricted. The property filter dialog is then shown with its ticks and cancelled.
    search->Memo->setPlainText(QStringLiteral("raíz\nhígado"));
    search->setMode(reference::TFBuscar::AnyOf);
    grabNextModal(QStringLiteral("search-dialog"), "Aceptar");
    w.BuscarClick();
    props->setTicked(reference::TFFiltroProp::Channels, 6, true);
    props->setTicked(reference::TFFiltroProp::Tastes, 2, true);
    props->setMode(reference::TFFiltroProp::AnyOf);
    grabNextModal(QStringLiteral("property-filter-dialog"), "Cancelar");
    w.FiltrarPropClick();
    // The text-search shot shows the list as restricted by the accepted search; VerTodoClick then
    // lifts the restriction.
    save(w, output, QStringLiteral("text-search"));
    w.VerTodoClick();

    // The repertorization window with a few items picked, for actions and for indications.
    auto *usos = qobject_cast<repertory::TFUsos *>(context.FUsos);
    auto grabWidget = [&](QWidget *widget, const QString &name) {
        QCoreApplication::processEvents();
        widget->grab().save(QDir(output).filePath(name + QStringLiteral(".png")));
        std::printf("%s\n", qPrintable(QDir(output).filePath(name + QStringLiteral(".png"))));
    };
    auto pickSome = [&](int count) {
        // Picks are spread evenly through the catalogue. For example, 100 records and a count of 4
        // give a step of 20, so positions 20, 40, 60 and 80; the step is never below 1.
        const int step = std::max(usos->Tabla->recordCount() / (count + 1), 1);
        for (int i = 1; i <= count; ++i) {
            usos->Tabla->moveTo(i * step);
            // The cursor moves forward until it reaches a row with related records. If it hits eof
            // instead, AgregarClick is still called on that row.
            while (usos->TRel->recordCount() == 0 && !usos->Tabla->eof())
                usos->Tabla->next();
            usos->AgregarClick();
        }
    };
    usos->resize(1024, 700);
    // As the main window hands over: its list filter is off while the repertorization window shows.
    dm.TPlan->setFiltered(false);
    usos->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    pickSome(4);
    grabWidget(usos, QStringLiteral("repertory-actions"));
    usos->Modified = false;
    usos->close();
    usos->OpenCatalogue(repertory::CatalogueKind::Indications, true);
    pickSome(5);
    // Button 1 of RGBusGroup is selected and DOLOR is typed into Ed for the shot, and Ed is
    // cleared afterwards.
    usos->RGBusGroup->button(1)->click();
    usos->Ed->setText(QStringLiteral("DOLOR"));
    grabWidget(usos, QStringLiteral("repertory-indications"));
    usos->Ed->clear();
    // The result restricted by the property filter: Filtrar narrowed, Todo beside it.
    QTimer::singleShot(300, [=] { props->Buscar->click(); });
    usos->FiltrarClick();
    grabWidget(usos, QStringLiteral("repertory-property-filter"));
    usos->TodoClick();

    // The progress window, grabbed from inside the build, and the chart it makes.
    QTimer::singleShot(0, [&] {
        if (common::TFBarra *bar = common::CurrentProgress())
            grabWidget(bar, QStringLiteral("progress"));
    });
    auto *chart = qobject_cast<repertory::TFPlanRep *>(context.FPlanRep);
    QTimer::singleShot(500, [&] {
        // The chart is grabbed and closed only if it is the active modal widget 500 ms in. Closing
        // it is what lets PlanRepClick return.
        if (QApplication::activeModalWidget() == chart) {
            grabWidget(chart, QStringLiteral("chart"));
            chart->close();
        }
    });
    usos->PlanRepClick();

    // Saved repertories: the name dialog, and the open dialog with a few names.
    for (const char *name : {"Cefalea", "Insomnio", "Tos seca"}) {
        QTimer::singleShot(200, [=] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modal->findChild<QLineEdit *>(QStringLiteral("Ed"))->setText(QString::fromUtf8(name));
                modal->findChild<QPushButton *>(QStringLiteral("Aceptar"))->click();
            }
        });
        usos->GuardarClick();
    }
    // Two timers are armed before GuardarClick. The one at 200 ms types "Fiebre" without
    // accepting, and the one at 300 ms grabs the dialog and cancels it, so nothing is saved under
    // that name.
    QTimer::singleShot(200, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->findChild<QLineEdit *>(QStringLiteral("Ed"))->setText(QStringLiteral("Fiebre"));
    });
    grabNextModal(QStringLiteral("repertory-save"), "Cancelar");
    usos->GuardarClick();
    grabNextModal(QStringLiteral("repertory-open"), "Cancelar");
    usos->AbrirClick();
    usos->Modified = false;
    usos->close();
    shootReferenceWindows(context, w, dm, output);

    // A patient handed over by the clinic program, and the catalogue in editing mode.
    const QDir working(context.workingFolder);
    QDir().mkpath(working.absoluteFilePath(QStringLiteral("../Sanvora")));
    const QString handOff = working.absoluteFilePath(QStringLiteral("../Sanvora/Usuario.$$$"));
    // The hand-off file is written only if it does not exist yet. `handedOver` records that, so
    // only a file this run created is removed at the end.
    const bool handedOver = !QFileInfo::exists(handOff);
    if (handedOver) {
        QFile file(handOff);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("42\r\nMaría Fernández\r\n").toUtf8());
    }
    usos->OpenCatalogue(repertory::CatalogueKind::Actions, true);
    // ChPac is ticked before the picks are made for the patient shot.
    usos->ChPac->setChecked(true);
    pickSome(3);
    grabWidget(usos, QStringLiteral("repertory-patient"));
    // The shot shows the name being edited: Modificar is clicked, " (revisado)" is appended to
    // EdNom and PanBotNom is shown. Afterwards BitBtn2Click runs and Modificar is clicked again
    // before the window is closed.
    usos->Modificar->click();
    usos->EdNom->setFocus();
    usos->EdNom->setText(usos->EdNom->text() + QStringLiteral(" (revisado)"));
    usos->PanBotNom->show();
    grabWidget(usos, QStringLiteral("repertory-editing"));
    usos->BitBtn2Click();
    usos->Modificar->click();
    usos->Modified = false;
    usos->close();
    if (handedOver)
        QFile::remove(handOff);
    return 0;
}
