// The import's decisions on plain data: the chooser's start folder, the recorded folder, the
// failure messages, the spacing check and the backup pair of the prosthesis volume.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

#include "projects/importar_dicom.h"
#include "registration/importar_protesis.h"

namespace {

// Opening with WriteOnly truncates, so an existing file is replaced whole. False comes back when
// the file cannot be opened, as when its folder is missing, or when fewer bytes are taken than
// given; callers wrap it in QVERIFY so that a broken setup stops the test.
bool Grabar(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unopenable file reads as "<ninguno>", so a missing file can't be confused with an empty one,
// which reads as no bytes.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

// The folder's prosthesis files as "name=contents" in name order.
QStringList Estado(const QString& carpeta)
{
    QStringList e;
    // Subfolders are left out, and sorting by name lets the result be compared with fixed lists,
    // which must be written in that order: "protesis.dim", "protesis.dim.copia", "protesis.sf".
    // The folder must end in a slash, because the name is appended directly.
    for (const QString& n : QDir(carpeta).entryList(QDir::Files, QDir::Name))
        e << n + QLatin1Char('=') + QString::fromLatin1(Leer(carpeta + n));
    return e;
}

} // namespace

// Qt Test runs each private slot, and a slot with a "_data" twin runs once per row of it. The
// class has no fields, and the cases that touch the disk make their own temporary folder, so the
// order of the cases does not matter.
class TestImportarProtesis : public QObject
{
    Q_OBJECT

private slots:
    void carpeta_inicio_data()
    {
        QTest::addColumn<QByteArray>("protesis");     // "-": the file is missing
        QTest::addColumn<QByteArray>("tomografia");
        QTest::addColumn<QByteArray>("parametro");
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<bool>("de_parametro");
        // Only the first line counts and its outer blanks are trimmed: "  /d/prótesis \nsobra"
        // must give "/d/prótesis".
        QTest::newRow("ruta de la protesis") << QByteArray("  /d/prótesis \nsobra") << QByteArray("/d/tac")
                                             << QByteArray("/d/param") << QStringLiteral("/d/prótesis") << false;
        // A file that exists but is empty still takes precedence: the result is an empty folder,
        // not "/d/tac".
        QTest::newRow("protesis vacia gana") << QByteArray("") << QByteArray("/d/tac") << QByteArray("/d/param")
                                             << QString() << false;
        QTest::newRow("sin protesis: la tomografia") << QByteArray("-") << QByteArray("/d/tac\r\n")
                                                     << QByteArray("/d/param") << QStringLiteral("/d/tac") << false;
        // This is the one row where the parameter supplies the folder, so the one where the flag
        // is expected to be true.
        QTest::newRow("sin archivos: el parametro") << QByteArray("-") << QByteArray("-") << QByteArray(" /d/param ")
                                                    << QStringLiteral("/d/param") << true;
        QTest::newRow("nada") << QByteArray("-") << QByteArray("-") << QByteArray("-") << QString() << false;
    }
    void carpeta_inicio()
    {
        QFETCH(QByteArray, protesis);
        QFETCH(QByteArray, tomografia);
        QFETCH(QByteArray, parametro);
        QFETCH(QString, carpeta);
        QFETCH(bool, de_parametro);
        // A null pointer stands for a missing file, which the function has to tell from an empty
        // one. The pointers refer to the fetched locals, which outlive the call.
        auto p = [](const QByteArray& b) { return b == "-" ? nullptr : &b; };
        const InicioSelector i = CarpetaInicioProtesis(p(protesis), p(tomografia), p(parametro));
        QCOMPARE(i.carpeta, carpeta);
        QCOMPARE(i.de_parametro, de_parametro);
    }

    void carpeta_entrable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(Grabar(dir.filePath("archivo"), "x"));
        const QString otra = QStringLiteral("/otra");
        QCOMPARE(CarpetaEntrable(dir.path(), otra), QDir(dir.path()).absolutePath());
        // The path exists but is a plain file, so existence alone is not enough to accept it.
        QCOMPARE(CarpetaEntrable(dir.filePath("archivo"), otra), otra);
        QCOMPARE(CarpetaEntrable(dir.filePath("no_existe"), otra), otra);
        // QDir takes an empty path as the current directory, so an empty choice has to be turned
        // into the fallback explicitly.
        QCOMPARE(CarpetaEntrable(QString(), otra), otra);
    }

    // The recorded folder is recognised byte for byte in UTF-8, on its first line only.
    void misma_carpeta_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<bool>("misma");
        const QString ruta = QStringLiteral("/datos/series/prótesis año");
        QTest::newRow("igual") << EscribirRutaProtesis(ruta) << ruta << true;
        QTest::newRow("con fin de linea") << EscribirRutaProtesis(ruta) + "\r\n" << ruta << true;
        QTest::newRow("otra") << EscribirRutaProtesis(ruta) << ruta + QStringLiteral("2") << false;
        // Paths are not normalised: the same folder recorded with a final slash counts as another
        // one.
        QTest::newRow("barra final") << EscribirRutaProtesis(ruta + QStringLiteral("/")) << ruta << false;
        // Blanks are significant here, whereas the start folder is trimmed.
        QTest::newRow("blancos") << EscribirRutaProtesis(QStringLiteral(" ") + ruta) << ruta << false;
        // The "ó" is the single byte F3 in Latin-1 but C3 B3 in UTF-8, so the bytes differ
        // although the text reads the same.
        QTest::newRow("latin-1 no es utf-8") << ruta.toLatin1() << ruta << false;
        // Both sides are empty and would compare equal, yet an empty record must match no choice.
        QTest::newRow("vacio") << QByteArray() << QString() << false;
    }
    void misma_carpeta()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, elegida);
        QFETCH(bool, misma);
        QCOMPARE(MismaCarpetaProtesis(archivo, elegida), misma);
    }

    // Both tables use -1 for "no message to show". Result 3 appears twice because the name of an
    // unwritten file, when present, changes the text from 101 to 622.
    void textos_de_fallo()
    {
        // The conversion's result: a write failure has its own message, a cancel keeps its own.
        const struct { int resultado; const char* no_grabado; int texto; } conversion[] = {
            {0, "", -1}, {1, "", 99}, {2, "", 100}, {3, "", 101}, {3, "/p/protesis.sf", 622}, {4, "", -1}, {-7, "", -1},
        };
        for (const auto& c : conversion) {
            ResultadoImportacion r;
            r.resultado = c.resultado;
            r.archivo_no_grabado = c.no_grabado;
            QCOMPARE(EntradaFalloImportacion(r), c.texto);
        }
        // The loader is silent on an unreadable ".dim" only.
        const struct { int resultado; bool dim; int texto; } carga[] = {
            {1, true, -1}, {0, false, 223}, {0, true, -1}, {-1, true, 215}, {-1, false, 223}, {255, true, 215},
        };
        // With the flag false, 0 and -1 both give 223; with it true, 0 gives no text, while -1 and
        // 255 give 215.
        for (const auto& c : carga)
            QCOMPARE(TextoFalloCargaProtesis(c.resultado, c.dim), c.texto);
    }

    // The expected value is the index of the axis that disagrees, 0 to 2 for x, y and z, or -1
    // when the spacings agree.
    void espaciado_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<int>("eje");
        // Project: 0.4 x 0.4 x 0.5 mm.
        QTest::newRow("igual") << 0.4f << 0.4f << 0.5f << -1;
        // The tolerance is relative to the project: 0.4039 and 0.3961 are 0.975 % away from 0.4,
        // and 0.5049 is 0.98 % away from 0.5. The next two rows, 0.4045 and 0.3955, are 1.125 %
        // away and fail.
        QTest::newRow("dentro del 1 %") << 0.4039f << 0.3961f << 0.5049f << -1;
        QTest::newRow("x por encima del 1 %") << 0.4045f << 0.4f << 0.5f << 0;
        QTest::newRow("y por debajo") << 0.4f << 0.3955f << 0.5f << 1;
        QTest::newRow("rodaja doble") << 0.4f << 0.4f << 1.0f << 2;
        // A thickness of 0 is replaced by 0.25 before comparing, which is half of the project's
        // 0.5, so z disagrees.
        QTest::newRow("sin espesor: 0.25 supuesto") << 0.4f << 0.4f << 0.0f << 2;
        // Comparisons with NaN are false, so a plain "difference greater than the limit" test
        // would let it through; it must be reported as a disagreement.
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << 0.4f << 0.5f << 0;
    }
    void espaciado()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QFETCH(int, eje);
        const float proyecto[3] = {0.4f, 0.4f, 0.5f};
        const float serie[3] = {x, y, z};
        QCOMPARE(EjeEspaciadoDistinto(serie, proyecto), eje);
    }

    void espaciado_supuesto_en_ambos()
    {
        // A project without slice thickness is drawn at the assumed size: a series at that size agrees.
        const float proyecto[3] = {0.4f, 0.4f, 0.0f};
        // The project's 0.0 becomes 0.25, equal to the series' thickness, so the replacement has
        // to apply to both arguments.
        const float serie[3] = {0.4f, 0.4f, 0.25f};
        QCOMPARE(EjeEspaciadoDistinto(serie, proyecto), -1);
    }

    // Both languages must show the sizes with three decimals and a point, the series before the
    // project. Since 0.300 occurs only in the series and 0.400 only in the project, their
    // positions prove the order.
    void aviso_espaciado()
    {
        const float serie[3] = {0.3f, 0.3f, 1.0f};
        const float proyecto[3] = {0.4f, 0.4f, 0.5f};
        const QString es = TextoAvisoEspaciado('E', serie, proyecto);
        const QString en = TextoAvisoEspaciado('I', serie, proyecto);
        for (const QString& t : {es, en}) {
            QVERIFY2(t.contains(QStringLiteral("0.300 x 0.300 x 1.000 mm")), qPrintable(t));
            QVERIFY2(t.contains(QStringLiteral("0.400 x 0.400 x 0.500 mm")), qPrintable(t));
            QVERIFY2(t.indexOf(QStringLiteral("0.300")) < t.indexOf(QStringLiteral("0.400")), qPrintable(t));
        }
        QVERIFY(en.startsWith(QStringLiteral("The complement")));
        QVERIFY(es.startsWith(QStringLiteral("La serie")));
    }

    // The backup pair around a conversion: what is apart before it, and what a failed one
    // leaves (the new files, complete or partial, are gone).
    void copias_data()
    {
        QTest::addColumn<QStringList>("antes");       // name=contents
        QTest::addColumn<QStringList>("apartado");    // after the backups are made
        QTest::addColumn<QStringList>("restaurado");  // after new files and a failed conversion
        const QStringList par{"protesis.dim=D", "protesis.sf=S"};
        QTest::newRow("par") << par << QStringList{"protesis.dim.copia=D", "protesis.sf.copia=S"} << par;
        // Stale backups must be overwritten: a failed conversion then brings back D and S, not d0
        // and s0.
        QTest::newRow("copias viejas") << QStringList{"protesis.dim=D", "protesis.dim.copia=d0", "protesis.sf=S",
                                                      "protesis.sf.copia=s0"}
                                       << QStringList{"protesis.dim.copia=D", "protesis.sf.copia=S"} << par;
        // With nothing to back up, undoing the failure means only deleting the partial files,
        // which leaves the folder empty.
        QTest::newRow("primera importacion") << QStringList() << QStringList() << QStringList();
        // The two files are handled separately: the partial ".dim" has no backup to replace it and
        // must still disappear.
        QTest::newRow("solo .sf") << QStringList{"protesis.sf=S"} << QStringList{"protesis.sf.copia=S"}
                                  << QStringList{"protesis.sf=S"};
        QTest::newRow("otros archivos quedan") << QStringList{"BH.txt=B", "protesis.sf=S", "trt.txt=T"}
                                               << QStringList{"BH.txt=B", "protesis.sf.copia=S", "trt.txt=T"}
                                               << QStringList{"BH.txt=B", "protesis.sf=S", "trt.txt=T"};
    }
    void copias()
    {
        QFETCH(QStringList, antes);
        QFETCH(QStringList, apartado);
        QFETCH(QStringList, restaurado);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path() + QLatin1Char('/');
        // The text before the first "=" is the file name and the rest its contents, the inverse of
        // what Estado builds.
        for (const QString& e : antes)
            QVERIFY(Grabar(carpeta + e.section('=', 0, 0), e.section('=', 1).toLatin1()));
        QStringList registro;
        // One log collects the lines of both calls, so the checks at the end cover the backup and
        // the restore together.
        auto anotar = [&](const QByteArray& l) { registro << QString::fromLocal8Bit(l); };
        QVERIFY(ApartarCopiasProtesis(QFile::encodeName(carpeta), anotar));
        QCOMPARE(Estado(carpeta), apartado);
        // A conversion writes a partial pair, then fails.
        QVERIFY(Grabar(carpeta + "protesis.sf", "parcial"));
        // The partial files now hold the original names, so the restore has to clear them as well
        // as rename the backups.
        QVERIFY(Grabar(carpeta + "protesis.dim", "1 1"));
        RestaurarCopiasProtesis(QFile::encodeName(carpeta), anotar);
        QCOMPARE(Estado(carpeta), restaurado);
        // Any other prefix, such as the failed rename's "No se pudo renombrar", means that a step
        // went wrong even if the final folder looks right.
        for (const QString& l : registro)
            QVERIFY2(l.startsWith("Borrado ") || l.startsWith("Renombrado "), qPrintable(l));
        QVERIFY(registro.contains("Borrado " + carpeta + "protesis.sf"));
    }

    // A backup that cannot be made (the name is taken by a folder that cannot be removed)
    // puts back what was moved and names the file.
    void copia_imposible()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path() + QLatin1Char('/');
        QVERIFY(Grabar(carpeta + "protesis.sf", "S"));
        QVERIFY(Grabar(carpeta + "protesis.dim", "D"));
        // The inner folder keeps "protesis.dim.copia" from being empty, so it can be neither
        // deleted as a file nor removed as an empty folder, and the rename onto that name fails.
        QVERIFY(QDir().mkpath(carpeta + "protesis.dim.copia/lleno"));
        QByteArray fallido;
        QStringList registro;
        QVERIFY(!ApartarCopiasProtesis(QFile::encodeName(carpeta),
                                       [&](const QByteArray& l) { registro << QString::fromLocal8Bit(l); },
                                       &fallido));
        // The reported path is that of the original file, not of the backup name that was taken.
        QCOMPARE(fallido, QFile::encodeName(carpeta + "protesis.dim"));
        QCOMPARE(Leer(carpeta + "protesis.sf"), QByteArray("S"));
        QCOMPARE(Leer(carpeta + "protesis.dim"), QByteArray("D"));
        // No half-made backup may remain: the ".sf" is under its own name and its copy is absent,
        // so the pair stays together.
        QVERIFY(!QFile::exists(carpeta + "protesis.sf.copia"));
        QVERIFY(registro.filter("No se pudo renombrar").size() == 1);
    }
};

// These cases need only files and strings, so the guiless main runs them without a display.
QTEST_GUILESS_MAIN(TestImportarProtesis)
#include "test_importar_protesis.moc"
