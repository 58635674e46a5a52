// The implant and pin catalogues and the digit glyphs: the compiled-in resources and the
// readers on fixture files.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <memory>

#include "carpeta_prueba.h"
#include "tools/catalogos.h"

namespace {

const QString kRecursos = QStringLiteral(":/recursos/stl/");

QString Fila(const FilaTablaImplantes& f)
{
    return QStringList{f.diametro, f.longitud, f.marca, f.archivo_stl, f.codigo_buje, f.marca_linea}.join('|');
}

QString Fila(const FilaTablaClips& f)
{
    return QStringList{f.diametro, f.longitud, f.nombre, f.archivo_stl, f.codigo}.join('|');
}

QByteArray LeerRecurso(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Glyph tables on the heap at their exact size, so that a write past them is caught.
struct Glifos {
    std::unique_ptr<float[][MAX_VERTICES_DIGITO][3]> vertices{new float[CTD_DIGITOS][MAX_VERTICES_DIGITO][3]};
    int ctd[CTD_DIGITOS];

    Glifos()
    {
        for (int d = 0; d < CTD_DIGITOS; ++d) {
            ctd[d] = -7;
            for (int k = 0; k < MAX_VERTICES_DIGITO; ++k)
                vertices[d][k][0] = vertices[d][k][1] = vertices[d][k][2] = 42.0f;
        }
    }
};

} // namespace

class TestCatalogos : public QObject
{
    Q_OBJECT

    CarpetaPrueba dir;  // the current directory: the log file goes here
    int ctd_archivos = 0;

    // A folder holding copies of the ten compiled-in glyphs, for the cases to spoil.
    QString CopiaGlifos()
    {
        const QString nombre = QStringLiteral("glifos%1").arg(++ctd_archivos);
        QDir(dir.path()).mkpath(nombre);
        for (char d = '0'; d <= '9'; ++d) {
            const QString archivo = QString(QLatin1Char(d)) + QStringLiteral(".stl");
            dir.escribir(nombre + '/' + archivo, LeerRecurso(kRecursos + archivo));
        }
        return dir.filePath(nombre) + '/';
    }

    QByteArray Log() const { return dir.leer(QStringLiteral("log_dentivox.txt")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }

    // The compiled-in implant catalogue fills all 20 rows, none of them "FIN".
    void implantesCompilados_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("campos");
        QTest::newRow("0") << 0 << "3.3|8|Vortenza|3,3X8.stl|1|Vortenza/VXJ";
        QTest::newRow("2") << 2 << "3.3|11.5|Vortenza|3,3X11,5.stl|1|Vortenza/VXJ";
        QTest::newRow("7") << 7 << "3.75|11.5|Vortenza|3,75X11,5.stl|1|Vortenza/VXJ";
        QTest::newRow("13") << 13 << "4.2|13|Vortenza|4,2X13.stl|1|Vortenza/VXJ";
        QTest::newRow("15") << 15 << "5|8|Vortenza|5X8.stl|1|Vortenza/VXJ";
        QTest::newRow("19") << 19 << "5|16|Vortenza|5X16.stl|1|Vortenza/VXJ";
    }
    void implantesCompilados()
    {
        QFETCH(int, fila);
        QFETCH(QString, campos);
        FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES];
        QCOMPARE(LeerCatalogoImplantes(kRecursos + QStringLiteral("Tabla_Implantes.txt"), tabla), 20);
        QCOMPARE(Fila(tabla[fila]), campos);
        for (const FilaTablaImplantes& f : tabla) {
            QVERIFY(std::strcmp(f.diametro, "FIN") != 0);
            // The model name is the diameter and length with a decimal comma, joined by X.
            const QString nombre = QString::fromLatin1(f.diametro).replace('.', ',') + 'X' +
                                   QString::fromLatin1(f.longitud).replace('.', ',') + QStringLiteral(".stl");
            QCOMPARE(QString::fromLatin1(f.archivo_stl), nombre);
            QCOMPARE(f.codigo_buje, "1");
        }
    }

    // The pin catalogue: the pin, its two empty lines as empty rows, then "FIN".
    void clipsCompilados()
    {
        FilaTablaClips tabla[CTD_FILAS_CLIPS];
        QCOMPARE(LeerCatalogoClips(kRecursos + QStringLiteral("Tabla_Clips.txt"), tabla), 3);
        QCOMPARE(Fila(tabla[0]), QStringLiteral("2.0|15|PinDentivox|clip.stl|X"));
        QCOMPARE(Fila(tabla[1]), QStringLiteral("||||"));
        QCOMPARE(Fila(tabla[2]), QStringLiteral("||||"));
        QCOMPARE(tabla[3].diametro, "FIN");
        for (int i = 3; i < CTD_FILAS_CLIPS; ++i)
            QCOMPARE(tabla[i].archivo_stl, "");
    }

    // The resources on disk: tab-separated, CR LF, two empty lines at the end.
    void formaDeLosRecursos()
    {
        QCOMPARE(LeerRecurso(kRecursos + QStringLiteral("Tabla_Clips.txt")),
                 QByteArray("2.0\t15\tPinDentivox\tclip.stl\tX\r\n\r\n\r\n"));
        const QByteArray implantes = LeerRecurso(kRecursos + QStringLiteral("Tabla_Implantes.txt"));
        QVERIFY(implantes.startsWith("3.3\t8\tVortenza\t3,3X8.stl\t1\tVortenza/VXJ\r\n"));
        QVERIFY(implantes.endsWith("\t5X16.stl\t1\tVortenza/VXJ\r\n\r\n\r\n"));
        QCOMPARE(implantes.count("\r\n"), 22);
        QCOMPARE(implantes.count('\n'), 22);
        QCOMPARE(implantes.count('\t'), 100);
    }

    // The line splitting on fixture files, read as the implant catalogue.
    void lineas_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("leidas");
        QTest::addColumn<QStringList>("filas");  // the first rows of the table

        QTest::newRow("fewer fields") << QByteArray("3.3\t8\tMarca\r\n") << 1
                                      << QStringList{"3.3|8|Marca|||", "FIN|||||"};
        QTest::newRow("a blank splits a field, the last falls off")
            << QByteArray("3.3\t8\tMarca X\ta.stl\t1\tM/L\r\n") << 1
            << QStringList{"3.3|8|Marca|X|a.stl|1", "FIN|||||"};
        QTest::newRow("runs of separators, leading blanks")
            << QByteArray("  3.3 \t\t 8\tB\tf.stl\t2\tB/L  \r\n") << 1 << QStringList{"3.3|8|B|f.stl|2|B/L"};
        QTest::newRow("an empty line is a row") << QByteArray("\r\n1\t2\t3\t4.stl\t5\t6\r\n") << 2
                                                << QStringList{"|||||", "1|2|3|4.stl|5|6", "FIN|||||"};
        QTest::newRow("LF line ends, none at the end") << QByteArray("1\t2\n3\t4") << 2
                                                       << QStringList{"1|2||||", "3|4||||", "FIN|||||"};
        QTest::newRow("empty file") << QByteArray() << 0 << QStringList{"FIN|||||", "|||||"};
        QByteArray muchas;
        for (int i = 0; i < 25; ++i)
            muchas += QByteArray::number(i) + "\tL\tM\t" + QByteArray::number(i) + ".stl\t0\tML\r\n";
        QStringList primeras;
        for (int i = 0; i < 20; ++i)
            primeras << QStringLiteral("%1|L|M|%1.stl|0|ML").arg(i);
        QTest::newRow("more lines than rows: full, no FIN") << muchas << 20 << primeras;
    }
    void lineas()
    {
        QFETCH(QByteArray, texto);
        QFETCH(int, leidas);
        QFETCH(QStringList, filas);
        const QString ruta = dir.escribir(QStringLiteral("tabla.txt"), texto);
        FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES];
        std::memset(tabla, 'z', sizeof tabla);  // what a previous reading might have left
        QCOMPARE(LeerCatalogoImplantes(ruta, tabla), leidas);
        for (int i = 0; i < filas.size(); ++i)
            QCOMPARE(Fila(tabla[i]), filas[i]);
        for (int i = leidas; i < CTD_FILAS_IMPLANTES; ++i)
            QCOMPARE(tabla[i].archivo_stl, "");
    }

    // A pin catalogue of more than 8 lines fills the table; a missing one gives "FIN" in row 0.
    void clipsFixture()
    {
        QByteArray texto;
        for (int i = 0; i < 10; ++i)
            texto += "2.0\t15\tPin" + QByteArray::number(i) + "\tp.stl\tX\r\n";
        FilaTablaClips tabla[CTD_FILAS_CLIPS];
        QCOMPARE(LeerCatalogoClips(dir.escribir(QStringLiteral("clips.txt"), texto), tabla), 8);
        QCOMPARE(Fila(tabla[7]), QStringLiteral("2.0|15|Pin7|p.stl|X"));
        QCOMPARE(LeerCatalogoClips(dir.filePath(QStringLiteral("no_existe.txt")), tabla), 0);
        QCOMPARE(tabla[0].diametro, "FIN");
        for (const FilaTablaClips& f : tabla)
            QCOMPARE(f.archivo_stl, "");
    }

    // A field longer than 31 characters is cut to the table with a log line; the fields
    // after it keep their places.
    void campoLargo()
    {
        const QByteArray largo(40, 'M');
        const QString ruta = dir.escribir(QStringLiteral("largo.txt"), "3.3\t8\t" + largo + "\ta.stl\t1\tML\r\n");
        FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES];
        QCOMPARE(LeerCatalogoImplantes(ruta, tabla), 1);
        QCOMPARE(QByteArray(tabla[0].marca), largo.left(31));
        QCOMPARE(tabla[0].archivo_stl, "a.stl");
        QCOMPARE(tabla[0].marca_linea, "ML");
        QVERIFY(Log().contains("31"));
        QVERIFY(Log().contains(largo));
    }

    // The ten compiled-in glyphs: read whole, as written, inside the glyph box.
    void glifosCompilados()
    {
        Glifos g;
        QCOMPARE(LeerGlifosDigitos(kRecursos, g.vertices.get(), g.ctd), 10);
        for (int d = 0; d < CTD_DIGITOS; ++d) {
            QVERIFY(g.ctd[d] > 0 && g.ctd[d] <= 1023 && g.ctd[d] % 3 == 0);
            for (int k = 0; k < g.ctd[d]; ++k) {
                QVERIFY(g.vertices[d][k][0] >= 0.0f && g.vertices[d][k][0] <= 1.7701f);
                QVERIFY(g.vertices[d][k][1] >= 0.0f && g.vertices[d][k][1] <= 2.4101f);
                QVERIFY(g.vertices[d][k][2] >= 0.0f && g.vertices[d][k][2] <= 1.0001f);
            }
            QCOMPARE(g.vertices[d][g.ctd[d]][0], 42.0f);
        }
        // Vertex 0 of glyph '7' exactly as its first vertex line.
        const QByteArray siete = LeerRecurso(kRecursos + QStringLiteral("7.stl"));
        const int i = siete.indexOf("vertex");
        const QList<QByteArray> numeros = siete.mid(i, siete.indexOf('\n', i) - i).simplified().split(' ');
        QCOMPARE(numeros.size(), 4);
        for (int e = 0; e < 3; ++e)
            QCOMPARE(g.vertices[7][0][e], numeros[e + 1].toFloat());
    }

    // The first glyph that is missing or breaks the grammar ends the reading: it and the
    // later ones keep what they had.
    void glifoQueFalla_data()
    {
        QTest::addColumn<char>("digito");
        QTest::addColumn<QByteArray>("contenido");  // empty: the file is removed
        QTest::newRow("missing 5") << '5' << QByteArray();
        QTest::newRow("3 without endsolid") << '3' << QByteArray("solid 3\n");
        QTest::newRow("0 without solid") << '0' << QByteArray("facet\nendsolid\n");
    }
    void glifoQueFalla()
    {
        QFETCH(char, digito);
        QFETCH(QByteArray, contenido);
        const QString carpeta = CopiaGlifos();
        const QString archivo = carpeta + QLatin1Char(digito) + QStringLiteral(".stl");
        if (contenido.isEmpty())
            QVERIFY(QFile::remove(archivo));
        else
            dir.escribir(archivo.mid(dir.path().size() + 1), contenido);
        Glifos g;
        const int d0 = digito - '0';
        QCOMPARE(LeerGlifosDigitos(carpeta, g.vertices.get(), g.ctd), d0);
        for (int d = 0; d < d0; ++d)
            QVERIFY(g.ctd[d] > 0);
        for (int d = d0; d < CTD_DIGITOS; ++d) {
            QCOMPARE(g.ctd[d], -7);
            QCOMPARE(g.vertices[d][0][0], 42.0f);
        }
    }

    // A glyph over the table is cut to whole triangles with a log line, nothing past it written.
    void glifoGrande()
    {
        const QString carpeta = CopiaGlifos();
        QByteArray texto = "solid 9\n";
        for (int t = 0; t < 400; ++t)
            texto += "facet normal 0 0 1\n outer loop\n  vertex " + QByteArray::number(t) +
                     " 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";
        texto += "endsolid 9\n";
        dir.escribir(carpeta.mid(dir.path().size() + 1) + QStringLiteral("9.stl"), texto);
        Glifos g;
        QCOMPARE(LeerGlifosDigitos(carpeta, g.vertices.get(), g.ctd), 10);
        QCOMPARE(g.ctd[9], 1023);
        QCOMPARE(g.vertices[9][1020][0], 340.0f);
        QCOMPARE(g.vertices[9][1023][0], 42.0f);
        QVERIFY(Log().contains("1200"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogos)
#include "test_catalogos.moc"
