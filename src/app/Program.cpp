/*
 * Builds the program's windows around one session and publishes each in the shared context so
 * other code can reach them. The main window comes first, then the data module bound to it and its
 * list, then the secondary windows, which are kept in a list. The destructor releases them in
 * reverse order and clears each context pointer once its owner is gone. start shows the main
 * window and backs out if it reports a startup error.
 */
#include "Program.h"

#include "common/AppContext.h"
#include "common/TFCalco.h"
#include "common/TFMensajes.h"
#include "data/TDM.h"
#include "mainwin/TFPlantas.h"
#include "reference/TFBibliog.h"
#include "reference/TFBuscar.h"
#include "reference/TFFiltroProp.h"
#include "reference/TFFuentes.h"
#include "reference/TFGlo.h"
#include "reference/TFNavegador.h"
#include "relations/TFSelClase.h"
#include "relations/TFSinonimos.h"
#include "repertory/TFPlanRep.h"
#include "repertory/TFSelArch.h"
#include "repertory/TFUsos.h"

#include <QPushButton>

namespace app {

Program::Program(common::AppContext &context) : m_context(context)
{
    m_main = std::make_unique<mainwin::TFPlantas>();
    context.FPlantas = m_main.get();
    // The data module takes the main window and its list, so the main window must already exist.
    m_dm = std::make_unique<data::TDM>(*context.session, *m_main, m_main->listaEsp());
    context.DM = m_dm.get();
    m_main->attachDataModule(m_dm.get());

    // Stores the window in m_windows and hands the pointer back, so one expression both keeps it
    // and sets the context field.
    auto keep = [this](QWidget *w) {
        m_windows.emplace_back(w);
        return w;
    };
    context.FGlo = keep(new reference::TFGlo());
    auto *usos = new repertory::TFUsos();
    context.FUsos = keep(usos);
    // The repertorization window shows a plant's record through the main window, which it cannot see.
    usos->MainWindow = m_main.get();
    usos->ShowSingleRecord = [main = m_main.get()] { main->ShowSingleRecord(); };
    context.FNavegador = keep(new reference::TFNavegador());
    context.FBibliog = keep(new reference::TFBibliog());
    context.FPlanRep = keep(new repertory::TFPlanRep());
    context.FSelArch = keep(new repertory::TFSelArch());
    context.FSelClase = keep(new relations::TFSelClase());
    context.FSinonimos = keep(new relations::TFSinonimos());
    context.FBuscar = keep(new reference::TFBuscar());
    context.FFiltroProp = keep(new reference::TFFiltroProp());
    context.FFuentes = keep(new reference::TFFuentes());
    // The overlay lies over the main window and goes with it.
    context.FCalco = new common::TFCalco(m_main.get());
}

Program::~Program()
{
    // FCalco is only cleared, not freed, because the main window owns it.
    m_windows.clear();
    m_context.FCalco = nullptr;
    m_dm.reset();
    m_context.DM = nullptr;
    m_main.reset();
    m_context.FPlantas = nullptr;
}

void Program::keepReadOnly()
{
    // If there is no button named "Modificar", nothing changes.
    if (auto *modificar = m_main->findChild<QPushButton *>(QStringLiteral("Modificar"))) {
        modificar->setChecked(false);
        modificar->setEnabled(false);
        modificar->setToolTip(QStringLiteral("La base de datos es de solo lectura"));
    }
}

bool Program::start()
{
    m_main->show();
    // The error is read after showing; on error the window is hidden before the message appears
    // and false is returned.
    if (!m_main->startupError().isEmpty()) {
        m_main->hide();
        common::ShowMessageBox(m_main->startupError());
        return false;
    }
    return true;
}

} // namespace app
