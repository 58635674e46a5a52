#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "carpeta_prueba.h"
#include "shell/arranque.h"

class Dialogo;
class Mensaje;
class QMenu;
class QWidget;

// A temporary working directory with an installation record that points at a data folder
// inside it ("datos/", "recursos/ajustes_vista/", "recursos/archivos/clinicas.txt").
// The process's current directory moves there for the object's lifetime.
class EntornoPrueba
{
public:
    explicit EntornoPrueba(bool con_instalacion = true);

    bool valido() const { return dir.isValid(); }
    QString ruta() const { return dir.path(); }
    QString carpetaBase() const { return dir.path() + QStringLiteral("/base"); }
    QString leerArchivo(const QString& relativo) const { return QString::fromUtf8(dir.leer(relativo)); }
    void escribirArchivo(const QString& relativo, const QByteArray& contenido) const
    {
        dir.escribir(relativo, contenido);
    }

private:
    CarpetaPrueba dir;
};

// How long a helper that answers a window waits for it while another modal window or pop-up
// holds the test.
constexpr int kEsperaVentanaMs = 30000;

// Waits, while `contexto` lives, for the window `buscar` returns (asked every 20 ms) and runs
// `accion` on it. A test held in a modal loop cannot end while it waits: once `espera_ms` have
// passed with another modal window or pop-up holding the test for seconds, the test fails
// naming `que` and the window that held it, and the modal windows and pop-ups are closed so
// that the test function runs to its end. They are closed too when `accion` failed the test
// and left its window open. Nothing fails while no such window holds the test: a window that
// never comes then is for the test's own checks to tell.
void AlAparecer(QObject* contexto, const QString& que, std::function<QWidget*()> buscar,
                std::function<void(QWidget*)> accion, int espera_ms = kEsperaVentanaMs);

// A window that has just closed (a message answered, a progress dialog done) holds the focus
// until the X server's focus change arrives, and its arrival closes any pop-up open by then:
// waits (at most 10 s) for it to arrive. Call it before a pop-up opens.
void EsperarFocoLiberado();

// Answers the next modal message shown: presses button `boton` (1..3) once the dialog is
// visible, and records the title and text it showed (lines joined by one blank, a word broken
// across lines joined whole). Waiting
// stops with the object, so a message that never comes leaves no timer behind.
class RespondedorMensajes
{
public:
    void responder(int boton, int veces = 1);
    QStringList titulos;
    QStringList textos;
    int mostrados = 0;

private:
    void intentar(int boton, int restantes);
    void responderA(Mensaje* m, int boton, int restantes);
    QObject contexto;  // owner of the pending timers
};

// Answers the next pop-up menu as a user would: entry `entrada` (1 the first entry, not
// counting separators) by making it active and pressing Return, or 0 to dismiss it with
// Escape; records the entry texts of every menu answered. Call it just before the menu opens:
// it first lets the focus of a window closed just before go.
class RespondedorMenus
{
public:
    void responder(int entrada, int veces = 1);
    QList<QStringList> entradas;
    int mostrados = 0;

private:
    void intentar(int entrada, int restantes);
    void responderA(QMenu* menu, int entrada, int restantes);
    QObject contexto;  // owner of the pending timers
};

// Answers the next coupling-mode dialog as a user would: with `opcion` 1 (radiopaque marks) or
// 2 (user marks) that option is clicked unless already selected and Accept pressed; with 0 Cancel
// is pressed. Records the selection each dialog showed on opening.
class RespondedorModoAcople
{
public:
    void responder(int opcion, int veces = 1);
    QList<int> selecciones;
    int mostrados = 0;

private:
    void intentar(int opcion, int restantes);
    void responderA(Dialogo* d, int opcion, int restantes);
    QObject contexto;  // owner of the pending timers
};

// Before the first GL context: Mesa's contexts become what a GL 2.1 driver gives, version 2.1
// without the extensions that bring later state to it (depth clamp, sRGB framebuffers).
void SimularControladorGL21();

// Before the first view: the views draw the volume with slices ten times as far apart. Mesa's
// software renderer fills every slice across the view, which is most of the time of a program
// that opens projects again and again; the programs that check records, steps and objects, not
// the volume's picture, use it (DV_QTEST_MAIN_GL_CORTES_GRUESOS).
void CortesGruesosEnPrueba();

// main() of a test that opens windows, as QTEST_MAIN's, keeping the GL driver that the
// windows loaded until the end (RetenerControladorGL): every program that makes a window
// uses it or DV_QTEST_MAIN_GL.
#define DV_QTEST_MAIN(Clase)                                                                      \
    int main(int argc, char** argv)                                                               \
    {                                                                                             \
        QApplication aplicacion(argc, argv);                                                      \
        aplicacion.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        Clase prueba;                                                                             \
        const int resultado = QTest::qExec(&prueba, argc, argv);                                  \
        RetenerControladorGL();                                                                   \
        return resultado;                                                                         \
    }

// main() of a test whose views draw: the program's GL contexts, then the tests of `Clase`.
#define DV_QTEST_MAIN_GL(Clase) DV_QTEST_MAIN_GL_TRAS(Clase, (void)0)
// The same on the contexts of a GL 2.1 driver.
#define DV_QTEST_MAIN_GL21(Clase) DV_QTEST_MAIN_GL_TRAS(Clase, SimularControladorGL21())
// The same with the volume drawn in fewer slices (CortesGruesosEnPrueba).
#define DV_QTEST_MAIN_GL_CORTES_GRUESOS(Clase) DV_QTEST_MAIN_GL_TRAS(Clase, CortesGruesosEnPrueba())
#define DV_QTEST_MAIN_GL_TRAS(Clase, preparar)                                                    \
    int main(int argc, char** argv)                                                               \
    {                                                                                             \
        preparar;                                                                                 \
        PrepararContextosGL(VersionGL());                                                         \
        QApplication aplicacion(argc, argv);                                                      \
        Clase prueba;                                                                             \
        const int resultado = QTest::qExec(&prueba, argc, argv);                                  \
        RetenerControladorGL();                                                                   \
        return resultado;                                                                         \
    }
