// A successful mode-1 guide build on a loaded project with real views: the closing question and
// its help page in the interface language.
#include <QtTest>
#include <QDesktopServices>
#include <QUrl>

#include "modo_limites_prueba.h"

namespace {

// Records the addresses the desktop would open.
class CapturaUrl : public QObject
{
    Q_OBJECT
public:
    CapturaUrl()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir");
    }
    ~CapturaUrl() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

} // namespace

class TestLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    void modo1Exitoso_data();
    void modo1Exitoso();
};

void TestLimitesGL::modo1Exitoso_data()
{
    QTest::addColumn<char>("idioma");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("Spanish, help") << 'E' << 2;
    QTest::newRow("English, help") << 'I' << 2;
    QTest::newRow("Spanish, continue") << 'E' << 1;
}

void TestLimitesGL::modo1Exitoso()
{
    // A built guide: the closing question, whose help answer opens the manual's section on
    // sending the project folder in the interface language.
    QFETCH(char, idioma);
    QFETCH(int, respuesta);
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    if (idioma == 'I')
        QVERIFY(CargarIngles(w));
    PrepararModo1Limites(e);
    if (QTest::currentTestFailed())
        return;
    w->ActualizarPasos(true);
    QVERIFY(e.Mostrar());
    w->ver_guia = false;

    CapturaUrl urls;
    RespondedorMensajes mensajes;
    mensajes.responder(respuesta);
    w->CrearGuiaQuirurgica();
    QCOMPARE(mensajes.mostrados, 1);
    QCOMPARE(mensajes.titulos.value(0), w->textos[233].simplified());
    QCOMPARE(mensajes.textos.value(0), QString(w->textos[161]).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified());
    QVERIFY(w->guia_creada);
    QVERIFY(w->ctd_triangulos > 100);
    QVERIFY(w->ver_guia);
    // The flag is written with the guide, at the save.
    QVERIFY(w->pasos[9]);

    if (respuesta == 1) {
        QVERIFY(urls.abiertas.isEmpty());
        return;
    }
    QCOMPARE(urls.abiertas.size(), 1);
    const QUrl url = urls.abiertas.value(0);
    QVERIFY2(url.path().endsWith(idioma == 'I' ? QStringLiteral("manual_en.html") : QStringLiteral("manual_es.html")),
             qPrintable(url.toString()));
    QCOMPARE(url.fragment(), QString::fromLatin1(SECCION_MANUAL_ENVIO_PROYECTO));
    // The page has that section.
    QFile manual(url.toLocalFile());
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(manual.readAll().contains(QByteArray("id=\"") + SECCION_MANUAL_ENVIO_PROYECTO + "\""));
}

DV_QTEST_MAIN_GL(TestLimitesGL)
#include "test_modo_limites_modo1_gl.moc"
