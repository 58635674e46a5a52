// One frame of a view: the fixed state, the per-kind matrix and the passes in their order,
// and the overlays the frame draws itself (guide boundary, coupling marks, label points).
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <cstring>

#include "guide/modo_limites.h"
#include "registration/dialogos_acople.h"
#include "shell/idioma.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "shell/valores_preferencias.h"
#include "views/geometria_cortes.h"
#include "views/marco_dibujo.h"
#include "views/matrices_vista.h"
#include "views/trazo.h"

namespace {

const float kRojo[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kVerde[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kAzul[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kAmarillo[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const float kGris[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// All ones: PasadaVolumen passes this white to the curve for every mode but 2, and the warmer tint
// below for mode 2, which sets the complement apart from the patient.
const float kTinteGris[3] = {1.0f, 1.0f, 1.0f};
const float kTinteComplemento[3] = {1.0f, 0.85f, 0.45f};

} // namespace

// Chooses where primitives go: a sink set from outside comes first, then immediate drawing if
// asked for, and otherwise the kept one, whose unused primitives paintGL sweeps.
SumideroVertices& GLWidget::Trazo()
{
    if (sumidero)
        return *sumidero;
    return trazo_inmediato ? SumideroGL() : trazo_conservado;
}

// Sets a uniform, so the program must be bound; paintGL binds it before the first pass. The passes
// put the mode back to 0 when they end, and code that follows counts on that.
void GLWidget::FijarModo(int modo)
{
    programa_shader->setUniformValue(loc_textura, modo);
}

// The aspect is multiplied in here, on the left, so it acts after the view's own transformations.
// Callers pass matrices without it, and paintGL must have set matriz_aspecto first.
void GLWidget::FijarMatriz(const QMatrix4x4& m)
{
    programa_shader->setUniformValue("matrix", matriz_aspecto * m);
}

// Clears the frame and sets again the state the passes rely on, so that nothing left by the
// previous frame carries over. It needs the program bound and matriz already worked out, and it
// ends with that matrix sent.
void GLWidget::EstadoFijoMarco()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // GL clamps depth values to 0 to 1, so this clears to 1, the farthest depth. In the same way
    // the range of -10 to 10 below acts as 0 to 1.
    glClearDepth(10.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Fragments with zero alpha are dropped before they can write depth, so the fully clear parts
    // of a slice do not hide what lies behind them.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthRange(-10.0, 10.0);
    glEnable(GL_BLEND);
    // Colours blend by source alpha; the frame's own alpha stays opaque, so the widget shows
    // exactly what was composed.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat ambiente[4] = {0.5f, 0.5f, 0.5f, 0.1f};
    const GLfloat difusa[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    const GLfloat especular[4] = {0.7f, 0.7f, 0.7f, 0.6f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambiente);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, difusa);
    glLightfv(GL_LIGHT0, GL_SPECULAR, especular);
    FijarMatriz(QMatrix4x4());
    // A fourth component of 0 makes this a directional light: the values give a direction and not
    // a place.
    const GLfloat posicion[4] = {0.0f, depende_de->posicion_luz[0], depende_de->posicion_luz[1], 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, posicion);
    FijarMatriz(matriz);

    const GLfloat m_ambiente[4] = {0.26f, 0.99f, 0.21f, 1.0f};
    const GLfloat m_difusa[4] = {0.26f, 0.73f, 0.21f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_ambiente);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_difusa);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_difusa);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_3D);
}

// Draws one volume in three stages: it builds the slice geometry, sends the transfer curve and
// display uniforms, then draws the quads with matrix m. It returns with mode 0 and m still set, so
// a caller that goes on drawing in the view's own space has to send matriz again.
void GLWidget::PasadaVolumen(bool modelo, int modo, unsigned textura, const QMatrix4x4& m, bool enviar_semi,
                             bool enviar_protesis, bool ventana_media, bool seccion_modelo)
{
    QOpenGLShaderProgram* p = programa_shader;
    FijarModo(0);
    glBindTexture(GL_TEXTURE_3D, textura);
    // Zeroed before the geometry is built, so that if no vertices result, the draw below is
    // skipped and the previous pass's count is not used.
    ctd_vertices_buffer = 0;
    if (seccion_modelo)
        ArmarGeometriaSeccionModelo();
    else
        ArmarGeometriaCortes();

    const Window* w = depende_de;
    ValoresAjuste valores = modelo ? ValoresModelo(*this) : ValoresPaciente(*this);
    // Limits mode shows the element as its boundary marks are picked: from the threshold up.
    if (modelo && tipo_vista == VISTA_PRINCIPAL && w->modo_limites)
        valores = ValoresModeloLimites(valores, umbral);
    const UniformesVolumen u = CalcularUniformes(valores, ventana_media);
    const int n_mayor = qMax(dims_volumen[0], qMax(dims_volumen[1], dims_volumen[2]));
    // The complement's section geometry is treated as a section slab when the opacity is
    // corrected.
    const int vista = seccion_modelo ? VISTA_SECCION : tipo_vista;
    const float semilargo = vista == VISTA_TANGENCIAL ? SemilargoLosaTangencial(n_mayor) : w->semilargo_panoramica;
    // The slice step and the slab's length go in because they decide how many slices are
    // composited over each other, and with that how opaque the result looks. Zooming switches the
    // step between fine and coarse, so the correction is worked out for each pass.
    const float correccion = CorreccionOpacidad(vista, paso_cortes, semilargo, n_mayor);
    float curva[CTD_NIVELES_CURVA][4];
    CurvaVolumen(u, correccion, modo == 2 ? kTinteComplemento : kTinteGris, curva);
    // Patient and complement have a slot each, so a frame that draws both does not upload the two
    // curves over each other.
    EnlazarCurva(modelo ? 1 : 0, curva);
    float descarte[2];
    DescarteCurva(u, descarte);
    p->setUniformValue("descarte", descarte[0], descarte[1]);
    // With enviar_semi false the jaw mode is not sent and the program keeps the one it has. The
    // coupling element's pass works this way and sends just the transparency flag.
    if (enviar_semi)
        EnviarModoMaxilares(enviar_protesis);
    else if (enviar_protesis)
        p->setUniformValue(loc_transparencia_protesis, 1);
    uniformes_enviados = u;

    FijarModo(modo);
    FijarMatriz(m);
    // Bound again so that the draw samples this volume whatever the steps above left bound.
    glBindTexture(GL_TEXTURE_3D, textura);
    QOpenGLBuffer& buffer = seccion_modelo ? buffer_seccion_modelo : buffer_vertices;
    if (ctd_vertices_buffer > 0) {
        buffer.bind();
        p->enableAttributeArray(0);
        p->enableAttributeArray(1);
        // Each vertex takes 24 bytes, two groups of three 4-byte floats: attribute 0 starts at
        // byte 0 and attribute 1 at byte 12.
        p->setAttributeBuffer(0, GL_FLOAT, 0, 3, 24);
        p->setAttributeBuffer(1, GL_FLOAT, 12, 3, 24);
        glDrawArrays(GL_QUADS, 0, ctd_vertices_buffer);
        p->disableAttributeArray(1);
        p->disableAttributeArray(0);
        buffer.release();
    }
    FijarModo(0);
}

void GLWidget::EnviarModoMaxilares(bool fundido)
{
    // Passing false leaves the uniform as it is; it does not set it to 0.
    if (fundido)
        programa_shader->setUniformValue(loc_transparencia_protesis, 1);
    // The patient's coupling view shows the jaws as the main view has them, mode and separation
    // alike. Other views, or this one while there is no main view, use their own values.
    const GLWidget* fuente = this;
    if (tipo_vista == VISTA_ACOPLE_PACIENTE && depende_de->glWidgetPrincipal)
        fuente = depende_de->glWidgetPrincipal;
    programa_shader->setUniformValue(loc_ver_semi_texturas, fuente->modo_semi_texturas);
    programa_shader->setUniformValue(int(loc_pos_separacion), fuente->separacion);
}

void GLWidget::EnlazarCurva(int ranura, const float curva[CTD_NIVELES_CURVA][4])
{
    unsigned& nombre = texturas_curva[ranura];
    const bool nueva = nombre == 0;
    // The curve lives on texture unit 1, so the volume bound on unit 0 stays bound beside it
    // during the draw.
    glActiveTexture(GL_TEXTURE1);
    if (nueva) {
        glGenTextures(1, &nombre);
        glBindTexture(GL_TEXTURE_1D, nombre);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps lookups at the two ends of the curve from blending with the opposite end.
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        // Float texels keep the faint opacities of thin slabs; 16 bits where floats are missing.
        const QOpenGLContext* c = context();
        const bool flotante = c->format().version() >= qMakePair(3, 0) || c->hasExtension("GL_ARB_texture_float");
        ::glTexImage1D(GL_TEXTURE_1D, 0, flotante ? GL_RGBA32F : GL_RGBA16, CTD_NIVELES_CURVA, 0, GL_RGBA, GL_FLOAT,
                       curva);
    } else {
        glBindTexture(GL_TEXTURE_1D, nombre);
        // The table is uploaded again only if it differs from the last one sent to this slot. The
        // size is taken from the stored copy because curva is a pointer here, and sizeof on it
        // would cover one pointer and not the table.
        if (std::memcmp(curvas_subidas[ranura], curva, sizeof curvas_subidas[ranura]) != 0)
            ::glTexSubImage1D(GL_TEXTURE_1D, 0, 0, CTD_NIVELES_CURVA, GL_RGBA, GL_FLOAT, curva);
    }
    std::memcpy(curvas_subidas[ranura], curva, sizeof curvas_subidas[ranura]);
    // Back to unit 0, since the 3D texture calls elsewhere bind to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

// Draws the section planes in mode 0 and the implants and pins in mode 3, and leaves mode 0
// behind. The main view reaches it through DibujarCapaObjetos, the slab views through
// DibujarObjetosSobreLosa.
void GLWidget::DibujarObjetosColocados()
{
    FijarModo(0);
    if (depende_de->seccion_definida)
        DibujarPlanosCorte();
    FijarModo(3);
    DibujarImplantes();
    FijarModo(0);
    FijarModo(3);
    DibujarPines();
    FijarModo(0);
}

void GLWidget::DibujarObjetosSobreLosa()
{
    // Over the slab's picture, whatever depth its planes left: an object the slab cuts shows
    // on both sides of the view's plane.
    glClear(GL_DEPTH_BUFFER_BIT);
    // These objects use the matrix in force, which is still the one from the volume pass just
    // before. In the tangential view the nerves need the slab's own matrix, so matriz is put back
    // after them.
    DibujarObjetosColocados();
    if (tipo_vista == VISTA_TANGENCIAL && depende_de->seccion_definida) {
        FijarMatriz(MatrizLosa());
        DibujarNervio(0);
        DibujarNervio(1);
        FijarMatriz(matriz);
    }
}

// A fingerprint of the section state that the main view shows as well. Each call takes the
// previous result as its seed, so one number covers all the fields. Anything more that both views
// come to draw has to be added here, or the main view will not be told when it changes.
quint64 GLWidget::HuellaSeccion() const
{
    const Window* w = depende_de;
    uint64_t h = HUELLA_INICIAL;
    h = Huella(w->punto_seccion, sizeof w->punto_seccion, h);
    h = Huella(w->extremos_seccion, sizeof w->extremos_seccion, h);
    h = Huella(w->semilargo_seccion, sizeof w->semilargo_seccion, h);
    h = Huella(&w->semilargo_panoramica, sizeof w->semilargo_panoramica, h);
    h = Huella(&w->seccion_definida, sizeof w->seccion_definida, h);
    // The nerve marks belong to this view and not to the window, which is why the main view calls
    // this method on the section view. The arrays are hashed whole, so a change beyond the count
    // costs at most one extra repaint.
    h = Huella(marcas_nervio, sizeof marcas_nervio, h);
    h = Huella(ctd_marcas_nervio, sizeof ctd_marcas_nervio, h);
    h = Huella(&w->ctd_implantes, sizeof w->ctd_implantes, h);
    h = Huella(w->implantes, sizeof w->implantes, h);
    h = Huella(&w->ctd_clips, sizeof w->ctd_clips, h);
    h = Huella(w->clips, sizeof w->clips, h);
    h = Huella(&resaltar_seccion, sizeof resaltar_seccion, h);
    return h;
}

void GLWidget::DibujarMarcasGuia()
{
    Window* w = depende_de;
    FijarModo(0);
    QLabel* etiqueta = w->etiqueta_marcas_guia;
    if (etiqueta) {
        etiqueta->setText(QString(SegunCantidad(w->ctd_marcas_guia, w->textos[586], w->textos[343]))
                              .replace(QLatin1String("%d"), QString::number(w->ctd_marcas_guia)));
        // QRect takes both corners as included, so this is 150 by 30 pixels at (10, 30).
        // adjustSize then refits the size to the text and keeps the position.
        etiqueta->setGeometry(QRect(QPoint(10, 30), QPoint(159, 59)));
        etiqueta->adjustSize();
        etiqueta->setFrameStyle(QFrame::NoFrame);
        etiqueta->setAutoFillBackground(true);
        etiqueta->setStyleSheet(QStringLiteral("background:black;color:white"));
        etiqueta->show();
    }
    const bool candidato = w->cursor_guia.encontrado;
    // The count is limited to the array's size before it is used as a loop bound, while the label
    // above shows it unaltered.
    const int n = qBound(0, w->ctd_marcas_guia, LIMITE_MARCAS_GUIA);
    // Returning here comes before the matrix changes, so there is nothing to restore. The label
    // has been updated already, so a count of 0 is shown too.
    if (!candidato && n == 0)
        return;
    const MarcoVoxelMundo marco = MarcoMundo();
    FijarMatriz(matriz * MatrizAcople(marco.transformacion_acople, marco.centro_escena, marco.rotacion_volumen));
    SumideroVertices& s = Trazo();
    if (n > 0) {
        float color[4];
        ColorMarcasGuia(w->estado_marcas_guia, color);
        // The mark under the mouse is red (the first one too: a click there closes the curve),
        // the first blue, the others and the curve in the boundary's colour.
        for (int i = 0; i < n; ++i) {
            const float* c = i == w->marca_guia_resaltada ? kRojo : (i == 0 ? kAzul : color);
            float p[3];
            // The marks are stored in uncentred coordinates, while the matrix works about the
            // scene's centre, so the centre is subtracted from every point drawn here.
            for (int k = 0; k < 3; ++k)
                p[k] = w->posiciones_marcas_guia[i][k] - centro_escena[k];
            Trazo().Color(c[0], c[1], c[2], c[3]);
            DibujarCuboCentrado(p, 0.008f);
        }
        // A strip does not join its last point to its first: three marks give two segments, and a
        // single mark gives none.
        s.Comenzar(GL_LINE_STRIP);
        s.Color(color[0], color[1], color[2], color[3]);
        for (int i = 0; i < n; ++i)
            s.Vertice(w->posiciones_marcas_guia[i][0] - centro_escena[0],
                      w->posiciones_marcas_guia[i][1] - centro_escena[1],
                      w->posiciones_marcas_guia[i][2] - centro_escena[2]);
        s.Terminar();
    }
    if (candidato && shift_presionado) {
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = w->cursor_guia.posicion[k] - centro_escena[k];
        s.Comenzar(GL_LINES);
        s.Color(kAmarillo[0], kAmarillo[1], kAmarillo[2], kAmarillo[3]);
        // This is the origin of the stored coordinates, 0 minus the scene's centre. The line runs
        // from there to the point under the mouse.
        s.Vertice(-centro_escena[0], -centro_escena[1], -centro_escena[2]);
        s.Vertice(p[0], p[1], p[2]);
        s.Terminar();
        Trazo().Color(kAmarillo[0], kAmarillo[1], kAmarillo[2], kAmarillo[3]);
        DibujarCuboCentrado(p, 0.008f);
    }
    FijarMatriz(matriz);
}

void GLWidget::DibujarMarcasAcople(bool paciente)
{
    Window* w = depende_de;
    // In this mode the spheres are smaller, 0.012 against 0.02, and are drawn with a step of 0.1
    // instead of 0.3.
    const bool modo_usuario = w->modo_acople == 2;
    const float radio = modo_usuario ? 0.012f : 0.02f;
    const float paso = modo_usuario ? 0.1f : 0.3f;
    const bool en_cursor = paciente ? w->cursor_en_paciente : w->cursor_en_elemento;
    QLabel* etiqueta = paciente ? w->etiqueta_uh_paciente : w->etiqueta_uh_elemento;
    // The grey reading is refreshed only while the mouse is on this volume; otherwise the label is
    // left as it was.
    if (en_cursor && etiqueta) {
        const int gris = paciente ? w->cursor_paciente.gris : w->cursor_elemento.gris;
        etiqueta->setText(w->textos[559].arg(GrisAUH(gris, w->uh_minimo, w->uh_maximo)));
        etiqueta->move(10, 10);
        etiqueta->adjustSize();
        etiqueta->setFrameStyle(QFrame::NoFrame);
        etiqueta->setAutoFillBackground(true);
        etiqueta->setStyleSheet(QStringLiteral("background:black;color:white"));
        etiqueta->show();
    }
    if (w->panel_izq_ac)
        w->panel_izq_ac->ActualizarCantidadMarcas(w->marcas_paciente.ctd_marcas, w->marcas_elemento.ctd_marcas);

    const MarcasAcople& marcas = paciente ? w->marcas_paciente : w->marcas_elemento;
    const float* color = paciente ? kRojo : kVerde;
    const float* cursor = paciente ? w->cursor_paciente.posicion : w->cursor_elemento.posicion;
    const int n = qBound(0, marcas.ctd_marcas, LIMITE_MARCAS_ACOPLE);
    SumideroVertices& s = Trazo();
    GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    QMatrix4x4 desplazada = matriz;
    // The same shift the element's volume pass uses, so that the marks fall on the volume they
    // were placed on.
    if (!paciente)
        desplazada.translate(-principal->centro_protesis[0], -principal->centro_protesis[1],
                             -principal->centro_protesis[2]);
    if (!paciente && (n > 0 || en_cursor))
        FijarMatriz(desplazada);
    FijarModo(0);
    // A refined mark sits at its bead's centre, inside the opaque bead: the marks are drawn
    // over the volume.
    glDisable(GL_DEPTH_TEST);
    // Two segments leave the centre, one to each end of the mouse ray, so the whole ray is seen
    // through the patient. The element's branch further down draws a single segment to the cursor.
    if (paciente && en_cursor && shift_presionado) {
        s.Comenzar(GL_LINES);
        s.Color(color[0], color[1], color[2], color[3]);
        s.Vertice(0.0f, 0.0f, 0.0f);
        s.Vertice(rayo_lejos[0], rayo_lejos[1], rayo_lejos[2]);
        s.Vertice(0.0f, 0.0f, 0.0f);
        s.Vertice(rayo_cerca[0], rayo_cerca[1], rayo_cerca[2]);
        s.Terminar();
        Trazo().Color(color[0], color[1], color[2], color[3]);
        DibujarEsfera(cursor, radio, paso);
    }
    for (int i = 0; i < n; ++i) {
        Trazo().Color(color[0], color[1], color[2], color[3]);
        DibujarEsfera(marcas.posiciones[i], radio, paso);
    }
    if (!paciente && en_cursor && shift_presionado) {
        s.Comenzar(GL_LINES);
        s.Color(color[0], color[1], color[2], color[3]);
        s.Vertice(0.0f, 0.0f, 0.0f);
        s.Vertice(cursor[0], cursor[1], cursor[2]);
        s.Terminar();
        Trazo().Color(color[0], color[1], color[2], color[3]);
        DibujarEsfera(cursor, radio, paso);
    }
    // The depth test and the matrix are both restored here, because the rest of the frame counts
    // on them.
    glEnable(GL_DEPTH_TEST);
    FijarMatriz(matriz);
}

// Fixes the frame's size and matrices, binds the program and resets the state, then runs the
// passes for the view's kind. The order within each case matters, since the volumes are blended
// over whatever is already in the frame. A reduced frame is enlarged onto the widget as the last
// step.
void GLWidget::paintGL()
{
    Window* w = depende_de;
    GLWidget* principal = w->glWidgetPrincipal;
    // Nothing is drawn (the last picture stays) until the view is ready, or while the main
    // view's drawing is held.
    if (!listo_para_dibujar || (principal && !principal->dibujo_habilitado) || !isVisible() || !programa_shader)
        return;
    if (!principal)
        principal = this;
    // The kept primitives the last kept frame left unused go.
    if (!sumidero && !trazo_inmediato)
        trazo_conservado.Barrer();

    float ancho = 0.0f, alto = 0.0f;
    TamanoVista(&ancho, &alto);
    int ancho_r = int(ancho), alto_r = int(alto);
    const int factor = FactorReduccion(tipo_vista, paso_cortes, paso_cortes_fino, reduccion_en_movimiento);
    if (factor > 1)
        TamanoReducido(int(ancho), int(alto), factor, &ancho_r, &alto_r);
    const bool reducido = factor > 1 && PrepararCuadroReducido(ancho_r, alto_r);
    // Without a usable off-screen frame the view is drawn at full size, so the dimensions go back
    // before the viewport is set.
    if (!reducido) {
        ancho_r = int(ancho);
        alto_r = int(alto);
    }
    glViewport(0, 0, ancho_r, alto_r);
    // The reduced frame keeps the view's shape: its aspect is the full size's.
    matriz_aspecto = MatrizAspecto(ancho, alto);
    ParametrosMatriz pm;
    pm.escala = escala;
    pm.rotacion_x = rotacion_x;
    pm.rotacion_y = rotacion_y;
    pm.rotacion_z = rotacion_z;
    pm.centro_pan[0] = centro_pan[0];
    pm.centro_pan[1] = centro_pan[1];
    pm.unidad_x = UnidadHorizontal();
    // The previous matrix goes in along with the parameters, so matriz must not be reset between
    // frames.
    matriz = MatrizPorTipo(tipo_vista, pm, matriz);

    programa_shader->bind();
    EstadoFijoMarco();
    // The range test relies on the three area views being consecutive in the enumeration, with XY
    // first and XZ last.
    const bool area = tipo_vista >= VISTA_AREA_XY && tipo_vista <= VISTA_AREA_XZ;
    const unsigned textura = area && w->es_protesis ? w->textura_encuadre : w->textura_paciente;
    glBindTexture(GL_TEXTURE_3D, textura);
    // The coupling as the conversions take it (MarcoMundo).
    const MarcoVoxelMundo marco = MarcoMundo();
    const QMatrix4x4 t = MatrizAcople(marco.transformacion_acople, marco.centro_escena, marco.rotacion_volumen);

    switch (tipo_vista) {
    case VISTA_ACOPLE_PACIENTE:
        PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        if (w->marcando_paciente)
            DibujarMarcasAcople(true);
        break;
    case VISTA_ACOPLE_ELEMENTO: {
        QMatrix4x4 m = matriz;
        m.translate(-principal->centro_protesis[0], -principal->centro_protesis[1], -principal->centro_protesis[2]);
        PasadaVolumen(true, 1, w->textura_complemento, m, false, true, false);
        FijarMatriz(matriz);
        if (w->marcando_elemento)
            DibujarMarcasAcople(false);
        break;
    }
    case VISTA_AREA_XY:
    case VISTA_AREA_YZ:
    case VISTA_AREA_XZ:
        PasadaVolumen(false, 1, textura, matriz, true, true, false);
        FijarModo(0);
        FijarMatriz(MatrizOverlayArea(tipo_vista, pm, matriz));
        DibujarLimites(true);
        DibujarCubo();
        if (!w->es_protesis)
            DibujarManijasRotacion();
        FijarMatriz(matriz);
        break;
    case VISTA_PRINCIPAL: {
        // Records which section state this frame shows. When the section view repaints for the
        // same change it finds its own fingerprint here and does not ask for a second frame.
        if (w->glWidgetSeccion && w->glWidgetSeccion != this) {
            huella_seccion_mostrada = w->glWidgetSeccion->HuellaSeccion();
            huella_seccion_mostrada_valida = true;
        }
        // Whether anything lies in the frame under the objects' picture.
        bool dibujado = false;
        if (w->modo_limites) {
            DibujarMarcasGuia();
            dibujado = true;
        }
        // The complement's texture and the guide's mesh span this box: scaled about the pinned
        // point to the complement's own size, then placed by the coupling.
        float escala_complemento[3], pivote[3];
        EscalaComplementoVista(escala_complemento);
        for (int e = 0; e < 3; ++e)
            pivote[e] = transformacion_acople.punto_b[e] - centro_escena[e];
        // Read from right to left: a point is first scaled about the pivot and then placed by the
        // coupling. The pivot is given relative to the scene's centre, as the coordinates it acts
        // on are.
        const QMatrix4x4 tc = t * MatrizEscalaComplemento(escala_complemento, pivote);
        // The guide is opaque: drawn before the see-through volume passes, which it hides
        // where it lies in front of them.
        if (w->GuiaVigente() && w->ver_guia) {
            dibujado = true;
            FijarMatriz(matriz * tc);
            // The polygon mode is global GL state, so it is set back to filled after the mesh;
            // otherwise the volume slices would come out as outlines.
            glPolygonMode(GL_FRONT_AND_BACK, malla_alambre ? GL_LINE : GL_FILL);
            FijarModo(4);
            glBindTexture(GL_TEXTURE_3D, w->textura_paciente);
            ArmarMallaSuperficie(false);
            if (ctd_vertices_malla > 0) {
                buffer_malla.bind();
                programa_shader->enableAttributeArray(2);
                programa_shader->enableAttributeArray(0);
                // The mesh keeps its two groups of floats the other way round from the slices:
                // attribute 2 is read at byte 0 and attribute 0 at byte 12.
                programa_shader->setAttributeBuffer(2, GL_FLOAT, 0, 3, 24);
                programa_shader->setAttributeBuffer(0, GL_FLOAT, 12, 3, 24);
                glDrawArrays(GL_TRIANGLES, 0, ctd_vertices_malla);
                programa_shader->disableAttributeArray(0);
                programa_shader->disableAttributeArray(2);
                buffer_malla.release();
            }
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            FijarModo(0);
            FijarMatriz(matriz);
        }
        // A complement not yet coupled has no place over the patient: it would hide the jaw.
        const bool complemento = ver_protesis && w->ComplementoAcoplado();
        if (complemento) {
            if (shift_presionado && control_presionado) {
                dibujado = true;
                // The box has 12 edges with two ends each, hence 24 points, which GL_LINES takes
                // in pairs.
                float aristas[24][3];
                AristasCaja(caja_volumen, aristas);
                FijarModo(0);
                FijarMatriz(matriz * tc);
                SumideroVertices& s = Trazo();
                s.Comenzar(GL_LINES);
                s.Color(kGris[0], kGris[1], kGris[2], kGris[3]);
                for (const auto& a : aristas)
                    s.Vertice(a[0], a[1], a[2]);
                s.Terminar();
            }
            FijarMatriz(matriz);
        }
        if (w->ver_distancias) {
            FijarModo(0);
            ControlarDistancias();
            dibujado = true;
        }
        FijarModo(0);
        // The kept picture can stand in for the drawing only over a frame that holds nothing but
        // the clear and has the view's full size. The guide, the marks, the box or the distances
        // drawn before it rule that out.
        DibujarCapaObjetos(!dibujado && !reducido);
        // The volumes are see-through: composited over the opaque guide and objects, the
        // complement over the patient, each pass sending the jaw display itself. They write no
        // depth, or their faintest texels would hide whatever is drawn behind them afterwards.
        glDepthMask(GL_FALSE);
        // The lowest slider values leave a volume out altogether: the patient is skipped at 9 and
        // drawn from 10, the complement skipped at 10 and drawn from 11.
        if (transparencia_paciente > 9)
            PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        if (complemento && transparencia_modelo > 10)
            PasadaVolumen(true, 2, w->textura_complemento, matriz * tc, true, true, true);
        // Depth writing has to come back on here: the mask also applies to glClear, so the next
        // frame's depth would otherwise not be cleared.
        glDepthMask(GL_TRUE);
        if (w->cursor_en_superficie) {
            FijarModo(3);
            Trazo().Color(kRojo[0], kRojo[1], kRojo[2], kRojo[3]);
            DibujarEsfera(w->cursor_3d.posicion, 0.005f, 0.02f);
        }
        if (w->colocando_rotulo) {
            FijarModo(3);
            Trazo().Color(kRojo[0], kRojo[1], kRojo[2], kRojo[3]);
            // estado_rotulo counts the points placed so far and is limited to the three that
            // plano_rotulo is read for.
            for (int i = 0; i < qBound(0, w->estado_rotulo, 3); ++i)
                DibujarEsfera(w->plano_rotulo[i], 0.005f, 0.02f);
            // Coincident or collinear points frame no digits.
            if (w->estado_rotulo == 3 && w->GuiaVigente() && w->ver_guia && MarcoRotulo(w->plano_rotulo, w->marco_rotulo))
                DibujarNumero(w->rotulo);
        }
        break;
    }
    case VISTA_PANORAMICA:
        FijarModo(0);
        DibujarNervio(0);
        DibujarNervio(1);
        PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        DibujarLimites(false);
        EtiquetasOrientacion();
        break;
    case VISTA_AXIAL: {
        FijarModo(0);
        DibujarCurvaPanoramica();
        GLWidget* seccion = w->glWidgetSeccion;
        if (seccion) {
            glPointSize(3.0f);
            SumideroVertices& s = Trazo();
            // The nerve marks are read from the section view, which owns them: list 0 in red, list
            // 1 in blue. They are drawn before the volume pass, and the point size goes back to 1
            // afterwards.
            for (int n = 0; n < 2; ++n) {
                const float* c = n == 0 ? kRojo : kAzul;
                s.Comenzar(GL_POINTS);
                s.Color(c[0], c[1], c[2], c[3]);
                for (int i = 0; i < qBound(0, seccion->ctd_marcas_nervio[n], CTD_MARCAS_NERVIO); ++i)
                    s.Vertice(seccion->marcas_nervio[n][i][0], seccion->marcas_nervio[n][i][1], 1.0f);
                s.Terminar();
            }
            glPointSize(1.0f);
        }
        PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        EtiquetasOrientacion();
        EtiquetasImplantes();
        FijarMatriz(matriz);
        DibujarMediciones();
        break;
    }
    case VISTA_TANGENCIAL:
        // The volume comes first here because DibujarObjetosSobreLosa clears the depth it leaves
        // and puts the objects on top.
        PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        DibujarObjetosSobreLosa();
        DibujarLimites(false);
        DibujarMediciones();
        break;
    case VISTA_SECCION: {
        if (w->guia_desde_limites && w->GuiaVigente()) {
            FijarModo(0);
            if (w->modo_acople == 2) {
                DibujarMascaraEnSeccion(principal->e1, 1);
                DibujarMascaraEnSeccion(principal->e, 2);
            }
            FijarMatriz(matriz);
        }
        // The complement is drawn before the patient, from its own vertex buffer, and the
        // patient's slab is then blended over it.
        if (principal->ver_protesis && w->ComplementoAcoplado()) {
            PasadaVolumen(true, 2, w->textura_complemento, matriz, true, true, true, true);
        }
        // The main view shows the section line, nerves, implants and pins drawn here: it is
        // asked to repaint only when they changed.
        const quint64 huella = HuellaSeccion();
        // Asking on every frame would make the main view redraw each time this one does. The
        // fingerprint is stored before the request, so an unchanged section asks once at most.
        if (!huella_seccion_valida || huella != huella_seccion_dibujada) {
            huella_seccion_dibujada = huella;
            huella_seccion_valida = true;
            // Not when the main view has already drawn this state (a click repaints both).
            const bool mostrada =
                principal->huella_seccion_mostrada_valida && principal->huella_seccion_mostrada == huella;
            if (principal != this && !mostrada)
                principal->update();
        }
        PasadaVolumen(false, 1, w->textura_paciente, matriz, true, true, false);
        DibujarObjetosSobreLosa();
        DibujarLimites(false);
        // The left nerve's side includes x = 0, as the nerve tool counts it.
        DibujarCrucesNervio(w->punto_seccion[0] >= 0.0f ? 0 : 1);
        EtiquetasOrientacion();
        DibujarMediciones();
        break;
    }
    default:
        break;
    }
    // Everything above went into the small frame if there is one, so this must stay the last step:
    // whatever was drawn on the widget before it would be cleared.
    if (reducido)
        AmpliarCuadroReducido(ancho_r, alto_r, int(ancho), int(alto));
}

// On success the off-screen frame stays bound, and the passes of paintGL draw into it until
// AmpliarCuadroReducido. On failure the widget's own framebuffer is in place.
bool GLWidget::PrepararCuadroReducido(int ancho, int alto)
{
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    const QSize tamano(ancho, alto);
    // The frame is kept from one paint to the next and made again only when the size changes.
    // Deleting it frees GL objects, so the view's context must be current, as it is inside
    // paintGL.
    if (!cuadro_reducido || cuadro_reducido->size() != tamano) {
        delete cuadro_reducido;
        // It needs a depth buffer of its own because the passes test and clear depth.
        cuadro_reducido = new QOpenGLFramebufferObject(tamano, QOpenGLFramebufferObject::Depth);
    }
    if (cuadro_reducido->isValid() && cuadro_reducido->bind())
        return true;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return false;
}

void GLWidget::AmpliarCuadroReducido(int ancho_r, int alto_r, int ancho, int alto)
{
    QOpenGLExtraFunctions* f = context()->extraFunctions();
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Reading and drawing are bound apart for the copy: the small frame is the source and the
    // widget's framebuffer the target.
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, cuadro_reducido->handle());
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    // Only colour is copied, and GL allows linear filtering for nothing else; the widget's depth
    // stays as the clear left it. At a factor of 2, a frame of 400 by 300 would be stretched to
    // 800 by 600.
    f->glBlitFramebuffer(0, 0, ancho_r, alto_r, 0, 0, ancho, alto, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binding GL_FRAMEBUFFER sets the read and draw targets together, so the small frame is no
    // longer the source for later reads.
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}
