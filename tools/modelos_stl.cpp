/*
 * Reads ASCII STL models into a fixed table whose entries own malloc'ed arrays. The loaders for
 * implants, pins, sleeves and abutments choose the file, the centring axes and the mirroring, then
 * go through AgregarModelo, which fills the first free entry and advances the count only on
 * success. CargarModeloSTL does the reading: it runs RecorrerSTL once to count and once to store,
 * then centres, mirrors and finally hands the arrays to the entry. A bounding box passed from one
 * load to the next lets several models share one centre.
 */
#include "tools/modelos_stl.h"

#include <QFile>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "projects/texto_formato.h"
#include "shell/log.h"

namespace {

// Successive lines of a text, without their line ends; past the end every line is empty.
class Lineas
{
public:
    // A negative size is treated as an empty text, so fin never lies before p.
    Lineas(const char* texto, qint64 tamano) : p(texto), fin(texto + (tamano > 0 ? tamano : 0)) {}

    // Returns a view into the caller's text, which must outlive it. A missing final line end is
    // accepted. Because a text that has run out yields empty lines, a truncated file fails the
    // next keyword check in RecorrerSTL instead of being read past its end.
    std::string_view Siguiente()
    {
        if (p >= fin)
            return {};
        const char* inicio = p;
        while (p < fin && *p != '\n')
            ++p;
        const char* final_linea = p;
        if (p < fin)
            ++p;
        // Drops the '\r' of a CRLF line end; the test against inicio keeps an empty line from
        // looking at the byte before it.
        if (final_linea > inicio && final_linea[-1] == '\r')
            --final_linea;
        return std::string_view(inicio, size_t(final_linea - inicio));
    }

private:
    const char* p;
    const char* fin;
};

bool Contiene(std::string_view linea, std::string_view palabra)
{
    return linea.find(palabra) != std::string_view::npos;
}

bool EsBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Up to three numbers from p on; stops at the first that is missing, leaving the rest of
// xyz as it was.
void LeerTriple(const char* p, const char* fin, float xyz[3])
{
    for (int e = 0; e < 3; ++e)
        if (!LeerRealFormato(p, fin, &xyz[e]))
            return;
}

void LeerNormal(std::string_view linea, float n[3])
{
    // Without the word the previous contents of n stay, so in RecorrerSTL such a facet repeats the
    // normal of the facet before it (zero for the first).
    const size_t pos = linea.find("normal");
    if (pos == std::string_view::npos)
        return;
    LeerTriple(linea.data() + pos + 6, linea.data() + linea.size(), n);
}

// A vertex line: blanks, one word ("vertex"), then the numbers.
void LeerVertice(std::string_view linea, float v[3])
{
    // The first word is skipped without being compared, so any word in that place is accepted; a
    // line with no numbers leaves v as the previous vertex.
    const char* p = linea.data();
    const char* fin = p + linea.size();
    while (p < fin && EsBlanco(*p))
        ++p;
    while (p < fin && !EsBlanco(*p))
        ++p;
    LeerTriple(p, fin, v);
}

bool LeerArchivo(const QString& ruta, QByteArray* datos)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *datos = f.readAll();
    return true;
}

} // namespace

ModeloSTL::~ModeloSTL()
{
    LiberarModeloSTL(this);
}

void LiberarModeloSTL(ModeloSTL* modelo)
{
    // One counter serves all entries, so a number is not handed out twice until the unsigned value
    // wraps: two different entries do not share a version after being released. Entries that were
    // never released keep 0.
    static std::atomic<unsigned> versiones{0};
    modelo->version = ++versiones;
    std::free(modelo->normal);
    std::free(modelo->vertice);
    modelo->normal = nullptr;
    modelo->vertice = nullptr;
    modelo->ctd_vertices = 0;
}

void VaciarTablaSTL(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls)
{
    // Goes over the whole table and not just the entries in use, so every entry gets a new
    // version; freeing a null array does nothing.
    for (int i = 0; i < CTD_MODELOS_STL; ++i)
        LiberarModeloSTL(&stl[i]);
    *ctd_stls = 0;
}

bool RecorrerSTL(const char* texto, qint64 tamano, PasadaSTL* pasada)
{
    Lineas lineas(texto, tamano);
    // The count is written again only after "endsolid", so a pass that breaks off reports 0
    // vertices.
    pasada->ctd_vertices = 0;
    if (!Contiene(lineas.Siguiente(), "solid"))
        return false;

    // Both live outside the loop, which is why a number missing from a line keeps the value read
    // last.
    float n[3] = {0.0f, 0.0f, 0.0f};
    float v[3] = {0.0f, 0.0f, 0.0f};
    int k = 0;
    for (;;) {
        const std::string_view faceta = lineas.Siguiente();
        if (Contiene(faceta, "endsolid"))
            break;
        // The vertex loop below adds 3 to k, so this stops the count before it could overflow int.
        if (k > INT_MAX - 3)
            return false;
        LeerNormal(faceta, n);
        // k is a multiple of 3 here, so the vertex index of the triangle's first corner is also
        // the offset of its normal. For triangle 2, k is 6: the normal goes to normal[6..8] and
        // the vertices 6, 7 and 8 to vertice[18..26].
        if (pasada->normal && k + 2 < pasada->capacidad) {
            pasada->normal[k] = n[0];
            pasada->normal[k + 1] = n[1];
            pasada->normal[k + 2] = n[2];
        }
        if (!Contiene(lineas.Siguiente(), "outer loop"))
            return false;
        for (int j = 0; j < 3; ++j, ++k) {
            LeerVertice(lineas.Siguiente(), v);
            // The box takes the unscaled coordinates, so whoever uses it against stored vertices
            // must multiply by the scale, as CargarModeloSTL does for the centre.
            if (pasada->caja) {
                for (int e = 0; e < 3; ++e) {
                    if (v[e] < pasada->caja->minimo[e])
                        pasada->caja->minimo[e] = v[e];
                    if (v[e] > pasada->caja->maximo[e])
                        pasada->caja->maximo[e] = v[e];
                }
            }
            if (pasada->vertice && k < pasada->capacidad) {
                float* destino = pasada->vertice + 3 * size_t(k);
                destino[0] = v[0] * pasada->escala;
                destino[1] = v[1] * pasada->escala;
                destino[2] = v[2] * pasada->escala;
            }
        }
        if (!Contiene(lineas.Siguiente(), "endloop"))
            return false;
        if (!Contiene(lineas.Siguiente(), "endfacet"))
            return false;
    }
    pasada->ctd_vertices = k;
    return true;
}

// The order of steps matters: everything that can fail comes before *destino is touched, and until
// then the new arrays belong to this function, which frees them on each failing path.
bool CargarModeloSTL(const QString& ruta, float escala_mm, CajaSTL* caja, unsigned centrar, bool espejar,
                     ModeloSTL* destino)
{
    CajaSTL caja_propia;
    if (!caja)
        caja = &caja_propia;
    QByteArray datos;
    if (!LeerArchivo(ruta, &datos))
        return false;

    // Counting pass.
    PasadaSTL cuenta;
    // This pass has no box, so a text that breaks the grammar is refused before the caller's box
    // is widened.
    if (!RecorrerSTL(datos.constData(), datos.size(), &cuenta))
        return false;
    const int ctd_vertices = cuenta.ctd_vertices;

    // A file with no facets is a valid model: both pointers stay null, the count is 0 and the
    // loops below do nothing.
    float* vertice = nullptr;
    float* normal = nullptr;
    if (ctd_vertices > 0) {
        vertice = static_cast<float*>(std::malloc(sizeof(float) * size_t(ctd_vertices) * 3));
        if (!vertice) {
            EscribirLog("depende_de->stl[depende_de->ctd_stls].vertice = (float *) malloc(sizeof(float) * "
                        "ctd_vertices * 3);\n");
            return false;
        }
        // One float per vertex is enough, since a triangle has three vertices and one normal of
        // three components.
        normal = static_cast<float*>(std::malloc(sizeof(float) * size_t(ctd_vertices)));
        if (!normal) {
            EscribirLog("depende_de->stl[depende_de->ctd_stls].normal = (float *) malloc(sizeof(float) * "
                        "ctd_vertices);\n");
            std::free(vertice);
            return false;
        }
    }

    // Reading pass into the arrays of the counted size.
    PasadaSTL lectura;
    lectura.escala = escala_mm;
    lectura.vertice = vertice;
    lectura.normal = normal;
    lectura.capacidad = ctd_vertices;
    lectura.caja = caja;
    if (!RecorrerSTL(datos.constData(), datos.size(), &lectura) || lectura.ctd_vertices != ctd_vertices) {
        std::free(vertice);
        std::free(normal);
        return false;
    }

    for (int e = 0; e < 3; ++e) {
        // Bit e of centrar stands for axis e: CENTRAR_Z is 4, that is 1 << 2, and selects e = 2.
        if (!(centrar & (1u << e)))
            continue;
        // The vertices are already scaled and the box is not. With z from 2 to 10 and a scale of
        // 0.1, c is 6 * 0.1 = 0.6 and the stored range 0.2 to 1.0 becomes -0.4 to 0.4. This must
        // precede the mirroring, after which the box's z centre would have the wrong sign.
        const float c = (caja->maximo[e] + caja->minimo[e]) / 2.0f * escala_mm;
        for (int k = 0; k < ctd_vertices; ++k)
            vertice[3 * size_t(k) + e] -= c;
    }

    if (espejar) {
        // A reflection turns the faces inside out: negate z of the vertices and normals and
        // swap the last two vertices of each triangle so that the winding agrees again.
        for (int t = 0; t < ctd_vertices / 3; ++t) {
            // A triangle takes 9 floats: a[0..2], a[3..5] and a[6..8] are its vertices, so the z
            // values sit at 2, 5 and 8.
            float* a = vertice + 9 * size_t(t);
            a[2] = -a[2];
            a[5] = -a[5];
            a[8] = -a[8];
            for (int e = 0; e < 3; ++e) {
                const float b = a[3 + e];
                a[3 + e] = a[6 + e];
                a[6 + e] = b;
            }
            normal[3 * size_t(t) + 2] = -normal[3 * size_t(t) + 2];
        }
    }

    // Frees the old arrays and gives the entry a new version, which marks anything built from the
    // old model as stale.
    LiberarModeloSTL(destino);
    destino->vertice = vertice;
    destino->normal = normal;
    destino->ctd_vertices = ctd_vertices;
    return true;
}

namespace {

// Reads one model into entry *ctd_stls and registers it; false leaves the table as it was.
bool AgregarModelo(ModeloSTL stl[], int* ctd_stls, const QString& ruta, float escala_mm, CajaSTL* caja,
                   unsigned centrar, bool espejar, int* indice)
{
    // The entry at *ctd_stls is the first free one, so the count must be a valid index before it
    // is used.
    if (*ctd_stls < 0 || *ctd_stls >= CTD_MODELOS_STL)
        return false;
    if (!CargarModeloSTL(ruta, escala_mm, caja, centrar, espejar, &stl[*ctd_stls]))
        return false;
    *indice = *ctd_stls;
    ++*ctd_stls;
    return true;
}

} // namespace

void CargarModeloImplante(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, const FilaTablaImplantes tabla[],
                          RegistroImplante* implante, int modelo, char maxilar, float escala_mm,
                          const QString& carpeta)
{
    // A model of the same jaw is kept. For another jaw a further entry is appended and the index
    // moved to it; this function neither releases the earlier entry nor writes implante->maxilar.
    if (implante->modelo_stl >= 0 && implante->maxilar == maxilar)
        return;
    if (modelo < 0 || modelo >= CTD_FILAS_IMPLANTES) {
        EscribirLog("CargarSTLImplante: fila de catalogo fuera de la tabla");
        return;
    }
    const char* archivo = tabla[modelo].archivo_stl;
    if (archivo[0] == '\0')
        return;
    if (*ctd_stls >= CTD_MODELOS_STL - 1)
        return;
    CajaSTL caja;
    // Every jaw letter other than 'I' gives a mirrored model. The box is new for each call, so the
    // implant is centred on its own extent.
    AgregarModelo(stl, ctd_stls, carpeta + QString::fromLatin1(archivo), escala_mm, &caja, CENTRAR_XYZ,
                  maxilar != 'I', &implante->modelo_stl);
}

void CargarModeloClip(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, const FilaTablaClips tabla[],
                      RegistroClip* clip, int modelo, float escala_mm, const QString& carpeta)
{
    if (clip->modelo_stl >= 0)
        return;
    if (modelo < 0 || modelo >= CTD_FILAS_CLIPS) {
        EscribirLog("CargarSTLClip: fila de catalogo fuera de la tabla");
        return;
    }
    const char* archivo = tabla[modelo].archivo_stl;
    if (archivo[0] == '\0')
        return;
    if (*ctd_stls >= CTD_MODELOS_STL)
        return;
    CajaSTL caja;
    AgregarModelo(stl, ctd_stls, carpeta + QString::fromLatin1(archivo), escala_mm, &caja, CENTRAR_XYZ, false,
                  &clip->modelo_stl);
}

void CargarModelosBujes(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, int modelo_buje[3], int* modelo_buje_clip,
                        float escala_mm, const QString& carpeta)
{
    // Four models must fit: the highest count that passes is 59, which ends at 63 of the 64
    // entries.
    if (*ctd_stls >= 60)
        return;
    const struct {
        const char* archivo;
        int* indice;
        bool espejar;
    } bujes[] = {
        {"buje_chico.stl", &modelo_buje[0], false},
        {"buje_mediano.stl", &modelo_buje[1], false},
        {"buje_grande.stl", &modelo_buje[2], false},
        {"buje_clip.stl", modelo_buje_clip, true},
    };
    CajaSTL caja;  // one box for the whole call
    // The order of the list affects the result, because each model is centred on the box of itself
    // and those before it. If the first spans z 0 to 4 its centre is 2; if the second spans 0 to
    // 10 its centre is 5. Models loaded before a failure keep their entries and indices.
    for (const auto& b : bujes)
        if (!AgregarModelo(stl, ctd_stls, carpeta + QLatin1String(b.archivo), escala_mm, &caja, CENTRAR_XYZ,
                           b.espejar, b.indice))
            return;
}

void CargarModelosPilares(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, int modelo_pilar[3], float escala_mm,
                          const QString& carpeta)
{
    if (*ctd_stls >= 60)
        return;
    const char* const pilares[] = {"pilar_0.stl", "pilar_15.stl", "pilar_25.stl"};
    CajaSTL caja;  // one z range for the whole call
    // x and y stay as written in the file, scaled. As with the sleeves, a later model's z centre
    // depends on the ones loaded before it.
    for (int i = 0; i < 3; ++i)
        if (!AgregarModelo(stl, ctd_stls, carpeta + QLatin1String(pilares[i]), escala_mm, &caja, CENTRAR_Z, false,
                           &modelo_pilar[i]))
            return;
}
