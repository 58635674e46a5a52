// The area-of-interest window: three views of the imported volume where the clinician frames
// the box to keep, its OK (the frame accepted) and its Cancel.
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdio>

#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "projects/nuevo_proyecto.h"
#include "projects/remuestreo.h"
#include "projects/tomografia.h"
#include "projects/texto_formato.h"
#include "registration/importar_protesis.h"
#include "shell/aviso_no_grabados.h"
#include "shell/log.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// No selector here, so Qt applies these rules to the panel and to its children as well; children
// that must not show the one-pixel border override it in their own style sheets.
const char kEstiloVentana[] =
    "background-color:rgb(23, 45, 48);color: rgb(223, 225, 224);border-top-left-radius: 10px;"
    "border-top-right-radius: 10px;border-bottom-left-radius: 10px;border-bottom-right-radius: 10px;"
    "border: 1px solid #6D9288;";
const char kEstiloTitulo[] =
    "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border-top-left-radius: 8px;"
    "border-top-right-radius: 8px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
    "border: 0px solid #C4C4C3;";
const char kEstiloIndicacion[] =
    "background-color:transparent;color: rgb(223, 225, 224);border-top-left-radius: 8px;"
    "border-top-right-radius: 8px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
    "border: 0px solid #C4C4C3;";

QFont Fuente(int puntos)
{
    return QFont(QStringLiteral("Tw Cen Mt"), puntos);
}

// Shared look of the window's three buttons: 14-point font and a fixed height of 30, so callers
// choose only position, width and colours. The parent widget owns the button and deletes it.
QPushButton* Boton(const QString& texto, QWidget* padre, int x, int y, int ancho, const char* estilo)
{
    auto* b = new QPushButton(texto, padre);
    b->setFont(Fuente(14));
    b->setGeometry(x, y, ancho, 30);
    b->setStyleSheet(QString::fromLatin1(estilo));
    return b;
}

} // namespace

// Builds the panel once and leaves it hidden. The other methods of the window use its widgets
// without null checks, so this has to run before any of them.
bool Window::armar_imagenes()
{
    const int w = tamano_vista[1][0];
    const int h = tamano_vista[1][1];
    // None of these flags includes Qt::Window, so the panel stays a child widget and its geometry
    // is in the main window's coordinates.
    panel_imagenes = new QWidget(this, Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Room for a two by two grid of w by h cells, three of them views and the last one the
    // controls. The panel is centred in the area and then moved down 50. With w = 400, h = 300 and
    // an area of 1200 by 1000 it measures 850 by 700 and sits at (175, 200).
    panel_imagenes->setGeometry((ancho_area - 2 * w - 50) / 2, (alto_area - 2 * h - 100) / 2 + 50, 2 * w + 50,
                                2 * h + 100);
    panel_imagenes->setAttribute(Qt::WA_StyledBackground);
    panel_imagenes->setStyleSheet(QString::fromLatin1(kEstiloVentana));

    titulo_imagenes = new QLabel(QStringLiteral("   ") + textos[49], panel_imagenes);
    // One pixel in from the left, top and right edges, so the panel's border stays visible around
    // the title bar.
    titulo_imagenes->setGeometry(1, 1, 2 * w + 48, 49);
    titulo_imagenes->setFont(Fuente(18));
    titulo_imagenes->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titulo_imagenes->setStyleSheet(QString::fromLatin1(kEstiloTitulo));

    // The table holds the addresses of the member pointers, so the loop below both creates each
    // view and fills its member. Positions leave a gap of 15 between neighbouring views.
    const struct { GLWidget** vista; int tipo; int x, y; } vistas_area[] = {
        {&glWidgetAreaXY, VISTA_AREA_XY, 15, 63},
        {&glWidgetAreaYZ, VISTA_AREA_YZ, w + 30, 63},
        {&glWidgetAreaXZ, VISTA_AREA_XZ, 15, h + 78},
    };
    for (const auto& v : vistas_area) {
        GLWidget* g = new GLWidget(v.tipo, this);
        // Moved into the panel before the geometry is set, because the coordinates in the table
        // are relative to the panel.
        g->setParent(panel_imagenes);
        g->setGeometry(v.x, v.y, w, h);
        // Without mouse tracking Qt delivers move events only while a button is held down.
        g->setMouseTracking(true);
        *v.vista = g;
    }

    etiqueta_indicacion_imagenes = new QLabel(textos[473], panel_imagenes);
    etiqueta_indicacion_imagenes->setGeometry(w + 30, h + 63, w, 30);
    etiqueta_indicacion_imagenes->setFont(Fuente(12));
    etiqueta_indicacion_imagenes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    etiqueta_indicacion_imagenes->setStyleSheet(QString::fromLatin1(kEstiloIndicacion));

    boton_restablecer_imagenes =
        Boton(textos[52], panel_imagenes, w + 70, h + h / 4 + 63, 230, ESTILO_ACEPTAR_AREA_CLARO);

    // Slider 0 is brightness and slider 1 contrast, as the connections further down bind them.
    // Each takes its caption from textos[324 + k] and sits 50 below the previous one.
    for (int k = 0; k < 2; ++k) {
        const int y = h + h / 4 + 103 + 50 * k;
        QLabel* e = new QLabel(textos[324 + k], panel_imagenes);
        // Cancels the border that would otherwise be inherited from the panel's style sheet.
        e->setStyleSheet(QStringLiteral("border: 0px"));
        e->adjustSize();
        e->move(w + 152, y);
        etiquetas_deslizadores_imagenes[k] = e;
        QSlider* s = new QSlider(Qt::Horizontal, panel_imagenes);
        s->setRange(0, 100);
        s->setSingleStep(1);
        s->setPageStep(20);
        s->setTickInterval(10);
        s->setTickPosition(QSlider::TicksBelow);
        s->setStyleSheet(QStringLiteral("border: 0px"));
        s->adjustSize();
        s->move(w + 152, y + 15);
        deslizadores_imagenes[k] = s;
    }

    boton_aceptar_imagenes = Boton(textos[50], panel_imagenes, w + 65, 2 * h + 18, 110, ESTILO_ACEPTAR_AREA_OSCURO);
    boton_cancelar_imagenes = Boton(textos[51], panel_imagenes, w + 195, 2 * h + 18, 110, ESTILO_ACEPTAR_AREA_CLARO);

    // The buttons act on pressed, so the slot runs when the mouse goes down and not on release.
    // The slots' bool results are ignored here.
    connect(boton_aceptar_imagenes, &QPushButton::pressed, this, &Window::armar_ImagenesOk);
    connect(boton_cancelar_imagenes, &QPushButton::pressed, this, &Window::armar_ImagenesCancelar);
    connect(boton_restablecer_imagenes, &QPushButton::pressed, this, &Window::RestablecerPoseImagenes);
    GLWidget* const area[3] = {glWidgetAreaXY, glWidgetAreaYZ, glWidgetAreaXZ};
    // Each view tells the other two about a change of limits, six links in all and none to itself.
    // This is what lets the acceptance read the frame from the first view alone. Both sliders also
    // drive all three views.
    for (GLWidget* desde : area) {
        for (GLWidget* hacia : area)
            if (desde != hacia)
                connect(desde, &GLWidget::LimiteActualizado, hacia, &GLWidget::ActualizarLimites);
        connect(deslizadores_imagenes[0], &QSlider::valueChanged, desde, &GLWidget::setBrillo);
        connect(deslizadores_imagenes[1], &QSlider::valueChanged, desde, &GLWidget::setContraste);
    }

    // A child hidden explicitly stays hidden when its parent is shown, so the views need their own
    // show() besides the panel's.
    for (GLWidget* v : area)
        v->hide();
    panel_imagenes->hide();
    return true;
}

// The argument is an index into textos, not a text, which lets new projects and prostheses share
// the window under different titles. The frame, the angles and the sliders are left as they are.
void Window::AbrirAreaInteres(int titulo)
{
    titulo_imagenes->setText(QStringLiteral("   ") + textos[titulo]);
    panel_imagenes->show();
    panel_imagenes->raise();
}

// Puts back the full, unrotated box. It writes straight into all three views instead of changing
// one and relying on the signals between them, so they agree when it returns.
void Window::RestablecerPoseImagenes()
{
    for (GLWidget* v : {glWidgetAreaXY, glWidgetAreaYZ, glWidgetAreaXZ}) {
        v->rotacion_x = v->rotacion_y = v->rotacion_z = 0;
        // The box has to be restored before the limits, which are computed from it.
        std::copy(v->caja_volumen_original, v->caja_volumen_original + 6, v->caja_volumen);
        LimitesCajaCompleta(v->caja_volumen, v->limites);
        v->update();
    }
    boton_aceptar_imagenes->setStyleSheet(QString::fromLatin1(ESTILO_ACEPTAR_AREA_OSCURO));
}

// Also serves as the last step of undoing a failed prosthesis acceptance. The value of
// estado_aplicacion decides the path: 0 is a project still being created, anything else an open
// project. The result is false on every path.
bool Window::armar_ImagenesCancelar()
{
    panel_imagenes->hide();
    if (estado_aplicacion == 0) {
        // Project creation: back to the chooser.
        ReiniciarNuevoProyecto();
        return false;
    }

    // A prosthesis framing inside an open project: the previous prosthesis comes back.
    ProyectoModificado(modificado_antes_protesis);
    if (!es_protesis)
        return false;
    // The saved files go back first, since the texture loaded next has to come from the previous
    // prosthesis.
    RestaurarCopiasProtesis(carpeta_protesis, [](const QByteArray& linea) { EscribirLog(linea.constData()); });
    // Only 1 means that a volume was loaded; any other result leaves the project without a
    // prosthesis.
    if (glWidgetPrincipal->CargarTexturaComplemento() == 1) {
        glWidgetPrincipal->ver_protesis = true;
        // The contour controls are set up under object 3 and the patient's under object 1, in this
        // order, so the section ends on 1.
        glWidgetSeccion->objeto_controlado = 3;
        glWidgetSeccion->DefinirObjetoControlesContorno();
        glWidgetSeccion->objeto_controlado = 1;
        glWidgetSeccion->DefinirObjetoControlesPaciente();
    } else {
        // No prosthesis volume is left to show.
        es_protesis = false;
    }
    return false;
}

// Gives the framed scan's voxel sizes and the side of the cubic voxels it will be resampled to.
// For a new project the sizes are tamano_voxel itself; for a prosthesis they come from its own
// series, and the open project's tamano_voxel is passed along as the second argument. On false the
// outputs may be unset and must not be used.
bool Window::SerieEnmarcada(float serie[3], float* lado) const
{
    if (!es_protesis) {
        std::copy(tamano_voxel, tamano_voxel + 3, serie);
        return LadoMallaCubica(serie, nullptr, lado);
    }
    if (!esta_tomografia)
        return false;
    serie[0] = esta_tomografia->tamano_pixel_x;
    serie[1] = esta_tomografia->tamano_pixel_y;
    serie[2] = esta_tomografia->espesor_corte;
    return LadoMallaCubica(serie, tamano_voxel, lado);
}

// Checks the frame, writes it to a limits file and then either crops the prosthesis or returns to
// the project form. A refusal during the checks returns before the panel is hidden, so the user
// can adjust the frame and press OK again.
bool Window::armar_ImagenesOk()
{
    // The framed scan's counts: the complement being imported or the staging volume.
    DimensionesVolumen d;
    const QByteArray base = es_protesis ? carpeta_protesis + "protesis" : carpeta_proyecto + "tomografia";
    if (LeerDimensionesVolumen(base + ".dim", &d) != ResultadoVolumen::ok) {
        MostrarMensaje(textos[60], TextoVolumenIlegible(base, textos, 223));
        return false;
    }
    // The framed box by the first view's own count.
    GLWidget* v = glWidgetAreaXY;
    const CajaEnmarcada caja = CalcularCajaEnmarcada(v->limites, v->caja_volumen, d.filas, d.columnas, d.rodajas);
    switch (ControlarMarco(caja.filas, caja.columnas, caja.rodajas, LIMITE_VOXELES_AREA)) {
    case ControlMarco::demasiado_grande:
        MostrarMensaje(textos[444], textos[445]);
        return false;
    case ControlMarco::degenerado:
        MostrarMensaje(textos[444], textos[481]);
        return false;
    case ControlMarco::aceptado: break;
    }
    // The bound holds for the volume resampled onto cubic voxels too.
    float serie[3], lado;
    // When no cubic side can be worked out this second check is skipped, and the one on the scan's
    // own voxels stands alone.
    if (SerieEnmarcada(serie, &lado)) {
        double factores[3];
        FactoresMallaCubica(serie, lado, factores);
        const CajaEnmarcada cubica =
            CalcularCajaEnmarcada(v->limites, v->caja_volumen, d.filas, d.columnas, d.rodajas, factores);
        // Only the size is tested here, because a degenerate frame was already refused above.
        if (ControlarMarco(cubica.filas, cubica.columnas, cubica.rodajas, LIMITE_VOXELES_AREA) ==
            ControlMarco::demasiado_grande) {
            MostrarMensaje(textos[444], textos[483]);
            return false;
        }
    }

    // The limits file: the box, the first view's staging box and the framing angles.
    ArchivoLimites l;
    for (int k = 0; k < 6; ++k)
        l.recorte[k] = v->limites[k];
    // The view keeps three values followed by their three opposites, while the file wants them in
    // pairs, the second group first. A box {0, 10, 20, 100, 110, 120} is written as {100, 0, 110,
    // 10, 120, 20}.
    const float caja_vista[6] = {v->caja_volumen[3], v->caja_volumen[0], v->caja_volumen[4],
                                 v->caja_volumen[1], v->caja_volumen[5], v->caja_volumen[2]};
    std::copy(caja_vista, caja_vista + 6, l.caja);
    l.con_separacion = true;
    // The seventh entry of the limits is not a face of the box but the separation, so it travels
    // in its own field.
    l.separacion = v->limites[6];

    // This block returns on every path, so what follows it belongs to new projects only. The
    // conversion to int drops the fraction of the angles: 12.7 is stored as 12.
    if (es_protesis) {
        // The complement keeps the window's angles; the crop reads the file back.
        for (int k = 0; k < 3; ++k)
            l.angulos[k] = int(angulos_imagenes[k]);
        // One write of the archive for the whole acceptance: the limits, the series path and the
        // earlier coupling's removal are committed together at the end, or not at all.
        ArchivoProyecto::Transaccion transaccion(carpeta_proyecto);
        QByteArray limites_antes;
        // Read before the file is overwritten, since the undo needs the old text. If there was no
        // file, undoing means deleting the new one.
        const bool habia_limites = LeerTextoProyecto("limites_protesis.txt", &limites_antes);
        // Back to the previous complement as with Cancel, the previous box with it; nothing else
        // of the project changes. In a packed project the archive was never written: only the
        // loose files staged for it go.
        auto deshacer = [&] {
            if (proyecto_empaquetado) {
                for (const char* nombre : {"limites_protesis.txt", "ruta_protesis.txt"})
                    if (ExisteArchivo(carpeta_proyecto + nombre))
                        BorrarArchivo(carpeta_proyecto + nombre);
            } else if (habia_limites) {
                GrabarTextoProyecto("limites_protesis.txt", limites_antes);
            } else {
                BorrarArchivo(carpeta_proyecto + "limites_protesis.txt");
            }
            armar_ImagenesCancelar();
        };
        // The crop depends on this file, so it comes first. Nothing else has changed if the write
        // fails, and the window stays open for another try or a Cancel.
        if (!GrabarTextoProyecto("limites_protesis.txt", EscribirLimites(l, true))) {
            MostrarMensaje(textos[53], textos[54]);
            return false;
        }
        panel_imagenes->hide();
        // Has to be set before any call to deshacer: with 0, Cancel would take the project
        // creation path and never restore the prosthesis.
        estado_aplicacion = 1;

        // The crop.
        glWidgetPrincipal->ver_protesis = false;
        glWidgetPrincipal->update();
        if (!RecortarVolumenProtesis()) {
            deshacer();
            return false;
        }

        // The new volume in the views, the section's bar back on the patient.
        const int textura = glWidgetPrincipal->CargarTexturaComplemento();
        // A volume that cannot be shown is reported but does not stop the acceptance, which goes
        // on to clear the old coupling and commit.
        if (textura == 1) {
            glWidgetPrincipal->ver_protesis = true;
            glWidgetSeccion->objeto_controlado = 3;
            glWidgetSeccion->boton_contorno_activo = false;
            glWidgetSeccion->DefinirObjetoControlesContorno();
            glWidgetSeccion->boton_paciente_activo = false;
            glWidgetSeccion->DefinirObjetoControlesPaciente();
        } else {
            // The loader is silent only about a ".dim" it cannot read.
            DimensionesVolumen nueva;
            if (LeerDimensionesVolumen(carpeta_proyecto + "protesis.dim", &nueva) != ResultadoVolumen::ok)
                MostrarMensaje(textos[53], TextoVolumenIlegible(carpeta_proyecto + "protesis", textos, 223));
            else if (textura != 0)
                MostrarMensaje(textos[53], textos[215]);
        }

        // Every earlier coupling result goes, all together.
        const TransformacionAcople acople = glWidgetPrincipal->transformacion_acople;
        const TransformacionAcople acople_1 = glWidgetPrincipal->transformacion_acople_1;
        // Both transformations were copied just above because a failed commit has to put them back
        // in the view.
        BorrarTransformaciones();
        AnularTransformaciones();
        for (const char* nombre : {"marcas_tm.txt", "marcas_tp.txt", "marcas_acople_tm.txt"}) {
            if (proyecto_empaquetado) {
                EliminarDeProyecto(QString::fromLatin1(nombre));
                continue;
            }
            const QByteArray ruta = carpeta_proyecto + nombre;
            if (ExisteArchivo(ruta))
                BorrarArchivo(ruta);
        }
        // The point of no return. Marks in memory and the backup copies are cleared only after it,
        // so that the failure path still finds them.
        if (!ConfirmarEnProyecto(&transaccion)) {
            // Nothing of the acceptance is in the archive: the project stays as it was.
            MostrarMensaje(textos[53], TextoArchivosNoGrabados(textos[44], {QStringLiteral("proyecto.dat")}));
            glWidgetPrincipal->transformacion_acople = acople;
            glWidgetPrincipal->transformacion_acople_1 = acople_1;
            deshacer();
            return false;
        }
        marcas_paciente = MarcasAcople();
        marcas_elemento = MarcasAcople();
        marcando_paciente = false;
        marcando_elemento = false;
        cursor_paciente = CandidatoVoxel();
        cursor_elemento = CandidatoVoxel();
        modo_limites = false;
        ctd_marcas_guia = 0;
        // The whole table is zeroed, not just the entries in use, so no old position remains
        // behind the count of 0.
        for (int i = 0; i < LIMITE_MARCAS_GUIA; ++i)
            for (int k = 0; k < 3; ++k) {
                voxeles_marcas_guia[i][k] = 0;
                posiciones_marcas_guia[i][k] = 0.0f;
            }
        // These are the copies that Cancel restores the previous prosthesis from, so they may go
        // only once the new one is committed.
        for (const char* nombre : {"protesis.sf.copia", "protesis.dim.copia"}) {
            const QByteArray ruta = carpeta_protesis + nombre;
            if (ExisteArchivo(ruta))
                BorrarArchivo(ruta);
        }

        // The view on the new complement; the coupling steps open.
        glWidgetPrincipal->umbral = int(glWidgetPrincipal->UmbralAutomaticoProtesis());
        glWidgetPrincipal->CentrarEnProtesis();
        ProyectoModificado(true);
        // Step 4 is marked done and every later step is cleared, since those rested on the
        // previous prosthesis. Steps 0 to 3 keep their state. The flags must be set before
        // ActualizarPasos is called.
        pasos[4] = true;
        for (int k = 5; k < CTD_PASOS; ++k)
            pasos[k] = false;
        ActualizarPasos(true);
        BotonPaso3_1();
        return true;
    }

    // The staging "limites.txt" (a plain file of the data folder).
    l.angulos[0] = v->rotacion_x;
    // The angles come from the first view and are also kept in angulos_imagenes, the values that
    // the prosthesis path writes to its own limits file.
    l.angulos[1] = v->rotacion_y;
    l.angulos[2] = v->rotacion_z;
    for (int k = 0; k < 3; ++k)
        angulos_imagenes[k] = float(l.angulos[k]);
    // crear_Proyecto later reads this file from the same folder to crop and resample the scan, and
    // gives up if it cannot be read.
    if (!GrabarArchivoCompleto(carpeta_proyecto + "limites.txt", EscribirLimites(l, true))) {
        MostrarMensaje(textos[53], textos[54]);
        return false;
    }

    // The form follows.
    panel_imagenes->hide();
    estado_aplicacion = 1;
    // The form may not exist. When it does, creation continues from there, and crear_Proyecto
    // refuses to run without it.
    if (dialogo_proyecto)
        dialogo_proyecto->show();
    return true;
}
