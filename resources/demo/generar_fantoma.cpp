// Writes a synthetic CT series of a lower-jaw phantom as DICOM files: a bone arch with a
// cortical shell, teeth rising above it but for an edentulous stretch at the front, a nerve
// canal inside the bone on each side, and soft tissue around it, in air; the patient wears an
// acrylic guide over the teeth and the gap carrying six radiopaque beads. A second series holds
// the guide scanned alone, a third a stone model of the same jaw (dense plaster: a base, the
// ridge with its gum, the teeth and the gap, the six beads at the same places held on plaster
// stalks or on the teeth they touch). Each of these two is turned and shifted by a known rigid
// transform, which "transformacion.txt" in its folder states with the bead centres in both
// series. All are written as a scanner writes a lower jaw lying on its back: slice s of the
// phantom (counted upwards, the teeth at high s) is file N - s of N, whose position rises with
// s, so that the teeth stand up and the nerve canals lie below the roots.
#include <QDir>
#include <QFile>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "projects/escritor_dicom.h"

namespace {

constexpr int kFilas = 256;
constexpr int kColumnas = 256;
constexpr int kRodajas = 100;

constexpr double kPixelMm = 0.4;
constexpr double kRodajaMm = 0.5;

struct Punto { double x, y; };

// The guide: an acrylic band around the arch over the teeth, wherever the patient has no bone
// or tooth; the beads: radius 3, on whole voxels (column, row, slice), at least 50 voxels apart.
constexpr double kDistanciaGuia = 16.0;
constexpr int kGuiaDesde = 61;   // first slice of the band; it runs to the top
constexpr int kRadioBolita = 3;
constexpr int kBolitas[6][3] = {{65, 87, 64}, {191, 87, 96}, {104, 87, 96}, {202, 129, 64}, {153, 75, 64}, {65, 133, 96}};
constexpr double kHuGuia = 150.0;
constexpr double kHuBolita = 3000.0;
constexpr double kHuYeso = 1400.0;
enum Etiqueta : uint8_t { kNada = 0, kAcrilico = 1, kBolita = 2, kYeso = 3 };

// Fourteen teeth along the arch; the three at the front left of the middle (5, 6, 7) are
// missing: the edentulous stretch where the implants go.
constexpr int kDientes = 14;
constexpr int kHuecoDesde = 5, kHuecoHasta = 7;

// The stone model (patient voxels): a base plate around the arch over slices kBaseDesde to
// kBaseHasta, within kDistanciaBase of it; the ridge within kDistanciaReborde, its gum
// kEncia slices over the bone at the arch and lower towards its sides; the teeth as in the
// patient, down to the ridge. A bead that touches no tooth stands on a stalk of radius
// kRadioTallo rising from the base plate.
constexpr int kBaseDesde = 30, kBaseHasta = 37;
constexpr double kDistanciaBase = 17.0;
constexpr double kDistanciaReborde = 10.0;
constexpr double kEncia = 3.0;
constexpr double kRadioTallo = 1.5;

using Matriz = std::array<std::array<double, 3>, 3>;

// A complement scanned alone: its series' size, the transform from the patient's frame (mm):
// turned about its centre `centro` (patient mm), about x first, then y, then z, that centre
// landing on the series' centre plus `desplazamiento`; what each label reads in HU; its file
// names and UIDs.
struct Complemento
{
    int filas, columnas, rodajas;
    double angulos[3];          // degrees
    double desplazamiento[3];   // mm
    double centro[3];           // mm, patient series
    double hu[4];               // by label
    const char* prefijo;        // of its file names
    const char* raiz_uid;
    const char* que;            // what it is, in its transform file
};

const Complemento kGuia = {140, 220, 64, {4.0, -3.0, 5.0}, {3.0, -2.0, 1.5}, {130 * kPixelMm, 102 * kPixelMm, 80 * kRodajaMm},
                           {-1000.0, kHuGuia, kHuBolita, kHuGuia}, "GQ", "1.2.826.0.1.3680043.10.1078.2",
                           "the patient's guide"};
const Complemento kModelo = {180, 240, 84, {-3.0, 2.0, -6.0}, {-2.5, 3.0, -1.0},
                             {128 * kPixelMm, 115 * kPixelMm, 64 * kRodajaMm},
                             {-1000.0, kHuYeso, kHuBolita, kHuYeso}, "MD", "1.2.826.0.1.3680043.10.1078.3",
                             "the stone model of the patient's jaw"};

Matriz Producto(const Matriz& a, const Matriz& b)
{
    Matriz m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Rz * Ry * Rx: about x first.
Matriz Rotacion(const double angulos[3])
{
    const double g = 3.14159265358979 / 180.0;
    const double a = angulos[0] * g, b = angulos[1] * g, c = angulos[2] * g;
    const Matriz rx{{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}};
    const Matriz ry{{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
    const Matriz rz{{{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}}};
    return Producto(rz, Producto(ry, rx));
}

// Centre of a complement's series in mm.
void CentroSerie(const Complemento& k, double c[3])
{
    c[0] = k.columnas * kPixelMm / 2.0;
    c[1] = k.filas * kPixelMm / 2.0;
    c[2] = k.rodajas * kRodajaMm / 2.0;
}

// The arch centre line: an elliptic arc opening towards the back of the head.
Punto PuntoArco(double t)
{
    const double angulo = t * 1.25;
    return {128.0 + 80.0 * std::sin(angulo), 70.0 + 95.0 * (1.0 - std::cos(angulo))};
}

// Patient point (mm) to complement-series point (mm).
void PacienteAComplemento(const Complemento& k, const Matriz& r, const double p[3], double g[3])
{
    double centro[3];
    CentroSerie(k, centro);
    for (int i = 0; i < 3; ++i) {
        g[i] = centro[i] + k.desplazamiento[i];
        for (int e = 0; e < 3; ++e)
            g[i] += r[i][e] * (p[e] - k.centro[e]);
    }
}

// The complement alone in air, resampled from its labels in the patient's frame through the
// inverse transform (nearest voxel, the edges of the beads by the part of each voxel they
// fill), and the transform file.
bool EscribirSerieComplemento(const QString& carpeta, const std::vector<uint8_t>& etiquetas, const Complemento& k)
{
    const Matriz r = Rotacion(k.angulos);
    double centro[3];
    CentroSerie(k, centro);
    SerieDicom serie;
    serie.filas = k.filas;
    serie.columnas = k.columnas;
    serie.con_signo = true;
    serie.nombre_paciente = "FANTOMA^MANDIBULA";
    serie.id_paciente = "DEMO0001";
    serie.espaciado_pixel = "0.4\\0.4";
    serie.espesor_corte = "0.5";
    serie.raiz_uid = k.raiz_uid;
    const double paso[3] = {kPixelMm, kPixelMm, kRodajaMm};
    const int ctd[3] = {kColumnas, kFilas, kRodajas};
    std::vector<int16_t> muestras(size_t(k.filas) * k.columnas);
    // The patient's label at the complement series point (c, f, z), in voxels with fractions:
    // g = R (p - centro) + centre + desplazamiento, so p = R^T (g - ...) + centro.
    auto etiqueta = [&](double c, double f, double z) {
        const double g[3] = {c * kPixelMm - centro[0] - k.desplazamiento[0], f * kPixelMm - centro[1] - k.desplazamiento[1],
                             z * kRodajaMm - centro[2] - k.desplazamiento[2]};
        long indice[3];
        for (int e = 0; e < 3; ++e) {
            double p = k.centro[e];
            for (int i = 0; i < 3; ++i)
                p += r[i][e] * g[i];
            indice[e] = std::lround(p / paso[e]);
            if (indice[e] < 0 || indice[e] >= ctd[e])
                return uint8_t(kNada);
        }
        return etiquetas[(size_t(indice[2]) * kFilas + size_t(indice[1])) * kColumnas + size_t(indice[0])];
    };
    auto hu = [&](uint8_t e) { return k.hu[e < 4 ? e : 0]; };
    // A voxel the edge of a bead crosses takes the mean of 5 x 5 x 5 points spread over it, as a
    // scanner sees a bead it fills in part, so that each bead's centre of grey lies where the
    // transform puts it; any other voxel takes the label at its centre.
    constexpr int kSub = 5;
    for (int z = 0; z < k.rodajas; ++z) {
        for (int f = 0; f < k.filas; ++f)
            for (int c = 0; c < k.columnas; ++c) {
                const uint8_t e = etiqueta(c, f, z);
                int bolitas = e == kBolita;
                for (int v = 0; v < 8; ++v)
                    bolitas += etiqueta(c + (v & 1 ? 0.5 : -0.5), f + (v & 2 ? 0.5 : -0.5), z + (v & 4 ? 0.5 : -0.5)) == kBolita;
                double valor = hu(e);
                if (bolitas > 0 && bolitas < 9) {
                    valor = 0.0;
                    for (int i = 0; i < kSub * kSub * kSub; ++i)
                        valor += hu(etiqueta(c + (i % kSub + 0.5) / kSub - 0.5, f + (i / kSub % kSub + 0.5) / kSub - 0.5,
                                             z + (i / (kSub * kSub) + 0.5) / kSub - 0.5));
                    valor /= kSub * kSub * kSub;
                }
                muestras[size_t(f) * k.columnas + c] =
                    int16_t(std::lround(valor + 12.0 * std::sin(0.5 * c + 0.4 * f + 0.6 * z)));
            }
        const int archivo = k.rodajas - 1 - z;
        const QString ruta =
            carpeta + QStringLiteral("/%1%2.dcm").arg(QLatin1String(k.prefijo)).arg(archivo + 1, 4, 10, QLatin1Char('0'));
        if (!EscribirDicom(ruta, serie, archivo, muestras.data())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
            return false;
        }
    }

    const QByteArray ultimo = QByteArray(k.prefijo) + QByteArray::number(k.rodajas).rightJustified(4, '0');
    QByteArray texto =
        "This series is " + QByteArray(k.que) +
        " turned about its centre C (mm, patient series) about x, then y,\n"
        "then z, and shifted so that C lands on this series' centre plus the shift:\n"
        "g = Rz Ry Rx (p - C) + centre + shift, points in mm from voxel 0 (column x 0.4, row x 0.4, slice x 0.5).\n"
        "Slices count upwards: slice s of a series of N slices is its file numbered N - s (CT0100 or " +
        ultimo + " is\nslice 0), the file positions rising with s.\n";
    auto numeros = [](const double* v) {
        QByteArray l;
        for (int e = 0; e < 3; ++e)
            l += QByteArray::number(v[e], 'f', 3) + (e < 2 ? " " : "\n");
        return l;
    };
    texto += "angles (degrees): " + numeros(k.angulos);
    texto += "shift (mm): " + numeros(k.desplazamiento);
    texto += "C (mm): " + numeros(k.centro);
    texto += "series centre (mm): " + numeros(centro);
    texto += "bead centres, voxels (column row slice): patient series -> this series\n";
    for (const auto& b : kBolitas) {
        const double p[3] = {b[0] * kPixelMm, b[1] * kPixelMm, b[2] * kRodajaMm};
        double g[3];
        PacienteAComplemento(k, r, p, g);
        const double v[3] = {b[0] * 1.0, b[1] * 1.0, b[2] * 1.0};
        const double w[3] = {g[0] / kPixelMm, g[1] / kPixelMm, g[2] / kRodajaMm};
        QByteArray l = numeros(v);
        l.chop(1);
        texto += l + " -> " + numeros(w);
    }
    QFile f(carpeta + QStringLiteral("/transformacion.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: generar_fantoma FOLDER [GUIDE_FOLDER [MODEL_FOLDER]]\n"
                             "  the guide's series goes to GUIDE_FOLDER, by default FOLDER_guia;\n"
                             "  the stone model's to MODEL_FOLDER, by default FOLDER_modelo\n");
        return 1;
    }
    const QString carpeta = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    const QString carpeta_guia =
        argc >= 3 ? QString::fromLocal8Bit(argv[2]) : carpeta + QStringLiteral("_guia");
    const QString carpeta_modelo =
        argc >= 4 ? QString::fromLocal8Bit(argv[3]) : carpeta + QStringLiteral("_modelo");
    for (const QString& c : {carpeta, carpeta_guia, carpeta_modelo})
        if (!QDir().mkpath(c)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(c));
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

    std::vector<Punto> dientes;
    for (int k = 0; k < kDientes; ++k)
        if (k < kHuecoDesde || k > kHuecoHasta)
            dientes.push_back(PuntoArco(-0.92 + 1.84 * k / (kDientes - 1.0)));

    SerieDicom serie;
    serie.filas = kFilas;
    serie.columnas = kColumnas;
    serie.con_signo = true;
    serie.nombre_paciente = "FANTOMA^MANDIBULA";
    serie.id_paciente = "DEMO0001";
    serie.espaciado_pixel = "0.4\\0.4";
    serie.espesor_corte = "0.5";

    // Labels of the guide (acrylic, beads) and of the stone model (plaster, beads).
    std::vector<uint8_t> etiquetas(size_t(kFilas) * kColumnas * kRodajas, kNada);
    std::vector<uint8_t> modelo(etiquetas.size(), kNada);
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
                const size_t i = (size_t(z) * kFilas + f) * kColumnas + c;
                uint8_t& m = modelo[i];
                const double encia = techo + kEncia * (1.0 - (d / kDistanciaReborde) * (d / kDistanciaReborde));
                if ((z >= kBaseDesde && z <= kBaseHasta && d < kDistanciaBase) ||
                    (z >= kBaseDesde && z <= encia && d < kDistanciaReborde))
                    m = kYeso;
                for (const Punto& diente : dientes) {
                    const double r = std::hypot(c - diente.x, f - diente.y);
                    if (z > techo - 10.0 && z < 88.0 && r < 4.0) {
                        hu = z > 72.0 ? 2500.0 : 1800.0;
                        if (z >= kBaseDesde)
                            m = kYeso;
                    }
                }
                uint8_t& e = etiquetas[i];
                if (z >= kGuiaDesde && d < kDistanciaGuia && hu < 300.0) {
                    e = kAcrilico;
                    hu = kHuGuia;
                }
                for (const auto& b : kBolitas) {
                    const int dc = c - b[0], df = f - b[1], dz = z - b[2];
                    if (dc * dc + df * df + dz * dz <= kRadioBolita * kRadioBolita) {
                        e = m = kBolita;
                        hu = kHuBolita;
                    } else if (z > kBaseHasta && z < b[2] && dc * dc + df * df <= kRadioTallo * kRadioTallo) {
                        m = kYeso;
                    }
                }
                // A little deterministic texture.
                hu += 12.0 * std::sin(0.7 * c + 0.3 * f + 0.5 * z);
                muestras[p] = int16_t(std::lround(hu));
            }
        }
        const int archivo = kRodajas - 1 - z;
        const QString ruta = carpeta + QStringLiteral("/CT%1.dcm").arg(archivo + 1, 4, 10, QLatin1Char('0'));
        if (!EscribirDicom(ruta, serie, archivo, muestras.data())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return EscribirSerieComplemento(carpeta_guia, etiquetas, kGuia) &&
                   EscribirSerieComplemento(carpeta_modelo, modelo, kModelo)
               ? 0
               : 1;
}
