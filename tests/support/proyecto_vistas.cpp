/*
 * Builds synthetic voxel volumes and a small project on disk around them, then points a Window at
 * that project. The volume description is expanded to bytes once, and those bytes go under three
 * base names; the box's centre, converted to view units, places the arch and the section. Files
 * come first and the window's fields last, so an early return leaves the window untouched and
 * valido false.
 */
#include "proyecto_vistas.h"

#include <QDir>
#include <QFile>

#include "entorno_prueba.h"
#include "projects/formatos_planificacion.h"
#include "shell/window.h"

QByteArray VolumenPrueba::Voxeles() const
{
    // A generator takes over completely: it starts from zeroes, and fondo, the low level and the
    // box are ignored.
    if (generador) {
        QByteArray datos(filas * columnas * rodajas, char(0));
        generador(reinterpret_cast<uint8_t*>(datos.data()));
        return datos;
    }
    QByteArray datos(filas * columnas * rodajas, char(fondo));
    for (int z = 0; z < rodajas; ++z)
        for (int y = 0; y < filas; ++y)
            for (int x = 0; x < columnas; ++x) {
                // Columns run fastest, then rows, then slices. In the default 40-column, 32-row
                // volume, one row further is 40 bytes on and one slice further is 1280.
                char& v = datos.data()[(z * filas + y) * columnas + x];
                if (z < corte_niveles)
                    v = char(nivel_bajo);
                // Tested after the low level, so the box overwrites it where the two overlap.
                if (x >= caja[0] && x < caja[1] && y >= caja[2] && y < caja[3] && z >= caja[4] && z < caja[5])
                    v = char(brillo);
            }
    return datos;
}

void VolumenPrueba::CentroCaja(float c[3]) const
{
    // The upper limits are exclusive, hence the -1: columns 24 to 32 cover voxels 24..31, whose
    // centre is 27.5.
    for (int k = 0; k < 3; ++k)
        c[k] = 0.5f * float(caja[2 * k] + caja[2 * k + 1] - 1);
}

void PuntoVista(const VolumenPrueba& v, const float voxel[3], float out[3])
{
    const int n[3] = {v.columnas, v.filas, v.rodajas};
    const int mayor = qMax(n[0], qMax(n[1], n[2]));
    // The half voxel moves from index to texel centre. With 40 x 32 x 24 voxels, row 10.5 has semi
    // 0.8 and lands at -0.8 + 1.6 * 11 / 32 = -0.25.
    for (int k = 0; k < 3; ++k) {
        const float semi = float(n[k]) / float(mayor);
        out[k] = -semi + 2.0f * semi * (voxel[k] + 0.5f) / float(n[k]);
    }
}

namespace {

bool EscribirVoxeles(const QString& base, const VolumenPrueba& v, const QByteArray& voxeles)
{
    QFile sf(base + QStringLiteral(".sf"));
    QFile dim(base + QStringLiteral(".dim"));
    if (!sf.open(QIODevice::WriteOnly) || !dim.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure. The sizes go out as rows, columns, slices, unlike the
    // (column, row, slice) order of voxel positions.
    return sf.write(voxeles) == voxeles.size() &&
           dim.write(QByteArray::number(v.filas) + ' ' + QByteArray::number(v.columnas) + ' ' +
                     QByteArray::number(v.rodajas) + "\n-1000 5000\n") > 0;
}

bool Copiar(const QString& origen, const QString& destino)
{
    // QFile::copy refuses to overwrite, so an earlier copy has to go first; a destination that
    // doesn't exist yet is fine.
    QFile::remove(destino);
    return QFile::copy(origen, destino);
}

} // namespace

bool EscribirVolumenPrueba(const QString& base, const VolumenPrueba& v)
{
    return EscribirVoxeles(base, v, v.Voxeles());
}

bool InstalarPresetsYShaders(const EntornoPrueba& entorno)
{
    // QFile::copy creates no folders, so both destination folders must already exist. The first
    // failed copy ends the installation.
    const QString fuentes = QStringLiteral(DV_SOURCE_DIR "/resources/");
    for (const QString& nombre : QDir(fuentes + QStringLiteral("ajustes_vista")).entryList({"*.aju"}))
        if (!Copiar(fuentes + QStringLiteral("ajustes_vista/") + nombre,
                    entorno.carpetaBase() + QStringLiteral("/recursos/ajustes_vista/") + nombre))
            return false;
    for (const char* nombre : {"dentivox.vert", "dentivox.frag", "dentivox_opcion.vert", "dentivox_opcion.frag"})
        if (!Copiar(fuentes + QStringLiteral("runtime/") + QLatin1String(nombre),
                    entorno.ruta() + QLatin1Char('/') + QLatin1String(nombre)))
            return false;
    return true;
}

ProyectoVistas::ProyectoVistas(const EntornoPrueba& entorno, Window* w, const VolumenPrueba& v) : volumen(v)
{
    carpeta = entorno.carpetaBase() + QStringLiteral("/datos/1/");
    if (!QDir().mkpath(carpeta))
        return;
    const QByteArray voxeles = v.Voxeles();
    for (const char* nombre : {"sisodo", "tomografia", "protesis"})
        if (!EscribirVoxeles(carpeta + QLatin1String(nombre), v, voxeles))
            return;

    // The arch runs straight along x just above the box's centre row; the section crosses
    // it just left of the box's centre column.
    float c[3];
    v.CentroCaja(c);
    PuntoVista(v, c, caja_centro);
    const float x_caja = caja_centro[0];
    y_arco = caja_centro[1] + 0.05f;
    // The default box has its centre at (0.4, -0.25), which puts the arch at y = -0.2 and the
    // section at x = 0.3.
    x_seccion = x_caja - 0.1f;
    ArchivoPoligonal p;
    p.ctd_ptos = 3;
    const float xs[3] = {-0.8f, 0.0f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        p.puntos[i][0] = xs[i];
        p.puntos[i][1] = y_arco;
    }
    p.punto_seccion[0] = x_seccion;
    p.punto_seccion[1] = y_arco;
    p.semilargo[0] = p.semilargo[1] = 0.3f;
    // Picks the arch points on either side of the section: x = 0.3 gives 1 and 2, the points at 0
    // and 0.8.
    p.segmento[0] = x_seccion < 0.0f ? 0 : 1;
    p.segmento[1] = p.segmento[0] + 1;
    entorno.escribirArchivo(QStringLiteral("base/datos/1/poligonal.def"), EscribirPoligonal(p));
    entorno.escribirArchivo(QStringLiteral("base/datos/1/corte_axial.def"), EscribirCorteAxial(1.0f));
    // The crop limits of a created project: the whole box, the separation at mid height.
    ArchivoLimites limites;
    const float semi[3] = {float(v.columnas), float(v.filas), float(v.rodajas)};
    const float mayor = qMax(semi[0], qMax(semi[1], semi[2]));
    // Each axis stores its positive limit before the negative one, scaled by the longest axis: the
    // default volume gives 1, 0.8 and 0.6.
    for (int k = 0; k < 3; ++k) {
        limites.recorte[2 * k] = semi[k] / mayor;
        limites.recorte[2 * k + 1] = -semi[k] / mayor;
        limites.caja[2 * k] = limites.recorte[2 * k];
        limites.caja[2 * k + 1] = limites.recorte[2 * k + 1];
    }
    limites.con_separacion = true;
    limites.separacion = 0.0f;
    entorno.escribirArchivo(QStringLiteral("base/datos/1/limites.txt"), EscribirLimites(limites));

    if (!InstalarPresetsYShaders(entorno))
        return;

    // From here on nothing can return early, so valido = true means that the window has been
    // filled in too.
    w->carpeta_proyecto = carpeta.toLocal8Bit();
    w->proyecto_empaquetado = false;
    for (float& t : w->tamano_voxel)
        t = 0.25f;
    w->estado_aplicacion = 1;
    w->codigo_proyecto = QStringLiteral("1");
    w->apellido_nombre = QStringLiteral("Paciente de prueba");
    w->odontologo = QStringLiteral("Dra. Prueba");
    w->fecha_proyecto = QStringLiteral("14.12.2026");
    w->hora_proyecto = QTime(9, 5, 0);
    valido = true;
}
