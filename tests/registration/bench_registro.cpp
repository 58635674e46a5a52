// Time of the coupling registration on the bead phantom (a 256 x 256 x 100 patient, a 200 x 180
// x 80 prosthesis scan, six radiopaque marks): the whole plain run (read both volumes, refine,
// pair, search), the shipped search, the same search on one thread, and the plain-loop
// transcription of the search as the reference. Fails only when a result is wrong or the runs
// disagree.
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mediana_bench.h"
#include "acople_literal.h"
#include "fantoma_acople.h"
#include "registration/acople.h"

namespace {

struct Registro
{
    double P[6][3], T[6][3];
    int pareja[6];
    ResultadoBusqueda r;
};

// Read, refine, pair, search: the plain path of coupling mode 1.
bool RegistroCompleto(const QByteArray& carpeta, const fantoma::Par& par, Registro* s)
{
    VolumenAcople t, p;
    if (LeerVolumenAcople(carpeta + "sisodo", &t, [](int) {}) != LecturaAcople::ok ||
        LeerVolumenAcople(carpeta + "protesis", &p, [](int) {}) != LecturaAcople::ok)
        return false;
    if (!RefinarMarcas(t.voxeles.data(), t.filas, t.columnas, t.rodajas, par.marcas_paciente, 6, s->T) ||
        !RefinarMarcas(p.voxeles.data(), p.filas, p.columnas, p.rodajas, par.marcas_protesis, 6, s->P))
        return false;
    int ctd = 0;
    EmparejarMarcas(s->P, 6, s->T, 6, s->pareja, &ctd);
    if (!ParejaBiunivoca(s->pareja, 6))
        return false;
    s->r = BuscarAcople(s->P, s->T, s->pareja, 6);
    return true;
}

bool Iguales(const ResultadoBusqueda& a, const ResultadoBusqueda& b)
{
    return a.pivote == b.pivote && a.angulos[0] == b.angulos[0] && a.angulos[1] == b.angulos[1] &&
           a.angulos[2] == b.angulos[2] && a.puntaje == b.puntaje && a.evaluaciones == b.evaluaciones;
}

} // namespace

int main(int argc, char** argv)
{
    // One run of each for the test suite (DV_BENCH_HUMO set, or "--smoke").
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    const int veces = humo ? 1 : 5;
    static fantoma::Par par;
    QTemporaryDir dir;
    const QByteArray carpeta = QFile::encodeName(dir.path()) + "/";
    if (!dir.isValid() || !par.Escribir(carpeta)) {
        std::printf("cannot write the phantom\n");
        return 1;
    }

    Registro completo;
    bool leido = true;
    const double ms_completo = MedianaMs(veces, [&] { leido = RegistroCompleto(carpeta, par, &completo) && leido; });
    if (!leido) {
        std::printf("the plain registration failed\n");
        return 1;
    }
    const Registro& s = completo;
    ResultadoBusqueda hilos, serie, transcrita;
    const double ms_hilos = MedianaMs(veces, [&] { hilos = BuscarAcople(s.P, s.T, s.pareja, 6); });
    const double ms_serie = MedianaMs(veces, [&] { serie = BuscarAcopleHilos(s.P, s.T, s.pareja, 6, 1); });
    const double ms_transcrita = MedianaMs(1, [&] { transcrita = literal::BuscarAcople(s.P, s.T, s.pareja, 6); });

    auto linea = [&](const char* tema, double ms) {
        std::printf("BENCH %s: %.1f ms; transcription of the search: %.1f ms; ratio %.4f\n", tema, ms,
                    ms_transcrita, ms_transcrita > 0 ? ms / ms_transcrita : 0.0);
    };
    std::printf("BENCH evaluations of the search (6 marks): %lld evaluations; transcription: %lld evaluations; "
                "ratio %.4f\n",
                hilos.evaluaciones, transcrita.evaluaciones,
                transcrita.evaluaciones ? double(hilos.evaluaciones) / double(transcrita.evaluaciones) : 0.0);
    linea("full plain registration (read, refine, pair, search)", ms_completo);
    linea("shipped search", ms_hilos);
    linea("search on one thread", ms_serie);
    std::fflush(stdout);

    if (!Iguales(hilos, transcrita) || !Iguales(serie, transcrita) || !Iguales(completo.r, transcrita)) {
        std::printf("the searches disagree\n");
        return 1;
    }
    const fantoma::Residuos e = fantoma::Evaluar(AjusteAcople(s.P, s.T, s.pareja, 6, hilos.angulos), par.centros_protesis,
                                                 fantoma::kOrdenProtesis);
    std::printf("rotation off by %.3f deg, bead error mean %.3f, max %.3f voxels\n", e.angulo, e.medio, e.maximo);
    if (e.angulo >= 1.0 || e.maximo > 2.0) {
        std::printf("the registration is wrong\n");
        return 1;
    }
    return 0;
}
