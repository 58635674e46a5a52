#include "guide/chequeo_malla.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <numeric>
#include <set>
#include <vector>

namespace {

void Posicion(const TrianguloRed* t, const float (*pos)[3][3], int i, int v, double p[3])
{
    for (int k = 0; k < 3; ++k)
        p[k] = pos ? double(pos[i][v][k]) : double(t[i][size_t(v)][size_t(k)]);
}

void Normal(const double a[3], const double b[3], const double c[3], double n[3])
{
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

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
    char linea[400];
    std::snprintf(linea, sizeof linea,
                  "Malla: %d triangulos, %d vertices, %d aristas, euler %d, abiertas %d, bordes %d, "
                  "multiples %d, mismo sentido %d, repetidos %d, degenerados %d, volteados %d, volumen %.1f",
                  triangulos, vertices, aristas, euler, aristas_abiertas, bordes, aristas_multiples,
                  aristas_mismo_sentido, triangulos_repetidos, degenerados, volteados, volumen);
    return linea;
}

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

ChequeoMalla ChequearMalla(const TrianguloRed* t, int ctd, const float (*pos)[3][3])
{
    ChequeoMalla r;
    r.triangulos = ctd;
    std::map<PuntoRed, int> vertices;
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
        std::array<int, 3> clave{{v[0], v[1], v[2]}};
        std::sort(clave.begin(), clave.end());
        if (!vistos.insert(clave).second)
            ++r.triangulos_repetidos;
        for (int k = 0; k < 3; ++k) {
            const int a = v[k], b = v[(k + 1) % 3];
            Uso& u = aristas[{std::min(a, b), std::max(a, b)}];
            ++u.veces;
            (a < b ? u.adelante : u.atras) += 1;
        }
        double p[3][3], n[3], nl[3];
        for (int k = 0; k < 3; ++k)
            Posicion(t, pos, i, k, p[k]);
        Normal(p[0], p[1], p[2], n);
        const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (area2 < 1e-9)
            ++r.degenerados;
        if (pos) {
            double q[3][3];
            for (int k = 0; k < 3; ++k)
                Posicion(t, nullptr, i, k, q[k]);
            Normal(q[0], q[1], q[2], nl);
            if (area2 >= 1e-9 && n[0] * nl[0] + n[1] * nl[1] + n[2] * nl[2] < 0)
                ++r.volteados;
        }
    }
    r.vertices = int(vertices.size());
    r.aristas = int(aristas.size());
    r.euler = r.vertices - r.aristas + r.triangulos;
    std::vector<int> padre(vertices.size());
    std::iota(padre.begin(), padre.end(), 0);
    std::set<int> en_borde;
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
    std::set<int> raices;
    for (int v : en_borde)
        raices.insert(Buscar(padre, v));
    r.bordes = int(raices.size());
    r.volumen = VolumenConSigno(t, ctd, pos);
    return r;
}

bool InvertirSiVolumenNegativo(TrianguloRed* t, std::array<float, 3>* normales, int ctd, float (*pos)[3][3])
{
    if (VolumenConSigno(t, ctd, pos) >= 0)
        return false;
    for (int i = 0; i < ctd; ++i) {
        std::swap(t[i][0], t[i][1]);
        if (pos)
            for (int k = 0; k < 3; ++k)
                std::swap(pos[i][0][k], pos[i][1][k]);
        if (normales)
            for (float& x : normales[i])
                x = -x;
    }
    return true;
}

ChequeoMalla ChequearMallaEscrita(const TrianguloRed* triangulos, int ctd, const NodoSuavizado* tabla,
                                  int ctd_nodos, bool* ok)
{
    if (ok)
        *ok = true;
    std::vector<float> pos;
    try {
        pos.resize(std::size_t(std::max(ctd, 0)) * 9);
    } catch (const std::bad_alloc&) {
        if (ok)
            *ok = false;
        return ChequeoMalla{};
    }
    auto* posiciones = reinterpret_cast<float(*)[3][3]>(pos.data());
    for (int k = 0; k < ctd; ++k)
        for (int v = 0; v < 3; ++v) {
            const PuntoRed& p = triangulos[k][std::size_t(v)];
            float xyz[3] = {float(p[2]), float(p[1]), float(p[0])};
            if (tabla)
                PuntoVerticeSuavizado(tabla, ctd_nodos, p[0], p[1], p[2], xyz);
            // Back to (slice, row, column), the lattice order.
            posiciones[k][v][0] = xyz[2];
            posiciones[k][v][1] = xyz[1];
            posiciones[k][v][2] = xyz[0];
        }
    return ChequearMalla(triangulos, ctd, posiciones);
}

QString TextoAvisoMallaAbierta(char idioma, const ChequeoMalla& c)
{
    const QString abiertas = QString::number(c.aristas_abiertas);
    const QString bordes = QString::number(c.bordes);
    const QString otras = QString::number(c.aristas_multiples + c.aristas_mismo_sentido + c.triangulos_repetidos);
    if (idioma == 'I')
        return QStringLiteral("The surgical guide's surface is not closed: ") + abiertas +
               QStringLiteral(" open edges in ") + bordes + QStringLiteral(" holes, ") + otras +
               QStringLiteral(" faulty edges or triangles.\\nCheck the STL file before printing the guide.");
    return QStringLiteral("La superficie de la guía quirúrgica no está cerrada: ") + abiertas +
           QStringLiteral(" aristas abiertas en ") + bordes + QStringLiteral(" agujeros, ") + otras +
           QStringLiteral(" aristas o triángulos defectuosos.\\nRevise el archivo STL antes de imprimir la guía.");
}
