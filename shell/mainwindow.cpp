/*
 * Hosts the workspace and turns window-system events into program actions. The constructor
 * installs Qt's translations before it builds the workspace; a failure there is only logged.
 * Closing either goes through the workspace's orderly exit or, with nothing to ask, shows a notice
 * and ends the program.
 */
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMessageBox>

#include "shell/fin_programa.h"
#include "shell/idioma.h"
#include "shell/log.h"
#include "shell/window.h"

MainWindow::MainWindow(char idioma_)
    : QMainWindow(nullptr), idioma(idioma_)
{
    setMouseTracking(true);
    if (!InstalarTraduccionesQt(idioma))
        EscribirLog("No se encontraron las traducciones de Qt (qtbase_es.qm)");
    espacio_trabajo = new Window(this);
    setWindowTitle(tr("Dentivox"));
    setWindowIcon(QIcon(QStringLiteral(":/recursos/images/logo.png")));
}

bool MainWindow::ArranqueCorrecto() const
{
    return espacio_trabajo && espacio_trabajo->instalacion_leida;
}

bool MainWindow::event(QEvent* e)
{
    // Move events stop here and never reach QMainWindow.
    if (e->type() == QEvent::Move)
        return true;
    return QMainWindow::event(e);
}

void MainWindow::changeEvent(QEvent* e)
{
    // Sends 1 when minimised and 2 after any other state change, maximising included.
    if (e->type() == QEvent::WindowStateChange)
        emit MinimizarVentanas((windowState() & Qt::WindowMinimized) ? 1 : 2);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Unsaved changes get the same save / discard / cancel question as the Exit action.
    if (espacio_trabajo && !espacio_trabajo->PuedeCerrarseSinPreguntar()) {
        // A false result keeps the window open; otherwise the event stays accepted, as Qt delivers
        // it.
        if (!espacio_trabajo->SalirOrdenadamente())
            e->ignore();
        return;
    }
    QMessageBox aviso(QMessageBox::Warning,
                      idioma == 'I' ? QStringLiteral("Unexpected interruption!!")
                                    : QStringLiteral("¡Interrupción inesperada!"),
                      idioma == 'I' ? QStringLiteral("Dentivox will be closed.")
                                    : QStringLiteral("Dentivox se cerrará."),
                      QMessageBox::Ok, this);
    aviso.setDefaultButton(static_cast<QPushButton*>(nullptr));
    // The result is not read: the program ends however the notice is closed.
    aviso.exec();
    e->accept();
    TerminarPrograma(0);
}
