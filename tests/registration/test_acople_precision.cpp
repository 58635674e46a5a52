// Accuracy of the coupling on a bead phantom: a prosthesis scan resampled from the patient by a
// known rigid transform, marks at the rounded bead centres in another order. Mode 2 uses the
// marks as placed, mode 1 refines them on both volumes first.
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "fantoma_acople.h"
#include "registration/acople.h"

// QtTest calls initTestCase first, and the phantom it builds then serves every later test that
// needs one. One path takes marks through pairing, angle search and fit, and measures the result
// against the known bead centres. The other writes volume files to a temporary folder and checks
// what the reader returns, for a whole volume and for damaged or missing files.
class TestAcoplePrecision : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void precision_data();
    void precision();
    void lecturaDeLosArchivos();
    void lecturaRechazada_data();
    void lecturaRechazada();

private:
    fantoma::Par* par_ = nullptr;
};

void TestAcoplePrecision::initTestCase()
{
    // Static storage keeps the phantom alive after this method returns; par_ only points to it and
    // must not be deleted.
    static fantoma::Par par;
    par_ = &par;
}

void TestAcoplePrecision::precision_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("tope_medio");
    QTest::addColumn<double>("tope_maximo");
    // A mark rounded to whole voxels can sit 0.5 off on each axis, about 0.87 voxels in space, so
    // these limits are far looser than the refined ones.
    QTest::newRow("marcas del usuario") << 2 << 1.0 << 1.5;
    // Refined to the beads' sub-voxel centres, with the translation fitted to every pair.
    QTest::newRow("marcas radiopacas") << 1 << 0.1 << 0.1;
}

void TestAcoplePrecision::precision()
{
    QFETCH(int, modo);
    QFETCH(double, tope_medio);
    QFETCH(double, tope_maximo);
    double P[6][3], T[6][3];
    if (modo == 1) {
        // Refinement gets copies, so the shared phantom keeps its voxels for the file test, which
        // compares against them.
        std::vector<uint8_t> t = par_->paciente, p = par_->protesis;
        QVERIFY(RefinarMarcas(t.data(), fantoma::kFilasT, fantoma::kColumnasT, fantoma::kRodajasT,
                              par_->marcas_paciente, 6, T));
        QVERIFY(RefinarMarcas(p.data(), fantoma::kFilasP, fantoma::kColumnasP, fantoma::kRodajasP,
                              par_->marcas_protesis, 6, P));
    } else {
        MarcasReales(par_->marcas_paciente, 6, T);
        MarcasReales(par_->marcas_protesis, 6, P);
    }
    int pareja[6] = {}, ctd = 0;
    EmparejarMarcas(P, 6, T, 6, pareja, &ctd);
    // The pairing must be exact before the fit: one swapped pair would spoil the angles and hide
    // the cause.
    QCOMPARE(std::vector<int>(pareja, pareja + 6),
             std::vector<int>(fantoma::kOrdenProtesis, fantoma::kOrdenProtesis + 6));
    const ResultadoBusqueda r = BuscarAcople(P, T, pareja, 6);
    // The search supplies only the angles; the fit builds the transform from them and all six
    // pairs. Errors are taken at the true bead centres, so mark rounding counts against mode 2.
    const fantoma::Residuos e = fantoma::Evaluar(AjusteAcople(P, T, pareja, 6, r.angulos), par_->centros_protesis,
                                                 fantoma::kOrdenProtesis);
    std::printf("mode %d: pivot %d, angles (%.3f, %.3f, %.3f), rotation off by %.3f deg, bead error mean %.3f, "
                "max %.3f voxels, %lld evaluations\n",
                modo, r.pivote, r.angulos[0], r.angulos[1], r.angulos[2], e.angulo, e.medio, e.maximo,
                r.evaluaciones);
    QVERIFY2(e.angulo < 1.0, qPrintable(QString::number(e.angulo)));
    QVERIFY2(e.medio <= tope_medio, qPrintable(QString::number(e.medio)));
    QVERIFY2(e.maximo <= tope_maximo, qPrintable(QString::number(e.maximo)));
}

void TestAcoplePrecision::lecturaDeLosArchivos()
{
    QTemporaryDir dir;
    // The slash is needed because file base names are appended directly.
    const QByteArray carpeta = QFile::encodeName(dir.path()) + "/";
    QVERIFY(par_->Escribir(carpeta));
    VolumenAcople v;
    int ultima = 0;
    QCOMPARE(LeerVolumenAcople(carpeta + "protesis", &v, [&](int k) { ultima = k; }), LecturaAcople::ok);
    // Progress counts slices from one, so the last call carries the full slice count.
    QCOMPARE(ultima, fantoma::kRodajasP);
    QCOMPARE(v.filas, fantoma::kFilasP);
    QCOMPARE(v.columnas, fantoma::kColumnasP);
    QVERIFY(v.voxeles == par_->protesis);
}

void TestAcoplePrecision::lecturaRechazada_data()
{
    QTest::addColumn<QByteArray>("dim");
    QTest::addColumn<int>("bytes_sf");
    QTest::addColumn<int>("esperado");
    // A null array means no ".dim" is written, while the ".sf" still exists.
    QTest::newRow("sin dim") << QByteArray() << 8 << int(LecturaAcople::falta_dim);
    QTest::newRow("filas 0") << QByteArray("0 2 2\n") << 8 << int(LecturaAcople::dim_invalido);
    QTest::newRow("columnas negativas") << QByteArray("2 -2 2\n") << 8 << int(LecturaAcople::dim_invalido);
    // 3163 x 14227 = 45,000,001, one voxel over the limit, refused on dimensions before the 8-byte
    // ".sf" matters.
    QTest::newRow("45000001 voxeles") << QByteArray("3163 14227 1\n") << 8 << int(LecturaAcople::dim_invalido);
    // 45,000,000 voxels are read: here the ".sf" is then too short.
    QTest::newRow("45000000 voxeles") << QByteArray("1500 30000 1\n") << 8 << int(LecturaAcople::sf_corto);
    // -1 writes no ".sf"; 0 would create an empty one.
    QTest::newRow("sin sf") << QByteArray("2 2 2\n") << -1 << int(LecturaAcople::falta_sf);
    // 2 x 2 x 2 needs 8 bytes at one per voxel, so 7 is one short.
    QTest::newRow("sf corto") << QByteArray("2 2 2\n") << 7 << int(LecturaAcople::sf_corto);
    QTest::newRow("justo") << QByteArray("2 2 2\n") << 8 << int(LecturaAcople::ok);
}

void TestAcoplePrecision::lecturaRechazada()
{
    QFETCH(QByteArray, dim);
    QFETCH(int, bytes_sf);
    QFETCH(int, esperado);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + "/protesis";
    // Each file lives in its own block, so its destructor flushes and closes it before the reader
    // opens it.
    if (!dim.isNull()) {
        QFile f(QString::fromLocal8Bit(base + ".dim"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dim);
    }
    if (bytes_sf >= 0) {
        QFile f(QString::fromLocal8Bit(base + ".sf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes_sf, 'x'));
    }
    VolumenAcople v;
    QCOMPARE(int(LeerVolumenAcople(base, &v, [](int) {})), esperado);
}

QTEST_APPLESS_MAIN(TestAcoplePrecision)
#include "test_acople_precision.moc"
