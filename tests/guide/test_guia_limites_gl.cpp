// The guide from the boundary marks on the main view of a small coupling-mode-2 project: the
// guide builds under its progress dialog and is drawn; every failure ends with no guide, no
// buffers, no dialog, the views painting and the workspace free.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <vector>

#include "entorno_prueba.h"
#include "guia_prueba.h"
#include "guide/guia_limites.h"
#include "medidas_stl_prueba.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "tools/herramienta_arco.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Lower jaw, 1 mm voxels: 80 columns x 32 rows x 24 slices; the arch runs along x at y = 0.
constexpr int C = 80, F = 32, S = 24;
constexpr int kUmbral = 100;

// The element: a bar with four teeth on it, or two blocks far apart (nothing in the middle).
std::vector<uint8_t> Elemento(bool separado)
{
    std::vector<uint8_t> v(std::size_t(C) * F * S, 0);
    auto bloque = [&](int k0, int k1, int j0, int j1, int i0, int i1) {
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    v[(std::size_t(k) * F + j) * C + i] = 200;
    };
    if (separado) {
        bloque(2, 14, 10, 21, 4, 18);
        bloque(2, 14, 10, 21, 61, 75);
        return v;
    }
    // The gap in the middle takes the implant's sleeve seat (10.5 mm across) between the teeth.
    bloque(2, 10, 10, 21, 6, 73);
    for (int i0 : {10, 22, 46, 58})
        bloque(11, 15, 11, 20, i0, i0 + 11);
    return v;
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A project whose views hold the patient, with the element pair, the coupling transform, a
// two-point arch, closed boundary marks at slice 8 around the element and one implant between
// the second and third teeth.
struct ProyectoModo2
{
    explicit ProyectoModo2(char idioma = 'E', bool separado = false, bool con_implante = true, bool con_arco = true)
        : ventana(idioma), w(ventana.espacio_trabajo), proyecto(entorno, w, Paciente())
    {
        if (!proyecto.valido)
            return;
        const QByteArray elemento(reinterpret_cast<const char*>(Elemento(separado).data()), C * F * S);
        Escribir(proyecto.carpeta + "protesis.sf", elemento);
        Escribir(proyecto.carpeta + "protesis.dim", QByteArray::number(F) + ' ' + QByteArray::number(C) + ' ' +
                                                        QByteArray::number(S) + "\n-1000 5000\n");
        const float cero[3] = {0, 0, 0};
        Escribir(proyecto.carpeta + "trt.txt", EscribirTransformacion(TransformacionAcople(), cero));
        ArchivoPoligonal p;
        p.ctd_ptos = 2;
        p.puntos[0][0] = -0.8f;
        p.puntos[1][0] = 0.8f;
        p.semilargo[0] = p.semilargo[1] = 0.3f;
        p.segmento[1] = 1;
        if (con_arco)
            Escribir(proyecto.carpeta + "poligonal.def", EscribirPoligonal(p));
        for (float& t : w->tamano_voxel)
            t = 1.0f;
        if (QTest::currentTestFailed() || !w->ActualizarEstadoProyecto())
            return;
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);

        w->modo_acople = 2;
        // The complement loaded, framed and coupled: a guide is only current on a coupling.
        for (int i : {4, 5, 6, 7})
            w->pasos[i] = true;
        w->maxilar_inferior = 'S';
        w->espesor_guia = 3.0f;   // t = 3 voxels: a thinner rim leaves the front holes
        w->suavizar_guia = true;
        GLWidget* principal = w->glWidgetPrincipal;
        principal->umbral = kUmbral;
        principal->limites[4] = 0.5f;
        Contorno({{3, 6, 8}, {76, 6, 8}, {76, 25, 8}, {3, 25, 8}, {4, 6, 8}}, 2);
        if (con_implante) {
            RegistroImplante& r = w->implantes[0];
            r = RegistroImplante();
            // Head inside the bar at slice 6, axis up.
            r.posicion[2] = -0.3f + 6.0f / 23.0f * 0.6f - 5.0f * w->escala_mm;
            r.eje[2] = 1.0f;
            r.longitud = 10.0f;
            r.diametro = 3.75f;
            r.maxilar = 'I';
            r.buje = 1;
            w->ctd_implantes = 1;
        }
        cargado = true;
    }

    static VolumenPrueba Paciente()
    {
        VolumenPrueba v;
        v.columnas = C;
        v.filas = F;
        v.rodajas = S;
        v.caja[0] = 30;
        v.caja[1] = 50;
        return v;
    }

    // The boundary marks (column, row, slice) in the project's marks file.
    void Contorno(std::initializer_list<std::array<int, 3>> marcas, int estado)
    {
        w->ctd_marcas_guia = 0;
        for (const auto& m : marcas) {
            for (int e = 0; e < 3; ++e)
                w->voxeles_marcas_guia[w->ctd_marcas_guia][e] = m[e];
            ++w->ctd_marcas_guia;
        }
        w->estado_marcas_guia = estado;
        QVERIFY(w->GrabarMarcasGuia());
    }

    bool Mostrar()
    {
        w->window()->show();
        return QTest::qWaitForWindowExposed(w->window());
    }

    EntornoPrueba entorno;
    MainWindow ventana;
    Window* w = nullptr;
    ProyectoVistas proyecto;
    bool cargado = false;
};

// Records the labels the run's progress dialogs show, in turn, through the progress hook; each
// visible dialog is grabbed into DV_CAPTURAS when set.
class Sonda
{
public:
    Sonda(Window* w, const QString& prefijo)
    {
        observador_etiquetas_guia = [this, w, prefijo](int entrada) {
            etiquetas << w->textos[entrada];
            const QString carpeta = qEnvironmentVariable("DV_CAPTURAS");
            if (carpeta.isEmpty())
                return;
            for (QWidget* x : QApplication::allWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(x); d && d->isVisible())
                    d->grab().save(QStringLiteral("%1/%2_%3.png").arg(carpeta, prefijo).arg(etiquetas.size()));
        };
    }
    ~Sonda() { observador_etiquetas_guia = nullptr; }
    QStringList etiquetas;
};

// Progress dialogs that exist, and those of them shown.
QPair<int, int> DialogosProgreso()
{
    QPair<int, int> n{0, 0};
    for (QWidget* x : QApplication::allWidgets())
        if (qobject_cast<QProgressDialog*>(x)) {
            ++n.first;
            n.second += x->isVisible();
        }
    return n;
}

// Catches the URLs the program asks the desktop to open.
class CapturaUrl : public QObject
{
    Q_OBJECT
public:
    CapturaUrl() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    ~CapturaUrl() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

bool (*const reservar_original)(std::vector<uint8_t>&, std::size_t) = reservar_volumen_guia;

enum Caso {
    ABIERTO, SIN_DIM, DIM_TEXTO, LADO_EXCESIVO, SF_CORTO, SIN_REGION, TRT_ILEGIBLE, SIN_MEMORIA, ASIENTO_EN_ELEMENTO, AGUJEROS_CRUZADOS,
    CANALES_SIN_MEMORIA
};

// The run's allocations so far: the carving's comes after the guide volume's three.
int reservas = 0;

} // namespace

class TestGuiaLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    // The guide builds: mesh, buffers and flags kept, the element's load and then the run's
    // progress dialog with its three labels in turn, the section put back, and the main view draws the guide.
    void construye_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::newRow("Spanish") << 'E';
        QTest::newRow("English") << 'I';
    }
    void construye()
    {
        QFETCH(char, idioma);
        ProyectoModo2 p(idioma);
        QVERIFY(p.cargado);
        Window* w = p.w;
        GLWidget* principal = w->glWidgetPrincipal;
        QVERIFY(p.Mostrar());
        const QImage antes = principal->grabFramebuffer();
        const DatosLineaSeccion seccion = *w;
        const int dialogos = DialogosProgreso().first;
        // An element already in use is replaced by a fresh copy, with one use.
        QVERIFY(w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, w->textos[332]));
        w->Im[0] = 7;

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        {
            Sonda sonda(w, QStringLiteral("progreso_%1").arg(idioma));
            principal->GenerarVolumenGuiaQuirurgica();
            QCOMPARE(sonda.etiquetas, (QStringList{w->textos[332], w->textos[333], w->textos[339], w->textos[340]}));
        }
        QVERIFY2(mensajes.mostrados == 0, qPrintable(mensajes.textos.join(" | ")));

        QVERIFY(w->guia_creada);
        QVERIFY(w->guia_desde_limites);
        QVERIFY(w->ctd_triangulos > 100);
        QCOMPARE(w->ctd_triangulos, w->superficie_guia.CtdTriangulos());
        QVERIFY(w->Ig && principal->e && principal->e1 && w->Im);
        QCOMPARE(w->usos_Im, 1);
        QCOMPARE(int(w->Im[0]), 0);
        QCOMPARE((QVector<int>{w->ctd_rodajas_p, w->ctd_filas_p, w->ctd_columnas_p}), (QVector<int>{S, F, C}));
        // The surface passes the strict check: closed, manifold, one outward shell, and its
        // volume that of the guide's voxels.
        const ChequeoMalla ch = ChequearMalla(w->superficie_guia);
        QVERIFY2(ch.Cerrada() && ch.no_variedad == 0 && ch.degenerados == 0, ch.Texto().c_str());
        QVERIFY(ch.cascaras_fuera >= 1);
        QCOMPARE(ch.cascaras_dentro, 0);
        QVERIFY(!w->ocupado);
        QVERIFY(principal->dibujo_habilitado);
        QCOMPARE(DialogosProgreso(), qMakePair(dialogos, 0));
        // The guide lies on the crowns' side of the boundary (whose own slice may count: the
        // crossing's height is interpolated), the element's surface in e1.
        int guia = 0;
        for (int k = 0; k < S; ++k)
            for (int x = 0; x < F * C; ++x) {
                const std::size_t i = std::size_t(k) * F * C + x;
                if (w->Ig[i] == MATERIAL_GUIA) {
                    ++guia;
                    QVERIFY2(k >= 8, qPrintable(QString::number(k)));
                }
            }
        QVERIFY(guia > 500);
        QVERIFY2(std::fabs(ch.volumen / guia - 1) < 0.2, qPrintable(QString::number(ch.volumen / guia)));
        QVERIFY(principal->e1[(std::size_t(15) * F + 15) * C + 15] != 0);
        // The mesh check went to the log.
        const QString log = p.entorno.leerArchivo(QStringLiteral("log_dentivox.txt"));
        QVERIFY2(log.contains(QStringLiteral("Malla: %1 triangulos").arg(w->ctd_triangulos)), qPrintable(log.right(400)));
        // The section is where it was.
        QCOMPARE(w->punto_seccion[0], seccion.punto_seccion[0]);
        QCOMPARE(w->segmento_seccion[0], seccion.segmento_seccion[0]);
        QCOMPARE(w->extremos_seccion[0][1], seccion.extremos_seccion[0][1]);

        principal->ArmarMallaSuperficie(true);
        principal->update();
        const QImage despues = principal->grabFramebuffer();
        QVERIFY(w->malla_guia_armada);
        if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
            despues.save(qEnvironmentVariable("DV_CAPTURAS") + QStringLiteral("/guia_limites_vista_%1.png").arg(idioma));
        VerificarGuiaDibujada(w, principal, antes, despues);
        w->window()->hide();
    }

    // An arch drawn anew with the tool, as a user starts: the guide's band takes the element
    // across, so the guide covers the bar (rows 10-21) with a wall on each side of it.
    void arcoNuevo()
    {
        ProyectoModo2 p('E', false, true, false);
        QVERIFY(p.cargado);
        Window* w = p.w;
        GLWidget* principal = w->glWidgetPrincipal;
        QVERIFY(p.Mostrar());
        GLWidget* axial = w->glWidgetAxial;
        principal->ReiniciarPoligonal();
        QCOMPARE(w->ctd_ptos, 0);
        axial->Poligonal();
        QVERIFY(w->modo_poligonal);
        for (float x : {-0.8f, 0.8f})
            axial->EditarArcoYNervios(OP_ARCO_PRESION, 0, 0, x, 0.0f);
        axial->Poligonal();
        QCOMPARE(w->ctd_ptos, 2);
        QVERIFY(w->seccion_definida);

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        principal->GenerarVolumenGuiaQuirurgica();
        QVERIFY2(mensajes.mostrados == 0, qPrintable(mensajes.textos.join(" | ")));
        QVERIFY(w->guia_creada);
        for (int i : {20, 40, 60}) {
            int desde = F, hasta = -1;
            for (int k = 0; k < S; ++k)
                for (int j = 0; j < F; ++j)
                    if (w->Ig[(std::size_t(k) * F + j) * C + i] == MATERIAL_GUIA) {
                        desde = std::min(desde, j);
                        hasta = std::max(hasta, j);
                    }
            QVERIFY2(desde < 10 && hasta > 21, qPrintable(QStringLiteral("column %1: guide rows %2-%3").arg(i).arg(desde).arg(hasta)));
        }
    }

    // Each failure: its message, then no guide and nothing held.
    void fallos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("titulo");
        QTest::addColumn<int>("texto");   // -1: the file named
        QTest::addColumn<QStringList>("argumentos"); // of the text; "<voxeles>": the element's count
        const QStringList no = {};
        QTest::newRow("open boundary") << int(ABIERTO) << 233 << 439 << no;
        QTest::newRow("no protesis.dim") << int(SIN_DIM) << 53 << 223 << no;
        QTest::newRow("protesis.dim of text") << int(DIM_TEXTO) << 53 << 502 << QStringList{"protesis.dim"};
        // No side limit: such an element is read, and this one's protesis.sf is too short for it.
        QTest::newRow("a side over 2147 voxels") << int(LADO_EXCESIVO) << 53 << 504
                                                 << QStringList{"protesis.sf", "<voxeles>", "1649664"};
        QTest::newRow("protesis.sf short") << int(SF_CORTO) << 53 << 504
                                           << QStringList{"protesis.sf", "100", "<voxeles>"};
        QTest::newRow("boundary away from the element") << int(SIN_REGION) << 214 << 217 << no;
        QTest::newRow("trt.txt unreadable") << int(TRT_ILEGIBLE) << 53 << -1 << no;
        QTest::newRow("guide volume not allocated") << int(SIN_MEMORIA) << 219 << 215 << no;
        QTest::newRow("no room for the channels' carving") << int(CANALES_SIN_MEMORIA) << 219 << 215 << no;
        QTest::newRow("a sleeve seat inside the element") << int(ASIENTO_EN_ELEMENTO) << 233 << 598
                                                          << QStringList{"<implante 1>"};
        // A second implant 3.66 mm beside the first: their 6.14 mm sleeves' holes cut 2.48 mm
        // into each other.
        QTest::newRow("two sleeves' holes cut into each other") << int(AGUJEROS_CRUZADOS) << 233 << 657
                                                                << QStringList{"<cruce>"};
    }
    void fallos()
    {
        QFETCH(int, caso);
        QFETCH(int, titulo);
        QFETCH(int, texto);
        QFETCH(QStringList, argumentos);
        // Without implants: a sleeve seat is guide material wherever it stands.
        const bool sin_implantes = caso == SIN_REGION;
        ProyectoModo2 p('E', false, !sin_implantes);
        QVERIFY(p.cargado);
        Window* w = p.w;
        GLWidget* principal = w->glWidgetPrincipal;
        switch (caso) {
        case ABIERTO: p.Contorno({{3, 6, 8}, {76, 6, 8}, {76, 25, 8}}, 0); break;
        case SIN_DIM: QVERIFY(QFile::remove(p.proyecto.carpeta + "protesis.dim")); break;
        case DIM_TEXTO: Escribir(p.proyecto.carpeta + "protesis.dim", "filas 40 24\n"); break;
        case LADO_EXCESIVO: Escribir(p.proyecto.carpeta + "protesis.dim", "32 2148 24\n"); break;
        case SF_CORTO: Escribir(p.proyecto.carpeta + "protesis.sf", QByteArray(100, char(200))); break;
        // Past the arch's end: no section meets it and no voxel lies inside.
        case SIN_REGION: p.Contorno({{77, 6, 8}, {78, 6, 8}, {78, 25, 8}, {77, 25, 8}, {77, 7, 8}}, 2); break;
        case TRT_ILEGIBLE: Escribir(p.proyecto.carpeta + "trt.txt", "1 2 3\n"); break;
        case SIN_MEMORIA:
            reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) { return false; };
            break;
        case CANALES_SIN_MEMORIA:
            reservas = 0;
            reservar_volumen_guia = [](std::vector<uint8_t>& v, std::size_t n) {
                return ++reservas <= 3 && reservar_original(v, n);
            };
            break;
        // The head 6 slices deeper: the seat ends inside the bar.
        case ASIENTO_EN_ELEMENTO: w->implantes[0].posicion[2] -= 6.0f / 23.0f * 0.6f; break;
        case AGUJEROS_CRUZADOS:
            w->implantes[1] = w->implantes[0];
            w->implantes[1].posicion[0] += 3.66f * w->escala_mm;
            w->ctd_implantes = 2;
            break;
        }
        if (QTest::currentTestFailed())
            return;

        const int dialogos = DialogosProgreso().first;
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);
        principal->GenerarVolumenGuiaQuirurgica();
        reservar_volumen_guia = reservar_original;

        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), w->textos[titulo].simplified());
        const QString voxeles = QString::number(qlonglong(F) * C * S);
        QString esperado = texto >= 0 ? w->textos[texto] : QString();
        for (const QString& a : argumentos)
            esperado = esperado.arg(a == QLatin1String("<voxeles>")      ? voxeles
                                    : a == QLatin1String("<implante 1>") ? w->textos[200] + QLatin1Char('1')
                                    : a == QLatin1String("<cruce>")
                                        ? w->textos[200] + "1 / " + w->textos[200] + "2 (2.48 mm)"
                                        : a);
        if (texto >= 0)
            QCOMPARE(mensajes.textos.value(0), esperado.replace("\\n", " ").simplified());
        else
            QVERIFY2(mensajes.textos.value(0).contains("trt.txt"), qPrintable(mensajes.textos.value(0)));
        if (caso == CANALES_SIN_MEMORIA) {
            QCOMPARE(reservas, 4);
            QVERIFY(p.entorno.leerArchivo(QStringLiteral("log_dentivox.txt"))
                        .contains(QStringLiteral("sin memoria para tallar los canales")));
        }
        QVERIFY(!w->guia_creada);
        QVERIFY(!w->guia_desde_limites);
        QCOMPARE(w->ctd_triangulos, 0);
        QVERIFY(w->superficie_guia.Vacia());
        QVERIFY(!w->Ig && !principal->e && !principal->e1);
        QVERIFY(!w->Im);
        QCOMPARE(w->usos_Im, 0);
        QVERIFY(!w->ocupado);
        QVERIFY(principal->dibujo_habilitado);
        QCOMPARE(DialogosProgreso(), qMakePair(dialogos, 0));
    }

    // A boundary around two blocks far apart: a guide in two pieces, each named by its volume.
    void enPiezas()
    {
        ProyectoModo2 p('I', true, false);
        QVERIFY(p.cargado);
        Window* w = p.w;
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);
        w->glWidgetPrincipal->GenerarVolumenGuiaQuirurgica();
        QVERIFY(w->guia_creada);
        // The guide's voxels on each side of the gap, 1 mm³ each.
        long long lado[2] = {0, 0};
        for (std::size_t i = 0; i < std::size_t(S) * F * C; ++i)
            lado[i % C >= C / 2] += w->Ig[i] >= MATERIAL_GUIA;
        QVERIFY(lado[0] > 100 && lado[1] > 100);
        // Told as the STL holds them: each shell's volume, measured apart on the file read back.
        SuperficieGuia stl;
        QVERIFY(STLEscritoYLeido(w->superficie_guia, w->tamano_voxel_mm, &stl));
        const std::vector<double> volumenes = VolumenesPiezas(stl);
        QCOMPARE(int(volumenes.size()), 2);
        const QString mayor = QString::number(volumenes[0], 'f', 1), menor = QString::number(volumenes[1], 'f', 1);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.textos.value(0), w->textos[543]
                                               .arg(2)
                                               .arg(mayor + QStringLiteral(" mm³, ") + menor + QStringLiteral(" mm³"))
                                               .replace("\\n", " ")
                                               .simplified());
    }

    // Through the creation driver: the boundary guide builds, the closing question comes, and
    // its help answer opens the manual at its start; the axial cut is back in the five views.
    void creacion()
    {
        ProyectoModo2 p;
        QVERIFY(p.cargado);
        Window* w = p.w;
        QVERIFY(p.Mostrar());
        for (GLWidget* v : w->vistas)
            v->limites[4] = 0.2f;
        w->glWidgetPanoramica->caja_volumen[2] = -0.3f;
        w->glWidgetPanoramica->caja_volumen[5] = 0.6f;
        w->pasos[9] = true;

        CapturaUrl urls;
        RespondedorMensajes mensajes;
        mensajes.responder(2);
        w->CrearGuiaQuirurgica();
        QVERIFY2(mensajes.mostrados == 1, qPrintable(mensajes.textos.join(" | ")));
        QCOMPARE(mensajes.titulos.value(0), w->textos[233].simplified());
        QVERIFY(w->guia_creada);
        QVERIFY(w->guia_desde_limites);
        QVERIFY(w->ctd_triangulos > 100);
        QVERIFY(w->ver_guia);
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], 0.2f);
        QCOMPARE(urls.abiertas.size(), 1);
        const QUrl url = urls.abiertas.value(0);
        QVERIFY2(url.path().endsWith(QStringLiteral("manual_es.html")), qPrintable(url.toString()));
        QVERIFY(url.fragment().isEmpty());
        w->window()->hide();
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestGuiaLimitesGL)
#include "test_guia_limites_gl.moc"
