/*
 * Builds the preferences dialog and moves its seven values between the text fields and the parent
 * Window, which owns them. Rellenar copies the workspace into the fields, user edits only change
 * the button looks and a flag, and Preferencias_Guardar writes the fields back, then refreshes
 * what depends on them. Lengths are copied as numbers, while the two thresholds are kept as greys
 * and shown in HU of the open volume. Rellenar has to run before the dialog is shown, since the
 * constructor leaves the fields empty.
 */
#include "shell/preferencias.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/fuentes.h"
#include "shell/valores_preferencias.h"
#include "shell/teclas.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

const char* const kFamilia = "Tw Cen Mt";
const char* const kEstiloTitulo = "background-color:transparent;color: rgb(232, 232, 232);";
const char* const kEstiloEncabezado = "background-color:transparent;color: rgb(113, 188, 154);";
const char* const kEstiloEtiqueta = "background-color:transparent;color: rgb(80, 113, 108);";
const char* const kEstiloCampo = "background-color:transparent;color: rgb(154, 252, 226);border: 0px";
const char* const kReposoGuardar =
    "background-color:rgb(77, 93, 96);color: rgb(42, 63, 65);border: 0px;border-top-left-radius: 6px;"
    "border-top-right-radius: 6px;border-bottom-left-radius: 6px;border-bottom-right-radius: 6px;";
const char* const kReposoSalir =
    "background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px;border-top-left-radius: 6px;"
    "border-top-right-radius: 6px;border-bottom-left-radius: 6px;border-bottom-right-radius: 6px;";
const char* const kCambioSalir = "background-color:rgb(77, 93, 96);color: rgb(42, 63, 65);border: 0px";
const char* const kCambioGuardar = "background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px";

QString Milimetros(float v)
{
    // Saving reads this text back, so a stored 1.234 becomes 1.23 even if its field was never
    // touched.
    return QString::asprintf("%3.2f", double(v));
}

// A length field: a negative value is refused and the field shows the value in force.
void LeerLongitud(QLineEdit* campo, float* valor)
{
    // An emptied field therefore stores 0. The test below also refuses NaN, because it compares
    // false.
    const float leido = campo->text().toFloat();  // text that is no number reads as 0
    if (leido >= 0.0f)
        *valor = leido;
    else
        campo->setText(Milimetros(*valor));
}

} // namespace

Preferencias::Preferencias(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen)
{
    Window* w = espacio_trabajo();
    const int ancho = 381, alto = 448;
    // Without a Window as parent the dialog's own size stands in for the screen, which places it
    // at 0, 0.
    const int ancho_pantalla = w ? w->ancho_pantalla : ancho;
    const int alto_pantalla = w ? w->alto_pantalla : alto;
    const int y_area = w ? w->y_area_trabajo : 0;
    // Centred across the screen and, vertically, in the part below y_area: for 1366 x 768 with
    // y_area 173, x is 985 / 2 = 492 and y is 173 + 147 / 2 = 246.
    setGeometry((ancho_pantalla - ancho) / 2, y_area + (alto_pantalla - y_area - alto) / 2, ancho, alto);
    setStyleSheet(QStringLiteral("background: transparent"));

    // Captions come out empty without a workspace; with one, `textos` must reach at least entry
    // 377, the highest index used below.
    auto texto = [w](int i) { return w ? w->textos[i] : QString(); };

    QLabel* fondo = new QLabel(this);
    fondo->setGeometry(0, 0, ancho, alto);
    fondo->setPixmap(QPixmap(QStringLiteral(":/recursos/images/Fondo_preferencias.png")));
    fondo->setStyleSheet(QStringLiteral("background-color:transparent"));

    // Title, headings and labels: text entry, rectangle, point size, style.
    struct FilaTexto {
        int texto;
        int x, y, ancho, alto;
        int puntos;
        const char* estilo;
    };
    const FilaTexto textos[] = {
        {364, 48, 12, 300, 23, 18, kEstiloTitulo},
        {367, 20, 59, 220, 19, 14, kEstiloEncabezado},
        {86, 20, 84, 220, 17, 12, kEstiloEtiqueta},
        {87, 20, 99, 220, 17, 12, kEstiloEtiqueta},
        {368, 20, 133, 220, 19, 14, kEstiloEncabezado},
        {369, 20, 158, 220, 17, 12, kEstiloEtiqueta},
        {370, 20, 180, 220, 17, 12, kEstiloEtiqueta},
        {371, 20, 223, 220, 19, 14, kEstiloEncabezado},
        {372, 20, 248, 220, 17, 12, kEstiloEtiqueta},
        {373, 20, 263, 220, 17, 12, kEstiloEtiqueta},
        {362, 20, 286, 220, 17, 12, kEstiloEtiqueta},
        {374, 20, 309, 220, 17, 12, kEstiloEtiqueta},
        {375, 20, 324, 220, 17, 12, kEstiloEtiqueta},
        {376, 20, 347, 220, 17, 12, kEstiloEtiqueta},
        {377, 20, 362, 220, 17, 12, kEstiloEtiqueta},
    };
    for (const FilaTexto& f : textos) {
        QLabel* l = new QLabel(texto(f.texto), this);
        l->setGeometry(f.x, f.y, f.ancho, f.alto);
        l->setFont(QFont(QString::fromLatin1(kFamilia), f.puntos));
        l->setStyleSheet(QString::fromLatin1(f.estilo));
        l->setAlignment(f.texto == 364 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft);
        AltoParaFuente(l);
    }

    // Holds the address of the member pointer, so the loop can both create the field and store it
    // in its member.
    struct FilaCampo {
        QLineEdit** campo;
        int y;
    };
    const FilaCampo campos[] = {
        {&campo_distancia, 97},        {&campo_uh_complemento, 159},   {&campo_uh_marcador, 186},
        {&campo_pared_buje, 259},      {&campo_espesor_guia, 290},     {&campo_espacio_implante, 320},
        {&campo_espacio_clip, 357},
    };
    for (const FilaCampo& f : campos) {
        QLineEdit* c = new QLineEdit(this);
        c->setGeometry(315, f.y, 35, 15);
        c->setFont(QFont(QString::fromLatin1(kFamilia), 10));
        c->setAlignment(Qt::AlignRight);
        // The limit also cuts text set from code: 100.00 would show as 100.0, and saving would
        // read that.
        c->setMaxLength(5);
        c->setStyleSheet(QString::fromLatin1(kEstiloCampo));
        // textEdited fires for user input but not for setText, so filling the fields from code
        // does not mark the dialog as changed.
        connect(c, &QLineEdit::textEdited, this, &Preferencias::Preferencia_HuboCambios);
        *f.campo = c;
    }

    boton_guardar = new QPushButton(texto(365), this);
    boton_guardar->setGeometry(21, 407, 226, 23);
    boton_salir = new QPushButton(texto(79), this);
    boton_salir->setGeometry(256, 407, 92, 23);
    for (QPushButton* b : {boton_guardar, boton_salir}) {
        b->setFont(QFont(QString::fromLatin1(kFamilia), 14));
        // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    AspectoReposo();
    connect(boton_guardar, &QPushButton::clicked, this, &Preferencias::Preferencias_Guardar);
    connect(boton_salir, &QPushButton::clicked, this, &Preferencias::Preferencias_Salir);
    hide();
}

Window* Preferencias::espacio_trabajo() const
{
    // Null when there is no parent or it is not a Window; callers must test for it.
    return qobject_cast<Window*>(parentWidget());
}

void Preferencias::AspectoReposo()
{
    boton_guardar->setStyleSheet(QString::fromLatin1(kReposoGuardar));
    boton_salir->setStyleSheet(QString::fromLatin1(kReposoSalir));
}

void Preferencias::Rellenar()
{
    Window* w = espacio_trabajo();
    if (!w)
        return;
    AspectoReposo();
    MostrarUmbrales();
    campo_distancia->setText(Milimetros(w->distancia_critica));
    campo_pared_buje->setText(Milimetros(w->espesor_pared_buje));
    campo_espesor_guia->setText(Milimetros(w->espesor_guia));
    campo_espacio_implante->setText(Milimetros(w->espacio_buje_implante));
    campo_espacio_clip->setText(Milimetros(w->espacio_buje_clip));
    // Belongs after the fields are filled: from here on the flag stands for user edits alone.
    hubo_cambios = false;
}

void Preferencias::MostrarUmbrales()
{
    // Not tested for null here: Rellenar and Preferencias_Guardar both check the workspace before
    // calling.
    Window* w = espacio_trabajo();
    const int umbral_complemento = w->glWidgetPrincipal ? w->glWidgetPrincipal->umbral : 0;
    // For a volume from -1000 to 3095, grey 85 is 85 * 4095 / 255 = 1365 above the minimum, so 365
    // HU is shown.
    const int uh_complemento = GrisAUH(umbral_complemento, w->uh_minimo, w->uh_maximo);
    // Kept as the reference against which Preferencias_Guardar decides whether the field was
    // changed.
    w->uh_umbral_complemento = float(uh_complemento);
    // Thresholds are greys of the open volume: without one there is no HU to show or set.
    const bool hay_volumen = w->HayProyectoAbierto() && w->uh_maximo != w->uh_minimo;
    campo_uh_complemento->setText(hay_volumen ? QString::number(uh_complemento) : QString());
    campo_uh_marcador->setText(
        hay_volumen ? QString::number(GrisAUH(w->umbral_marcas, w->uh_minimo, w->uh_maximo)) : QString());
    campo_uh_complemento->setEnabled(hay_volumen);
    campo_uh_marcador->setEnabled(hay_volumen);
}

void Preferencias::Preferencias_Guardar()
{
    Window* w = espacio_trabajo();
    if (!w)
        return;
    LeerLongitud(campo_distancia, &w->distancia_critica);
    LeerLongitud(campo_pared_buje, &w->espesor_pared_buje);
    LeerLongitud(campo_espesor_guia, &w->espesor_guia);
    LeerLongitud(campo_espacio_implante, &w->espacio_buje_implante);
    LeerLongitud(campo_espacio_clip, &w->espacio_buje_clip);
    // Both fields are read before MostrarUmbrales rewrites them. Text that is no whole number, an
    // empty field included, reads as 0 HU.
    const int uh_complemento = campo_uh_complemento->text().toInt();
    const int uh_marcador = campo_uh_marcador->text().toInt();

    // A threshold changes only when its field was changed; without an open volume the fields
    // are off and the conversion is not attempted.
    if (w->glWidgetPrincipal && campo_uh_complemento->isEnabled() &&
        float(uh_complemento) != w->uh_umbral_complemento) {
        int gris = 0;
        // With the range -1000 to 3095, a typed 370 gives 1370 * 255 / 4095 = 85.3, so grey 85 is
        // kept and the field goes back to 365. Values outside the volume's range end at grey 0 or
        // 255.
        if (UHAGris(uh_complemento, w->uh_minimo, w->uh_maximo, &gris))
            w->glWidgetPrincipal->umbral = gris;
    }
    // Converting an untouched field back could shift the grey: in a volume from 0 to 100, grey 127
    // shows as 50 HU, which converts to 128. Comparing in HU avoids that.
    if (campo_uh_marcador->isEnabled() && uh_marcador != GrisAUH(w->umbral_marcas, w->uh_minimo, w->uh_maximo)) {
        int gris = 0;
        if (UHAGris(uh_marcador, w->uh_minimo, w->uh_maximo, &gris))
            w->umbral_marcas = gris;
    }

    // A value typed between two greys' HU is kept as the nearer grey: the fields show the HU of
    // the thresholds kept.
    MostrarUmbrales();

    // Has to follow the assignments above, so that whatever it takes from the workspace is already
    // the new value.
    w->GrabarValoresPreferencias();
    // The sleeve and pin clearances, the sleeve wall, the guide thickness and the complement
    // threshold are what a guide is built from.
    w->RevisarVigenciaGuia();

    // The coupling views follow the new thresholds (limits mode reads the complement's at
    // each pick).
    const int umbral_complemento = w->glWidgetPrincipal ? w->glWidgetPrincipal->umbral : 0;
    // In mode 1 both views use the marker threshold. In other modes index 1 takes the complement's
    // and index 0 a fixed 85. A view that is not being marked keeps its threshold.
    if (w->marcando_elemento)
        w->umbral_vistas_acople[1] = w->modo_acople == 1 ? w->umbral_marcas : umbral_complemento;
    if (w->marcando_paciente)
        w->umbral_vistas_acople[0] = w->modo_acople == 1 ? w->umbral_marcas : 85;

    AspectoReposo();
    // The dialog stays open after saving, so its state returns to unchanged for further edits.
    hubo_cambios = false;
}

void Preferencias::Preferencias_Salir()
{
    // Hiding discards nothing: unsaved text stays in the fields until Rellenar overwrites it.
    hide();
}

void Preferencias::Preferencia_HuboCambios()
{
    hubo_cambios = true;
    boton_salir->setStyleSheet(QString::fromLatin1(kCambioSalir));
    boton_guardar->setStyleSheet(QString::fromLatin1(kCambioGuardar));
}

void Preferencias::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own handler would close the dialog on Escape, so the closing keys must be consumed
    // before it sees them.
    if (!ConsumirTeclaDeCierre(e))
        QDialog::keyPressEvent(e);
}
