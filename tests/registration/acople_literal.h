/*
 * Tries each mark in turn as the fixed point of both sets and scans the three angles on a full
 * 5-degree grid, then in steps of 0.5 and 0.025 degrees around the best so far. BuscarAcople fills
 * a Busqueda and runs it once; the evaluations share one best, which carries over from pivot to
 * pivot. Paso entries log pivots, progress and improvements in the order they happen, and Grabador
 * logs the observer's calls alike, so two traces compare with ==.
 */
#pragma once

// The coupling search written as the plain loops: every evaluation rotates every vector about
// x, y and z with RotarVectorEje, angles advance by repeated addition, the fine bounds are read
// from the best at every test. The reference the shipped search is checked and timed against.
#include <vector>

#include "registration/acople.h"
#include "tools/geometria.h"

namespace literal {

// `a` holds the percentage for 'p', the pivot about to be tried for 'v' and 0 for 'm'; a 'p' entry
// leaves the rest at 0. Equality is exact, floating-point fields included.
struct Paso
{
    char tipo; // 'p' progress, 'v' pivot, 'm' improvement
    int a;
    float puntaje;
    double x, y, z;
    int pivote;
    bool operator==(const Paso& o) const
    {
        return tipo == o.tipo && a == o.a && puntaje == o.puntaje && x == o.x && y == o.y && z == o.z &&
               pivote == o.pivote;
    }
};

// Good for one run: Ejecutar does not reset the best or the counters. The three pointers are
// borrowed, and n may not exceed the 6 rows of A and B.
struct Busqueda
{
    const double (*P)[3];
    const double (*T)[3];
    const int* pareja;
    int n;
    double A[6][3], B[6][3];
    float mejor = 1000000;
    double bx = 0, by = 0, bz = 0;
    int bp = 0;
    int s = 0;
    long long evaluaciones = 0;
    std::vector<Paso>* traza = nullptr;

    void Evaluar(double x, double y, double z, int p)
    {
        const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
        double R[6][3];
        for (int i = 0; i < n; ++i) {
            double r1[3], r2[3];
            RotarVectorEje(A[i], ex, x * 3.14159 / 180, r1);
            RotarVectorEje(r1, ey, y * 3.14159 / 180, r2);
            RotarVectorEje(r2, ez, z * 3.14159 / 180, R[i]);
        }
        ++evaluaciones;
        // The sum is narrowed to float before the strict comparison, so among scores equal as
        // floats the earliest angles win.
        const float puntaje = float(SumaDistancias(R, B, n));
        if (puntaje < mejor) {
            mejor = puntaje;
            bx = x;
            by = y;
            bz = z;
            bp = p;
            if (traza)
                traza->push_back({'m', 0, mejor, bx, by, bz, bp});
        }
    }

    void PasoX()
    {
        ++s;
        // A pivot nominally takes 73 + 21 + 41 = 135 x steps. With n = 3 and s = 73, 99 * 73 / 405
        // is 17 in integers, which gives 18.
        if (traza)
            traza->push_back({'p', 99 * s / (135 * n) + 1, 0, 0, 0, 0, 0});
    }

    ResultadoBusqueda Ejecutar()
    {
        for (int p = 0; p < n; ++p) {
            if (traza)
                traza->push_back({'v', p, mejor, bx, by, bz, bp});
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k) {
                    // Puts the pivot pair at the origin, so the rotations leave it in place and it
                    // adds no distance.
                    A[i][k] = P[i][k] - P[p][k];
                    B[i][k] = T[pareja[i]][k] - T[pareja[p]][k];
                }
            double x = -180;
            for (int ix = 0; ix < 73; ++ix, x += 5) {
                PasoX();
                double y = -180;
                for (int iy = 0; iy < 73; ++iy, y += 5) {
                    double z = -180;
                    for (int iz = 0; iz < 73; ++iz, z += 5)
                        Evaluar(x, y, z, p);
                }
            }
            // An improvement moves bx, by and bz at once, so the running loops get a new upper
            // limit and the inner ones a new start next time. If this pivot's coarse grid bettered
            // nothing, the centre is still an earlier pivot's best.
            for (double x = bx - 5; x <= bx + 5; x += 0.5) {
                PasoX();
                for (double y = by - 5; y <= by + 5; y += 0.5)
                    for (double z = bz - 5; z <= bz + 5; z += 0.5)
                        Evaluar(x, y, z, p);
            }
            for (double x = bx - 0.5; x <= bx + 0.5; x += 0.025) {
                PasoX();
                for (double y = by - 0.5; y <= by + 0.5; y += 0.025)
                    for (double z = bz - 0.5; z <= bz + 0.5; z += 0.025)
                        Evaluar(x, y, z, p);
            }
        }
        ResultadoBusqueda r;
        r.pivote = bp;
        r.angulos[0] = bx;
        r.angulos[1] = by;
        r.angulos[2] = bz;
        r.puntaje = mejor;
        r.evaluaciones = evaluaciones;
        return r;
    }
};

inline ResultadoBusqueda BuscarAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                                      std::vector<Paso>* traza = nullptr)
{
    Busqueda b;
    b.P = P;
    b.T = T;
    b.pareja = pareja;
    b.n = n;
    b.traza = traza;
    return b.Ejecutar();
}

inline ResultadoBusqueda BuscarAcople(const int P[][3], const int T[][3], const int pareja[], int n,
                                      std::vector<Paso>* traza = nullptr)
{
    // Only the first n rows are filled, so the pairing must stay within 0..n-1.
    double p[6][3], t[6][3];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            p[i][k] = P[i][k];
            t[i][k] = T[i][k];
        }
    return BuscarAcople(p, t, pareja, n, traza);
}

// Records what the shipped search reports, in the same form.
class Grabador : public ObservadorBusqueda
{
public:
    std::vector<Paso> traza;
    void Progreso(int paso, int valor) override { traza.push_back({'p', valor, 0, 0, 0, 0, 0}); }
    void Pivote(int p, const ResultadoBusqueda& m) override
    {
        traza.push_back({'v', p, m.puntaje, m.angulos[0], m.angulos[1], m.angulos[2], m.pivote});
    }
    void Mejora(const ResultadoBusqueda& m) override
    {
        traza.push_back({'m', 0, m.puntaje, m.angulos[0], m.angulos[1], m.angulos[2], m.pivote});
    }
};

} // namespace literal
