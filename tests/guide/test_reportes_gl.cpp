// The three reports printed to PDF through the real print dialog, answered as a user would,
// and read back with the poppler tools: pages, texts in both languages, positions, images,
// the odd-text record, and what a cancelled or failed print leaves.
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "capturas_prueba.h"
#include "creacion_prueba.h"
#include "espacio_proyecto.h"
#include "impresion_prueba.h"
#include "shell/idioma.h"

namespace {

const QString kRaro = QStringLiteral("Ñúñez-O'Brien & \"Ana\" %s %1 <b>x</b>");

QString SalidaDe(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Paginas(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(SalidaDe(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString TamanoPagina(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+)")).match(SalidaDe(QStringLiteral("pdfinfo"), {pdf}));
    return m.captured(1);
}

struct Palabra {
    int pagina;
    QRectF caja;
    QString texto;
};

QVector<Palabra> Palabras(const QString& pdf)
{
    QVector<Palabra> r;
    const QString html = SalidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression kPagina(QStringLiteral("<page "));
    static const QRegularExpression kPalabra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QStringList paginas = html.split(kPagina);
    for (int i = 1; i < paginas.size(); ++i) {
        auto it = kPalabra.globalMatch(paginas[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
            QString t = m.captured(5);
            t.replace(QLatin1String("&apos;"), QLatin1String("'")).replace(QLatin1String("&quot;"), QLatin1String("\""));
            t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
            t.replace(QLatin1String("&amp;"), QLatin1String("&"));
            r.append({i, QRectF(a, b), t});
        }
    }
    return r;
}

// The words of the pages in reading order, one blank apart (letter-spaced texts stay spaced).
QString Texto(const QVector<Palabra>& p, int pagina = 0)
{
    QStringList t;
    for (const Palabra& x : p)
        if (pagina == 0 || x.pagina == pagina)
            t << x.texto;
    return t.join(QLatin1Char(' '));
}

QRectF Caja(const QVector<Palabra>& p, int pagina, const QString& texto)
{
    for (const Palabra& x : p)
        if (x.pagina == pagina && x.texto == texto)
            return x.caja;
    return QRectF();
}

// Images per page as "width x height".
// A 400×300 capture printed in its 270×270 square keeps its proportions.
const QString kCaptura = QStringLiteral("270x202");

QVector<QStringList> Imagenes(const QString& pdf, int paginas)
{
    QVector<QStringList> r(paginas + 1);
    const QStringList lineas = SalidaDe(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& l : lineas.mid(2)) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        if (c.size() < 5 || c[2] != QLatin1String("image"))
            continue;
        const int pagina = c[0].toInt();
        if (pagina >= 1 && pagina <= paginas)
            r[pagina] << c[3] + QLatin1Char('x') + c[4];
    }
    return r;
}

QByteArray Ficha(const QString& paciente)
{
    QStringList l;
    for (int i = 0; i < 25; ++i)
        l << QString();
    l[0] = QStringLiteral("120");
    l[2] = paciente;
    l[5] = QStringLiteral("Dra. Gómez");
    l[6] = QStringLiteral("Clínica Sur");
    l[7] = QStringLiteral("Calle 1");
    l[22] = l[23] = l[24] = QStringLiteral("0.25");
    return (l.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit();
}

} // namespace

class TestReportesGL : public QObject
{
    Q_OBJECT

    std::unique_ptr<EspacioProyecto> e;
    Window* w = nullptr;
    QString salida;  // a folder for the PDF files
    int n_archivo = 0;

    QString NuevoPdf() { return salida + QStringLiteral("/r%1.pdf").arg(++n_archivo); }

    // The planning: `implantes` of catalogue row 0 (3.3 x 10, `pilar` 2, bushing "M"), one pin,
    // `notas` lines (-1: no file) and `capturas` JPEG files.
    void Preparar(int implantes, int notas, int capturas)
    {
        std::strcpy(w->tabla_implantes[0].diametro, "3.3");
        std::strcpy(w->tabla_implantes[0].longitud, "10");
        std::strcpy(w->tabla_implantes[0].marca, "Acme");
        std::strcpy(w->tabla_implantes[0].marca_linea, "Recto");
        std::strcpy(w->tabla_clips[0].diametro, "1.5");
        std::strcpy(w->tabla_clips[0].longitud, "8");
        std::strcpy(w->tabla_clips[0].nombre, "Clip");
        w->ctd_implantes = implantes;
        for (int i = 0; i < implantes; ++i) {
            w->implantes[i] = RegistroImplante();
            w->implantes[i].pilar = 2;
            w->implantes[i].buje = 1;
        }
        w->ctd_clips = 1;
        w->clips[0] = RegistroClip();
        QFile::remove(e->proyecto.carpeta + QStringLiteral("notas.txt"));
        if (notas >= 0) {
            QByteArray t;
            for (int i = 0; i < notas; ++i)
                t += "línea " + QByteArray::number(i + 1) + '\n';
            e->Escribir(QStringLiteral("notas.txt"), t);
        }
        QDir imagenes(e->proyecto.carpeta + QStringLiteral("imagenes"));
        imagenes.removeRecursively();
        if (capturas > 0) {
            QVERIFY(imagenes.mkpath(QStringLiteral(".")));
            QImage img(400, 300, QImage::Format_RGB32);
            for (int i = 0; i < capturas; ++i) {
                img.fill(QColor::fromHsv(i * 60, 200, 200));
                QVERIFY(img.save(imagenes.filePath(QStringLiteral("Vista-%1.jpg").arg(i + 1)), "jpg"));
            }
        }
        e->Escribir(QStringLiteral("ficha.txt"), Ficha(QStringLiteral("Pérez, Ana")));
        w->codigo_proyecto = QStringLiteral("120");
        // The planning steps before the reports are done: the flags keep flag 10.
        std::fill(w->pasos, w->pasos + CTD_PASOS, true);
        w->pasos[10] = false;
        w->ProyectoModificado(false);
    }

    // Prints a report into a new file; its path, empty when the dialog never came.
    QString Imprimir(void (Window::*reporte)(), RespondedorImpresion* r = nullptr)
    {
        RespondedorImpresion propio;
        if (!r)
            r = &propio;
        const QString pdf = NuevoPdf();
        r->responder(pdf);
        (w->*reporte)();
        return r->mostrados == 1 ? pdf : QString();
    }

    void Idioma(const char* archivo)
    {
        CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/%1.txt").arg(QLatin1String(archivo)), w->textos, CTD_TEXTOS);
    }

private slots:
    void initTestCase()
    {
        e = std::make_unique<EspacioProyecto>();
        QVERIFY(e->proyecto.valido);
        w = e->w;
        salida = e->entorno.ruta() + QStringLiteral("/salida");
        QVERIFY(QDir().mkpath(salida));
    }
    void cleanupTestCase() { e.reset(); }
    void init() { Idioma("castellano"); }

    void paginas_data()
    {
        QTest::addColumn<int>("implantes");
        QTest::addColumn<int>("notas");
        QTest::addColumn<int>("capturas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("nothing") << 0 << -1 << 0 << 1;
        QTest::newRow("three implants") << 3 << -1 << 0 << 1;
        QTest::newRow("five captures") << 0 << -1 << 5 << 3;
        QTest::newRow("notes overflowing once") << 0 << 45 << 0 << 2;
        QTest::newRow("39 note lines") << 0 << 39 << 0 << 1;
        QTest::newRow("19 implants") << 19 << -1 << 0 << 2;
        QTest::newRow("19 implants, notes, five captures") << 19 << 30 << 5 << 5;
    }
    // The count and the printout agree; every page has its logo, each capture its image.
    void paginas()
    {
        QFETCH(int, implantes);
        QFETCH(int, notas);
        QFETCH(int, capturas);
        QFETCH(int, paginas);
        Preparar(implantes, notas, capturas);
        QCOMPARE(w->CalcularCantidadPaginasReporteRotulado(), paginas);
        RespondedorImpresion r;
        const QString pdf = Imprimir(&Window::GenerarReporteRotulado, &r);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(r.titulo, QStringLiteral("Definir los criterios de impresión"));
        QCOMPARE(r.padre, static_cast<QWidget*>(w));
        QCOMPARE(Paginas(pdf), paginas);
        QCOMPARE(TamanoPagina(pdf), QStringLiteral("595 x 842"));
        const QVector<QStringList> img = Imagenes(pdf, paginas);
        int fotos = 0;
        for (int i = 1; i <= paginas; ++i) {
            QCOMPARE(img[i].count(QStringLiteral("212x50")), 1);
            fotos += img[i].count(kCaptura);
        }
        QCOMPARE(fotos, capturas);
        if (implantes > 0) {
            QCOMPARE(img[1].count(QStringLiteral("520x97")), 1);
            QCOMPARE(img[1].count(QStringLiteral("520x55")) + img[1].count(QStringLiteral("520x9")), std::min(implantes, 12));
        }
        if (capturas == 5)
            QCOMPARE(img[paginas].count(kCaptura), 1);  // the fifth opens the last page
        QVERIFY(w->pasos[10]);
        QVERIFY(w->proyecto_modificado);
    }

    void textosEnAmbosIdiomas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QStringList>("rotulado");
        QTest::addColumn<QStringList>("materiales");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("castellano") << "castellano"
                                    << QStringList{"Reporte Rotulado - Proyecto:120", "Pág.1/3", "Pág. 2/3", "3.3x10", "25", "M",
                                                   "Paciente:Pérez, Ana", "Notas del Proyecto", "línea 2", "Vista-1.jpg"}
                                    << QStringList{"Listado de materiales - Proyecto:120", "Pág.1", "Pin #1", "---", "Implante #3"}
                                    << "E N V Í O";
        QTest::newRow("english") << "english"
                                 << QStringList{"Labeled report - Project:120", "Page 1/3", "Page 2/3", "3.3x10", "Patient:Pérez, Ana",
                                                "Project notes", "Vista-4.jpg"}
                                 << QStringList{"List of materials - Project:120", "Page 1", "Pin #1", "---", "Implant #3"}
                                 << "S H I P P I N G";
    }
    void textosEnAmbosIdiomas()
    {
        QFETCH(QString, idioma);
        QFETCH(QStringList, rotulado);
        QFETCH(QStringList, materiales);
        QFETCH(QString, etiqueta);
        Idioma(idioma.toLatin1().constData());
        Preparar(3, 2, 5);
        const QString texto = Texto(Palabras(Imprimir(&Window::GenerarReporteRotulado)));
        for (const QString& t : rotulado)
            QVERIFY2(texto.contains(t), qPrintable(t));
        const QString mat = Texto(Palabras(Imprimir(&Window::GenerarReporteOrdenMateriales)));
        for (const QString& t : materiales)
            QVERIFY2(mat.contains(t), qPrintable(t));
        RespondedorImpresion r;
        const QString pdf = Imprimir(&Window::GenerarReporteEtiquetas, &r);
        QCOMPARE(r.titulo, w->textos[202]);
        QCOMPARE(r.padre, nullptr);
        QVERIFY2(Texto(Palabras(pdf)).contains(etiqueta), qPrintable(Texto(Palabras(pdf))));
        if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
            SalidaDe(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 QStringLiteral("-singlefile"), pdf,
                                                 RutaCaptura(QStringLiteral("etiqueta_envio_") + idioma)});
        // C5 envelope: 162 x 229 mm.
        QCOMPARE(TamanoPagina(pdf), QStringLiteral("459 x 649"));
    }

    // Anchors where the layout puts them, at 0.75 pt per unit from the printable area's corner.
    void posiciones()
    {
        Preparar(3, 2, 0);
        const QVector<Palabra> p = Palabras(Imprimir(&Window::GenerarReporteRotulado));
        const QRectF titulo = Caja(p, 1, QStringLiteral("Reporte"));
        const QRectF pagina = Caja(p, 1, QStringLiteral("Pág.1/1"));
        const QRectF notas = Caja(p, 1, QStringLiteral("Notas"));
        const QRectF fila3 = Caja(p, 1, QStringLiteral("#3"));
        QVERIFY(!titulo.isNull() && !pagina.isNull() && !notas.isNull() && !fila3.isNull());
        // The margin, from the title's rectangle at (10, 60).
        const double mx = titulo.left() - 10 * 0.75, my = titulo.top() - 60 * 0.75;
        QVERIFY2(mx > 0 && mx < 60 && qAbs(my - mx) < 1, qPrintable(QStringLiteral("%1 %2").arg(mx).arg(my)));
        QVERIFY(qAbs(pagina.left() - (665 * 0.75 + mx)) < 2);
        QVERIFY(qAbs(fila3.left() - (40 * 0.75 + mx)) < 2);
        // The heading's baseline (its box less the descent of Arial 15) at y = 535.
        QVERIFY2(qAbs(notas.bottom() - 15 * 0.212 - (535 * 0.75 + my)) < 2, qPrintable(QString::number(notas.bottom())));
        // Rows and the notes heading step as the layout does: 55 units apart, the heading's
        // baseline 75 units below the third row's top.
        const QRectF fila1 = Caja(p, 1, QStringLiteral("#1"));
        QVERIFY(qAbs((fila3.top() - fila1.top()) - 110 * 0.75) < 2);
        QVERIFY2(qAbs(notas.bottom() - fila3.top() - 75 * 0.75 - 15 * 0.212) < 2,
                 qPrintable(QStringLiteral("%1 %2").arg(notas.bottom()).arg(fila3.top())));

        Preparar(2, -1, 0);
        const QVector<Palabra> m = Palabras(Imprimir(&Window::GenerarReporteOrdenMateriales));
        const QRectF i1 = Caja(m, 1, QStringLiteral("#1")), i2 = Caja(m, 1, QStringLiteral("#2")), pin = Caja(m, 1, QStringLiteral("Pin"));
        const QRectF tipo = Caja(m, 1, QStringLiteral("Tipo"));
        QVERIFY(!i1.isNull() && !i2.isNull() && !pin.isNull() && !tipo.isNull());
        QVERIFY(qAbs(i1.top() - tipo.top() - 40 * 0.75) < 2);
        QVERIFY(qAbs(i2.top() - tipo.top() - 60 * 0.75) < 2);
        QVERIFY(qAbs(pin.top() - tipo.top() - 80 * 0.75) < 2);
    }

    void mismoTelefono_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("copia");   // what "planificacion.txt" gave at the opening
        QTest::newRow("project not yet saved") << "+00 000 0000" << "";
        QTest::newRow("changed since the save") << "+34 600 111 222" << "+34 600 000 000";
        QTest::newRow("no phone") << "" << "555-1234";
    }
    // The shipping label and the labelled report print the same phone, the installation's,
    // whatever the project's planning copy holds; an empty phone leaves both empty.
    void mismoTelefono()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, copia);
        Preparar(0, -1, 0);
        const QString antes = w->telefono_odontologo, copia_antes = w->datos_planificacion[0];
        w->telefono_odontologo = telefono;
        w->datos_planificacion[0] = copia;
        const QString rotulado = Texto(Palabras(Imprimir(&Window::GenerarReporteRotulado)));
        const QString etiqueta = Texto(Palabras(Imprimir(&Window::GenerarReporteEtiquetas)));
        w->telefono_odontologo = antes;
        w->datos_planificacion[0] = copia_antes;
        const QString valor = telefono + QLatin1Char(' ');   // the words come one blank apart
        QVERIFY2(rotulado.contains(QStringLiteral("Teléfono Odontólogo:") + valor + QStringLiteral("Mail Odontólogo:")),
                 qPrintable(rotulado));
        QVERIFY2(etiqueta.contains(QStringLiteral("Teléfono:") + valor + QStringLiteral("Horarios:")), qPrintable(etiqueta));
    }

    // A record with odd characters prints verbatim on one line; the row below keeps its place.
    void textoRaro()
    {
        Preparar(0, -1, 0);
        e->Escribir(QStringLiteral("ficha.txt"), Ficha(kRaro));
        const QString pdf = Imprimir(&Window::GenerarReporteRotulado);
        const QVector<Palabra> p = Palabras(pdf);
        QVERIFY(Texto(p).contains(QStringLiteral("Paciente:") + kRaro + QStringLiteral(" Odontólogo:")));
        const QRectF paciente = Caja(p, 1, QStringLiteral("Paciente:Ñúñez-O'Brien"));
        const QRectF odontologo = Caja(p, 1, QStringLiteral("Odontólogo:Dra."));
        QVERIFY(!paciente.isNull() && !odontologo.isNull());
        QVERIFY(qAbs(odontologo.top() - paciente.top() - 20 * 0.75) < 1);
        // A line feed inside the name becomes a blank.
        w->apellido_nombre.clear();
        e->Escribir(QStringLiteral("ficha.txt"), Ficha(QStringLiteral("Ana\rBelén")));
        QVERIFY(Texto(Palabras(Imprimir(&Window::GenerarReporteRotulado))).contains(QStringLiteral("Paciente:Ana Belén Odontólogo:")));
    }

    // An unreadable capture leaves its square empty and still prints its name.
    void capturaIlegible()
    {
        Preparar(0, -1, 2);
        e->Escribir(QStringLiteral("imagenes/Roto.jpg"), QByteArray("no es una imagen"));
        const QString pdf = Imprimir(&Window::GenerarReporteRotulado);
        QCOMPARE(Paginas(pdf), 2);
        QCOMPARE(Imagenes(pdf, 2)[2].count(kCaptura), 2);
        QVERIFY(Texto(Palabras(pdf), 2).contains(QStringLiteral("Roto.jpg")));
    }

    // A cancelled dialog writes nothing and changes no flag; a failed print says so and sets none.
    void cancelarYFallar()
    {
        Preparar(1, -1, 0);
        const QByteArray bh = e->Leer(QStringLiteral("BH.txt"));
        const QStringList antes = QDir(salida).entryList(QDir::Files);
        RespondedorImpresion r;
        r.responder(QString(), false);
        w->GenerarReporteRotulado();
        QCOMPARE(r.mostrados, 1);
        QVERIFY(!QFile::exists(e->proyecto.carpeta + QStringLiteral("reporte_rotulado.pdf")));
        QCOMPARE(QDir(salida).entryList(QDir::Files), antes);
        QCOMPARE(e->Leer(QStringLiteral("BH.txt")), bh);
        QVERIFY(!w->pasos[10]);
        QVERIFY(!w->proyecto_modificado);

        // The dialog refuses a file it cannot open; a target that turns into a folder once the
        // dialog has accepted makes the painter fail, whoever runs the test.
        const QString destino = salida + QStringLiteral("/se_vuelve_carpeta.pdf");
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        RespondedorImpresion r2;
        r2.despues = [destino]() { QDir().mkpath(destino); };
        r2.responder(destino);
        w->GenerarReporteOrdenMateriales();
        QCOMPARE(r2.mostrados, 1);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos[0], w->textos[163]);
        QVERIFY(mensajes.textos[0].contains(destino));
        QVERIFY(!w->pasos[10]);
        QVERIFY(!w->proyecto_modificado);
        QCOMPARE(e->Leer(QStringLiteral("BH.txt")), bh);
    }

    // A record that cannot be read is said, and the report still prints from memory and counts.
    void fichaIlegible()
    {
        Preparar(1, -1, 0);
        QVERIFY(QFile::remove(e->proyecto.carpeta + QStringLiteral("ficha.txt")));
        w->apellido_nombre = QStringLiteral("En memoria");
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);
        RespondedorImpresion r;
        const QString pdf = Imprimir(&Window::GenerarReporteRotulado, &r);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(mensajes.mostrados, 2);
        QCOMPARE(mensajes.titulos[1], w->textos[163]);
        QCOMPARE(mensajes.textos[1], w->textos[164]);
        QVERIFY(Texto(Palabras(pdf)).contains(QStringLiteral("Paciente:En memoria")));
        QVERIFY(w->pasos[10]);
        QVERIFY(w->proyecto_modificado);
    }

    // Without a printer the dialog proposes a PDF in the project folder, one name per report.
    void sinImpresora()
    {
        Preparar(0, -1, 0);
        const struct {
            void (Window::*reporte)();
            const char* archivo;
        } casos[] = {{&Window::GenerarReporteRotulado, "reporte_rotulado.pdf"},
                     {&Window::GenerarReporteOrdenMateriales, "listado_materiales.pdf"},
                     {&Window::GenerarReporteEtiquetas, "etiqueta_envio.pdf"}};
        for (const auto& c : casos) {
            RespondedorImpresion r;
            QVERIFY(!Imprimir(c.reporte, &r).isEmpty());
            QCOMPARE(QDir::cleanPath(r.propuesto), QDir::cleanPath(e->proyecto.carpeta + QLatin1String(c.archivo)));
        }
    }

    // The painter itself: a device it cannot begin on is reported.
    void pintorSinDispositivo()
    {
        QPdfWriter mal(salida + QStringLiteral("/no/existe/r.pdf"));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!PintarReporte(&mal, PaginasReporte(1)));
    }

    // From the new-project form to the PDF: a clinic name typed with accents and odd characters
    // comes out as typed (the patient's name comes from the series and cannot be typed).
    void deFormularioAPdf()
    {
        e.reset();
        creacion_prueba::Creacion c;
        Window* v = c.w;
        QVERIFY(c.Importar());
        QVERIFY(c.Aceptar());
        v->campo_clinica->clear();
        // Typed one key at a time; letters outside ASCII come as the text of their key events.
        for (const QChar ch : kRaro) {
            if (ch.unicode() < 128) {
                QTest::keyClick(v->campo_clinica, ch.toLatin1());
                continue;
            }
            QKeyEvent pulsada(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent soltada(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(v->campo_clinica, &pulsada);
            QApplication::sendEvent(v->campo_clinica, &soltada);
        }
        QCOMPARE(v->campo_clinica->text(), kRaro);
        RespondedorMensajes mensajes;
        c.Crear();
        QCOMPARE(v->estado_aplicacion, 1);
        QCOMPARE(mensajes.mostrados, 0);
        // The reports wait for the planned objects: the steps up to them done.
        QVERIFY(!v->boton_reporte_rotulado->isEnabled());
        for (int i = 0; i <= 8; ++i)
            v->pasos[i] = true;
        v->modo_acople = 1;
        v->ActualizarPasos(false);
        QVERIFY(v->boton_reporte_rotulado->isEnabled());
        const QString pdf = c.entorno.ruta() + QStringLiteral("/final.pdf");
        RespondedorImpresion r;
        r.responder(pdf);
        v->GenerarReporteRotulado();
        QCOMPARE(r.mostrados, 1);
        QCOMPARE(mensajes.mostrados, 0);
        const QString texto = Texto(Palabras(pdf));
        QVERIFY2(texto.contains(QStringLiteral("Paciente:LOPEZ JUAN Odontólogo:RUIZ MARTA Clínica:") + kRaro
                                + QStringLiteral(" Dirección de la clínica:")),
                 qPrintable(texto));
    }
};

DV_QTEST_MAIN_GL(TestReportesGL)
#include "test_reportes_gl.moc"
