// Installation record of the workspace.
#include <QFile>

#include "shell/window.h"

// Fills the base folder, clinic and contact fields from fixed line positions in instalacion.txt,
// looked up in the current directory; if it cannot be opened, a message is shown and false
// returned before any field is set.
bool Window::LeerInstalacion()
{
    QFile archivo(QStringLiteral("instalacion.txt"));
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        MostrarMensaje(textos[111], textos[110] + QStringLiteral("instalacion.txt"));
        return false;
    }
    tipo_instalacion = QStringLiteral("LB");
    // Lines the file lacks stay empty, and those past the sixteenth are not read.
    QString lineas[16];
    for (QString& linea : lineas) {
        if (archivo.atEnd())
            break;
        QByteArray l = archivo.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        linea = QString::fromLocal8Bit(l);
    }
    carpeta_base = lineas[0];
    nombre_clinica_instalacion = lineas[6] + lineas[5];
    mail_odontologo = lineas[7];
    telefono_odontologo = lineas[8];
    linea_instalacion_11 = lineas[10];
    linea_instalacion_15 = lineas[14];
    return true;
}
