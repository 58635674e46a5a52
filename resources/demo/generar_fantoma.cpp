// Writes a synthetic CT series of a lower-jaw phantom as DICOM files: a bone arch with a
// cortical shell, teeth rising above it, a nerve canal inside the bone on each side, and
// soft tissue around it, in air.
#include <QDir>
#include <QString>
#include <cmath>
#include <cstdio>
#include <vector>

#include "projects/escritor_dicom.h"

namespace {

constexpr int kFilas = 256;
constexpr int kColumnas = 256;
constexpr int kRodajas = 100;

struct Punto { double x, y; };

// The arch centre line: an elliptic arc opening towards the back of the head.
Punto PuntoArco(double t)
{
    const double angulo = t * 1.25;
    return {128.0 + 80.0 * std::sin(angulo), 70.0 + 95.0 * (1.0 - std::cos(angulo))};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generar_fantoma FOLDER\n");
        return 1;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Distance of every pixel to the arch and the arch parameter of its nearest point.
    constexpr int kMuestras = 600;
    std::vector<Punto> arco(kMuestras + 1);
    for (int i = 0; i <= kMuestras; ++i)
        arco[i] = PuntoArco(-1.0 + 2.0 * i / kMuestras);
    std::vector<float> distancia(kFilas * kColumnas);
    std::vector<float> parametro(kFilas * kColumnas);
    for (int f = 0; f < kFilas; ++f) {
        for (int c = 0; c < kColumnas; ++c) {
            double mejor = 1e9;
            int indice = 0;
            for (int i = 0; i <= kMuestras; ++i) {
                const double d = std::hypot(c - arco[i].x, f - arco[i].y);
                if (d < mejor) {
                    mejor = d;
                    indice = i;
                }
            }
            distancia[f * kColumnas + c] = float(mejor);
            parametro[f * kColumnas + c] = float(-1.0 + 2.0 * indice / kMuestras);
        }
    }

    // Teeth: fourteen along the arch.
    std::vector<Punto> dientes;
    for (int k = 0; k < 14; ++k)
        dientes.push_back(PuntoArco(-0.92 + 1.84 * k / 13.0));

    SerieDicom serie;
    serie.filas = kFilas;
    serie.columnas = kColumnas;
    serie.con_signo = true;
    serie.nombre_paciente = "FANTOMA^MANDIBULA";
    serie.id_paciente = "DEMO0001";
    serie.espaciado_pixel = "0.4\\0.4";
    serie.espesor_corte = "0.5";

    std::vector<int16_t> muestras(kFilas * kColumnas);
    for (int z = 0; z < kRodajas; ++z) {
        for (int f = 0; f < kFilas; ++f) {
            for (int c = 0; c < kColumnas; ++c) {
                const int p = f * kColumnas + c;
                const double d = distancia[p];
                const double t = parametro[p];
                double hu = -1000.0;
                if (d < 24.0 && z < 96)
                    hu = 40.0;  // soft tissue
                // The bone is lower towards the back of the arch.
                const double techo = 62.0 - 8.0 * std::fabs(t);
                if (z >= 8 && z <= techo && d < 8.0)
                    hu = d > 6.2 ? 1500.0 : 450.0;
                // Nerve canal inside the bone on both sides.
                if (std::fabs(t) > 0.35 && std::fabs(z - 28.0) < 2.0 && d < 2.0)
                    hu = 20.0;
                for (const Punto& diente : dientes) {
                    const double r = std::hypot(c - diente.x, f - diente.y);
                    if (z > techo - 10.0 && z < 88.0 && r < 4.0)
                        hu = z > 72.0 ? 2500.0 : 1800.0;
                }
                // A little deterministic texture.
                hu += 12.0 * std::sin(0.7 * c + 0.3 * f + 0.5 * z);
                muestras[p] = int16_t(std::lround(hu));
            }
        }
        const QString ruta = carpeta + QStringLiteral("/CT%1.dcm").arg(z + 1, 4, 10, QLatin1Char('0'));
        if (!EscribirDicom(ruta, serie, z, muestras.data())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
