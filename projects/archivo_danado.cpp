#include "projects/archivo_danado.h"

#include "projects/archivo_proyecto.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "shell/log.h"

#include <cstdio>

namespace {

const char kArchivo[] = "proyecto.dat";
const QString kBH = QStringLiteral("BH.txt");

// The records a step flag says exist: the arch (flag 0) and the nerve marks (flags 1 and 2).
struct RegistroDePaso
{
    int paso;
    const char* registro;
};
const RegistroDePaso kRegistrosDePasos[] = {{0, "poligonal.def"}, {1, "nervios.def"}, {2, "nervios.def"}};

QString CopiaLibre(const QByteArray& carpeta)
{
    const QString base = QString::fromLatin1(kArchivo) + QStringLiteral(".copia");
    QString nombre = base;
    for (int n = 2; ExisteArchivo(carpeta + nombre.toUtf8()); ++n)
        nombre = base + QString::number(n);
    return nombre;
}

void Anotar(QStringList* lista, const QString& nombre)
{
    if (!lista->contains(nombre))
        lista->append(nombre);
}

void Log(const QByteArray& linea)
{
    EscribirLog(linea.constData());
}

} // namespace

QStringList RegistrosQueFaltan(bool hay_bh, const QByteArray& texto_bh, const QStringList& presentes)
{
    QStringList faltan;
    if (!hay_bh) {
        faltan.append(kBH);
        return faltan;
    }
    ArchivoBH bh;
    LeerBH(texto_bh, &bh, nullptr);
    for (const RegistroDePaso& r : kRegistrosDePasos) {
        const QString nombre = QString::fromLatin1(r.registro);
        if (bh.pasos[r.paso] && !presentes.contains(nombre))
            Anotar(&faltan, nombre);
    }
    return faltan;
}

ArchivoDanado RevisarArchivoDanado(const QByteArray& carpeta, const QByteArray& bytes)
{
    using Revision = ArchivoProyecto::Revision;
    ArchivoDanado a;
    a.carpeta = carpeta;
    const Revision r = ArchivoProyecto::Revisar(bytes);
    if (r.cierre == Revision::CIERRE_VALIDO)
        return a;
    a.cierre_fallido = r.cierre != Revision::SIN_CIERRE;
    // A cut head names no whole record; one of the closing record's name only ends the archive.
    const bool cabecera = r.cabecera_cortada && !QByteArray(ArchivoProyecto::kNombreCierre).startsWith(r.nombre_cortado);
    if (r.cierre == Revision::CIERRE_CORTADO && !cabecera && !r.registros.isEmpty())
        a.ilegibles.append(r.registros.last());
    else if (r.cierre == Revision::SIN_CIERRE && !r.cabecera_cortada && !r.registros.isEmpty())
        a.ultimo = r.registros.last();
    if (cabecera)
        a.ilegibles.append(QString::fromUtf8(r.nombre_cortado.left(ArchivoProyecto::kMaxNombre)) + QChar(0x2026));
    const int bh = r.registros.indexOf(kBH);
    QByteArray texto_bh;
    bool hallado = false;
    if (bh >= 0 && !ArchivoProyecto::Leer(carpeta, kBH, &texto_bh, &hallado))
        texto_bh.clear();
    for (const QString& n : RegistrosQueFaltan(bh >= 0, texto_bh, r.registros))
        Anotar(&a.ilegibles, n);
    if (a.Danado())
        a.copia = CopiaLibre(carpeta);
    return a;
}

bool AnotarRegistroCortado(ArchivoDanado* a, const QString& nombre)
{
    if (a->carpeta.isEmpty())
        return false;
    if (a->ilegibles.contains(nombre))
        return true;
    // The last record of an archive without closing record, or any record of one that fails it.
    if (nombre != a->ultimo && !a->cierre_fallido)
        return false;
    a->ilegibles.append(nombre);
    return true;
}

bool AnotarRegistroFaltante(ArchivoDanado* a, const QString& nombre)
{
    if (!a->Danado())
        return false;
    Anotar(&a->ilegibles, nombre);
    return true;
}

bool ExtraerRetenido(const ArchivoDanado& a, const QString& nombre)
{
    const auto r = a.retenidos.constFind(nombre);
    if (r == a.retenidos.constEnd())
        return ArchivoProyecto::Extraer(a.carpeta, nombre);
    // A record removed meanwhile writes nothing, as one the archive lacks.
    if (r->eliminado)
        return true;
    return GrabarArchivoCompleto(a.carpeta + nombre.toUtf8(), r->contenido);
}

bool ArchivarRetenido(ArchivoDanado* a, const QString& nombre)
{
    const QByteArray suelto = a->carpeta + nombre.toUtf8();
    if (!ExisteArchivo(suelto))
        return true;
    QByteArray contenido;
    if (!LeerArchivoCompleto(suelto, &contenido)) {
        Log("ArchivarEnProyecto: no se pudo leer " + suelto);
        return false;
    }
    if (contenido.contains('\0')) {
        Log("ArchivarEnProyecto: archivo con un byte 0x00, no se archiva " + suelto);
        return false;
    }
    contenido.replace("\r\n", "\n");
    QByteArray actual;
    bool hallado = false;
    const auto r = a->retenidos.constFind(nombre);
    if (r != a->retenidos.constEnd()) {
        hallado = !r->eliminado;
        actual = r->contenido;
    } else if (!ArchivoProyecto::Leer(a->carpeta, nombre, &actual, &hallado)) {
        return false;
    }
    if (!hallado || actual != contenido)
        a->retenidos.insert(nombre, ArchivoDanado::Retenido{false, contenido});
    std::remove(suelto.constData());
    return true;
}

bool EliminarRetenido(ArchivoDanado* a, const QString& nombre)
{
    if (a->retenidos.contains(nombre)) {
        a->retenidos[nombre] = ArchivoDanado::Retenido{true, QByteArray()};
        return true;
    }
    QByteArray actual;
    bool hallado = false;
    if (!ArchivoProyecto::Leer(a->carpeta, nombre, &actual, &hallado))
        return false;
    if (hallado)
        a->retenidos.insert(nombre, ArchivoDanado::Retenido{true, QByteArray()});
    return true;
}

bool ConservarArchivoDanado(ArchivoDanado* a)
{
    const QByteArray archivo = a->carpeta + kArchivo;
    QByteArray bytes;
    if (!LeerArchivoCompleto(archivo, &bytes)) {
        Log("No se pudo leer " + archivo + " para guardar su copia");
        return false;
    }
    // The name shown at opening, unless something took it meanwhile.
    if (ExisteArchivo(a->carpeta + a->copia.toUtf8()))
        a->copia = CopiaLibre(a->carpeta);
    const QByteArray copia = a->carpeta + a->copia.toUtf8();
    if (!GrabarArchivoCompleto(copia, bytes)) {
        Log("No se pudo grabar la copia " + copia + " de " + archivo);
        return false;
    }
    a->copia_hecha = true;
    Log(archivo + " danado queda como " + copia);
    for (auto r = a->retenidos.constBegin(); r != a->retenidos.constEnd(); ++r) {
        const bool ok = r->eliminado ? ArchivoProyecto::Eliminar(a->carpeta, r.key())
                                     : GrabarArchivoCompleto(a->carpeta + r.key().toUtf8(), r->contenido)
                                           && ArchivoProyecto::Archivar(a->carpeta, r.key());
        if (!ok)
            Log("No se pudo grabar " + a->carpeta + r.key().toUtf8() + " retenido");
    }
    a->retenidos.clear();
    return true;
}
