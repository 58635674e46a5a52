#include <QApplication>
#include <clocale>
#include <cstdio>

#include "shell/arranque.h"
#include "shell/fuentes.h"
#include "shell/log.h"
#include "shell/mainwindow.h"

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

    MainWindow ventana(idioma);
    if (!ventana.ArranqueCorrecto())
        return 1;
    return aplicacion.exec();
}
