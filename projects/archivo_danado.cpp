#include "projects/archivo_danado.h"

#include "projects/archivo_proyecto.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "registration/flujo_acople.h"
#include "shell/log.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

const char kArchivo[] = "proyecto.dat";
const QString kBH = QStringLiteral("BH.txt");
const char kCopia[] = ".copia";

// Every project holds these from its creation on.
const char* const kRegistrosDeSiempre[] = {"ficha.txt", "BH.txt", "limites.txt"};

// The records a step flag says exist: the arch (flag 0), the nerve marks (flags 1 and 2), the
// prosthesis scan's folder and frame (flag 4) and the coupling transforms (flag 7); the coupling
// marks (flag 6) and the guide boundary (flag 9, the guide from the limits) depend on the mode.
// The step stands on each of them but the scan's folder, which only tells the folder chooser
// where to start.
struct RegistroDePaso
{
    int paso;
    const char* registro;
    bool sostiene = true;
};
const RegistroDePaso kRegistrosDePasos[] = {{0, "poligonal.def"},
                                            {1, "nervios.def"},
                                            {2, "nervios.def"},
                                            {4, "ruta_protesis.txt", false},
                                            {4, "limites_protesis.txt"},
                                            {7, "trt.txt"},
                                            {7, "trt_1.txt"}};

// What every save of the project writes; only a save writes the first eight, so any of them
// present or implied shows a save, and a save wrote all of them.
const char* const kRegistrosDeGrabar[] = {"datos_guia_quirurgica.def", "nervios.def", "poligonal.def",
                                          "corte_axial.def", "implantes.def", "clips.def", "medidas.def",
                                          "planificacion.txt", "limites.txt", "BH.txt", "calibracion.txt"};
constexpr int kSoloAlGrabar = 8;
// Loose files a save leaves: the guide's surface and its STL (the guide's record beside them).
const char* const kSueltosDeGrabar[] = {"sisodo.def", "guia_quirurgica.stl"};
// The loaded complement's volume: its framing stored the records of step 4 before the crop wrote
// the volume into the project.
const char* const kSueltosDeComplemento[] = {"protesis.sf", "protesis.dim"};
constexpr int kPasoComplemento = 4;
// The guide's surface, only there while a guide stands: with the complement loaded, the guide
// was built on its coupling (the step of the transforms).
const char kSuperficieGuia[] = "sisodo.def";
constexpr int kPasoAcople = 7;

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

// A name as the message gives it for the start of a name cut: no record is called so.
bool NombreCortado(const QString& nombre)
{
    return nombre.endsWith(QChar(0x2026));
}

// The names kept in kRegistroPerdidos of the archive `bytes`, absent from `presentes`.
QStringList PerdidosAntes(const QByteArray& bytes, const ArchivoProyecto::Revision& r, const QStringList& presentes)
{
    QStringList perdidos;
    const int k = r.registros.indexOf(QString::fromLatin1(kRegistroPerdidos));
    if (k < 0)
        return perdidos;
    const QByteArray texto = bytes.mid(r.contenidos[k].inicio, r.contenidos[k].fin - r.contenidos[k].inicio);
    for (const QByteArray& linea : texto.split('\n')) {
        const QString nombre = QString::fromUtf8(linea.trimmed());
        if (!nombre.isEmpty() && !presentes.contains(nombre))
            Anotar(&perdidos, nombre);
    }
    return perdidos;
}

} // namespace

const char* const kRegistroPerdidos = "registros_perdidos.txt";

QStringList RegistrosQueFaltan(bool hay_bh, const QByteArray& texto_bh, const QStringList& presentes,
                               const QStringList& sueltos)
{
    QStringList faltan;
    auto falta = [&](const QString& nombre) {
        if (!presentes.contains(nombre))
            Anotar(&faltan, nombre);
    };
    for (const char* r : kRegistrosDeSiempre)
        falta(QString::fromLatin1(r));
    bool pasos[CTD_PASOS] = {};
    bool complemento = true;
    for (const char* s : kSueltosDeComplemento)
        complemento = complemento && sueltos.contains(QString::fromLatin1(s));
    pasos[kPasoComplemento] = complemento;
    ArchivoBH bh;
    if (hay_bh) {
        LeerBH(texto_bh, &bh, nullptr);
        for (int i = 0; i < CTD_PASOS; ++i)
            pasos[i] = pasos[i] || bh.pasos[i];
    } else {
        pasos[kPasoAcople] = complemento && sueltos.contains(QString::fromLatin1(kSuperficieGuia));
    }
    for (const RegistroDePaso& r : kRegistrosDePasos)
        if (pasos[r.paso])
            falta(QString::fromLatin1(r.registro));
    if (!hay_bh && pasos[kPasoAcople]) {
        // The coupling's marks, when one of them tells the mode.
        for (int modo = 1; modo <= 2; ++modo) {
            const QString paciente = QString::fromLatin1(ArchivoMarcasPaciente(modo));
            const QString elemento = QString::fromLatin1(ArchivoMarcasElemento(modo));
            if (presentes.contains(paciente) || presentes.contains(elemento)) {
                falta(paciente);
                falta(elemento);
            }
        }
    }
    if (hay_bh) {
        // The coupling marks accepted, in the files of the mode chosen.
        if (bh.pasos[6] && bh.modo_acople != 0) {
            falta(QString::fromLatin1(ArchivoMarcasPaciente(bh.modo_acople)));
            falta(QString::fromLatin1(ArchivoMarcasElemento(bh.modo_acople)));
        }
        if (bh.pasos[9] && bh.modo_acople == 2)
            falta(QStringLiteral("marcas_gq.txt"));
    }
    bool grabado = false;
    for (int i = 0; i < kSoloAlGrabar; ++i) {
        const QString nombre = QString::fromLatin1(kRegistrosDeGrabar[i]);
        grabado = grabado || presentes.contains(nombre) || faltan.contains(nombre);
    }
    for (const char* s : kSueltosDeGrabar)
        grabado = grabado || sueltos.contains(QString::fromLatin1(s));
    if (grabado)
        for (const char* r : kRegistrosDeGrabar)
            falta(QString::fromLatin1(r));
    return faltan;
}

ArchivoDanado RevisarArchivoDanado(const QByteArray& carpeta, const QByteArray& bytes)
{
    using Revision = ArchivoProyecto::Revision;
    ArchivoDanado a;
    a.carpeta = carpeta;
    const Revision r = ArchivoProyecto::Revisar(bytes);
    a.marcado = r.marcado;
    // Records after bytes lost are there, though nothing proves them whole.
    const QStringList presentes = r.registros + r.tras_ceros;
    const QStringList perdidos = PerdidosAntes(bytes, r, presentes);
    if (r.cierre == Revision::CIERRE_VALIDO) {
        a.perdidos = perdidos;
        return a;
    }
    a.cierre_fallido = r.cierre == Revision::CIERRE_FALLIDO;
    a.cortado = r.cierre == Revision::CIERRE_CORTADO || r.cabecera_cortada;
    a.bloque_perdido = r.fin_ceros >= 0 && r.fin_ceros < bytes.size();
    const int bh = r.registros.indexOf(kBH);
    const QByteArray texto_bh =
        bh >= 0 ? bytes.mid(r.contenidos[bh].inicio, r.contenidos[bh].fin - r.contenidos[bh].inicio) : QByteArray();
    const QStringList sueltos = QDir(QFile::decodeName(carpeta)).entryList(QDir::Files);
    a.implicados = RegistrosQueFaltan(bh >= 0, texto_bh, presentes, sueltos);
    // Lost bytes before any record: nothing tells whether the project was ever saved.
    if (r.inicio_ceros >= 0 && r.registros.isEmpty())
        for (const char* n : kRegistrosDeGrabar)
            if (!presentes.contains(QString::fromLatin1(n)))
                Anotar(&a.implicados, QString::fromLatin1(n));
    for (const QString& n : perdidos)
        Anotar(&a.implicados, n);
    // The record the cut went through; a cut head instead names the start of its record's name,
    // unless that is a record named whole below, or may be the closing record's (then the
    // records before it are whole).
    if (r.cierre == Revision::CIERRE_CORTADO && !r.cabecera_cortada && !r.registros.isEmpty()) {
        a.ilegibles.append(r.registros.last());
        a.registro_cortado = r.registros.last();
    }
    else if (r.cierre == Revision::SIN_CIERRE && !r.cabecera_cortada && !r.registros.isEmpty())
        a.ultimo = r.registros.last();
    const QString cortado = QString::fromUtf8(r.nombre_cortado.left(ArchivoProyecto::kMaxNombre));
    const bool cabecera_de_cierre = r.marcado && QByteArray(ArchivoProyecto::kNombreCierre).startsWith(r.nombre_cortado);
    if (r.cabecera_cortada && !cortado.isEmpty() && !cabecera_de_cierre && !a.implicados.contains(cortado))
        a.ilegibles.append(cortado + QChar(0x2026));
    // A whole archive without closing record is sound whatever records it holds: what it lacks
    // counts only once it proves cut or altered.
    if (a.cortado || a.cierre_fallido)
        for (const QString& n : a.implicados)
            Anotar(&a.ilegibles, n);
    if (a.Danado())
        a.copia = CopiaLibre(carpeta);
    else
        a.perdidos = perdidos;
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
    if (nombre == a->ultimo && !a->cortado) {
        // The archive was cut inside its last record: what it lacks went with the cut.
        a->cortado = true;
        for (const QString& n : a->implicados)
            Anotar(&a->ilegibles, n);
        if (a->copia.isEmpty())
            a->copia = CopiaLibre(a->carpeta);
    }
    return true;
}

void AnotarRegistroEnParte(ArchivoDanado* a, const QString& nombre, int leidas, int no_leidas, bool seccion_perdida)
{
    if (leidas > 0 && a->Danado() && a->ilegibles.contains(nombre))
        a->en_parte.insert(nombre, ArchivoDanado::Leidas{leidas, no_leidas, seccion_perdida});
}

QStringList NombresIlegibles(const ArchivoDanado& a, const QString& de_total, const QString& sin_total,
                             const QString& sin_seccion)
{
    QStringList nombres;
    for (const QString& n : a.ilegibles) {
        const auto l = a.en_parte.constFind(n);
        if (l == a.en_parte.constEnd())
            nombres << n;
        else if (l->no_leidas < 0)
            nombres << n + QStringLiteral(" (") + sin_total.arg(l->leidas) + QLatin1Char(')');
        else
            nombres << n + QStringLiteral(" (") + (l->seccion_perdida ? sin_seccion : de_total).arg(l->leidas).arg(l->leidas + l->no_leidas)
                           + QLatin1Char(')');
    }
    return nombres;
}

QByteArray ContenidoEntero(const ArchivoDanado& a, const QString& nombre, const QByteArray& contenido)
{
    if (a.registro_cortado.isEmpty() || nombre != a.registro_cortado)
        return contenido;
    auto separador = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    int fin = contenido.size();
    while (fin > 0 && !separador(contenido[fin - 1]))
        --fin;
    return contenido.left(fin);
}

bool AnotarRegistroFaltante(ArchivoDanado* a, const QString& nombre)
{
    if (!a->Danado())
        return false;
    Anotar(&a->ilegibles, nombre);
    return true;
}

bool LeerRetenido(const ArchivoDanado& a, const QString& nombre, QByteArray* contenido, bool* encontrado)
{
    const auto r = a.retenidos.constFind(nombre);
    if (r == a.retenidos.constEnd())
        return ArchivoProyecto::Leer(a.carpeta, nombre, contenido, encontrado);
    // A record removed meanwhile reads as one the archive lacks.
    *encontrado = !r->eliminado;
    *contenido = r->eliminado ? QByteArray() : r->contenido;
    return true;
}

bool GrabarRetenido(ArchivoDanado* a, const QString& nombre, const QByteArray& contenido)
{
    if (contenido.contains('\0')) {
        Log("GrabarEnProyecto: contenido con un byte 0x00, no se archiva " + a->carpeta + nombre.toUtf8());
        return false;
    }
    QByteArray texto = contenido;
    texto.replace("\r\n", "\n");
    QByteArray actual;
    bool hallado = false;
    if (!LeerRetenido(*a, nombre, &actual, &hallado))
        return false;
    if (!hallado || actual != texto)
        a->retenidos.insert(nombre, ArchivoDanado::Retenido{false, texto});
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

namespace {

// Keeps the damaged archive's bytes as found under its backup name.
bool GrabarCopiaDanado(ArchivoDanado* a)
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
    return true;
}

// Holds, for each record named that the archive holds and no write replaced, its bytes as
// "<name>.copia" and its removal. False (with a log line) when a record cannot be read.
bool ApartarDanados(ArchivoDanado* a)
{
    QMap<QString, ArchivoDanado::Retenido> apartes;
    for (const QString& n : a->ilegibles) {
        if (NombreCortado(n) || a->retenidos.contains(n))
            continue;
        QByteArray contenido;
        bool hallado = false;
        if (!ArchivoProyecto::Leer(a->carpeta, n, &contenido, &hallado)) {
            Log("No se pudo leer " + a->carpeta + n.toUtf8() + " danado para apartarlo");
            return false;
        }
        if (!hallado)
            continue;
        const QString copia = n + QLatin1String(kCopia);
        if (!a->retenidos.contains(copia))
            apartes.insert(copia, ArchivoDanado::Retenido{false, contenido});
        apartes.insert(n, ArchivoDanado::Retenido{true, QByteArray()});
        Log(a->carpeta + n.toUtf8() + " danado queda como " + copia.toUtf8());
    }
    for (auto r = apartes.constBegin(); r != apartes.constEnd(); ++r)
        a->retenidos.insert(r.key(), r.value());
    a->apartados = true;
    return true;
}

} // namespace

bool ConservarArchivoDanado(ArchivoDanado* a, QStringList* no_grabados, QStringList* sin_confirmar)
{
    if (!a->copia_hecha && !GrabarCopiaDanado(a))
        return false;
    if (!a->apartados && !ApartarDanados(a))
        return false;
    for (auto r = a->retenidos.begin(); r != a->retenidos.end();) {
        ArchivoProyecto::Resultado ok = false;
        if (r->eliminado)
            ok = ArchivoProyecto::Eliminar(a->carpeta, r.key());
        else
            ok = ArchivoProyecto::Grabar(a->carpeta, r.key(), r->contenido);
        if (ok.valor == ArchivoProyecto::Resultado::SIN_CONFIRMAR)
            sin_confirmar->append(r.key());
        if (ok) {
            r = a->retenidos.erase(r);
            continue;
        }
        Log("No se pudo grabar " + a->carpeta + r.key().toUtf8() + " retenido");
        no_grabados->append(r.key());
        ++r;
    }
    return a->retenidos.isEmpty();
}

bool AcoplamientoPerdido(const ArchivoDanado& a)
{
    for (const QString& n : {QStringLiteral("trt.txt"), QStringLiteral("trt_1.txt")})
        if (a.ilegibles.contains(n) || a.perdidos.contains(n))
            return true;
    return false;
}

QStringList RegistrosPerdidos(const ArchivoDanado& a)
{
    // A record nothing stands on (the scan's folder) is not told again once saved without.
    auto sin_consecuencia = [](const QString& n) {
        for (const RegistroDePaso& r : kRegistrosDePasos)
            if (!r.sostiene && n == QLatin1String(r.registro))
                return true;
        return false;
    };
    QStringList lista;
    for (const QString& n : a.perdidos + (a.Danado() ? a.ilegibles : QStringList()))
        if (!NombreCortado(n) && !sin_consecuencia(n))
            Anotar(&lista, n);
    return lista;
}

void PasosSinRegistrosPerdidos(const ArchivoDanado& a, bool pasos[CTD_PASOS])
{
    // Every entry read whole: the step stands on what was read.
    auto entero = [&a](const QString& nombre) {
        const auto l = a.en_parte.constFind(nombre);
        return l != a.en_parte.constEnd() && l->no_leidas == 0;
    };
    for (const RegistroDePaso& r : kRegistrosDePasos) {
        const QString nombre = QString::fromLatin1(r.registro);
        if (r.sostiene && a.ilegibles.contains(nombre) && !entero(nombre))
            pasos[r.paso] = false;
    }
}
