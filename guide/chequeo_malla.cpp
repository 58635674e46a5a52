/*
 * Counts the defects of a triangle mesh and puts the result into words for the log and for the
 * user. Both ChequearMalla overloads return a ChequeoMalla: they turn corners into vertex numbers,
 * group the triangles' sides into undirected edges, and use the disjoint sets behind Buscar to
 * find connected groups. The overload for indexed surfaces also examines the fan around each
 * vertex and splits the mesh into shells. It copies the expected figures into the result, so
 * VolumenFuera and CascarasFuera can judge later from the result alone. Texto and
 * TextoAvisoMallaAbierta only read a finished result.
 */
#include "guide/chequeo_malla.h"

#include "shell/idioma.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include <QStringList>

#include <tbb/parallel_sort.h>

namespace {

// Corner v of triangle i, from the written positions when given and from the lattice point
// otherwise. Widening to double here keeps the products in Normal and VolumenConSigno from being
// rounded to float.
void Posicion(const TrianguloRed* t, const float (*pos)[3][3], int i, int v, double p[3])
{
    for (int k = 0; k < 3; ++k)
        p[k] = pos ? double(pos[i][v][k]) : double(t[i][size_t(v)][size_t(k)]);
}

// Cross product of the two sides leaving a, not normalised: its direction follows the winding and
// its length is twice the area. For (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1), length 1 for an
// area of 0.5.
void Normal(const double a[3], const double b[3], const double c[3], double n[3])
{
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

// Root of x in a disjoint-set forest where a root is its own parent. The walk also points each
// visited node at its grandparent, which shortens later searches, so `padre` changes but no root
// does. `padre` must start as 0, 1, 2... and x must be a valid index of it.
int Buscar(std::vector<int>& padre, int x)
{
    while (padre[size_t(x)] != x) {
        padre[size_t(x)] = padre[size_t(padre[size_t(x)])];
        x = padre[size_t(x)];
    }
    return x;
}

}  // namespace

std::string ChequeoMalla::Texto() const
{
    char linea[600];
    // snprintf bounds the text to the buffer: a longer line would be cut at 599 characters, still
    // terminated.
    std::snprintf(linea, sizeof linea,
                  "Malla: %d triangulos, %d vertices, %d aristas, euler %d, abiertas %d, bordes %d, "
                  "multiples %d, mismo sentido %d, repetidos %d, degenerados %d, volteados %d, volumen %.1f, "
                  "no variedad %d, cascaras %d hacia fuera (piezas %d) y %d hacia dentro (cavidades %d), "
                  "volumen de los voxeles %.1f",
                  triangulos, vertices, aristas, euler, aristas_abiertas, bordes, aristas_multiples,
                  aristas_mismo_sentido, triangulos_repetidos, degenerados, volteados, volumen, no_variedad,
                  cascaras_fuera, piezas, cascaras_dentro, cavidades, volumen_voxeles);
    return linea;
}

// Sums a · (b × c) over the triangles, six times the signed volume of the tetrahedron each one
// forms with the origin. The parts outside the solid cancel only on a closed surface; on an open
// one the result depends on where the origin lies. The triangle (1,0,0), (0,1,0), (0,0,1)
// contributes 1, that is 1/6 after the division.
double VolumenConSigno(const TrianguloRed* t, int ctd, const float (*pos)[3][3])
{
    double v = 0;
    for (int i = 0; i < ctd; ++i) {
        double a[3], b[3], c[3];
        Posicion(t, pos, i, 0, a);
        Posicion(t, pos, i, 1, b);
        Posicion(t, pos, i, 2, c);
        v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return v / 6.0;
}

// Vertices are matched by lattice point, so rounding in `pos` cannot open an edge; areas and
// volume come from `pos` when given. The expected shells and volume keep their -1 defaults, so
// Valida does not judge them for this result.
ChequeoMalla ChequearMalla(const TrianguloRed* t, int ctd, const float (*pos)[3][3])
{
    ChequeoMalla r;
    r.triangulos = ctd;
    std::map<PuntoRed, int> vertices;
    // Numbers the lattice points 0, 1, 2... in order of first appearance. The numbers have no
    // gaps, so they later serve directly as indices into `padre`.
    auto id = [&](const PuntoRed& p) {
        auto it = vertices.find(p);
        if (it != vertices.end())
            return it->second;
        const int n = int(vertices.size());
        vertices.emplace(p, n);
        return n;
    };
    // Undirected edge -> directed uses (+1 from low id to high, -1 the other way), count.
    struct Uso {
        int veces = 0;
        int adelante = 0;
        int atras = 0;
    };
    std::map<std::pair<int, int>, Uso> aristas;
    std::set<std::array<int, 3>> vistos;
    for (int i = 0; i < ctd; ++i) {
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = id(t[i][size_t(k)]);
        // Sorting drops both the starting corner and the winding: (5,2,9) and (9,2,5) share the
        // key (2,5,9). A triangle and its reverse therefore count as repeated.
        std::array<int, 3> clave{{v[0], v[1], v[2]}};
        std::sort(clave.begin(), clave.end());
        if (!vistos.insert(clave).second)
            ++r.triangulos_repetidos;
        for (int k = 0; k < 3; ++k) {
            const int a = v[k], b = v[(k + 1) % 3];
            // The key puts the lower number first, so both triangles at an edge reach the same
            // entry; the direction is kept only in adelante and atras.
            Uso& u = aristas[{std::min(a, b), std::max(a, b)}];
            ++u.veces;
            (a < b ? u.adelante : u.atras) += 1;
        }
        double p[3][3], n[3], nl[3];
        for (int k = 0; k < 3; ++k)
            Posicion(t, pos, i, k, p[k]);
        Normal(p[0], p[1], p[2], n);
        // Twice the area, so the limit of 1e-9 below means an area under 5e-10.
        const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (area2 < 1e-9)
            ++r.degenerados;
        if (pos) {
            double q[3][3];
            for (int k = 0; k < 3; ++k)
                Posicion(t, nullptr, i, k, q[k]);
            Normal(q[0], q[1], q[2], nl);
            // A negative dot product means the written positions turned the triangle more than 90
            // degrees from its lattice normal. Triangles without area are left out because their
            // normal has no usable direction.
            if (area2 >= 1e-9 && n[0] * nl[0] + n[1] * nl[1] + n[2] * nl[2] < 0)
                ++r.volteados;
        }
    }
    r.vertices = int(vertices.size());
    r.aristas = int(aristas.size());
    // A tetrahedron gives 4 - 6 + 4 = 2, the value for one closed shell without handles.
    r.euler = r.vertices - r.aristas + r.triangulos;
    std::vector<int> padre(vertices.size());
    std::iota(padre.begin(), padre.end(), 0);
    std::set<int> en_borde;
    // With exactly two uses, one must be forward and the other backward; adelante at 0 or 2 means
    // both triangles run the same way and their windings disagree. Only open edges join their ends
    // in `padre`, so its groups are the boundary loops.
    for (const auto& [clave, uso] : aristas) {
        if (uso.veces == 1) {
            ++r.aristas_abiertas;
            en_borde.insert(clave.first);
            en_borde.insert(clave.second);
            padre[size_t(Buscar(padre, clave.first))] = Buscar(padre, clave.second);
        } else if (uso.veces > 2) {
            ++r.aristas_multiples;
        } else if (uso.adelante != 1) {
            ++r.aristas_mismo_sentido;
        }
    }
    // One root remains per connected group of open edges. Two holes that touch at a vertex share a
    // root and count as one.
    std::set<int> raices;
    for (int v : en_borde)
        raices.insert(Buscar(padre, v));
    r.bordes = int(raices.size());
    r.volumen = VolumenConSigno(t, ctd, pos);
    return r;
}

// Collects one phrase per kind of failure and joins them with semicolons. It does not test Valida
// itself: for a mesh that passed, the list would be empty and the sentence would name nothing, so
// call it only after a failed check.
QString TextoAvisoMallaAbierta(char idioma, const ChequeoMalla& c)
{
    const bool en = idioma == 'I';
    QStringList fallos;
    auto n = [](long long x) { return QString::number(x); };
    // Each count with the form of its noun that agrees with it, in the interface language.
    auto contar = [en](long long x, const char* uno_es, const char* varios_es, const char* uno_en,
                       const char* varios_en) {
        return en ? ConCantidad(x, QString::fromUtf8(uno_en), QString::fromUtf8(varios_en))
                  : ConCantidad(x, QString::fromUtf8(uno_es), QString::fromUtf8(varios_es));
    };
    if (c.aristas_abiertas > 0)
        fallos << (en ? QStringLiteral("not closed: ") : QStringLiteral("no está cerrada: ")) +
                          contar(c.aristas_abiertas, "arista abierta", "aristas abiertas", "open edge", "open edges") +
                          (en ? QStringLiteral(" in ") : QStringLiteral(" en ")) +
                          contar(c.bordes, "agujero", "agujeros", "hole", "holes");
    // One defect can enter this sum several times. Doubling one face of a closed tetrahedron gives
    // one repeated triangle and three edges with three uses each, so the text says 4.
    const int defectuosas = c.aristas_multiples + c.aristas_mismo_sentido + c.triangulos_repetidos;
    if (defectuosas > 0)
        fallos << contar(defectuosas, "arista o triángulo defectuoso", "aristas o triángulos defectuosos",
                         "faulty edge or triangle", "faulty edges or triangles");
    if (c.no_variedad > 0)
        fallos << contar(c.no_variedad, "vértice donde la superficie se toca a sí misma",
                         "vértices donde la superficie se toca a sí misma", "vertex where the surface touches itself",
                         "vertices where the surface touches itself");
    if (c.degenerados > 0)
        fallos << contar(c.degenerados, "triángulo sin área", "triángulos sin área", "triangle without area",
                         "triangles without area");
    if (c.volteados > 0)
        fallos << contar(c.volteados, "triángulo dado vuelta", "triángulos dados vuelta", "triangle turned over",
                         "triangles turned over");
    // The std::max below shows an unknown expectation (-1) as 0 when the other one caused the
    // failure.
    if (c.CascarasFuera())
        fallos << contar(c.cascaras_fuera, "cáscara exterior", "cáscaras exteriores", "outer shell", "outer shells") +
                          (en ? QStringLiteral(" and ") : QStringLiteral(" y ")) +
                          contar(c.cascaras_dentro, "interior", "interiores", "inner shell", "inner shells") +
                          (en ? QStringLiteral(" for ") : QStringLiteral(" para ")) +
                          contar(std::max(c.piezas, 0), "pieza", "piezas", "piece", "pieces") +
                          (en ? QStringLiteral(" and ") : QStringLiteral(" y ")) +
                          contar(std::max(c.cavidades, 0), "cavidad", "cavidades", "cavity", "cavities");
    // VolumenFuera is true only for a positive voxel volume, so this division never has a zero
    // divisor. A volume of 60 against 100 voxels reads as 60 %.
    if (c.VolumenFuera())
        fallos << (en ? QStringLiteral("volume %1 % of the guide's") : QStringLiteral("volumen del %1 % del de la guía"))
                          .arg(n(std::llround(100.0 * c.volumen / c.volumen_voxeles)));
    if (en)
        return QStringLiteral("The surgical guide's surface failed its check: ") + fallos.join(QStringLiteral("; ")) +
               QStringLiteral(".\\nCheck the STL file before printing the guide.");
    return QStringLiteral("La superficie de la guía quirúrgica no pasó su control: ") +
           fallos.join(QStringLiteral("; ")) +
           QStringLiteral(".\\nRevise el archivo STL antes de imprimir la guía.");
}

// ---------------------------------------------------------------------------------------
// The indexed surface

bool ChequeoMalla::VolumenFuera() const
{
    // Without a positive reference there is nothing to compare with, so the volume cannot fail.
    if (volumen_voxeles <= 0)
        return false;
    // Written as a negated "within tolerance" so that a NaN volume, for which every comparison is
    // false, counts as out. With 1000 voxels and a tolerance of 0.2, a volume of 850 passes and
    // 799 fails.
    return !(std::fabs(volumen - volumen_voxeles) <= tolerancia_volumen * volumen_voxeles);
}

bool ChequeoMalla::CascarasFuera() const
{
    // Each expectation is compared on its own, so a missing outward shell cannot be offset by an
    // extra inward one. A negative expectation switches off its half.
    return (piezas >= 0 && cascaras_fuera != piezas) || (cavidades >= 0 && cascaras_dentro != cavidades);
}

// Vertices are matched by index alone: two vertices at the same position stay distinct, and a seam
// between them shows as open edges. An empty surface leaves all the counts at zero, so only the
// reference can make it fail.
ChequeoMalla ChequearMalla(const SuperficieGuia& s, const ReferenciaChequeo& ref)
{
    ChequeoMalla r;
    r.piezas = ref.piezas;
    r.cavidades = ref.cavidades;
    r.volumen_voxeles = ref.voxeles;
    r.tolerancia_volumen = ref.tolerancia;
    const std::size_t nv = s.vertices.size();
    const std::size_t nt = s.triangulos.size();
    r.triangulos = int(nt);
    std::vector<uint8_t> usado(nv, 0);
    // This must come first, since the later passes index `vertices` without a bounds test. On a
    // bad index degenerados becomes the triangle count, at least 1, so Valida is false.
    for (const auto& t : s.triangulos)
        for (int32_t v : t)
            if (v >= 0 && std::size_t(v) < nv)
                usado[std::size_t(v)] = 1;
            else
                return r.degenerados = int(nt), r;   // an index out of the mesh: nothing else is read
    // Vertices no triangle uses are left out; they would otherwise raise the Euler figure.
    r.vertices = int(std::count(usado.begin(), usado.end(), uint8_t(1)));

    // Edges: (low, high) keys with the direction each triangle runs along them.
    std::vector<std::pair<uint64_t, int8_t>> aristas;
    aristas.reserve(nt * 3);
    std::vector<std::array<int32_t, 3>> claves;
    claves.reserve(nt);
    for (std::size_t i = 0; i < nt; ++i) {
        const auto& t = s.triangulos[i];
        std::array<int32_t, 3> c = t;
        std::sort(c.begin(), c.end());
        claves.push_back(c);
        // The key is sorted, so comparing neighbours also covers the first and last corner being
        // equal.
        if (c[0] == c[1] || c[1] == c[2])
            ++r.degenerados;
        for (int k = 0; k < 3; ++k) {
            // The lower index fills the high 32 bits and the higher one the low 32, so both
            // directions share a key: 3→7 gives (3,7) with +1, and 7→3 gives (3,7) with -1. The
            // indices were checked as non-negative, so the unsigned conversion keeps their value.
            const uint32_t a = uint32_t(t[std::size_t(k)]), b = uint32_t(t[std::size_t((k + 1) % 3)]);
            aristas.emplace_back((uint64_t(std::min(a, b)) << 32) | std::max(a, b), int8_t(a < b ? 1 : -1));
        }
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int e = 0; e < 3; ++e)
                p[k][e] = s.vertices[std::size_t(t[std::size_t(k)])][std::size_t(e)];
        double n[3];
        Normal(p[0], p[1], p[2], n);
        // Catches three distinct vertices that lie on a line or coincide. Triangles with a
        // repeated index were counted above, and excluding them here keeps each triangle to one
        // count.
        if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) < 1e-9 && c[0] != c[1] && c[1] != c[2])
            ++r.degenerados;
    }
    // Whole keys: equal ones are alike, so the parallel sort gives the one order.
    tbb::parallel_sort(claves.begin(), claves.end());
    // Equal keys are adjacent after the sort, so n copies of a triangle add n - 1.
    for (std::size_t i = 1; i < claves.size(); ++i)
        if (claves[i] == claves[i - 1])
            ++r.triangulos_repetidos;
    tbb::parallel_sort(aristas.begin(), aristas.end());
    std::vector<int32_t> en_borde;
    // Each pass takes one run of equal keys, i to j, which is one edge with all its uses.
    for (std::size_t i = 0; i < aristas.size();) {
        std::size_t j = i;
        int adelante = 0;
        while (j < aristas.size() && aristas[j].first == aristas[i].first) {
            adelante += aristas[j].second > 0;
            ++j;
        }
        const int veces = int(j - i);
        ++r.aristas;
        if (veces == 1) {
            ++r.aristas_abiertas;
            // The two ends are stored one after the other; the joining loop below reads them back
            // in steps of two.
            en_borde.push_back(int32_t(aristas[i].first >> 32));
            en_borde.push_back(int32_t(aristas[i].first & 0xffffffffu));
        } else if (veces > 2) {
            ++r.aristas_multiples;
        } else if (adelante != 1) {
            ++r.aristas_mismo_sentido;
        }
        i = j;
    }
    r.euler = r.vertices - r.aristas + r.triangulos;
    // Boundary loops: open edges joined through their ends.
    if (!en_borde.empty()) {
        // Renumbers the boundary vertices densely so that the forest holds only those: with ids 4,
        // 9 and 30, vertex 9 becomes 1. The binary search in `id` needs this list sorted and
        // without duplicates.
        std::vector<int32_t> ids = en_borde;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<int> padre(ids.size());
        std::iota(padre.begin(), padre.end(), 0);
        auto id = [&](int32_t v) { return int(std::lower_bound(ids.begin(), ids.end(), v) - ids.begin()); };
        for (std::size_t i = 0; i < en_borde.size(); i += 2)
            padre[std::size_t(Buscar(padre, id(en_borde[i])))] = Buscar(padre, id(en_borde[i + 1]));
        for (std::size_t i = 0; i < ids.size(); ++i)
            r.bordes += Buscar(padre, int(i)) == int(i);
    }

    // One fan per vertex: the opposite edges of its triangles form one chain.
    std::vector<int32_t> inicio(nv + 1, 0), lista(nt * 3);
    // Builds the list of triangles around each vertex: those of v lie in `lista` from inicio[v] up
    // to, not including, inicio[v + 1]. Counting one place ahead lets the running sum turn counts
    // into starts: vertices with 2, 3 and 1 triangles give 0, 2, 5, 6.
    for (const auto& t : s.triangulos)
        for (int32_t v : t)
            ++inicio[std::size_t(v) + 1];
    for (std::size_t i = 0; i < nv; ++i)
        inicio[i + 1] += inicio[i];
    {
        // The filling advances a copy, because `inicio` must still hold the starts when the fans
        // are examined.
        std::vector<int32_t> cursor(inicio.begin(), inicio.end() - 1);
        for (std::size_t i = 0; i < nt; ++i)
            for (int32_t v : s.triangulos[i])
                lista[std::size_t(cursor[std::size_t(v)]++)] = int32_t(i);
    }
    std::vector<int32_t> locales;
    std::vector<int> padre_local;
    for (std::size_t v = 0; v < nv; ++v) {
        const int32_t a = inicio[v], b = inicio[v + 1];
        if (a == b)
            continue;
        // `locales` becomes the sorted, distinct neighbours of v. It and `padre_local` live
        // outside the loop so their storage is reused from vertex to vertex.
        locales.clear();
        for (int32_t k = a; k < b; ++k)
            for (int32_t w : s.triangulos[std::size_t(lista[std::size_t(k)])])
                if (std::size_t(w) != v)
                    locales.push_back(w);
        std::sort(locales.begin(), locales.end());
        locales.erase(std::unique(locales.begin(), locales.end()), locales.end());
        padre_local.resize(locales.size());
        std::iota(padre_local.begin(), padre_local.end(), 0);
        auto id = [&](int32_t w) { return int(std::lower_bound(locales.begin(), locales.end(), w) - locales.begin()); };
        for (int32_t k = a; k < b; ++k) {
            // The two corners other than v form the edge opposite it, and joining them links
            // triangles that share a side at v. A triangle that names v twice leaves a single
            // corner and joins nothing.
            int32_t otros[2], n = 0;
            for (int32_t w : s.triangulos[std::size_t(lista[std::size_t(k)])])
                if (std::size_t(w) != v && n < 2)
                    otros[n++] = w;
            if (n == 2)
                padre_local[std::size_t(Buscar(padre_local, id(otros[0])))] = Buscar(padre_local, id(otros[1]));
        }
        // Counting neighbours is not enough: two closed cones of three triangles meeting at their
        // tips give 6 neighbours for 6 triangles, as one closed fan would, but they form two
        // groups.
        int grupos = 0;
        for (std::size_t i = 0; i < locales.size(); ++i)
            grupos += Buscar(padre_local, int(i)) == int(i);
        // A closed fan has as many neighbours as triangles; an open one (on a hole) one more.
        if (grupos != 1 || (locales.size() != std::size_t(b - a) && locales.size() != std::size_t(b - a) + 1))
            ++r.no_variedad;
    }

    // Shells through shared vertices, each with its signed volume.
    std::vector<int> padre(nv);
    // Two joins per triangle put its three corners in one set. Sharing a single vertex is enough,
    // so shells that touch at a point count as one.
    std::iota(padre.begin(), padre.end(), 0);
    for (const auto& t : s.triangulos) {
        padre[std::size_t(Buscar(padre, t[0]))] = Buscar(padre, t[1]);
        padre[std::size_t(Buscar(padre, t[1]))] = Buscar(padre, t[2]);
    }
    // Volumes are gathered at the root of each shell, so this pass has to follow all the joins: a
    // root taken earlier could still end up under another. Any corner would do for the search, as
    // the three share a root.
    std::vector<double> volumen(nv, 0.0);
    for (const auto& t : s.triangulos) {
        const auto &a = s.vertices[std::size_t(t[0])], &b = s.vertices[std::size_t(t[1])],
                   &c = s.vertices[std::size_t(t[2])];
        const double v = (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                          double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                          double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6.0;
        volumen[std::size_t(Buscar(padre, t[0]))] += v;
        r.volumen += v;
    }
    // Each used vertex enters its shell's sum once, however many triangles meet there, so the
    // centre is a mean of vertices and not weighted by area.
    std::vector<double> suma(nv * 3, 0.0);
    std::vector<int32_t> cuenta(nv, 0);
    for (std::size_t v = 0; v < nv; ++v)
        if (usado[v]) {
            const std::size_t raiz = std::size_t(Buscar(padre, int(v)));
            for (std::size_t e = 0; e < 3; ++e)
                suma[raiz * 3 + e] += s.vertices[v][e];
            ++cuenta[raiz];
        }
    // An unused vertex is also its own root, and `usado` keeps it from counting as a shell. The
    // root of a used vertex is itself used, so `cuenta` is at least 1 in the division below. A
    // volume of exactly zero goes with the inward shells.
    for (std::size_t v = 0; v < nv; ++v)
        if (usado[v] && Buscar(padre, int(v)) == int(v)) {
            (volumen[v] > 0 ? r.cascaras_fuera : r.cascaras_dentro) += 1;
            CascaraMalla c;
            c.volumen = volumen[v];
            for (std::size_t e = 0; e < 3; ++e)
                c.centro[e] = float(suma[v * 3 + e] / cuenta[v]);
            r.cascaras.push_back(c);
        }
    return r;
}
