// Display settings of a view: the value slots, zoom and crop limits, and the presets.
#include <QComboBox>
#include <QPushButton>

#include "projects/remuestreo.h"
#include "projects/tomografia.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/controles_ajuste.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"

namespace {

// An empty notice is skipped, so callers can pass their buffer here after each read, whether it
// worked or not.
void Registrar(const QByteArray& aviso)
{
    if (!aviso.isEmpty())
        EscribirLog(aviso.constData());
}

} // namespace

// Common path of the six numeric slots below. AplicarValorAjuste does the change and reports in
// efecto which follow-ups are due; the three flags are tested separately, so the field can be
// brought up to date even when nothing changed.
void GLWidget::FijarValor(int cual, int valor)
{
    const EfectoSetter efecto = AplicarValorAjuste(this, IndiceAjuste(cual), valor, tipo_vista, objeto_controlado,
                                                   controles_activos);
    if (efecto.marcar_opcion_usuario)
        MarcarOpcionUsuario();
    if (efecto.cambio) {
        depende_de->ProyectoModificado(true);
        update();
    }
    // The field follows the value; a field that already reads it (an empty one for 0
    // included) is left as typed.
    miQLineEdit* campo = efecto.actualizar_campo ? campos_ajuste[IndiceAjuste(cual)] : nullptr;
    if (campo && campo->text().toInt() != valor) {
        campo->setText(QStringLiteral("%1").arg(valor));
        // repaint() draws the field at once, where update() would wait for the event loop.
        campo->repaint();
    }
}

void GLWidget::setBrillo(int valor) { FijarValor(AJ_BRILLO, valor); }
void GLWidget::setContraste(int valor) { FijarValor(AJ_CONTRASTE, valor); }
void GLWidget::setPosVentana(int valor) { FijarValor(AJ_POS_VENTANA, valor); }
void GLWidget::setAnchoVentana(int valor) { FijarValor(AJ_ANCHO_VENTANA, valor); }
void GLWidget::setTransparencia(int valor) { FijarValor(AJ_TRANSPARENCIA, valor); }
void GLWidget::setGama(int valor) { FijarValor(AJ_GAMA, valor); }

// A false return from the helper ends the slot before the redraw, so the project is not marked as
// modified. The nerve and prosthesis slots follow the same rule.
void GLWidget::setTransparenciaPaciente(int valor)
{
    if (!FijarTransparenciaPaciente(this, valor))
        return;
    update();
    depende_de->ProyectoModificado(true);
}

void GLWidget::setTransparenciaNervios(int valor)
{
    if (!FijarTransparenciaNervios(this, valor))
        return;
    update();
    depende_de->ProyectoModificado(true);
}

void GLWidget::setTransparenciaProtesis(int valor)
{
    if (!FijarTransparenciaProtesis(this, valor))
        return;
    update();
    GLWidget* seccion = depende_de->glWidgetSeccion;
    // Only the main view passes its value on. The section view's member is written directly
    // instead of through its slot, so the project is marked once, below.
    if (tipo_vista == VISTA_PRINCIPAL && seccion && seccion != this) {
        seccion->transparencia_modelo = valor;
        seccion->update();
    }
    depende_de->ProyectoModificado(true);
}

void GLWidget::MarcarOpcionUsuario()
{
    // Must come before the combo moves, because setCurrentIndex emits its signal synchronously
    // when the index changes.
    opcion_visualizacion = OPCION_USUARIO;
    // The combo's slot finds the option already set and loads nothing.
    if (combo_opcion)
        combo_opcion->setCurrentIndex(OPCION_USUARIO);
}

// PasoEscala works from the stored escala and factor_escala as well as the new value, so both must
// be stored again after each accepted step. When it returns false, the matrices and both members
// stay as they were.
void GLWidget::setEscala(int valor)
{
    CambioEscala cambio;
    if (!PasoEscala(tipo_vista, escala, factor_escala, valor, &cambio))
        return;
    escala = cambio.escala;
    AplicarCambioEscala(cambio, &modelo_3d, &matriz);
    factor_escala = cambio.factor_escala;
    update();
}

void GLWidget::ActualizarLimites(int tipo_limite, float valor)
{
    // Valid indices are 0 to 6. Another one, such as 7, stores nothing, yet the redraw and the
    // button update still follow.
    if (tipo_limite >= 0 && tipo_limite <= 6)
        limites[tipo_limite] = valor;
    update();
    Window* w = depende_de;
    w->ProyectoModificado(true);
    GLWidget* area = w->glWidgetAreaXY;
    if (w->es_protesis || !area || !w->boton_aceptar_imagenes)
        return;
    const tomografia* t = w->esta_tomografia;
    // Counted as the volume resampled onto cubic voxels will be.
    float serie[3], lado;
    // These stay at 1.0 on each axis when SerieEnmarcada returns false; serie and lado are then
    // unset and must not be read.
    double factores[3] = {1.0, 1.0, 1.0};
    if (w->SerieEnmarcada(serie, &lado))
        FactoresMallaCubica(serie, lado, factores);
    // The box comes from the XY view's limits, whichever view received the change.
    const CajaEnmarcada caja = CalcularCajaEnmarcada(area->limites, area->caja_volumen, t->filas, t->columnas,
                                                     t->ctd_rodajas, factores);
    w->boton_aceptar_imagenes->setStyleSheet(QString::fromLatin1(caja.estilo));
}

// Works in up to two stages. The user option or a negative one first tries the preset kept in the
// project; the option that comes back then decides whether a predefined file is loaded as well. A
// predefined option goes straight to the second stage and leaves barra_guardada alone.
void GLWidget::CargarAjusteVista(int tipo, int opcion)
{
    Window* w = depende_de;
    QByteArray aviso;
    if (opcion == OPCION_USUARIO || opcion < 0) {
        QByteArray texto;
        PresetAju usuario;
        const bool leido = w->LeerTextoProyecto(NombrePresetUsuario(tipo).constData(), &texto) &&
                           LeerPresetAju(texto, &usuario, &aviso);
        Registrar(aviso);
        barra_guardada = leido ? usuario.barra : -1;
        // The returned option replaces the requested one, so a call with -1 can still end in a
        // predefined preset.
        opcion = AplicarPresetUsuario(this, leido ? &usuario : nullptr, opcion);
    }
    if (!EsOpcionPredefinida(opcion))
        return;
    PresetAju predefinido;
    // Cleared so that a notice from the user preset is not logged a second time.
    aviso.clear();
    const bool leido = LeerArchivoPreset(RutaPresetPredefinido(w->carpeta_base, tipo, opcion), &predefinido, &aviso);
    Registrar(aviso);
    if (!leido) {
        w->MostrarMensaje(w->textos[378], w->textos[379]);
        return;
    }
    AplicarPresetPredefinido(this, predefinido);
}

bool GLWidget::GuardarAjusteUsuario(int opcion)
{
    // Other view types have nothing to save, which counts as success for the caller.
    if (tipo_vista < VISTA_PRINCIPAL || tipo_vista > VISTA_SECCION)
        return true;
    Window* w = depende_de;
    // The option's built-in values are written without putting them on screen.
    PresetAju predefinido;
    bool leido = false;
    if (opcion != OPCION_USUARIO) {
        QByteArray aviso;
        leido = LeerArchivoPreset(RutaPresetPredefinido(w->carpeta_base, tipo_vista, opcion), &predefinido, &aviso);
        Registrar(aviso);
        // A failed read does not stop the save: BytesPresetUsuario then gets a null preset.
        if (!leido && EsOpcionPredefinida(opcion))
            w->MostrarMensaje(w->textos[378], w->textos[379]);
    }
    // The bar goes with the preset only while the view is among the window's planning views.
    const int barra = IndiceVista() >= 0 ? (BarraLlevadaDesplegada() ? 1 : 0) : -1;
    return w->GrabarTextoProyecto(NombrePresetUsuario(tipo_vista).constData(),
                                  BytesPresetUsuario(*this, opcion, leido ? &predefinido : nullptr, barra));
}

// An empty path means there is nothing to load. A failed read is only logged, without a message to
// the user, and the preset is not applied.
void GLWidget::CargarAjusteElemento(bool contorno)
{
    Window* w = depende_de;
    const QByteArray ruta = RutaPresetElemento(w->carpeta_base, w->modo_acople, contorno);
    if (ruta.isEmpty())
        return;
    ValoresAjuste v{};
    QByteArray aviso;
    const bool leido = LeerArchivoPresetElemento(ruta, &v, &aviso);
    Registrar(aviso);
    if (leido)
        AplicarPresetElemento(this, v);
}
