// Real millimetres on every axis: a series of a sphere and a vertical rod, made into a project
// by the clinician's sequence (New project, OK on the area of interest, Create), for several
// series spacings (one with slices thicker than their spacing) and a frame turned about x.
// The project volume has cubic voxels of the smallest spacing; the sphere is round in it, the
// rod measures its length in the measuring views, an implant of 10 mm spans 10 mm of it, and
// a guide built over it spans its length in the STL file.
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

#include "creacion_prueba.h"
#include "guide/guia_protesis.h"
#include "tools/modelos_stl.h"
#include "projects/remuestreo.h"
#include "tools/seleccion.h"
#include "views/conversiones_vista.h"
#include "views/etiquetas_calculo.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// The phantom in mm from voxel 0 (column x pixel, row x pixel, file slice x thickness): a
// sphere of radius kRadio at kCentro, and a rod of radius 1.2 mm standing along z at
// (kRodX, kRodY) from kRodDesde to kRodHasta, in air. Their surfaces are ramps 2 mm wide
// (more than any spacing), so that half the grey lies on the surface whatever the sampling.
constexpr double kLadoMm = 19.2, kAltoMm = 20.0;
constexpr double kCentro[3] = {7.0, 9.6, 10.0};
constexpr double kRadio = 4.5;
constexpr double kRodX = 15.5, kRodY = 9.6, kRodDesde = 3.0, kRodHasta = 17.0;
constexpr int kUmbral = 96; // half of the objects' grey (3500 HU) over air

double Rampa(double dentro_mm) { return std::min(1.0, std::max(0.0, (dentro_mm + 1.0) / 2.0)); }

struct Fantoma
{
    double pixel, corte;
    std::vector<int16_t> operator()(int filas, int columnas, int k) const
    {
        std::vector<int16_t> m(size_t(filas) * size_t(columnas), -1000);
        const double z = k * corte;
        for (int r = 0; r < filas; ++r)
            for (int c = 0; c < columnas; ++c) {
                const double x = c * pixel, y = r * pixel;
                const double esfera = Rampa(kRadio - std::hypot(std::hypot(x - kCentro[0], y - kCentro[1]), z - kCentro[2]));
                const double varilla = std::min(Rampa(1.2 - std::hypot(x - kRodX, y - kRodY)),
                                                Rampa(std::min(z - kRodDesde, kRodHasta - z)));
                m[size_t(r) * columnas + c] = int16_t(std::lround(-1000 + 4500 * std::max(esfera, varilla)));
            }
        return m;
    }
};

// Index extents (first, last) of the voxels at or above `umbral` along column, row, slice,
// within columns [c0, c1).
struct Extension
{
    int lo[3] = {INT_MAX, INT_MAX, INT_MAX}, hi[3] = {-1, -1, -1};
    int Voxeles(int e) const { return hi[e] - lo[e] + 1; }
};

Extension Medir(const QByteArray& v, int nx, int ny, int nz, int c0, int c1, int umbral = kUmbral)
{
    Extension x;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = c0; i < c1; ++i)
                if (uint8_t(v[(k * ny + j) * nx + i]) >= umbral) {
                    const int p[3] = {i, j, k};
                    for (int e = 0; e < 3; ++e) {
                        x.lo[e] = std::min(x.lo[e], p[e]);
                        x.hi[e] = std::max(x.hi[e], p[e]);
                    }
                }
    return x;
}

} // namespace

class TestVoxelesCubicos : public QObject
{
    Q_OBJECT

private slots:
    void creacion_data()
    {
        QTest::addColumn<double>("pixel");
        QTest::addColumn<double>("corte");
        QTest::addColumn<int>("giro_x"); // degrees of the frame about x
        QTest::addColumn<double>("espesor"); // Slice Thickness; 0: the step between slices
        QTest::newRow("0.4 / 0.4 / 0.4") << 0.4 << 0.4 << 0 << 0.0;
        QTest::newRow("0.4 / 0.4 / 0.5") << 0.4 << 0.5 << 0 << 0.0;
        QTest::newRow("0.3 / 0.3 / 1.0") << 0.3 << 1.0 << 0 << 0.0;
        QTest::newRow("0.4 / 0.4 / 0.5, frame turned 10 degrees about x") << 0.4 << 0.5 << 10 << 0.0;
        // Overlapping reconstruction: slices 1 mm thick every 0.5 mm.
        QTest::newRow("0.4 / 0.4 / 0.5, slices 1.0 thick") << 0.4 << 0.5 << 0 << 1.0;
    }

    void creacion()
    {
        QFETCH(double, pixel);
        QFETCH(double, corte);
        QFETCH(int, giro_x);
        QFETCH(double, espesor);
        Creacion c;
        SerieDicom s;
        s.filas = s.columnas = int(std::lround(kLadoMm / pixel));
        s.espaciado_pixel = QByteArray::number(pixel) + "\\" + QByteArray::number(pixel);
        s.espesor_corte = QByteArray::number(espesor > 0 ? espesor : corte);
        s.espaciado_cortes = QByteArray::number(corte);
        const int rodajas = int(std::lround(kAltoMm / corte));
        QDir(c.serie).removeRecursively();
        QVERIFY(!EscribirSerie(c.serie, s, rodajas, Fantoma{pixel, corte}).isEmpty());
        Window* w = c.w;
        QVERIFY(c.Importar());
        // The framing views show the series at its true proportions.
        const float* caja_serie = w->glWidgetAreaXY->caja_volumen;
        QVERIFY(std::fabs((caja_serie[5] - caja_serie[2]) / (caja_serie[3] - caja_serie[0]) -
                          rodajas * corte / (s.columnas * pixel)) < 1e-4);
        w->glWidgetAreaXY->rotacion_x = giro_x;
        QVERIFY(c.Aceptar());
        c.Crear();
        QCOMPARE(w->estado_aplicacion, 1);

        // The record and the workspace hold the cubic voxel size.
        const float lado = float(std::min(pixel, corte));
        const QList<QByteArray> ficha = Registros(c.datos + QStringLiteral("/17/proyecto.dat"))["ficha.txt"].split('\n');
        for (int linea : {22, 23, 24})
            QCOMPARE(ficha.value(linea), QByteArray::number(double(lado), 'g', 6));
        for (float t : w->tamano_voxel)
            QCOMPARE(t, lado);
        QCOMPARE(w->tamano_voxel_mm, lado);

        DimensionesVolumen d;
        QCOMPARE(LeerDimensionesVolumen(QFile::encodeName(c.datos) + "/17/sisodo.dim", &d), ResultadoVolumen::ok);
        const QByteArray v = LeerTodo(c.datos + QStringLiteral("/17/sisodo.sf"));
        QCOMPARE(v.size(), d.filas * d.columnas * d.rodajas);
        QCOMPARE(d.columnas, s.columnas - s.columnas % 2);
        QVERIFY(std::abs(d.rodajas - (rodajas - 1) * corte / lado) <= 2.0);

        // The sphere (the columns left of the rod) is round: its three extents within one voxel
        // of each other and of its diameter.
        const int corte_columna = int((kRodX - 2.5) / lado);
        const Extension esfera = Medir(v, d.columnas, d.filas, d.rodajas, 0, corte_columna);
        const double diametro = 2 * kRadio / lado;
        qInfo("sphere %d x %d x %d voxels of %.1f mm (diameter %.1f voxels)", esfera.Voxeles(0), esfera.Voxeles(1),
              esfera.Voxeles(2), double(lado), diametro);
        for (int e = 0; e < 3; ++e) {
            QVERIFY2(std::fabs(esfera.Voxeles(e) - diametro) <= 1.5,
                     qPrintable(QString("axis %1: %2 voxels, %3 expected").arg(e).arg(esfera.Voxeles(e)).arg(diametro)));
            for (int f = 0; f < e; ++f)
                QVERIFY(std::abs(esfera.Voxeles(e) - esfera.Voxeles(f)) <= 1);
        }
        if (giro_x)
            return;

        // The rod measured end to end in each measuring view reads its length within a voxel.
        const Extension varilla = Medir(v, d.columnas, d.filas, d.rodajas, corte_columna, d.columnas);
        const double largo = kRodHasta - kRodDesde;
        qInfo("rod %d voxels of %.1f mm (%.1f mm)", varilla.Voxeles(2), double(lado), largo);
        QVERIFY(std::fabs(varilla.Voxeles(2) * lado - largo) <= 1.5 * lado);
        const float* caja = w->glWidgetPrincipal->caja_volumen;
        const int medio[2] = {(varilla.lo[0] + varilla.hi[0]) / 2, (varilla.lo[1] + varilla.hi[1]) / 2};
        const int abajo[3] = {medio[0], medio[1], varilla.lo[2]}, arriba[3] = {medio[0], medio[1], varilla.hi[2]};
        float a[3], b[3];
        VoxelACaja(caja, abajo, d.columnas, d.filas, d.rodajas, a);
        VoxelACaja(caja, arriba, d.columnas, d.filas, d.rodajas, b);
        const float unidades = std::hypot(std::hypot(b[0] - a[0], b[1] - a[1]), b[2] - a[2]);
        const double medido = (varilla.Voxeles(2) - 1) * lado;
        for (int vista : {int(VISTA_AXIAL), int(VISTA_TANGENCIAL), int(VISTA_SECCION)}) {
            const double leido = TextoMedicion(vista, unidades / w->escala_mm).section(' ', 0, 0).toDouble();
            QVERIFY2(std::fabs(leido - medido) <= lado,
                     qPrintable(QString("view %1: %2 mm, %3 mm between the rod's ends").arg(vista).arg(leido).arg(medido)));
        }

        // An implant of 10 mm standing on the rod's axis spans 10 mm of it.
        const float centro[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        float ea[3], eb[3];
        ExtremosObjeto(centro, eje, 10.0f, w->escala_mm, ea, eb);
        const double voxeles_implante = std::fabs(ea[2] - eb[2]) / ((b[2] - a[2]) / (varilla.hi[2] - varilla.lo[2]));
        QVERIFY2(std::fabs(voxeles_implante * lado - 10.0) <= lado, qPrintable(QString::number(voxeles_implante * lado)));

        // A guide over the rod alone, by the prosthesis builder on the project volume, written
        // by the program's STL writer and read back: its extent along z is the rod's length.
        std::vector<uint8_t> rod(v.begin(), v.end());
        for (int k = 0; k < d.rodajas; ++k)
            for (int j = 0; j < d.filas; ++j)
                std::fill_n(rod.begin() + (std::ptrdiff_t(k) * d.filas + j) * d.columnas, corte_columna, uint8_t(0));
        const VolumenGuia volumen_guia{rod.data(), d.rodajas, d.filas, d.columnas};
        MarcoCanales marco;
        marco.marco = w->glWidgetPrincipal->MarcoMundo();
        marco.escala_mm = w->escala_mm;
        ListaBordesCanal lista;
        QVERIFY(CrearVolumenGuiaProtesis(volumen_guia, kUmbral, marco, lista));
        MallaGuia malla;
        QCOMPARE(ConstruirMallaGuia(rod.data(), d.rodajas, d.filas, d.columnas, AcotarUmbralGuia(kUmbral), lista.canales,
                                    malla),
                 ResultadoMallaGuia::Construida);
        w->ctd_rodajas_p = d.rodajas;
        w->ctd_filas_p = d.filas;
        w->ctd_columnas_p = d.columnas;
        w->ColocarSuperficieGuia(std::move(malla.superficie));
        w->guia_creada = true;
        QTemporaryDir salida;
        const QByteArray ruta = QFile::encodeName(salida.path()) + "/guia_quirurgica.stl";
        QVERIFY(w->glWidgetPrincipal->GuardarSTL(ruta, {}));
        const QByteArray stl = LeerTodo(QFile::decodeName(ruta));
        CajaSTL caja_stl;
        PasadaSTL pasada;
        pasada.caja = &caja_stl;
        QVERIFY(RecorrerSTL(stl.constData(), stl.size(), &pasada));
        const double alto_stl = double(caja_stl.maximo[2]) - double(caja_stl.minimo[2]);
        qInfo("guide STL %.2f mm along z, rod %.2f mm in the volume (%.1f mm)", alto_stl, varilla.Voxeles(2) * lado, largo);
        QVERIFY2(std::fabs(alto_stl - varilla.Voxeles(2) * lado) <= lado,
                 qPrintable(QString("STL %1 mm, rod %2 voxels of %3 mm").arg(alto_stl).arg(varilla.Voxeles(2)).arg(lado)));
    }
};

DV_QTEST_MAIN_GL(TestVoxelesCubicos)
#include "test_voxeles_cubicos.moc"
