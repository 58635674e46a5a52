/*
 * Turns the planning records into project text and back. Values carry no names in the text, so
 * writer and reader must keep the same order or what follows shifts. The readers of lists share
 * two helpers: Aviso keeps the first fault and decides the return value, and EntradasNoLeidas
 * reports on leaving how many declared entries were not kept. Many faults do not stop a reader, so
 * false can come with a partly filled record. The last functions deal with labels, character
 * replacement and an interpolated volume lookup.
 */
#include "projects/formatos_planificacion.h"

#include "projects/texto_formato.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Collects the first fault of a file for its one log line.
struct Aviso
{
    const char* archivo;
    QByteArray* destino;
    bool hay = false;

    void Anotar(const QByteArray& texto)
    {
        // Later faults are dropped, so a reader can go on after the first one and call this
        // freely.
        if (hay)
            return;
        hay = true;
        // Without a destination the message is lost, but the fault still makes Resultado false.
        if (destino)
            *destino = QByteArray(archivo) + ": " + texto;
    }
    bool Resultado() const { return !hay; }
};

// The entries a file declares against those its record keeps; written to `no_leidas` on
// every way out of a reader.
class EntradasNoLeidas
{
public:
    // Text of nothing but whitespace counts as empty, so a missing count there is not taken for
    // lost entries.
    EntradasNoLeidas(int* destino, const QByteArray& texto) : destino_(destino), hay_texto_(!texto.trimmed().isEmpty()) {}
    // Writing the result on destruction covers the early returns; `destino` therefore has to
    // outlive this object.
    ~EntradasNoLeidas()
    {
        if (!destino_)
            return;
        // 10 declared and 7 kept give 3. The sums are 64-bit because the two counts of a nerve
        // file can together pass the int range, and the result is cut to INT_MAX before the cast.
        const long long faltan = std::max(0LL, declaradas_ - guardadas_);
        *destino_ = desconocidas_ ? NO_LEIDAS_DESCONOCIDAS : static_cast<int>(std::min<long long>(faltan, INT_MAX));
    }
    EntradasNoLeidas(const EntradasNoLeidas&) = delete;
    EntradasNoLeidas& operator=(const EntradasNoLeidas&) = delete;

    void Declaradas(int n)
    {
        // A negative count is ignored so that it cannot cancel entries missing from another list
        // of the same file.
        if (n > 0)
            declaradas_ += n;
    }
    // Adds up rather than replaces, since LeerNervios reports its two lists separately.
    void Guardadas(int n) { guardadas_ += n; }
    // A count that could not be read: how many entries are lost is unknown, unless the file
    // holds nothing at all.
    void SinCantidad() { desconocidas_ = desconocidas_ || hay_texto_; }

private:
    int* destino_;
    bool hay_texto_;
    // Once set it outweighs the sums, even if another list of the file was counted in full.
    bool desconocidas_ = false;
    long long declaradas_ = 0;
    long long guardadas_ = 0;
};

// On failure the values read so far stay in `v`, so a caller that must not keep half a point
// passes a local array.
bool Reales(LectorFormato& l, float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!l.Real(&v[i]))
            return false;
    return true;
}

// Leaves a blank after the last value too; ending the line is up to the caller.
void EscribirReales(EscritorFormato& e, const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        e.F(v[i]).T(" ");
}

// A declared count checked against its bound: how many records to keep.
int CantidadAceptada(int declarada, int limite, Aviso& aviso)
{
    // With a limit of 6, a count of 9 returns 6 and a count of -2 returns 0, both noted as faults.
    // Readers still loop over the declared count, so the surplus is consumed and the fields after
    // the list stay aligned.
    if (declarada < 0 || declarada > limite) {
        aviso.Anotar("cantidad " + QByteArray::number(declarada) + " fuera de 0.." +
                     QByteArray::number(limite));
        return declarada < 0 ? 0 : limite;
    }
    return declarada;
}

// Null, blanks and control characters become '0', which keeps a visible character on the line. A
// blank therefore comes back from MaxilarLeido as null, not as a blank.
char MaxilarEscrito(char maxilar)
{
    // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters.
    const unsigned char u = static_cast<unsigned char>(maxilar);
    return (u <= 0x20 || u == 0x7F) ? '0' : maxilar;
}

char MaxilarLeido(char c)
{
    return c == '0' ? '\0' : c;
}

// Lines a to g of an implant or pin: position, axis, tilt, the model slot (-1), diameter,
// length, jaw.
void EscribirCabeceraObjeto(EscritorFormato& e, const ObjetoArchivo& o)
{
    EscribirReales(e, o.posicion, 3);
    e.T("\n");
    EscribirReales(e, o.eje, 3);
    e.T("\n");
    EscribirReales(e, o.inclinacion, 3);
    e.T("\n");
    // A fixed filler that keeps its place in the layout; LeerCabeceraObjeto reads it and discards
    // it.
    e.D(-1).T("\n");
    e.F(o.diametro).T("\n");
    e.F(o.longitud).T("\n");
    e.C(MaxilarEscrito(o.maxilar)).T("\n");
}

bool LeerCabeceraObjeto(LectorFormato& l, ObjetoArchivo* o)
{
    int modelo = 0;
    char maxilar = 0;
    // The short-circuit order is the file order. A failure leaves `o` half filled, which does no
    // harm while callers pass a fresh object and drop it on false.
    if (!Reales(l, o->posicion, 3) || !Reales(l, o->eje, 3) || !Reales(l, o->inclinacion, 3) ||
        !l.Entero(&modelo) || !l.Real(&o->diametro) || !l.Real(&o->longitud) || !l.Caracter(&maxilar))
        return false;
    o->maxilar = MaxilarLeido(maxilar);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// "poligonal.def"

QByteArray EscribirPoligonal(const ArchivoPoligonal& p)
{
    EscritorFormato e;
    // The count written is the clamped one, so it matches the number of points that follow.
    const int n = p.ctd_ptos < 0 ? 0 : (p.ctd_ptos > LIMITE_PTOS_ARCO ? LIMITE_PTOS_ARCO : p.ctd_ptos);
    e.D(n).T("\n");
    for (int i = 0; i < n; ++i)
        e.F(p.puntos[i][0]).T(" ").F(p.puntos[i][1]).T(" ");
    e.T("\n");
    e.F(p.punto_seccion[0]).T(" ").F(p.punto_seccion[1]).T(" \n");
    e.F(p.extremos[0][0]).T(" ").F(p.extremos[0][1]).T(" \n");
    e.F(p.extremos[1][0]).T(" ").F(p.extremos[1][1]).T(" \n");
    // Index 1 goes out before index 0; LeerPoligonal swaps them back.
    e.F(p.semilargo[1]).T(" ").F(p.semilargo[0]).T(" \n");
    e.D(p.segmento[0]).T(" ").D(p.segmento[1]).T(" \n");
    e.F(p.semilargo_panoramica).T(" \n");
    return e.Texto();
}

bool LeerPoligonal(const QByteArray& texto, ArchivoPoligonal* p, QByteArray* aviso, int* no_leidas)
{
    Aviso av{"poligonal.def", aviso};
    // Created before the first return, so that `no_leidas` is written on each path.
    EntradasNoLeidas cuenta(no_leidas, texto);
    LectorFormato l(ModoTexto(texto), "poligonal.def");
    int declarada = 0;
    if (!l.Entero(&declarada)) {
        av.Anotar("sin cantidad de puntos");
        cuenta.SinCantidad();
        return false;
    }
    cuenta.Declaradas(declarada);
    const int aceptada = CantidadAceptada(declarada, LIMITE_PTOS_ARCO, av);
    int leidos = 0;
    // Runs over the declared count, not the accepted one: points beyond the limit have to be
    // consumed or they would be read as the section lines. A count larger than the text ends at
    // the first unreadable point.
    for (int i = 0; i < declarada; ++i) {
        float xy[2] = {};
        if (!Reales(l, xy, 2)) {
            av.Anotar("faltan puntos");
            break;
        }
        if (i < aceptada) {
            p->puntos[i][0] = xy[0];
            p->puntos[i][1] = xy[1];
            ++leidos;
        }
    }
    p->ctd_ptos = leidos;
    cuenta.Guardadas(leidos);
    // In file order, index 1 first, and copied to the record once the whole group has been read.
    float semilargo[2] = {p->semilargo[1], p->semilargo[0]};
    // Starts from the record's own segment, so if the text gives none, the check below tests the
    // old one against the new polygon.
    int segmento[2] = {p->segmento[0], p->segmento[1]};
    if (!Reales(l, p->punto_seccion, 2) || !Reales(l, p->extremos[0], 2) ||
        !Reales(l, p->extremos[1], 2) || !Reales(l, semilargo, 2)) {
        av.Anotar("linea de seccion incompleta");
    } else {
        // Undoes the swap made on writing.
        p->semilargo[0] = semilargo[1];
        p->semilargo[1] = semilargo[0];
        // A missing segment is a fault. A missing, zero, negative or NaN panoramic half length is
        // not: it falls back to `semilargo[0]`, and `seccion_leida` is then not set.
        if (!l.Entero(&segmento[0]) || !l.Entero(&segmento[1]))
            av.Anotar("sin segmento de seccion");
        else if (!(l.Real(&p->semilargo_panoramica) && p->semilargo_panoramica > 0.0f))
            p->semilargo_panoramica = p->semilargo[0];
        else
            p->seccion_leida = true;
    }
    // The segment indexes the polygon: it must name points that exist, and from two points on
    // a point and the next one (the section takes its direction from them).
    const int ultimo = p->ctd_ptos > 0 ? p->ctd_ptos - 1 : 0;
    // With 5 points the last index is 4: 3 4 is valid, 4 5 is outside and 1 3 is not consecutive.
    // With one point or none, 0 0 alone passes.
    const bool fuera = segmento[0] < 0 || segmento[0] > ultimo || segmento[1] < 0 || segmento[1] > ultimo;
    if (fuera || (p->ctd_ptos >= 2 && segmento[1] != segmento[0] + 1)) {
        av.Anotar("segmento " + QByteArray::number(segmento[0]) + " " + QByteArray::number(segmento[1]) +
                  (fuera ? " fuera del poligono" : " sin puntos consecutivos"));
        // Falls back to the first side of the polygon so that the stored indices name existing
        // points, although the reader returns false.
        segmento[0] = 0;
        segmento[1] = p->ctd_ptos >= 2 ? 1 : 0;
    }
    p->segmento[0] = segmento[0];
    p->segmento[1] = segmento[1];
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "implantes.def" and "clips.def"

QByteArray EscribirImplantes(const std::vector<ObjetoArchivo>& implantes, float escala_mm)
{
    EscritorFormato e;
    // The tag tells the reader that each implant ends with `parametro_v1`, a value version 0 does
    // not have.
    e.T("V1\n");
    e.D(static_cast<long long>(implantes.size())).T("\n");
    for (const ObjetoArchivo& o : implantes) {
        EscribirCabeceraObjeto(e, o);
        e.D(o.fila_catalogo).T("\n");
        e.D(o.buje).T("\n");
        // -1 stands for no `pilar`, which leaves 0 free as a real index.
        e.D(o.tiene_pilar ? o.pilar : -1).T("\n");
        e.F(o.angulo_pilar).T("\n");
        e.F(o.parametro_v1).T("\n");
    }
    e.F(escala_mm).T("\n");
    return e.Texto();
}

bool LeerImplantes(const QByteArray& texto, ArchivoImplantes* a, QByteArray* aviso, int* no_leidas)
{
    Aviso av{"implantes.def", aviso};
    EntradasNoLeidas cuenta(no_leidas, texto);
    const QByteArray t = ModoTexto(texto);
    // The first line: a version tag "V<n>" or the count of a version-0 file.
    const int fin_primera = t.indexOf('\n');
    // Without a line break the whole text is the first line and the rest is empty.
    const int largo_primera = fin_primera < 0 ? t.size() : fin_primera;
    if (largo_primera >= 16) {
        av.Anotar("primera linea de 16 caracteres o mas");
        // No count was obtained, so the number of implants lost is reported as unknown.
        cuenta.SinCantidad();
        return false;
    }
    const QByteArray primera = t.left(largo_primera);
    LectorFormato l(t.mid(fin_primera < 0 ? t.size() : fin_primera + 1), "implantes.def");
    int version = 0;
    int declarada = 0;
    if (primera.startsWith('V')) {
        // Reads what follows the letter: "V1" is accepted, while "V2" or a bare "V" is unknown.
        LectorFormato lv(primera.mid(1));
        const bool conocida = lv.Entero(&version) && version == 1;
        // The count of an unknown version still tells how many implants go unread.
        if (!l.Entero(&declarada)) {
            av.Anotar(conocida ? QByteArray("sin cantidad de implantes") : "version " + primera + " desconocida");
            cuenta.SinCantidad();
            return false;
        }
        // Counted before the version is rejected, so an unknown version with 4 implants reports 4
        // unread. That return comes before the list is cleared, so the record keeps its previous
        // implants.
        cuenta.Declaradas(declarada);
        if (!conocida) {
            av.Anotar("version " + primera + " desconocida");
            return false;
        }
    } else {
        // Version 0 has its count on the first line, so the remaining text starts directly with
        // the implants.
        LectorFormato lc(primera);
        if (lc.Entero(&declarada)) {
            cuenta.Declaradas(declarada);
        } else {
            av.Anotar("sin cantidad de implantes");
            // Unlike the tagged branch this one does not return: the old list is still cleared and
            // the scale still looked for.
            cuenta.SinCantidad();
        }
    }
    a->version = version;
    a->implantes.clear();
    const int aceptada = CantidadAceptada(declarada, LIMITE_IMPLANTES, av);
    for (int i = 0; i < declarada; ++i) {
        ObjetoArchivo o;
        int pilar = -1;
        // The version test skips the last read for version 0; otherwise it would swallow the first
        // value of the next implant.
        const bool completo = LeerCabeceraObjeto(l, &o) && l.Entero(&o.fila_catalogo) && l.Entero(&o.buje) &&
                              l.Entero(&pilar) && l.Real(&o.angulo_pilar) &&
                              (version == 0 || l.Real(&o.parametro_v1));
        if (!completo) {
            av.Anotar("implante " + QByteArray::number(i + 1) + " incompleto");
            // After a broken implant the position in the text is no longer known, so reading stops
            // and the implants before it are kept.
            break;
        }
        if (version == 0)
            o.parametro_v1 = PARAMETRO_V1_VERSION_0;
        // Only -1 means none. Another negative value such as -5 counts as present here, so that
        // the range check below reports it.
        o.tiene_pilar = pilar != -1;
        o.pilar = o.tiene_pilar ? pilar : 0;
        if (o.fila_catalogo < 0 || o.fila_catalogo >= FILAS_CATALOGO_IMPLANTES) {
            av.Anotar("implante " + QByteArray::number(i + 1) + " con fila de catalogo " +
                      QByteArray::number(o.fila_catalogo) + " fuera de rango");
            // A bad catalogue row drops the implant, whereas a bad `buje` or `pilar` is just
            // reset. Its values have been consumed, so the next implant still starts in the right
            // place, and it counts as unread.
            continue;
        }
        if (o.buje < 0 || o.buje >= CTD_BUJES) {
            av.Anotar("implante " + QByteArray::number(i + 1) + " con buje " + QByteArray::number(o.buje) +
                      " fuera de rango");
            o.buje = 0;
        }
        // The fault clears the flag together with the index, leaving the implant as one without a
        // `pilar`.
        if (o.tiene_pilar && (pilar < 0 || pilar >= CTD_PILARES)) {
            av.Anotar("implante " + QByteArray::number(i + 1) + " con pilar " + QByteArray::number(pilar) +
                      " fuera de rango");
            o.tiene_pilar = false;
            o.pilar = 0;
        }
        // Compares the size of the list, not `i`, so dropped implants do not use up places under
        // the limit.
        if (static_cast<int>(a->implantes.size()) < aceptada)
            a->implantes.push_back(o);
    }
    cuenta.Guardadas(static_cast<int>(a->implantes.size()));
    // The scale follows the last implant. Its absence is a fault, but the list read stays.
    if (!l.Real(&a->escala_mm))
        av.Anotar("sin escala");
    return av.Resultado();
}

QByteArray EscribirClips(const std::vector<ObjetoArchivo>& clips, float escala_mm)
{
    EscritorFormato e;
    // No version tag here: the first value is the count.
    e.D(static_cast<long long>(clips.size())).T("\n");
    for (const ObjetoArchivo& o : clips) {
        EscribirCabeceraObjeto(e, o);
        e.D(o.fila_catalogo).T("\n");
    }
    e.F(escala_mm).T("\n");
    return e.Texto();
}

bool LeerClips(const QByteArray& texto, ArchivoClips* a, QByteArray* aviso, int* no_leidas)
{
    Aviso av{"clips.def", aviso};
    EntradasNoLeidas cuenta(no_leidas, texto);
    LectorFormato l(ModoTexto(texto), "clips.def");
    int declarada = 0;
    if (!l.Entero(&declarada)) {
        av.Anotar("sin cantidad de clips");
        cuenta.SinCantidad();
        // Returns before the list is cleared, so a text without a count leaves the previous clips
        // in place.
        return false;
    }
    cuenta.Declaradas(declarada);
    a->clips.clear();
    const int aceptada = CantidadAceptada(declarada, LIMITE_CLIPS, av);
    for (int i = 0; i < declarada; ++i) {
        ObjetoArchivo o;
        // The same header as an implant, followed by the catalogue row alone. A fresh object per
        // turn keeps values of one clip out of the next.
        if (!LeerCabeceraObjeto(l, &o) || !l.Entero(&o.fila_catalogo)) {
            av.Anotar("clip " + QByteArray::number(i + 1) + " incompleto");
            break;
        }
        if (o.fila_catalogo < 0 || o.fila_catalogo >= FILAS_CATALOGO_CLIPS) {
            av.Anotar("clip " + QByteArray::number(i + 1) + " con fila de catalogo " +
                      QByteArray::number(o.fila_catalogo) + " fuera de rango");
            // Dropped after its values were consumed, so reading goes on with the next clip.
            continue;
        }
        if (static_cast<int>(a->clips.size()) < aceptada)
            a->clips.push_back(o);
    }
    cuenta.Guardadas(static_cast<int>(a->clips.size()));
    if (!l.Real(&a->escala_mm))
        av.Anotar("sin escala");
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "nervios.def"

QByteArray EscribirNervios(const ArchivoNervios& n)
{
    EscritorFormato e;
    // The two lists come one after the other, index 0 first, with nothing in the text to tell them
    // apart but their order; an empty list still writes its 0.
    for (int k = 0; k < 2; ++k) {
        const int c = n.ctd[k] < 0 ? 0 : (n.ctd[k] > LIMITE_MARCAS_NERVIO ? LIMITE_MARCAS_NERVIO : n.ctd[k]);
        e.D(c).T("\n");
        for (int i = 0; i < c; ++i) {
            EscribirReales(e, n.marcas[k][i], 3);
            e.T("\n");
        }
    }
    e.D(n.izq_activo ? 1 : 0).T(" ").D(n.der_activo ? 1 : 0).T("\n");
    e.D(n.transparencia).T("\n");
    return e.Texto();
}

bool LeerNervios(const QByteArray& texto, ArchivoNervios* n, QByteArray* aviso, int* no_leidas)
{
    Aviso av{"nervios.def", aviso};
    EntradasNoLeidas cuenta(no_leidas, texto);
    LectorFormato l(ModoTexto(texto), "nervios.def");
    for (int k = 0; k < 2; ++k) {
        int declarada = 0;
        if (!l.Entero(&declarada)) {
            av.Anotar("sin cantidad de marcas");
            // If the second count is missing, the whole file reports an unknown number, even when
            // the first list was read in full.
            cuenta.SinCantidad();
            return false;
        }
        cuenta.Declaradas(declarada);
        const int aceptada = CantidadAceptada(declarada, LIMITE_MARCAS_NERVIO, av);
        int leidas = 0;
        for (int i = 0; i < declarada; ++i) {
            // A local point, so that a mark cut short does not leave one or two new coordinates in
            // the record.
            float p[3] = {};
            if (!Reales(l, p, 3)) {
                av.Anotar("faltan marcas");
                // Leaves just this list: the marks read so far are kept, and the next count or
                // flag is then tried from where the text stopped.
                break;
            }
            if (i < aceptada) {
                std::memcpy(n->marcas[k][i], p, sizeof p);
                ++leidas;
            }
        }
        n->ctd[k] = leidas;
        cuenta.Guardadas(leidas);
    }
    int izq = 0, der = 0;
    // Both flags are read before either is stored, so a missing second one leaves the pair
    // unchanged.
    if (!l.Entero(&izq) || !l.Entero(&der)) {
        av.Anotar("sin estado de trazado");
        return false;
    }
    n->izq_activo = izq != 0;
    n->der_activo = der != 0;
    // A missing transparency is a fault, but the marks and flags above are already stored.
    if (!l.Entero(&n->transparencia))
        av.Anotar("sin transparencia");
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "medidas.def"

QByteArray EscribirMedidas(const std::vector<MedicionArchivo>& mediciones)
{
    EscritorFormato e;
    // The count comes first, then a line per measurement with the two points and the view.
    e.D(static_cast<long long>(mediciones.size())).T("\n");
    for (const MedicionArchivo& m : mediciones) {
        EscribirReales(e, m.punto_a, 3);
        EscribirReales(e, m.punto_b, 3);
        e.D(m.vista).T("\n");
    }
    return e.Texto();
}

bool LeerMedidas(const QByteArray& texto, std::vector<MedicionArchivo>* mediciones, QByteArray* aviso,
                 int* no_leidas)
{
    Aviso av{"medidas.def", aviso};
    EntradasNoLeidas cuenta(no_leidas, texto);
    LectorFormato l(ModoTexto(texto), "medidas.def");
    int declarada = 0;
    if (!l.Entero(&declarada)) {
        av.Anotar("sin cantidad de mediciones");
        cuenta.SinCantidad();
        return false;
    }
    cuenta.Declaradas(declarada);
    // Cleared after the count is known to be readable; a text without one leaves the previous
    // measurements in place.
    mediciones->clear();
    const int aceptada = CantidadAceptada(declarada, LIMITE_MEDICIONES, av);
    for (int i = 0; i < declarada; ++i) {
        MedicionArchivo m;
        if (!Reales(l, m.punto_a, 3) || !Reales(l, m.punto_b, 3) || !l.Entero(&m.vista)) {
            av.Anotar("medicion " + QByteArray::number(i + 1) + " incompleta");
            break;
        }
        // The index is enough here because no measurement is dropped on the way, unlike implants
        // and clips.
        if (i < aceptada)
            mediciones->push_back(m);
    }
    cuenta.Guardadas(static_cast<int>(mediciones->size()));
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "planificacion.txt"

QByteArray EscribirPlanificacion(const QByteArray (&lineas)[LINEAS_PLANIFICACION])
{
    QByteArray t;
    for (const QByteArray& linea : lineas) {
        for (const char c : linea) {
            const unsigned char u = static_cast<unsigned char>(c);
            // Lines are told apart by position alone, so a line break inside one would push the
            // rest down; control characters are removed for that reason. Bytes from 0x80 up pass,
            // thanks to the unsigned cast.
            if (u >= 0x20 && u != 0x7F)
                t.append(c);
        }
        t.append('\n');
    }
    return t;
}

bool LeerPlanificacion(const QByteArray& texto, QByteArray (&lineas)[LINEAS_PLANIFICACION],
                       QByteArray* aviso)
{
    Aviso av{"planificacion.txt", aviso};
    LectorFormato l(ModoTexto(texto));
    for (QByteArray& linea : lineas) {
        QByteArray leida;
        // A text with too few lines is not a fault: the remaining entries are emptied, replacing
        // what the array held.
        if (!l.Linea(&leida))
            leida.clear();
        // A line of exactly the limit passes. The size is in bytes, so the cut can fall inside a
        // multibyte character.
        if (leida.size() > LARGO_LINEA_PLANIFICACION) {
            av.Anotar("linea de mas de " + QByteArray::number(LARGO_LINEA_PLANIFICACION) + " caracteres");
            leida.truncate(LARGO_LINEA_PLANIFICACION);
        }
        linea = leida;
    }
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "corte_axial.def"

QByteArray EscribirCorteAxial(float corte)
{
    EscritorFormato e;
    e.F(corte).T("\n");
    return e.Texto();
}

bool LeerCorteAxial(const QByteArray& texto, float* corte, QByteArray* aviso)
{
    Aviso av{"corte_axial.def", aviso};
    LectorFormato l(ModoTexto(texto), "corte_axial.def");
    // The text holds this one number, so failing to read it is the only fault.
    if (!l.Real(corte))
        av.Anotar("sin valor");
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------
// "limites.txt"

QByteArray EscribirLimites(const ArchivoLimites& lim, bool salto_tras_angulos)
{
    EscritorFormato e;
    // The order is six crop values, six box values, three whole angles and the separation.
    EscribirReales(e, lim.recorte, 6);
    EscribirReales(e, lim.caja, 6);
    e.D(lim.angulos[0]).T(" ").D(lim.angulos[1]).T(" ").D(lim.angulos[2]).T(" ");
    // Changes the layout alone; LeerLimites has no matching option and takes the values one after
    // the other.
    if (salto_tras_angulos)
        e.T("\n");
    e.F(lim.separacion).T(" ");
    return e.Texto();
}

// Returns how many values were read, from 0 to 16 (6 + 6 + 3 + 1), so 15 means that just the
// separation is missing. Values before the stop are already in `lim`, and an early return leaves
// `con_separacion` as it was.
int LeerLimites(const QByteArray& texto, ArchivoLimites* lim)
{
    LectorFormato l(ModoTexto(texto), "limites.txt");
    int campos = 0;
    for (float& v : lim->recorte) {
        if (!l.Real(&v))
            return campos;
        ++campos;
    }
    for (float& v : lim->caja) {
        if (!l.Real(&v))
            return campos;
        ++campos;
    }
    for (int& v : lim->angulos) {
        if (!l.Entero(&v))
            return campos;
        ++campos;
    }
    lim->con_separacion = l.Real(&lim->separacion);
    if (lim->con_separacion)
        ++campos;
    return campos;
}

// ---------------------------------------------------------------------------------------
// "datos_guia_quirurgica.def"

void RotuloPorDefecto(long long codigo_proyecto, char rotulo[5])
{
    // Keeps the last four digits: 12345 gives 2345. The remainder of a negative code is negative,
    // so 10000 is added: -7 gives 9993.
    long long resto = codigo_proyecto % 10000;
    if (resto < 0)
        resto += 10000;
    // Filled from the right, which supplies the leading zeros: 45 becomes "0045".
    for (int i = 3; i >= 0; --i) {
        rotulo[i] = static_cast<char>('0' + resto % 10);
        resto /= 10;
    }
    rotulo[4] = '\0';
}

void NormalizarRotulo(const QByteArray& texto, char rotulo[5])
{
    // Takes at most four characters and does not pad: "1a23x" gives "1023", "12" stays "12" and an
    // empty text gives an empty label.
    const int n = texto.size() < 4 ? texto.size() : 4;
    for (int i = 0; i < n; ++i)
        rotulo[i] = (texto[i] >= '0' && texto[i] <= '9') ? texto[i] : '0';
    rotulo[n] = '\0';
}

QByteArray EscribirDatosGuia(const ArchivoDatosGuia& g)
{
    char rotulo[5];
    // strnlen stops at four characters, so a label without its terminator is not read past its
    // end.
    NormalizarRotulo(QByteArray(g.rotulo, static_cast<int>(strnlen(g.rotulo, 4))), rotulo);
    // An empty label would leave no word on the first line, and the reader would take the state
    // for the label.
    if (rotulo[0] == '\0')
        std::strcpy(rotulo, "0000");
    EscritorFormato e;
    e.T(rotulo).T("\n");
    e.D(g.estado).T("\n");
    for (const auto& p : g.plano) {
        EscribirReales(e, p, 3);
        e.T("\n");
    }
    for (const auto& v : g.voxeles)
        e.D(v[0]).T(" ").D(v[1]).T(" ").D(v[2]).T(" \n");
    e.F(g.escala).T(" \n");
    // Written only when set; the reader takes its absence as false.
    if (g.desactualizada)
        e.D(1).T(" \n");
    return e.Texto();
}

bool LeerDatosGuia(const QByteArray& texto, long long codigo_proyecto, ArchivoDatosGuia* g,
                   QByteArray* aviso)
{
    Aviso av{"datos_guia_quirurgica.def", aviso};
    LectorFormato l(ModoTexto(texto), "datos_guia_quirurgica.def");
    QByteArray palabra;
    int estado = 0;
    if (!l.Palabra(&palabra) || !l.Entero(&estado)) {
        av.Anotar("sin rotulo o estado");
        // Without both leading values the label falls back to the one derived from the project
        // code, and the plane data stays as it was.
        RotuloPorDefecto(codigo_proyecto, g->rotulo);
        g->estado = 0;
        return false;
    }
    // "12345" is reported and then cut to "1234"; "12" passes, since only excess length and
    // non-digits are faults.
    if (palabra.size() > 4 || palabra.size() != static_cast<int>(std::strspn(palabra.constData(), "0123456789")))
        av.Anotar("rotulo " + palabra.left(16) + " no es de cuatro cifras");
    NormalizarRotulo(palabra, g->rotulo);
    if (estado < 0 || estado > 3) {
        av.Anotar("estado de rotulo " + QByteArray::number(estado) + " fuera de 0..3");
        // Out-of-range states go to the nearest end: -1 becomes 0 and 7 becomes 3.
        estado = estado < 0 ? 0 : 3;
    }
    g->estado = estado;
    // In state 0 the label in the text is ignored in favour of the project's default.
    if (g->estado == 0)
        RotuloPorDefecto(codigo_proyecto, g->rotulo);
    for (auto& p : g->plano)
        if (!Reales(l, p, 3)) {
            av.Anotar("faltan puntos del plano");
            // Label, state and the points already read remain changed when this returns false.
            return false;
        }
    for (auto& v : g->voxeles)
        if (!l.Entero(&v[0]) || !l.Entero(&v[1]) || !l.Entero(&v[2])) {
            av.Anotar("faltan voxeles del plano");
            return false;
        }
    if (!l.Real(&g->escala)) {
        av.Anotar("sin escala");
        // The fault just noted makes this false; the outdated flag is not touched.
        return av.Resultado();
    }
    int desactualizada = 0;
    // A missing value is no fault and means up to date.
    g->desactualizada = l.Entero(&desactualizada) && desactualizada != 0;
    return av.Resultado();
}

// ---------------------------------------------------------------------------------------

void ReemplazarCaracter(const char* origen, char* destino, char buscado, char reemplazo)
{
    // `destino` needs room for the whole of `origen` plus the terminator. Both may be the same
    // buffer, because each character is read before its place is written.
    size_t i = 0;
    for (; origen[i] != '\0'; ++i)
        destino[i] = origen[i] == buscado ? reemplazo : origen[i];
    destino[i] = '\0';
}

unsigned char InterpolarOpacidadVolumen(double fila, double columna, double rodaja, int ctd_filas,
                                        int ctd_columnas, int ctd_rodajas, const unsigned char* img)
{
    // Written as negated ranges so that NaN is rejected as well. The last index itself is allowed,
    // and a dimension of 0 always fails the test.
    if (!img || !(fila >= 0.0 && fila <= ctd_filas - 1) || !(columna >= 0.0 && columna <= ctd_columnas - 1) ||
        !(rodaja >= 0.0 && rodaja <= ctd_rodajas - 1))
        return 0;
    const long long r0 = static_cast<long long>(std::floor(rodaja));
    // On a whole coordinate floor and ceil coincide, so at the last slice, row or column no voxel
    // beyond the volume is read.
    const long long r1 = static_cast<long long>(std::ceil(rodaja));
    const long long f0 = static_cast<long long>(std::floor(fila));
    const long long f1 = static_cast<long long>(std::ceil(fila));
    const long long c0 = static_cast<long long>(std::floor(columna));
    const long long c1 = static_cast<long long>(std::ceil(columna));
    // 64-bit, so the offset of a large volume does not overflow int. Voxels are stored slice by
    // slice, and row by row within a slice.
    const long long tam_rodaja = static_cast<long long>(ctd_filas) * ctd_columnas;
    auto voxel = [&](long long r, long long f, long long c) -> double {
        return img[r * tam_rodaja + f * ctd_columnas + c];
    };
    const double dr = rodaja - static_cast<double>(r0);
    const double df = fila - static_cast<double>(f0);
    const double dc = columna - static_cast<double>(c0);
    // Along the slices, for the four (row, column) corners.
    auto v = [&](long long f, long long c) -> long long {
        // The fraction is cut at each of the three stages, so merging them would change results.
        // With halves, 10 and 13 give 11, 12 and 13 give 12, and those two give 11, where the
        // uncut mean is 12.
        return static_cast<long long>((1.0 - dr) * voxel(r0, f, c) + dr * voxel(r1, f, c));
    };
    // Along the rows, for each column.
    auto w = [&](long long c) -> long long {
        return static_cast<long long>((1.0 - df) * static_cast<double>(v(f0, c)) + df * static_cast<double>(v(f1, c)));
    };
    const long long resultado =
        static_cast<long long>((1.0 - dc) * static_cast<double>(w(c0)) + dc * static_cast<double>(w(c1)));
    // Weights within 0..1 applied to bytes cannot leave 0..255, so the mask does not alter the
    // value.
    return static_cast<unsigned char>(resultado & 0xFF);
}
