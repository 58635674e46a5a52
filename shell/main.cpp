#include <QApplication>
#include <clocale>
#include <cstdio>

#include "shell/arranque.h"
#include "shell/fuentes.h"
#include "shell/log.h"
#include "shell/mainwindow.h"
#include "shell/window.h"

int main(int argc, char** argv)
{
    const VersionGL version = LeerVersionGL("version_gl.txt");

    PrepararContextosGL(version);

    const char idioma = IdiomaDeArgumentos(argc, argv);

    FijarResolucionTexto();
    QApplication aplicacion(argc, argv);
    PrepararFuentes();
    // Every project file is written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");

    IniciarLog();
    EscribirLog("La versión de opengl es ");
    char linea[32];
    std::snprintf(linea, sizeof linea, "%d", version.mayor);
    EscribirLog(linea);
    std::snprintf(linea, sizeof linea, "%d", version.menor);
    EscribirLog(linea);

    // A version the driver cannot give in a compatibility context would leave every view
    // black: the program's own version is used instead, and the user is told once it is up.
    ContextoGL obtenido;
    const bool contexto_pedido = AsegurarContextoCompatibilidad(version, &obtenido);

    MainWindow ventana(idioma);
    if (!ventana.ArranqueCorrecto())
        return 1;
    if (!contexto_pedido) {
        Window* w = ventana.espacio_trabajo;
        w->MostrarMensaje(w->textos[508], TextoVersionGL(w->textos, version, obtenido));
    }
    const int estado = aplicacion.exec();
    RetenerControladorGL();
    return estado;
}
