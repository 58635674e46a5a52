/*
 * Converts step flags, mark lists and coupling transforms between their records and project text.
 * Writers and readers go through the values in the same fixed order, so both sides must change
 * together. The guide and coupling files share LeerListaMarcas for their lists and so obey the
 * same rules on counts. Apart from LeerTransformacion, a reader that returns false may already
 * have changed its record.
 */
#include "projects/formatos_marcas.h"

#include "projects/texto_formato.h"

namespace {

void Anotar(QByteArray* aviso, const char* archivo, const QByteArray& texto)
{
    // Overwrites earlier text, so callers that can meet two faults check their `ok` flag first to
    // keep the first message.
    if (aviso)
        *aviso = QByteArray(archivo) + ": " + texto;
}

void EscribirMarca(EscritorFormato& e, const int voxel[3], const float posicion[3])
{
    e.D(voxel[0]).T(" ").D(voxel[1]).T(" ").D(voxel[2]).T(" ");
    e.F(posicion[0]).T(" ").F(posicion[1]).T(" ").F(posicion[2]).T(" \n");
}

bool LeerMarca(LectorFormato& l, int voxel[3], float posicion[3])
{
    // Read into locals so that a mark cut short leaves the caller's arrays untouched.
    int v[3];
    float p[3] = {};
    if (!l.Entero(&v[0]) || !l.Entero(&v[1]) || !l.Entero(&v[2]) || !l.Real(&p[0]) || !l.Real(&p[1]) ||
        !l.Real(&p[2]))
        return false;
    for (int i = 0; i < 3; ++i) {
        voxel[i] = v[i];
        posicion[i] = p[i];
    }
    return true;
}

// Reads a count and that many marks, keeping at most `limite`; the count kept is returned in
// `ctd`. False, with the fault in `aviso`, when the file breaks its bound or ends early.
bool LeerListaMarcas(LectorFormato& l, const char* archivo, int limite, int (*voxeles)[3],
                     float (*posiciones)[3], int* ctd, QByteArray* aviso)
{
    bool ok = true;
    int declarada = 0;
    if (!l.Entero(&declarada)) {
        Anotar(aviso, archivo, "sin cantidad de marcas");
        *ctd = 0;
        return false;
    }
    // An excessive count is a fault, yet the marks are still read: 8 declared with a limit of 6
    // keeps 6 and returns false. A negative count skips the loop and gives 0 marks.
    if (declarada < 0 || declarada > limite) {
        Anotar(aviso, archivo,
               "cantidad " + QByteArray::number(declarada) + " fuera de 0.." + QByteArray::number(limite));
        ok = false;
    }
    int leidas = 0;
    for (int i = 0; i < declarada; ++i) {
        int v[3];
        float p[3];
        // This stop also bounds a huge declared count, since the loop ends at the first mark the
        // text cannot supply.
        if (!LeerMarca(l, v, p)) {
            if (ok)
                Anotar(aviso, archivo, "marca " + QByteArray::number(i + 1) + " incompleta");
            ok = false;
            break;
        }
        // Guards the arrays, which hold `limite` marks; the surplus is read and dropped.
        if (leidas < limite) {
            for (int k = 0; k < 3; ++k) {
                voxeles[leidas][k] = v[k];
                posiciones[leidas][k] = p[k];
            }
            ++leidas;
        }
    }
    *ctd = leidas;
    return ok;
}

} // namespace

QByteArray EscribirBH(const ArchivoBH& bh)
{
    EscritorFormato e;
    for (const bool p : bh.pasos)
        e.D(p ? 1 : 0).T("\n");
    e.D(bh.modo_acople).T("\n");
    return e.Texto();
}

bool LeerBH(const QByteArray& texto, ArchivoBH* bh, QByteArray* aviso)
{
    LectorFormato l(ModoTexto(texto));
    for (int i = 0; i < CTD_PASOS; ++i) {
        int v = 0;
        if (!l.Entero(&v)) {
            Anotar(aviso, "BH.txt", "faltan indicadores de pasos");
            return false;
        }
        bh->pasos[i] = v != 0;
    }
    // Text that ends after the flags is accepted as it is; anything that follows them has to be a
    // valid mode.
    if (l.AlFinal()) {
        bh->modo_acople = 0;
        return true;
    }
    int modo = 0;
    // A mode of 3, for instance, is reported and stored as 0, while the flags already read stay
    // set.
    if (!l.Entero(&modo) || modo < 0 || modo > 2) {
        Anotar(aviso, "BH.txt", "modo de acople no valido");
        bh->modo_acople = 0;
        return false;
    }
    bh->modo_acople = modo;
    return true;
}

QByteArray EscribirMarcasGuia(const ArchivoMarcasGuia& m)
{
    // Clamped before the count is written, so the count matches the marks that follow: 70 writes
    // 64 and 64 marks, a negative count writes 0.
    const int ctd = m.ctd < 0 ? 0 : (m.ctd > LIMITE_MARCAS_GUIA ? LIMITE_MARCAS_GUIA : m.ctd);
    EscritorFormato e;
    e.D(m.estado).T("\n");
    e.D(ctd).T("\n");
    for (int i = 0; i < ctd; ++i)
        EscribirMarca(e, m.voxeles[i], m.posiciones[i]);
    return e.Texto();
}

bool LeerMarcasGuia(const QByteArray& texto, ArchivoMarcasGuia* m, QByteArray* aviso)
{
    LectorFormato l(ModoTexto(texto), "marcas_gq.txt");
    int estado = 0;
    if (!l.Entero(&estado)) {
        Anotar(aviso, "marcas_gq.txt", "sin estado");
        m->estado = 0;
        m->ctd = 0;
        return false;
    }
    // The marks are read before the state is judged, so a bad state resets only the state to 0 and
    // the list survives.
    bool ok = LeerListaMarcas(l, "marcas_gq.txt", LIMITE_MARCAS_GUIA, m->voxeles, m->posiciones, &m->ctd, aviso);
    if (estado < 0 || estado > 2) {
        // A fault in the list has already filled `aviso`, so it is not overwritten.
        if (ok)
            Anotar(aviso, "marcas_gq.txt", "estado " + QByteArray::number(estado) + " fuera de 0..2");
        ok = false;
        estado = 0;
    }
    m->estado = estado;
    return ok;
}

QByteArray EscribirMarcasAcople(const MarcasAcople& m)
{
    const int ctd = m.ctd_marcas < 0 ? 0 : (m.ctd_marcas > LIMITE_MARCAS_ACOPLE ? LIMITE_MARCAS_ACOPLE : m.ctd_marcas);
    EscritorFormato e;
    e.D(ctd).T("\n");
    for (int i = 0; i < ctd; ++i)
        EscribirMarca(e, m.voxeles[i], m.posiciones[i]);
    return e.Texto();
}

bool LeerMarcasAcople(const QByteArray& texto, const char* archivo, MarcasAcople* m, QByteArray* aviso)
{
    LectorFormato l(ModoTexto(texto), archivo);
    return LeerListaMarcas(l, archivo, LIMITE_MARCAS_ACOPLE, m->voxeles, m->posiciones, &m->ctd_marcas, aviso);
}

QByteArray EscribirTransformacion(const TransformacionAcople& t, const float rotacion_volumen[3])
{
    EscritorFormato e;
    // `punto_b` precedes `punto_a` in the text, the reverse of their order in the struct.
    e.F(t.punto_b[0]).T(" ").F(t.punto_b[1]).T(" ").F(t.punto_b[2]).T(" ");
    e.F(t.punto_a[0]).T(" ").F(t.punto_a[1]).T(" ").F(t.punto_a[2]).T(" ");
    e.F(t.angulos[0]).T(" ").F(t.angulos[1]).T(" ").F(t.angulos[2]).T("\n");
    e.F(rotacion_volumen[0]).T(" ").F(rotacion_volumen[1]).T(" ").F(rotacion_volumen[2]).T("\n");
    return e.Texto();
}

bool LeerTransformacion(const QByteArray& texto, const char* archivo, TransformacionAcople* t,
                        float rotacion_volumen[3], QByteArray* aviso)
{
    LectorFormato l(ModoTexto(texto), archivo);
    // Holds the whole text in file order: 0-2 `punto_b`, 3-5 `punto_a`, 6-8 angles, 9-11 volume
    // rotation. Nothing is copied out until the twelve values are in.
    float v[12] = {};
    for (float& x : v) {
        if (!l.Real(&x)) {
            Anotar(aviso, archivo, "transformacion incompleta");
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        t->punto_b[i] = v[i];
        t->punto_a[i] = v[3 + i];
        t->angulos[i] = v[6 + i];
        rotacion_volumen[i] = v[9 + i];
    }
    return true;
}
