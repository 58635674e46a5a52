// Captions and file names of the view captures, with the program's own text tables: which
// captures a view makes for its selection, in which order, under which names and captions.
#include <QtTest>

#include <cstring>

#include "guide/nombres_captura.h"
#include "shell/idioma.h"

namespace {

// Values passed as the view kind. The rows below expect 3D, tangential and section views to give
// one capture per selected item, and panoramic and axial views to give a single capture captioned
// with the project code.
constexpr int KIND_3D = 4, KIND_PANORAMICA = 5, KIND_AXIAL = 6, KIND_TANGENCIAL = 7, KIND_SECCION = 8;

// One language's texts, loaded from a Qt resource on construction. The limit handed to the loader
// must stay equal to the array's size, and ctd keeps the count it returns for initTestCase to
// check.
struct Tabla
{
    explicit Tabla(const char* recurso)
    {
        ctd = CargarTablaIdioma(QString::fromLatin1(recurso), textos, 500);
    }
    QString textos[500];
    int ctd = 0;
};

// The function-local static is loaded at the first call and then reused, so the returned reference
// stays valid for the rest of the run.
const Tabla& Castellano()
{
    static const Tabla t(":/recursos/idiomas/castellano.txt");
    return t;
}

const Tabla& Ingles()
{
    static const Tabla t(":/recursos/idiomas/english.txt");
    return t;
}

// Builds a catalogue row with its other fields zeroed. strcpy checks no lengths, so each argument
// must fit its field together with its terminator.
FilaTablaImplantes Fila(const char* marca, const char* longitud, const char* diametro)
{
    FilaTablaImplantes f = {};
    std::strcpy(f.marca, marca);
    std::strcpy(f.longitud, longitud);
    std::strcpy(f.diametro, diametro);
    return f;
}

} // namespace

class TestNombresCaptura : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a table too short
    // for the caption texts stops the run here instead of giving empty captions later.
    void initTestCase()
    {
        QVERIFY(Castellano().ctd >= CTD_TEXTOS_CAPTURA);
        QVERIFY(Ingles().ctd >= CTD_TEXTOS_CAPTURA);
    }

    // Each row streams its values in the order the columns are declared. Indices count from 0
    // while names and captions count from 1, so pin index 3 is expected as "Vista-3D-Pin-4.jpg"
    // and "Pin # 4".
    void capturas_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("implante");  // selected implant index, -1 none
        QTest::addColumn<int>("clip");      // selected pin index, -1 none
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<QStringList>("leyendas");

        // Shared by the Spanish rows that select implant 0. The brand and sizes must match the
        // catalogue row built in capturas().
        const QString implante1 = QStringLiteral("Implante # 1\nMarca Nobel Bio\nLargo 11.5, Diámetro 3.75");
        QTest::newRow("Spanish axial, code 120") << 'E' << KIND_AXIAL << -1 << -1 << "120"
                                                 << QStringList{"Vista-Axial.jpg"}
                                                 << QStringList{"Proyecto # 120\nVista axial"};
        QTest::newRow("English tangential, pin 1 only")
            << 'I' << KIND_TANGENCIAL << -1 << 1 << "120" << QStringList{"Tangential-View-Pin-2.jpg"}
            << QStringList{"Pin # 2"};
        QTest::newRow("Spanish 3D, implant 0") << 'E' << KIND_3D << 0 << -1 << "7"
                                               << QStringList{"Vista-3D-Implante-1.jpg"} << QStringList{implante1};
        QTest::newRow("Spanish 3D, pin 3") << 'E' << KIND_3D << -1 << 3 << "7" << QStringList{"Vista-3D-Pin-4.jpg"}
                                           << QStringList{"Pin # 4"};
        // With both selected the view gives two captures, and the lists are compared in order, so
        // a pin placed before the implant fails.
        QTest::newRow("Spanish 3D, both: implant first")
            << 'E' << KIND_3D << 0 << 3 << "7" << QStringList{"Vista-3D-Implante-1.jpg", "Vista-3D-Pin-4.jpg"}
            << QStringList{implante1, "Pin # 4"};
        QTest::newRow("3D without a selection") << 'E' << KIND_3D << -1 << -1 << "7" << QStringList{}
                                                << QStringList{};
        QTest::newRow("English section, both")
            << 'I' << KIND_SECCION << 4 << 0 << "7"
            << QStringList{"Section-View-Implant-5.jpg", "Section-View-Pin-1.jpg"}
            << QStringList{"Implant # 5\nBrand Nobel Bio\nSize 11.5, Diameter 3.75", "Pin # 1"};
        QTest::newRow("Spanish section, implant") << 'E' << KIND_SECCION << 1 << -1 << "7"
                                                  << QStringList{"Vista-Seccion-Implante-2.jpg"}
                                                  << QStringList{"Implante # 2\nMarca Nobel Bio\nLargo 11.5, Diámetro 3.75"};
        QTest::newRow("Spanish tangential, pin") << 'E' << KIND_TANGENCIAL << -1 << 0 << "7"
                                                 << QStringList{"Vista-Tangencial-Pin-1.jpg"} << QStringList{"Pin # 1"};
        QTest::newRow("English 3D, implant") << 'I' << KIND_3D << 2 << -1 << "7"
                                             << QStringList{"3D-View-Implant-3.jpg"}
                                             << QStringList{"Implant # 3\nBrand Nobel Bio\nSize 11.5, Diameter 3.75"};
        // Both indices are 0, a valid selection, yet one capture is expected. The spaces around
        // the code also check that " 120 " is read as 120.
        QTest::newRow("English panoramic ignores the selection")
            << 'I' << KIND_PANORAMICA << 0 << 0 << " 120 " << QStringList{"Panoramic-View.jpg"}
            << QStringList{"Project # 120\nPanoramic View"};
        QTest::newRow("Spanish panoramic") << 'E' << KIND_PANORAMICA << -1 << -1 << "120"
                                           << QStringList{"Vista-Panoramica.jpg"}
                                           << QStringList{"Proyecto # 120\nVista panorámica"};
        QTest::newRow("English axial") << 'I' << KIND_AXIAL << -1 << -1 << "120" << QStringList{"Axial-View.jpg"}
                                       << QStringList{"Project # 120\nAxial View"};
        // A code that is only partly a number counts as none: "12a" gives 0, not 12.
        QTest::newRow("non-numeric code gives 0") << 'E' << KIND_AXIAL << -1 << -1 << "12a"
                                                  << QStringList{"Vista-Axial.jpg"}
                                                  << QStringList{"Proyecto # 0\nVista axial"};
        QTest::newRow("empty code gives 0") << 'E' << KIND_AXIAL << -1 << -1 << ""
                                            << QStringList{"Vista-Axial.jpg"}
                                            << QStringList{"Proyecto # 0\nVista axial"};
        // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so the caption keeps
        // it only if the code is read in a wider type.
        QTest::newRow("code beyond 32 bits") << 'E' << KIND_AXIAL << -1 << -1 << "5000000000"
                                             << QStringList{"Vista-Axial.jpg"}
                                             << QStringList{"Proyecto # 5000000000\nVista axial"};
        // About 1e20, past the unsigned 64-bit limit of roughly 1.8e19. The expected result is 0,
        // not a wrapped or clamped number.
        QTest::newRow("code beyond 64 bits gives 0") << 'E' << KIND_AXIAL << -1 << -1 << "99999999999999999999"
                                                     << QStringList{"Vista-Axial.jpg"}
                                                     << QStringList{"Proyecto # 0\nVista axial"};
        // Kinds other than the five constants give empty lists even with an implant and a pin
        // selected.
        QTest::newRow("coupling view: nothing") << 'E' << 10 << 0 << 0 << "7" << QStringList{} << QStringList{};
        QTest::newRow("slice view: nothing") << 'E' << 1 << 0 << 0 << "7" << QStringList{} << QStringList{};
    }

    void capturas()
    {
        QFETCH(char, idioma);
        QFETCH(int, tipo);
        QFETCH(int, implante);
        QFETCH(int, clip);
        QFETCH(QString, codigo);
        QFETCH(QStringList, archivos);
        QFETCH(QStringList, leyendas);
        // An index of -1 in the row turns its flag off, while 0 is a real selection, hence the
        // test for >= 0.
        SeleccionCaptura s;
        s.implante = implante >= 0;
        s.indice_implante = implante;
        s.clip = clip >= 0;
        s.indice_clip = clip;
        const FilaTablaImplantes fila = Fila("Nobel Bio", "11.5", "3.75");
        const Tabla& t = idioma == 'E' ? Castellano() : Ingles();
        const std::vector<Captura> c = CapturasVista(idioma, t.textos, tipo, s, codigo, &fila);
        // Names and captions are gathered into separate lists so that a wrong count or order fails
        // too. A mismatch in the names ends the row before the captions are compared.
        QStringList a, l;
        for (const Captura& x : c) {
            a << x.archivo;
            l << x.leyenda;
        }
        QCOMPARE(a, archivos);
        QCOMPARE(l, leyendas);
    }

    // Catalogue fields fill their whole width with no terminator, or come with markup and
    // format characters: the caption takes them as text, cut at the field's width.
    void camposDelCatalogo()
    {
        FilaTablaImplantes fila = {};
        std::memset(fila.marca, 'M', LARGO_CAMPO_TABLA);  // no terminator
        // These would change if the caption were built by using the fields as a format: "%s" by a
        // printf-style call, "%1" by a later QString::arg. Both must come out literally, and "<b>"
        // unescaped.
        std::strcpy(fila.longitud, "%s<b>");
        std::strcpy(fila.diametro, "%1");
        SeleccionCaptura s;
        s.implante = true;
        s.indice_implante = 0;
        const std::vector<Captura> c = CapturasVista('I', Ingles().textos, KIND_TANGENCIAL, s, "1", &fila);
        // Checked before c[0] is read, since QCOMPARE leaves the function on failure. It also
        // shows that a selection with only the implant set gives no pin capture.
        QCOMPARE(int(c.size()), 1);
        QCOMPARE(c[0].leyenda, QStringLiteral("Implant # 1\nBrand ") + QString(LARGO_CAMPO_TABLA, QLatin1Char('M')) +
                                   QStringLiteral("\nSize %s<b>, Diameter %1"));
        QCOMPARE(c[0].archivo, QStringLiteral("Tangential-View-Implant-1.jpg"));

        // No catalogue row: the fields are empty.
        const std::vector<Captura> sin = CapturasVista('I', Ingles().textos, KIND_TANGENCIAL, s, "1", nullptr);
        // A null row still gives a capture. The labels keep their places, including the space
        // after "Brand" and "Diameter".
        QCOMPARE(sin[0].leyenda, QStringLiteral("Implant # 1\nBrand \nSize , Diameter "));
    }
};

// Only texts and resources are used, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestNombresCaptura)
#include "test_nombres_captura.moc"
