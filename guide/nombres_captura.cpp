/*
 * Builds the caption and file name of each picture to be saved from a view. The view kind first
 * selects a file stem, which also decides whether there is anything to capture; panoramic and
 * axial views then take the project code, while the others take the selected implant and pin.
 * Nothing is drawn or written here.
 */
#include "guide/nombres_captura.h"

#include <cstring>

namespace {

// View kinds (TipoVista of the views).
constexpr int KIND_3D = 4, KIND_PANORAMICA = 5, KIND_AXIAL = 6, KIND_TANGENCIAL = 7, KIND_SECCION = 8;

// The length is bounded by the field's size, so a field filled to its last byte, with no
// terminator, is not read past its end.
QString Campo(const char* c)
{
    return QString::fromUtf8(c, int(strnlen(c, LARGO_CAMPO_TABLA)));
}

// The Spanish and English stems of a view's files.
struct Raices
{
    const char* es;
    const char* en;
};

// Null stems mark a kind that has no captures; CapturasVista tests for them before it reads any
// text.
Raices RaizVista(int tipo_vista)
{
    switch (tipo_vista) {
    case KIND_3D: return {"Vista-3D", "3D-View"};
    case KIND_TANGENCIAL: return {"Vista-Tangencial", "Tangential-View"};
    case KIND_SECCION: return {"Vista-Seccion", "Section-View"};
    case KIND_PANORAMICA: return {"Vista-Panoramica", "Panoramic-View"};
    case KIND_AXIAL: return {"Vista-Axial", "Axial-View"};
    default: return {nullptr, nullptr};
    }
}

} // namespace

// " 42 " gives 42; "42b", an empty code or a number too large for 64 bits gives 0, the same as a
// code of 0.
qint64 NumeroCodigoProyecto(const QString& codigo)
{
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::vector<Captura> CapturasVista(char idioma, const QString* textos, int tipo_vista,
                                   const SeleccionCaptura& seleccion, const QString& codigo_proyecto,
                                   const FilaTablaImplantes* fila)
{
    std::vector<Captura> capturas;
    const Raices raiz = RaizVista(tipo_vista);
    if (!raiz.es)
        return capturas;
    const bool es = idioma == 'E';
    const QString nombre = QString::fromLatin1(es ? raiz.es : raiz.en);
    const QLatin1String jpg(".jpg");

    // These views ignore the selection, and their file name carries no number, so repeated
    // captures of one view get the same name.
    if (tipo_vista == KIND_PANORAMICA || tipo_vista == KIND_AXIAL) {
        const QString vista = textos[tipo_vista == KIND_AXIAL ? TEXTO_CAPTURA_AXIAL : TEXTO_CAPTURA_PANORAMICA];
        capturas.push_back({textos[TEXTO_CAPTURA_PROYECTO] + QStringLiteral(" # ") +
                                QString::number(NumeroCodigoProyecto(codigo_proyecto)) + QLatin1Char('\n') + vista,
                            nombre + jpg});
        return capturas;
    }

    if (seleccion.implante) {
        const QString marca = fila ? Campo(fila->marca) : QString();
        const QString largo = fila ? Campo(fila->longitud) : QString();
        const QString diametro = fila ? Campo(fila->diametro) : QString();
        // Indices count from 0 and names from 1: index 0 in the 3D view gives
        // "Vista-3D-Implante-1.jpg". Widening before the addition keeps the largest int from
        // overflowing.
        const QString numero = QString::number(qint64(seleccion.indice_implante) + 1);
        capturas.push_back({textos[TEXTO_CAPTURA_IMPLANTE] + QLatin1Char(' ') + numero + QLatin1Char('\n') +
                                textos[TEXTO_CAPTURA_MARCA] + QLatin1Char(' ') + marca + QLatin1Char('\n') +
                                textos[TEXTO_CAPTURA_LARGO] + QLatin1Char(' ') + largo + QStringLiteral(", ") +
                                textos[TEXTO_CAPTURA_DIAMETRO] + QLatin1Char(' ') + diametro,
                            nombre + (es ? QStringLiteral("-Implante-") : QStringLiteral("-Implant-")) + numero + jpg});
    }
    // Independent of the implant branch: with both selected, two captures result, and their file
    // names differ by the Implante or Pin part.
    if (seleccion.clip) {
        const QString numero = QString::number(qint64(seleccion.indice_clip) + 1);
        capturas.push_back({textos[TEXTO_CAPTURA_PIN] + QStringLiteral(" # ") + numero,
                            nombre + QStringLiteral("-Pin-") + numero + jpg});
    }
    return capturas;
}
