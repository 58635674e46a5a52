/*
 * Converts the guide's surface between memory and the two byte layouts of "sisodo.def". The Poner
 * and Tomar helpers move a caller's cursor through the buffer, so the order of the calls is the
 * file layout, and writers and readers must keep the same sequence. Readers prove the length
 * against the counts before walking the body. Output parameters are filled after the checks have
 * passed, so a refusal leaves the caller's data as it was. An old lattice file goes through
 * LeerSuperficie into arrays, and SuperficieDesdeRed turns such arrays into the indexed surface
 * that EscribirSuperficieGuia stores.
 */
#include "guide/archivo_superficie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <limits>

namespace {

// Six decimals in an int32 leave a range of about ±2147.48 for a stored coordinate or normal
// component.
constexpr double ESCALA = 1000000.0;

// Replaces whatever the caller's notice held; passing null simply drops the text.
void Anotar(QByteArray* aviso, const QByteArray& texto)
{
    if (aviso)
        *aviso = "sisodo.def: " + texto;
}

// Stores the high byte first and leaves p two bytes further on; the caller must have reserved the
// room. Going through unsigned makes the shift of a negative well defined: -2 becomes 0xFFFE,
// written FF FE.
void PonerInt16(char*& p, int16_t v)
{
    const uint16_t u = uint16_t(v);
    *p++ = char(u >> 8);
    *p++ = char(u & 0xFF);
}

void PonerInt32(char*& p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    *p++ = char(u >> 24);
    *p++ = char((u >> 16) & 0xFF);
    *p++ = char((u >> 8) & 0xFF);
    *p++ = char(u & 0xFF);
}

int16_t TomarInt16(const char*& p)
{
    // Each byte passes through uint8_t because plain char may be signed: 0xFE would otherwise
    // widen to a negative number and spoil the high byte. FF FE gives 65534, which returns as -2.
    const uint16_t u = uint16_t((uint16_t(uint8_t(p[0])) << 8) | uint8_t(p[1]));
    p += 2;
    return int16_t(u);
}

// Reads four bytes without a bounds check, so callers must have compared the buffer length first.
int32_t TomarInt32(const char*& p)
{
    // Widening to 32 bits before the shift keeps a top byte of 0x80 or more from overflowing a
    // signed int.
    const uint32_t u = (uint32_t(uint8_t(p[0])) << 24) | (uint32_t(uint8_t(p[1])) << 16) |
                       (uint32_t(uint8_t(p[2])) << 8) | uint32_t(uint8_t(p[3]));
    p += 4;
    return int32_t(u);
}

// value x 1e6 to the nearest integer; false when it is not finite or does not fit in 32 bits.
bool Escalar(float v, int32_t* out)
{
    // NaN would pass both range comparisons below, since they are false for it, and reach the
    // integer cast.
    if (!std::isfinite(v))
        return false;
    const double x = std::round(double(v) * ESCALA);  // exact: a float times 1e6 fits a double
    // The comparison is made in double, which holds both int32 limits exactly, and must come
    // before the cast, undefined for values out of range. 2147.5 gives 2147500000, above
    // 2147483647, and is refused.
    if (x < double(std::numeric_limits<int32_t>::min()) || x > double(std::numeric_limits<int32_t>::max()))
        return false;
    *out = int32_t(x);
    return true;
}

// Divides in double and rounds to float once. Digits past the sixth decimal are gone: 1/3 was
// stored as 333333 and comes back as 0.333333.
float Desescalar(int32_t v)
{
    return float(double(v) / ESCALA);
}

constexpr int BYTES_TRIANGULO = 9 * 2;
constexpr int BYTES_NORMAL = 3 * 4;
constexpr int BYTES_NODO = 3 * 2 + 3 * 4;

}  // namespace

long long LargoArchivoSuperficie(long long ctd_triangulos, long long ctd_nodos)
{
    // The 8 is the two int32 counts. Two triangles and one node take 8 + 60 + 18 = 86 bytes. The
    // long long parameters keep the products from overflowing for any pair of int counts.
    return 8 + (BYTES_TRIANGULO + BYTES_NORMAL) * ctd_triangulos + BYTES_NODO * ctd_nodos;
}

bool EscribirSuperficie(const int16_t (*triangulos)[3][3], const float (*normales)[3], int ctd_triangulos,
                        const NodoSuavizado* nodos, int ctd_nodos, QByteArray* bytes, QByteArray* aviso)
{
    if (ctd_triangulos < 0 || ctd_triangulos > CTD_MAX_TRIANGULOS) {
        Anotar(aviso, QByteArray::number(ctd_triangulos) + " triangulos, fuera de 0.." +
                          QByteArray::number(CTD_MAX_TRIANGULOS));
        return false;
    }
    if (ctd_nodos < 0) {
        Anotar(aviso, QByteArray::number(ctd_nodos) + " nodos");
        return false;
    }
    // Null arrays are accepted when their count is zero, so an empty mesh can be written without
    // dummy data.
    if ((ctd_triangulos > 0 && (!triangulos || !normales)) || (ctd_nodos > 0 && !nodos)) {
        Anotar(aviso, "sin datos para los elementos declarados");
        return false;
    }
    // Comparing neighbours is enough to prove the whole table strictly ascending, which also rules
    // out duplicate voxels. Tables of zero or one node skip the loop.
    for (int i = 1; i < ctd_nodos; ++i)
        if (!VoxelAnterior(nodos[i - 1].voxel, nodos[i].voxel)) {
            Anotar(aviso, "nodo " + QByteArray::number(i) + " fuera de orden");
            return false;
        }

    // QByteArray is sized with an int here, so the total is tested in long long before the cast
    // below. Triangles contribute at most 15,360,000 bytes, so the node count is what can exceed
    // the limit, and the notice names it.
    if (LargoArchivoSuperficie(ctd_triangulos, ctd_nodos) > std::numeric_limits<int>::max() / 2) {
        Anotar(aviso, QByteArray::number(ctd_nodos) + " nodos, archivo demasiado grande");
        return false;
    }
    // The buffer starts uninitialized, so the loops below must write exactly the number of bytes
    // LargoArchivoSuperficie counted. It stays local until the end, so a value that does not fit
    // leaves the caller's bytes alone.
    QByteArray salida(int(LargoArchivoSuperficie(ctd_triangulos, ctd_nodos)), Qt::Uninitialized);
    char* p = salida.data();
    PonerInt32(p, ctd_triangulos);
    for (int t = 0; t < ctd_triangulos; ++t)
        for (int v = 0; v < 3; ++v)
            for (int e = 0; e < 3; ++e)
                PonerInt16(p, triangulos[t][v][e]);
    // Normals form their own block after the last triangle, hence a second pass instead of one
    // record per triangle.
    for (int t = 0; t < ctd_triangulos; ++t)
        for (int e = 0; e < 3; ++e) {
            int32_t x = 0;
            if (!Escalar(normales[t][e], &x)) {
                Anotar(aviso, "normal del triangulo " + QByteArray::number(t) + " no representable");
                return false;
            }
            PonerInt32(p, x);
        }
    PonerInt32(p, ctd_nodos);
    for (int i = 0; i < ctd_nodos; ++i) {
        for (int e = 0; e < 3; ++e)
            PonerInt16(p, nodos[i].voxel[e]);
        for (int e = 0; e < 3; ++e) {
            int32_t x = 0;
            if (!Escalar(nodos[i].suavizado[e], &x)) {
                Anotar(aviso, "punto del nodo " + QByteArray::number(i) + " no representable");
                return false;
            }
            PonerInt32(p, x);
        }
    }
    *bytes = salida;
    return true;
}

bool ComprobarSuperficie(const QByteArray& bytes, int* ctd_triangulos, int* ctd_nodos, QByteArray* aviso)
{
    const long long largo = bytes.size();
    if (largo < 8) {
        Anotar(aviso, QByteArray::number(largo) + " bytes, menos que el minimo de 8");
        return false;
    }
    const char* p = bytes.constData();
    const int32_t t = TomarInt32(p);
    // Bounding T first keeps the offset below meaningful. It also turns away the other format:
    // "DVSG" read as an int32 is 1146508103, far over the limit.
    if (t < 0 || t > CTD_MAX_TRIANGULOS) {
        Anotar(aviso, QByteArray::number(t) + " triangulos, fuera de 0.." +
                          QByteArray::number(CTD_MAX_TRIANGULOS));
        return false;
    }
    // Offset of the node count, past T and both triangle blocks: for two triangles, 4 + 30 x 2 =
    // 64. The file must also hold the four bytes of the count itself before it can be read.
    const long long posicion_n = 4 + (BYTES_TRIANGULO + BYTES_NORMAL) * static_cast<long long>(t);
    if (largo < posicion_n + 4) {
        Anotar(aviso, QByteArray::number(largo) + " bytes, corto para " + QByteArray::number(t) + " triangulos");
        return false;
    }
    p = bytes.constData() + posicion_n;
    const int32_t n = TomarInt32(p);
    if (n < 0) {
        Anotar(aviso, QByteArray::number(n) + " nodos");
        return false;
    }
    // Equality refuses trailing bytes as well as a short file, and it is what lets the node loop
    // read without further bounds checks.
    if (largo != LargoArchivoSuperficie(t, n)) {
        Anotar(aviso, QByteArray::number(largo) + " bytes, se esperaban " +
                          QByteArray::number(LargoArchivoSuperficie(t, n)) + " para " + QByteArray::number(t) +
                          " triangulos y " + QByteArray::number(n) + " nodos");
        return false;
    }
    int16_t anterior[3] = {};
    for (int i = 0; i < n; ++i) {
        int16_t voxel[3];
        for (int e = 0; e < 3; ++e)
            voxel[e] = TomarInt16(p);
        // Skips the node's point; any int32 is a valid scaled value, so there is nothing to check
        // in it.
        p += 3 * 4;
        // The first node has no predecessor. Comparing it with the zeros in anterior would refuse
        // a table that starts at (0, 0, 0).
        if (i > 0 && !VoxelAnterior(anterior, voxel)) {
            Anotar(aviso, "nodo " + QByteArray::number(i) + " fuera de orden");
            return false;
        }
        for (int e = 0; e < 3; ++e)
            anterior[e] = voxel[e];
    }
    *ctd_triangulos = t;
    *ctd_nodos = n;
    return true;
}

bool LeerSuperficie(const QByteArray& bytes, int16_t (*triangulos)[3][3], float (*normales)[3],
                    int capacidad_triangulos, int* ctd_triangulos, NodoSuavizado* nodos, int capacidad_nodos,
                    int* ctd_nodos, QByteArray* aviso)
{
    int t = 0, n = 0;
    if (!ComprobarSuperficie(bytes, &t, &n, aviso))
        return false;
    // Room is checked before the first element is stored, so a refusal leaves the arrays and both
    // counts untouched.
    if (t > capacidad_triangulos || n > capacidad_nodos || (t > 0 && (!triangulos || !normales)) ||
        (n > 0 && !nodos)) {
        Anotar(aviso, QByteArray::number(t) + " triangulos y " + QByteArray::number(n) +
                          " nodos, sin lugar para ellos");
        return false;
    }
    const char* p = bytes.constData() + 4;
    for (int i = 0; i < t; ++i)
        for (int v = 0; v < 3; ++v)
            for (int e = 0; e < 3; ++e)
                triangulos[i][v][e] = TomarInt16(p);
    for (int i = 0; i < t; ++i)
        for (int e = 0; e < 3; ++e)
            normales[i][e] = Desescalar(TomarInt32(p));
    // The cursor now stands on the node count, already known as n.
    p += 4;
    for (int i = 0; i < n; ++i) {
        for (int e = 0; e < 3; ++e)
            nodos[i].voxel[e] = TomarInt16(p);
        for (int e = 0; e < 3; ++e)
            nodos[i].suavizado[e] = Desescalar(TomarInt32(p));
    }
    *ctd_triangulos = t;
    *ctd_nodos = n;
    return true;
}

// ---------------------------------------------------------------------------------------
// The surface format

namespace {

// The first byte tells the formats apart: a lattice file starts with T, at most 512,000 or
// 0x0007D000, so its first byte is 0 and not 'D'.
constexpr char kMagia[4] = {'D', 'V', 'S', 'G'};
constexpr uint32_t kVersion = 1;

// Copies the bit pattern instead of converting the value, so a float survives writing and reading
// exactly, unlike the scaled lattice numbers.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float DeBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The bounds every surface file keeps.
bool Acotada(long long v, long long t, QByteArray* aviso)
{
    // A triangle brings in at most three new vertices, hence 3 T: one triangle needs exactly 3.
    // These bounds also cap the file at 24,576,016 bytes, so its length fits an int.
    if (t < 1 || t > CTD_MAX_TRIANGULOS || v < 3 || v > 3 * t) {
        Anotar(aviso, "cuentas fuera de rango: " + QByteArray::number(v) + " vertices, " + QByteArray::number(t) +
                          " triangulos; no se lee\n");
        return false;
    }
    return true;
}

} // namespace

// Looks at the first four bytes alone; a true answer says nothing about the version, the counts or
// the length.
bool EsSuperficieGuia(const QByteArray& bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.constData(), kMagia, 4) == 0;
}

bool EscribirSuperficieGuia(const SuperficieGuia& s, QByteArray* bytes, QByteArray* aviso)
{
    const long long V = (long long)s.vertices.size(), T = (long long)s.triangulos.size();
    if (!Acotada(V, T, aviso))
        return false;
    for (const auto& v : s.vertices)
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
            Anotar(aviso, "un vertice de la superficie no es finito\n");
            return false;
        }
    // Every index must name an existing vertex, the same condition the reader applies, so that a
    // written file can be read back.
    for (const auto& t : s.triangulos)
        for (int32_t i : t)
            if (i < 0 || i >= V) {
                Anotar(aviso, "un triangulo de la superficie sale de sus vertices\n");
                return false;
            }
    QByteArray b(int(16 + 12 * V + 12 * T), Qt::Uninitialized);
    char* p = b.data();
    std::memcpy(p, kMagia, 4);
    p += 4;
    PonerInt32(p, int32_t(kVersion));
    PonerInt32(p, int32_t(V));
    PonerInt32(p, int32_t(T));
    for (const auto& v : s.vertices)
        for (float x : v)
            PonerInt32(p, int32_t(Bits(x)));
    for (const auto& t : s.triangulos)
        for (int32_t i : t)
            PonerInt32(p, i);
    *bytes = b;
    return true;
}

bool LeerSuperficieGuia(const QByteArray& bytes, SuperficieGuia* s, QByteArray* aviso)
{
    if (bytes.size() < 16 || !EsSuperficieGuia(bytes)) {
        Anotar(aviso, "no es un archivo de superficie; no se lee\n");
        return false;
    }
    const char* p = bytes.constData() + 4;
    const uint32_t version = uint32_t(TomarInt32(p));
    if (version != kVersion) {
        Anotar(aviso, "version " + QByteArray::number(version) + " desconocida; no se lee\n");
        return false;
    }
    // The two declarators are evaluated left to right, so V is read before T as the layout
    // demands. Going through uint32_t turns a set top bit into a huge positive count, which
    // Acotada then refuses.
    const long long V = uint32_t(TomarInt32(p)), T = uint32_t(TomarInt32(p));
    if (!Acotada(V, T, aviso))
        return false;
    // Must precede the resizes and loops below, which rely on it for their bounds. Three vertices
    // and one triangle need 16 + 36 + 12 = 64 bytes.
    if (bytes.size() != 16 + 12 * V + 12 * T) {
        Anotar(aviso, "largo " + QByteArray::number(bytes.size()) + " en lugar de " +
                          QByteArray::number(16 + 12 * V + 12 * T) + "; no se lee\n");
        return false;
    }
    // Filled apart and moved out at the end, so a bad vertex or index found halfway leaves the
    // caller's surface unchanged.
    SuperficieGuia leida;
    leida.vertices.resize(std::size_t(V));
    leida.triangulos.resize(std::size_t(T));
    for (auto& v : leida.vertices)
        for (float& x : v) {
            x = DeBits(uint32_t(TomarInt32(p)));
            if (!std::isfinite(x)) {
                Anotar(aviso, "un vertice no es finito; no se lee\n");
                return false;
            }
        }
    for (auto& t : leida.triangulos)
        for (int32_t& i : t) {
            const uint32_t u = uint32_t(TomarInt32(p));
            // The unsigned comparison covers both ends at once: an index stored as -1 reads as
            // 4294967295 and is refused.
            if (u >= uint32_t(V)) {
                Anotar(aviso, "un triangulo sale de sus vertices; no se lee\n");
                return false;
            }
            i = int32_t(u);
        }
    *s = std::move(leida);
    return true;
}

SuperficieGuia SuperficieDesdeRed(const int16_t (*triangulos)[3][3], int ctd, const NodoSuavizado* nodos,
                                  int ctd_nodos)
{
    SuperficieGuia s;
    // Maps a lattice vertex to its position in s.vertices, so triangles that share a voxel share
    // one vertex.
    std::map<std::array<int16_t, 3>, int32_t> indice;
    for (int t = 0; t < ctd; ++t) {
        if (triangulos[t][0][0] == -1)
            continue;
        std::array<int32_t, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            // Takes the vertices as third, second, first, which reverses the winding of the
            // lattice triangle.
            const int16_t* v = triangulos[t][2 - k];
            const std::array<int16_t, 3> clave{{v[0], v[1], v[2]}};
            auto it = indice.find(clave);
            if (it == indice.end()) {
                float xyz[3];
                PuntoVerticeSuavizado(nodos, nodos ? ctd_nodos : 0, v[0], v[1], v[2], xyz);
                // The index is the vector's size before the push, so this line has to stay ahead
                // of push_back.
                it = indice.emplace(clave, int32_t(s.vertices.size())).first;
                s.vertices.push_back({xyz[0], xyz[1], xyz[2]});
            }
            tri[std::size_t(k)] = it->second;
        }
        s.triangulos.push_back(tri);
    }
    // If no triangle was kept the surface comes back empty, and EscribirSuperficieGuia would
    // refuse it for having T below 1.
    return s;
}
