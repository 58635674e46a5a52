// A new project as the clinician makes it: the menu action, the chooser, the area-of-interest
// window, the form and Create, then the project in the workspace, saved and closed. Also the
// refusals that keep existing files and the cleanup of a creation that fails.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "entorno_prueba.h"
#include "projects/nuevo_proyecto.h"
#include "proyecto_vistas.h"
#include "capturas_prueba.h"
#include "creacion_prueba.h"
#include "esperas_prueba.h"
#include "selector_prueba.h"
#include "series_dicom_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"

using namespace prueba_dicom;

class TestCrearProyecto : public QObject
{
    Q_OBJECT

private slots:
    void desdeElMenuHastaCerrar()
    {
        Creacion c;
        Window* w = c.w;
        w->guia_creada = true;   // left over from an earlier project
        QVERIFY(c.Importar());
        QCOMPARE(w->campo_codigo->text(), QStringLiteral("17"));
        QVERIFY(!w->campo_codigo->isEnabled());
        QCOMPARE(w->campo_apellido_nombre->text(), QStringLiteral("LOPEZ JUAN"));
        QCOMPARE(w->campo_odontologo->text(), QStringLiteral("RUIZ MARTA"));
        QCOMPARE(w->campo_clinica->text(), QStringLiteral("Clinica Central"));
        QVERIFY(c.Aceptar());

        // The address only blanks: Create stays off and its caption turns red.
        w->campo_direccion->clear();
        QTest::keyClicks(w->campo_direccion, QStringLiteral("   "));
        QVERIFY(!w->boton_crear->isEnabled());
        QCOMPARE(w->etiqueta_direccion->palette().color(QPalette::WindowText), QColor(Qt::red));
        w->campo_direccion->clear();
        QTest::keyClicks(w->campo_direccion, QStringLiteral("Calle 5"));
        w->campo_clinica->setText(QStringLiteral("Clinica Nueva"));
        QVERIFY(w->boton_crear->isEnabled());
        const QByteArray clinicas_antes = LeerTodo(c.entorno.carpetaBase() + "/recursos/archivos/clinicas.txt");
        RespondedorMensajes mensajes;
        c.Crear();

        QCOMPARE(mensajes.mostrados, 0);
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(!w->dialogo_proyecto);
        QVERIFY(!w->SecuenciaNuevoProyecto());
        QVERIFY(!w->guia_creada);   // the workspace was reset before the views started
        const QString carpeta = c.datos + QStringLiteral("/17");
        QCOMPARE(Archivos(carpeta), (QStringList{"proyecto.dat", "sisodo.dim", "sisodo.sf"}));
        const QMap<QString, QByteArray> registros = Registros(carpeta + QStringLiteral("/proyecto.dat"));
        // The initial presets, stored once the views read them.
        for (const char* v : {"Panoramica", "Axial", "Principal", "Seccion", "Frontal"})
            QCOMPARE(registros.value(QString::fromLatin1(v) + QStringLiteral(".aju")),
                     LeerTodo(c.entorno.carpetaBase() + "/recursos/ajustes_vista/" + v + "_inicial.aju"));
        QCOMPARE(registros.value(QStringLiteral("ficha.txt")).count('\n'), 25);
        QVERIFY(registros.value(QStringLiteral("ficha.txt")).startsWith("17\nHC-1\nLOPEZ JUAN\n"));
        QCOMPARE(registros.value(QStringLiteral("ruta_tomografia.txt")), c.serie.toUtf8());
        QVERIFY(registros.contains(QStringLiteral("limites.txt")));
        // The full frame: the staging volume with its slices reversed.
        QCOMPARE(LeerTodo(carpeta + QStringLiteral("/sisodo.dim")), QByteArray("48 64 40\n-1000 5000\n"));
        const QByteArray sisodo = LeerTodo(carpeta + QStringLiteral("/sisodo.sf"));
        QCOMPARE(sisodo, Invertido(LeerTodo(c.entorno.carpetaBase() + QStringLiteral("/tomografia.sf")), kRodajas));
        QVERIFY(!QFile::exists(c.entorno.carpetaBase() + QStringLiteral("/proyecto.dat")));
        QVERIFY(c.Parametros().contains("{>PROX_COD_PROJ<} 18\n"));
        QVERIFY(c.Parametros().contains("{>NOMBRE_CLINICA<} Clinica Nueva\n"));
        QVERIFY(LeerTodo(c.datos + QStringLiteral("/ultimos_proyectos.txt")).startsWith("17 LOPEZ JUAN\n"));
        const QByteArray clinicas = LeerTodo(c.entorno.carpetaBase() + "/recursos/archivos/clinicas.txt");
        QCOMPARE(clinicas.count('\n'), clinicas_antes.count('\n') + 2);
        QVERIFY(clinicas.startsWith("Clinica Central\nAv. Siempre Viva 742\nClinica Nueva\nCalle 5\n"));
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());

        // The views show the new volume; the axial view cuts it at the middle of its height,
        // through the bone block (air fills the lowest quarter of the slices).
        GLWidget* principal = w->glWidgetPrincipal;
        QTRY_VERIFY(principal->isVisible());
        QVERIFY(PixelesDibujados(principal->grabFramebuffer()) > 100);
        GLWidget* axial = w->glWidgetAxial;
        const float medio = 0.5f * (axial->caja_volumen[2] + axial->caja_volumen[5]);
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], medio);
        QTRY_VERIFY(axial->isVisible());
        const QImage imagen_axial = axial->grabFramebuffer();
        GuardarCaptura(imagen_axial, QStringLiteral("axial_proyecto_nuevo"));
        const QImage centro = imagen_axial.copy(imagen_axial.rect().adjusted(imagen_axial.width() / 4, imagen_axial.height() / 4,
                                                                             -imagen_axial.width() / 4, -imagen_axial.height() / 4));
        int claros = 0;
        for (int y = 0; y < centro.height(); ++y)
            for (int x = 0; x < centro.width(); ++x)
                claros += qGray(centro.pixel(x, y)) > 60;
        QVERIFY2(claros > centro.width() * centro.height() / 10, "the axial view shows no bone");
        const QString titulo = w->menu_proyecto->title();

        // A display change, Save, Close.
        w->glWidgetPrincipal->setTransparenciaPaciente(w->glWidgetPrincipal->transparencia_paciente + 7);
        QVERIFY(w->accion_guardar_proyecto->isEnabled());
        w->accion_guardar_proyecto->trigger();
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 0);
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(LeerTodo(carpeta + QStringLiteral("/sisodo.sf")), sisodo);
        QCOMPARE(LeerTodo(carpeta + QStringLiteral("/sisodo.dim")), QByteArray("48 64 40\n-1000 5000\n"));
        QCOMPARE(Archivos(carpeta), (QStringList{"proyecto.dat", "sisodo.dim", "sisodo.sf"}));
        const QMap<QString, QByteArray> guardados = Registros(carpeta + QStringLiteral("/proyecto.dat"));
        for (const char* r : {"BH.txt", "poligonal.def", "medidas.def", "Principal.aju", "nervios.def"})
            QVERIFY2(guardados.contains(QString::fromLatin1(r)), r);

        // Reopened through the recent-projects pop-up, changed and changed back, saved again:
        // the archive holds the same records and no loose file is left.
        QVERIFY(AbrirPorRecientes(w));
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QCOMPARE(w->menu_proyecto->title(), titulo);
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], medio);
        const int transparencia = principal->transparencia_paciente;
        principal->setTransparenciaPaciente(transparencia + 1);
        principal->setTransparenciaPaciente(transparencia);
        QVERIFY(w->accion_guardar_proyecto->isEnabled());
        w->accion_guardar_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 0);
        QCOMPARE(Registros(carpeta + QStringLiteral("/proyecto.dat")), guardados);
        QCOMPARE(Archivos(carpeta), (QStringList{"proyecto.dat", "sisodo.dim", "sisodo.sf"}));
    }

    // A new implant and a new pin stand at the axial view's cut, in a new project and in the
    // same project reopened with another cut saved.
    void objetosNuevosEnElCorteAxial()
    {
        Creacion c;
        Window* w = c.w;
        QVERIFY(c.CrearTodo());
        RespondedorMensajes mensajes;
        mensajes.responder(1, 5);
        GLWidget* axial = w->glWidgetAxial;
        const auto colocar = [w, axial]() {
            w->fila_implante_elegida = 6;
            w->maxilar_elegido = 'S';
            w->modo_agregar_implante = true;
            QMouseEvent presion(QEvent::MouseButtonPress, QPointF(0, 0), Qt::AllButtons, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w->glWidgetPrincipal, &presion);
            w->modo_agregar_implante = false;
            w->AgregarClip();
            QVERIFY(w->ctd_implantes >= 1 && w->ctd_clips >= 1);
            QCOMPARE(w->implantes[w->ctd_implantes - 1].posicion[2], axial->limites[4]);
            QCOMPARE(w->clips[w->ctd_clips - 1].posicion[2], axial->limites[4]);
        };
        const float medio = 0.5f * (axial->caja_volumen[2] + axial->caja_volumen[5]);
        QCOMPARE(axial->limites[4], medio);
        // A straight arch across the middle of the volume, the section at its middle.
        const float* caja = axial->caja_volumen;
        const float cx = 0.5f * (caja[0] + caja[3]), cy = 0.5f * (caja[1] + caja[4]), ancho = caja[3] - caja[0];
        for (int i = 0; i < 3; ++i) {
            w->poligonal[i][0] = cx + (float(i) - 1.0f) * 0.3f * ancho;
            w->poligonal[i][1] = cy;
        }
        w->ctd_ptos = 3;
        w->punto_seccion[0] = cx + 0.05f * ancho;
        w->punto_seccion[1] = cy;
        w->segmento_seccion[0] = 1;
        w->segmento_seccion[1] = 2;
        w->seccion_definida = true;
        w->glWidgetSeccion->CalcularLineaSeccion();
        colocar();
        QCOMPARE(w->ctd_implantes, 1);
        GuardarCaptura(w->window()->grab().toImage(), QStringLiteral("implante_nuevo_en_el_corte"));

        // The cut moved from the panoramic view as its limit drag does, saved, closed, reopened.
        const float corte = axial->caja_volumen[2] + 0.3f * (axial->caja_volumen[5] - axial->caja_volumen[2]);
        w->glWidgetPanoramica->limites[4] = corte;
        emit w->glWidgetPanoramica->LimiteActualizado(4, corte);
        w->accion_guardar_proyecto->trigger();
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        QVERIFY(AbrirPorRecientes(w));
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], corte);
        colocar();
        QCOMPARE(w->ctd_implantes, 2);
        QCOMPARE(mensajes.textos, QStringList());
    }

    // A start code whose folder exists: the message names it and no chooser opens.
    void codigoOcupado()
    {
        Creacion c("12345678");
        QVERIFY(QDir().mkpath(c.datos + QStringLiteral("/12345678")));
        bool selector = false;
        QTimer guardia;
        QObject::connect(&guardia, &QTimer::timeout, [&]() {
            if (c.w->selector_carpeta) {
                selector = true;
                c.w->selector_carpeta->reject();
            }
        });
        guardia.start(20);
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        c.w->accion_nuevo_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.textos.value(0), c.datos + QStringLiteral("/12345678"));
        QVERIFY(!selector);
        QVERIFY(!c.w->dialogo_proyecto);
        QVERIFY(!c.w->SecuenciaNuevoProyecto());
    }

    // Without a readable settings file its message shows once, not once per setting the form
    // reads.
    void parametrosIlegiblesUnaVez()
    {
        Creacion c;
        QVERIFY(QFile::remove(c.datos + QStringLiteral("/parametros.txt")));
        QTimer guardia;
        QObject::connect(&guardia, &QTimer::timeout, [&]() {
            if (c.w->selector_carpeta && c.w->selector_carpeta->isVisible())
                c.w->selector_carpeta->reject();
        });
        guardia.start(20);
        RespondedorMensajes mensajes;
        mensajes.responder(1, 4);
        c.w->accion_nuevo_proyecto->trigger();
        // No second message, from the sequence or from what it left queued.
        QVERIFY(ColaAtendida());
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(SinEspacios(mensajes.titulos.value(0)), SinEspacios(c.w->textos[104]));
    }

    // A folder that appeared meanwhile is never written into; the form stays.
    void carpetaExistenteIntacta()
    {
        Creacion c;
        QVERIFY(c.Importar());
        QVERIFY(c.Aceptar());
        const QString carpeta = c.datos + QStringLiteral("/17");
        QVERIFY(QDir().mkpath(carpeta));
        QVERIFY(Grabar(carpeta + QStringLiteral("/ficha.txt"), "otro proyecto\n"));
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        c.Crear();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(SinEspacios(mensajes.titulos.value(0)), SinEspacios(c.w->textos[57]));
        QCOMPARE(Archivos(carpeta), QStringList{"ficha.txt"});
        QCOMPARE(LeerTodo(carpeta + QStringLiteral("/ficha.txt")), QByteArray("otro proyecto\n"));
        QVERIFY(c.w->dialogo_proyecto && c.w->dialogo_proyecto->isVisible());
        QVERIFY(c.Parametros().contains("{>PROX_COD_PROJ<} 17\n"));
    }

    // A failed volume write removes the new folder and keeps the form and the staging files.
    void fallaSisodoBorraLaCarpeta()
    {
        Creacion c;
        QVERIFY(c.Importar());
        QVERIFY(c.Aceptar());
        const QByteArray staging = LeerTodo(c.entorno.carpetaBase() + QStringLiteral("/tomografia.sf"));
        const QByteArray clinicas = LeerTodo(c.entorno.carpetaBase() + "/recursos/archivos/clinicas.txt");
        // Files may not grow beyond 64 KB: the records fit, the 120 KB volume does not.
        rlimit antes{};
        getrlimit(RLIMIT_FSIZE, &antes);
        rlimit limite = antes;
        limite.rlim_cur = 64 * 1024;
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        c.Crear();
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(SinEspacios(mensajes.textos.value(0)), SinEspacios(c.w->textos[70]));
        QVERIFY(!QFileInfo::exists(c.datos + QStringLiteral("/17")));
        QCOMPARE(LeerTodo(c.entorno.carpetaBase() + QStringLiteral("/tomografia.sf")), staging);
        QVERIFY(c.w->dialogo_proyecto && c.w->dialogo_proyecto->isVisible());
        QVERIFY(c.Parametros().contains("{>PROX_COD_PROJ<} 17\n"));
        QCOMPARE(c.w->estado_aplicacion, 1);   // the frame stays accepted
        // Without the limit, Create succeeds from the same form.
        c.Crear();
        QCOMPARE(c.w->codigo_proyecto, QStringLiteral("17"));
        QVERIFY(QFileInfo::exists(c.datos + QStringLiteral("/17/sisodo.sf")));
        // A known clinic leaves the list as it was.
        QCOMPARE(LeerTodo(c.entorno.carpetaBase() + "/recursos/archivos/clinicas.txt"), clinicas);
    }

    // Cancel on the area-of-interest window and Close on the form go back to the chooser;
    // cancelling it leaves no form.
    void volverAlSelector_data()
    {
        QTest::addColumn<bool>("desde_formulario");
        QTest::newRow("cancel on the frame") << false;
        QTest::newRow("close on the form") << true;
    }
    void volverAlSelector()
    {
        QFETCH(bool, desde_formulario);
        Creacion c;
        QVERIFY(c.Importar());
        if (desde_formulario)
            QVERIFY(c.Aceptar());
        bool selector = false;
        AlAbrirSelector(c.w, [&](PreviewFileDialog* d) {
            selector = true;
            d->reject();
        });
        QWidget* boton = desde_formulario ? static_cast<QWidget*>(c.w->boton_cerrar_formulario)
                                          : static_cast<QWidget*>(c.w->boton_cancelar_imagenes);
        // From the event loop, as a real click: the button is deleted by its own press.
        QTimer::singleShot(0, boton, [boton]() { QTest::mouseClick(boton, Qt::LeftButton); });
        QTRY_VERIFY(selector);
        QVERIFY(!c.w->dialogo_proyecto);
        QVERIFY(!c.w->panel_imagenes->isVisible());
        QVERIFY(!c.w->SecuenciaNuevoProyecto());
        QCOMPARE(c.w->estado_aplicacion, 0);
    }

    // Restore pose: angle 0 and the whole box in all three views, and a dark OK.
    void restablecerPose()
    {
        Creacion c;
        QVERIFY(c.Importar());
        Window* w = c.w;
        for (GLWidget* v : {w->glWidgetAreaXY, w->glWidgetAreaYZ, w->glWidgetAreaXZ}) {
            v->rotacion_z = 12;
            v->limites[0] = v->caja_volumen[3] / 2;
            v->caja_volumen[3] = 0.5f;
        }
        w->boton_aceptar_imagenes->setStyleSheet(QString::fromLatin1(ESTILO_ACEPTAR_AREA_CLARO));
        QTest::mouseClick(w->boton_restablecer_imagenes, Qt::LeftButton);
        for (GLWidget* v : {w->glWidgetAreaXY, w->glWidgetAreaYZ, w->glWidgetAreaXZ}) {
            QCOMPARE(v->rotacion_z, 0);
            QCOMPARE(v->caja_volumen[3], v->caja_volumen_original[3]);
            QCOMPARE(v->limites[0], v->caja_volumen_original[3]);
        }
        QCOMPARE(w->boton_aceptar_imagenes->styleSheet(), QString::fromLatin1(ESTILO_ACEPTAR_AREA_OSCURO));
    }

    // OK refuses a frame with fewer than 2 voxels on an axis; the window stays.
    void marcoDegenerado()
    {
        Creacion c;
        QVERIFY(c.Importar());
        GLWidget* v = c.w->glWidgetAreaXY;
        v->limites[1] = v->limites[0];
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QTest::mouseClick(c.w->boton_aceptar_imagenes, Qt::LeftButton);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(SinEspacios(mensajes.titulos.value(0)), SinEspacios(c.w->textos[444]));
        QCOMPARE(SinEspacios(mensajes.textos.value(0)), SinEspacios(c.w->textos[481]));
        QVERIFY(c.w->panel_imagenes->isVisible());
        QCOMPARE(c.w->estado_aplicacion, 0);
    }

    // While the sequence runs, a second New project does nothing.
    void unaSecuenciaALaVez()
    {
        Creacion c;
        QVERIFY(c.Importar());
        QDialog* formulario = c.w->dialogo_proyecto;
        c.w->accion_nuevo_proyecto->trigger();   // would block in a chooser if it ran
        QCOMPARE(c.w->dialogo_proyecto, formulario);
        QVERIFY(c.w->panel_imagenes->isVisible());
    }

    // Each opening of the area-of-interest window carries its own title: a new project's
    // framing after a complement's is titled for the project, not the complement.
    void tituloPorApertura()
    {
        Creacion c;
        const QString complemento = QStringLiteral("   ") + c.w->textos[97];
        c.w->AbrirAreaInteres(97);
        QCOMPARE(c.w->titulo_imagenes->text(), complemento);
        c.w->panel_imagenes->hide();
        QVERIFY(c.Importar());
        QCOMPARE(c.w->titulo_imagenes->text(), QStringLiteral("   ") + c.w->textos[49]);
        QVERIFY(c.w->titulo_imagenes->text() != complemento);
    }

private:
    static QString SinEspacios(QString s) { return s.remove(QLatin1Char(' ')); }
};

DV_QTEST_MAIN_GL(TestCrearProyecto)
#include "test_crear_proyecto.moc"
