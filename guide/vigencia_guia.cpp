/*
 * Reduces a guide plan to a 64-bit fingerprint and a file to its size and SHA-256, and keeps both
 * in a short text record. Fingerprints are built by passing one running hash through the Sumar
 * overloads, so the order of the calls is part of the result. File identities come from
 * SumideroIdentidad, fed from memory or from disk in pieces. On opening, LeerVigenciaGuia parses
 * the record and DecidirVigenciaAlAbrir weighs it against the plan and files found, yielding the
 * fingerprint the guide stands for and whether its base is lost.
 */
#include "guide/vigencia_guia.h"

#include <QFile>

#include <algorithm>

#include "views/marco_dibujo.h"

namespace {

// Hashes the value's bytes as they lie in memory, so the width of a field's type counts as well as
// its value. Floats and float arrays must reach the overloads below, or their unsaved digits would
// enter the fingerprint.
template <class T>
uint64_t Sumar(const T& valor, uint64_t h)
{
    return Huella(&valor, sizeof valor, h);
}

// A real as a project record keeps it ("%f") and a reader takes it back: the plan saved and
// opened again has the fingerprint it had when saved.
float ComoGuardado(float v)
{
    EscritorFormato e;
    e.F(v);
    const QByteArray& t = e.Texto();
    const char* p = t.constData();
    float leido = v;
    return LeerRealFormato(p, p + t.size(), &leido) ? leido : v;
}

// With six decimals kept, 0.1234567 and 0.123457 both become 0.123457 and add the same bytes. This
// overload has to stay declared above the array form, whose call would otherwise bind to the
// generic template.
uint64_t Sumar(float valor, uint64_t h)
{
    const float guardado = ComoGuardado(valor);
    return Huella(&guardado, sizeof guardado, h);
}

template <std::size_t N>
uint64_t Sumar(const float (&valores)[N], uint64_t h)
{
    for (float v : valores)
        h = Sumar(v, h);
    return h;
}

} // namespace

// The result is stored in the project and compared in later sessions: reordering, adding or
// retyping a field changes it and makes recorded guides look out of date.
uint64_t HuellaPlanGuia(const PlanGuia& p)
{
    uint64_t h = HUELLA_INICIAL;
    h = Sumar(p.modo_acople, h);
    // Each count goes in before its elements, so an item cannot pass from one list to the next
    // unnoticed. A null array adds its count alone.
    h = Sumar(p.ctd_implantes, h);
    for (int i = 0; p.implantes && i < p.ctd_implantes; ++i) {
        const RegistroImplante& r = p.implantes[i];
        h = Sumar(r.posicion, h);
        h = Sumar(r.eje, h);
        h = Sumar(r.longitud, h);
        h = Sumar(r.maxilar, h);
        h = Sumar(r.buje, h);
    }
    h = Sumar(p.ctd_clips, h);
    for (int i = 0; p.clips && i < p.ctd_clips; ++i) {
        h = Sumar(p.clips[i].posicion, h);
        h = Sumar(p.clips[i].eje, h);
    }
    h = Sumar(p.acople.punto_a, h);
    h = Sumar(p.acople.punto_b, h);
    h = Sumar(p.acople.angulos, h);
    h = Sumar(p.rotacion_volumen, h);
    h = Sumar(p.umbral, h);
    h = Sumar(p.espesor_pared_buje, h);
    h = Sumar(p.espacio_buje_implante, h);
    h = Sumar(p.espacio_buje_clip, h);
    h = Sumar(p.suavizar, h);
    // Outside mode 2 the hash ends here, so a change of guide thickness or arch leaves the
    // fingerprint as it was.
    if (p.modo_acople != 2)
        return h;
    h = Sumar(p.espesor_guia, h);
    h = Sumar(p.ctd_marcas, h);
    for (int i = 0; p.voxeles_marcas && i < p.ctd_marcas; ++i)
        h = Sumar(p.voxeles_marcas[i], h);
    // The clamped count is both hashed and used as the loop limit, which keeps the reads within
    // the arch's points; no arch counts as 0.
    const int ctd_ptos = p.arco ? std::clamp(p.arco->ctd_ptos, 0, MAX_PTOS_POLIGONAL) : 0;
    h = Sumar(ctd_ptos, h);
    for (int i = 0; i < ctd_ptos; ++i)
        h = Sumar(p.arco->poligonal[i], h);
    h = Sumar(p.semilargo_seccion, h);
    // The builder tells the lower jaw ('S') from any other value.
    return Sumar(p.maxilar_inferior == 'S', h);
}

// Continues from the guide's fingerprint: changing just a catalogue row alters this value and
// leaves HuellaPlanGuia equal.
uint64_t HuellaPlanReportes(const PlanGuia& p)
{
    uint64_t h = HuellaPlanGuia(p);
    for (int i = 0; p.implantes && i < p.ctd_implantes; ++i) {
        const RegistroImplante& r = p.implantes[i];
        h = Sumar(r.fila_catalogo, h);
        h = Sumar(r.pilar, h);
        h = Sumar(r.tiene_pilar, h);
    }
    for (int i = 0; p.clips && i < p.ctd_clips; ++i)
        h = Sumar(p.clips[i].fila_catalogo, h);
    return h;
}

bool SumideroIdentidad::Escribir(const char* datos, std::size_t n)
{
    // QCryptographicHash takes an int length: large buffers go in pieces.
    constexpr std::size_t kPieza = std::size_t(1) << 30;
    for (std::size_t hecho = 0; hecho < n;) {
        const std::size_t k = std::min(kPieza, n - hecho);
        hash_.addData(datos + hecho, int(k));
        hecho += k;
    }
    tamano_ += static_cast<long long>(n);
    return true;
}

// With nothing written the size is 0, not -1, so an empty file stays distinct from a missing one.
IdentidadArchivo SumideroIdentidad::Identidad() const
{
    IdentidadArchivo id;
    id.tamano = tamano_;
    id.sha256 = hash_.result();
    return id;
}

IdentidadArchivo IdentidadDeBytes(const QByteArray& bytes)
{
    SumideroIdentidad s;
    s.Escribir(bytes.constData(), std::size_t(bytes.size()));
    return s.Identidad();
}

bool IdentidadDeArchivo(const QByteArray& ruta, IdentidadArchivo* id)
{
    *id = IdentidadArchivo();
    QFile f(QFile::decodeName(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    SumideroIdentidad s;
    QByteArray pieza(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(pieza.data(), pieza.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        s.Escribir(pieza.constData(), std::size_t(n));
    }
    // A read of 0 bytes alone does not prove the end was reached. The identity is handed over only
    // past this check, so a partial hash never gets out.
    if (!f.atEnd())
        return false;
    *id = s.Identidad();
    return true;
}

namespace {

constexpr char kCabecera[] = "vigencia_guia 1";

QByteArray LineaIdentidad(const char* clave, const IdentidadArchivo& id)
{
    if (id.tamano < 0)
        return QByteArray(clave) + " -\n";
    return QByteArray(clave) + ' ' + QByteArray::number(id.tamano) + ' ' + id.sha256.toHex() + '\n';
}

// Upper case is refused because the writer produces lower case. QByteArray::fromHex skips invalid
// characters silently, so the digits must be checked before converting.
bool EsHex(const QByteArray& t, int largo)
{
    if (t.size() != largo)
        return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool LeerIdentidad(const QByteArray& linea, const char* clave, IdentidadArchivo* id)
{
    const QList<QByteArray> campos = linea.split(' ');
    if (campos.value(0) != clave)
        return false;
    if (campos.size() == 2 && campos[1] == "-") {
        *id = IdentidadArchivo();
        return true;
    }
    // At most 15 digits always fit in a long long, so the conversion below cannot overflow. The
    // digits-only loop also keeps out "-1", which would read as no file.
    if (campos.size() != 3 || !EsHex(campos[2], 64) || campos[1].isEmpty() || campos[1].size() > 15)
        return false;
    for (char c : campos[1])
        if (c < '0' || c > '9')
            return false;
    id->tamano = campos[1].toLongLong();
    id->sha256 = QByteArray::fromHex(campos[2]);
    return true;
}

} // namespace

QByteArray EscribirVigenciaGuia(const RegistroVigenciaGuia& r)
{
    QByteArray t = QByteArray(kCabecera) + '\n';
    // Padded with zeros because the reader demands exactly 16 digits: 0x1a2b is written as
    // 0000000000001a2b.
    t += r.plan_conocido ? "plan " + QByteArray::number(qulonglong(r.huella_plan), 16).rightJustified(16, '0') + '\n'
                         : QByteArray("plan -\n");
    t += LineaIdentidad("stl", r.stl);
    t += LineaIdentidad("superficie", r.superficie);
    return t;
}

// Parses into a local record and copies it at the end, so `r` is untouched on failure.
bool LeerVigenciaGuia(const QByteArray& texto, RegistroVigenciaGuia* r, QByteArray* aviso)
{
    auto fallo = [&](const char* motivo) {
        if (aviso)
            *aviso = QByteArray(kRegistroVigenciaGuia) + ": " + motivo;
        return false;
    };
    QList<QByteArray> lineas = texto.split('\n');
    // Four lines, each closed by a newline, split into five parts with the last one empty; a
    // missing final newline or any text after it fails here.
    if (lineas.size() != 5 || !lineas[4].isEmpty())
        return fallo("no tiene cuatro lineas");
    if (lineas[0] != kCabecera)
        return fallo("cabecera desconocida");
    RegistroVigenciaGuia leido;
    if (lineas[1] == "plan -") {
        leido.plan_conocido = false;
    } else {
        const QByteArray hex = lineas[1].mid(5);
        if (!lineas[1].startsWith("plan ") || !EsHex(hex, 16))
            return fallo("huella del plan ilegible");
        bool ok = false;
        leido.huella_plan = hex.toULongLong(&ok, 16);
        if (!ok)
            return fallo("huella del plan ilegible");
        leido.plan_conocido = true;
    }
    if (!LeerIdentidad(lineas[2], "stl", &leido.stl))
        return fallo("identidad del STL ilegible");
    if (!LeerIdentidad(lineas[3], "superficie", &leido.superficie))
        return fallo("identidad de la superficie ilegible");
    *r = leido;
    return true;
}

const QStringList& RegistrosEntradaGuia()
{
    static const QStringList registros = {
        QStringLiteral("implantes.def"),   QStringLiteral("clips.def"),     QStringLiteral("trt.txt"),
        QStringLiteral("trt_1.txt"),       QStringLiteral("BH.txt"),        QStringLiteral("calibracion.txt"),
        QStringLiteral("limites_protesis.txt"), QStringLiteral("marcas_gq.txt"), QStringLiteral("poligonal.def"),
        QStringLiteral("planificacion.txt"),
        // The label the guide carries, stamped into its STL.
        QStringLiteral("datos_guia_quirurgica.def"), QString::fromLatin1(kRegistroVigenciaGuia)};
    return registros;
}

// The tests run in order of precedence: damaged inputs outweigh any record, and the record is
// compared only when present.
VigenciaAlAbrir DecidirVigenciaAlAbrir(const GuiaAlAbrir& g)
{
    VigenciaAlAbrir v;
    v.huella_guia = g.huella_plan;
    if (!g.entradas_enteras) {
        v.base_perdida = true;
        return v;
    }
    if (!g.hay_registro) {
        v.base_perdida = g.marcada_desactualizada || g.archivo_danado;
        return v;
    }
    const RegistroVigenciaGuia& r = g.registro;
    // Two absent files compare equal, so a record with "stl -" matches an opening that found no
    // STL.
    if (!g.registro_legible || !r.plan_conocido || r.stl != g.stl || r.superficie != g.superficie) {
        v.base_perdida = true;
        // The recorded fingerprint is kept even though the base is lost; 0 stands for an unknown
        // one.
        v.huella_guia = g.registro_legible && r.plan_conocido ? r.huella_plan : 0;
        return v;
    }
    // A plan differing from the recorded one is not flagged here: it shows as huella_guia
    // differing from the fingerprint of the plan as read.
    v.huella_guia = r.huella_plan;
    return v;
}
