// The display control panel of a planning view: option, apply-to-all, the six value sliders
// with their fields, and the object buttons of the main and cross-section views.
#include <QComboBox>
#include <QDialog>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

#include "shell/window.h"
#include "views/controles_ajuste.h"
#include "views/glwidget.h"

namespace {

// One row of the panel: minimo and maximo bound both the slider and the validator of its field.
// The two y offsets are added to y0, so with y0 = 80 the first row puts its slider at y = 80 and
// its field at y = 75.
struct FilaDeslizador {
    int minimo, maximo, paso_pagina, intervalo_marcas, y_deslizador, y_campo;
};
// Brightness, contrast, window position, window width, opacity, gamma; y relative to y0.
const FilaDeslizador kDeslizadores[6] = {
    {0, 100, 20, 10, 0, -5},    {0, 100, 20, 10, 29, 23}, {0, 255, 5, 25, 58, 51},
    {0, 255, 5, 25, 85, 79},    {0, 100, 20, 10, 111, 107}, {0, 200, 20, 10, 139, 135},
};

const char kEstiloPanel[] =
    "background-color:transparent;color:transparent;border-top-left-radius: 8px;border-top-right-radius: 8px;"
    "border-bottom-left-radius: 8px;border-bottom-right-radius: 8px;border-color:transparent;border: 0px;";
const char kEstiloFondo[] = "background-color:transparent; color:transparent;";
const char kEstiloFondoSeccion[] =
    "background-color:transparent; color:transparent;border-top-left-radius: 8px;border-top-right-radius: 8px;"
    "border-bottom-left-radius: 8px;border-bottom-right-radius: 8px;border: 0px;";
const char kEstiloTitulo3D[] = "background-color:transparent;color: rgb(223, 225, 224);border: 0px solid #C4C4C3;";
const char kEstiloTitulo[] = "background-color:transparent;color: rgb(223, 225, 224)";
// The drop-down list keeps the closed combo's colours: mint on the panel's dark green. Its rows
// are drawn with the combo's own palette, so the combo carries the selection colours too: the
// row under the pointer shows inverted.
const char kEstiloCombo[] =
    "QComboBox{color: rgb(154, 252, 226);background-color:transparent; border: 0px;"
    "selection-color: rgb(23, 45, 48);selection-background-color: rgb(154, 252, 226);}"
    "QComboBox QAbstractItemView{color: rgb(154, 252, 226);background-color: rgb(23, 45, 48);"
    "selection-color: rgb(23, 45, 48);selection-background-color: rgb(154, 252, 226);border: 1px solid #6D9288;}";
// The panel's sheet (transparent ink and background) would reach the buttons' tooltips:
// theirs take the platform's tooltip colours back.
const char kEstiloBoton[] =
    "QPushButton{background-color:transparent;color:transparent; border: 0px;}"
    "QToolTip{color:palette(tool-tip-text);background-color:palette(tool-tip-base);border:1px solid palette(shadow);}";
const char kEstiloEtiqueta[] = "background-color:transparent;color: rgb(110, 124, 126);border: 0px;";
const char kEstiloDeslizador[] =
    "QSlider::groove:horizontal {background:grey; height: 1px;margin: 2px 0; border: 1px solid #1F3435;}"
    "QSlider::handle:horizontal {background:white;height: 6px;width: 4px; border: 1px solid #ffffff;"
    "margin: -4px 0px; border-top-left-radius: 2px;border-top-right-radius: 2px;"
    "border-bottom-left-radius: 2px;border-bottom-right-radius: 2px;}";
const char kEstiloCampo[] = "background-color:transparent;color: rgb(154, 252, 226);border: 0px";

QFont FuentePanel()
{
    return QFont(QStringLiteral("Tw Cen Mt"), 10);
}

// Background image, title entry and rect_panel index of a planning view.
struct DisenoPanel {
    const char* fondo;
    int texto_titulo;
    int indice_rect;
};

// Any value not listed gets the section layout. CrearControles turns away values outside the
// planning views before it calls this, so there the default case stands for VISTA_SECCION.
// indice_rect has to differ per view, because each view reads and writes its own row of the
// window's rect_panel.
DisenoPanel Diseno(int tipo)
{
    switch (tipo) {
    case VISTA_PRINCIPAL: return {"Controles_fondo_3D.png", 329, 0};
    case VISTA_PANORAMICA: return {"Controles_fondo_general.png", 321, 1};
    case VISTA_AXIAL: return {"Controles_fondo_general.png", 320, 2};
    case VISTA_TANGENCIAL: return {"Controles_fondo_general.png", 322, 3};
    default: return {"Controles_fondo_Seccion.png", 323, 4};
    }
}

// A null button is accepted because the patient, model and contour buttons are created in some
// views only, and callers such as DefinirObjetoControlesPaciente don't test them. repaint() draws
// the new icon at once instead of waiting for the event loop.
void PonerImagen(QPushButton* b, const QPixmap& imagen)
{
    if (!b)
        return;
    b->setIcon(QIcon(imagen));
    b->repaint();
}

} // namespace

// Builds the panel once and leaves it hidden. The background comes first because its image gives
// the panel size, and the signal connections come last, so that filling the widgets reaches no
// slot of the view. The widgets are children of panel_controles, itself a child of the view, so Qt
// deletes them along with it.
void GLWidget::CrearControles()
{
    // The range test relies on VISTA_PRINCIPAL being the lowest and VISTA_SECCION the highest of
    // the planning view values. An existing panel turns a second call into a no-op, which keeps
    // widgets and connections from being duplicated.
    if (panel_controles || tipo_vista < VISTA_PRINCIPAL || tipo_vista > VISTA_SECCION)
        return;
    Window* w = depende_de;
    w->tamano_panel[0] = 330;
    panel_controles_visible = false;

    panel_controles = new QDialog(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::CustomizeWindowHint);
    panel_controles->setMouseTracking(true);
    panel_controles->setStyleSheet(QString::fromLatin1(kEstiloPanel));

    const DisenoPanel d = Diseno(tipo_vista);
    fondo_panel = new QLabel(panel_controles);
    const QPixmap fondo(w->ImagenComun(QString::fromLatin1(d.fondo)));
    fondo_panel->setPixmap(fondo);
    fondo_panel->setStyleSheet(QString::fromLatin1(tipo_vista == VISTA_SECCION ? kEstiloFondoSeccion : kEstiloFondo));
    const int ancho = fondo.width(), alto = fondo.height();
    w->tamano_panel[3] = ancho;
    w->tamano_panel[0] = alto;
    // The row holds x, y, width and height. The position is read from it while the size is written
    // back from the background image, so x and y must be set before the panel is created.
    int* r = w->rect_panel[d.indice_rect];
    panel_controles->setGeometry(r[0], r[1], ancho, alto);
    r[2] = ancho;
    r[3] = alto;
    fondo_panel->setGeometry(0, 0, ancho, alto);
    fondo_panel->show();

    titulo_panel = new QLabel(panel_controles);
    titulo_panel->setGeometry(1, 1, ancho - 2, 19);
    titulo_panel->setFont(FuentePanel());
    titulo_panel->setAlignment(Qt::AlignCenter);
    titulo_panel->setText(w->textos[d.texto_titulo]);
    titulo_panel->setStyleSheet(QString::fromLatin1(tipo_vista == VISTA_PRINCIPAL ? kEstiloTitulo3D : kEstiloTitulo));
    titulo_panel->show();

    // The section view's rows sit 5 pixels higher: its gamma slider lands at 75 + 139 = 214,
    // against 219 in the other views.
    const int y0 = tipo_vista == VISTA_SECCION ? 75 : 80;
    // Index k ties together kDeslizadores, deslizadores_ajuste, campos_ajuste, the setters table
    // further down and v[k] in MostrarValoresPanel. Reordering one of them alone would make a
    // slider drive the wrong value.
    for (int k = 0; k < 6; ++k) {
        const FilaDeslizador& f = kDeslizadores[k];
        miSlider* s = new miSlider(Qt::Horizontal, panel_controles);
        s->setRange(f.minimo, f.maximo);
        s->setSingleStep(1);
        s->setPageStep(f.paso_pagina);
        s->setTickInterval(f.intervalo_marcas);
        s->setTickPosition(QSlider::TicksBelow);
        s->setGeometry(45, y0 + f.y_deslizador, 70, 10);
        s->setStyleSheet(QString::fromLatin1(kEstiloDeslizador));
        s->show();
        deslizadores_ajuste[k] = s;
        // The panel owns the validators with the fields that use them.
        validadores_ajuste[k] = new QIntValidator(f.minimo, f.maximo, panel_controles);
        miQLineEdit* c = new miQLineEdit(panel_controles);
        c->setValidator(validadores_ajuste[k]);
        // Three characters are enough for the largest maximum in the table, 255.
        c->setMaxLength(3);
        c->setAlignment(Qt::AlignRight);
        c->setGeometry(128, y0 + f.y_campo, 25, 15);
        c->setFont(FuentePanel());
        c->setStyleSheet(QString::fromLatin1(kEstiloCampo));
        // Three digits of the 10-point face need one pixel more than the 25-pixel field
        // leaves once the line edit's side gaps are taken: the text may start one pixel
        // further left, so a value never scrolls.
        c->setTextMargins(-1, 0, 0, 0);
        c->show();
        campos_ajuste[k] = c;
    }

    combo_opcion = new QComboBox(panel_controles);
    combo_opcion->setGeometry(13, 27, 138, 18);
    // Text 385 becomes item 0 and text 389 item 4, and that item index is the option number
    // DefinirOpcionVisualizacion receives. Adding the first item to an empty combo already changes
    // its current index; no slot runs because the connection is made later.
    for (int i = 385; i <= 389; ++i)
        combo_opcion->addItem(w->textos[i]);
    combo_opcion->setStyleSheet(QString::fromLatin1(kEstiloCombo));
    combo_opcion->show();

    // Both images have to be loaded before the first button is made, since the boton lambda takes
    // size and icon from img_boton_panel. A file that fails to load brings up a message naming it,
    // and construction goes on.
    const QString nombres[2] = {QStringLiteral("Controles_boton_presionado.png"), QStringLiteral("Controles_boton.png")};
    QPixmap* imagenes[2] = {&img_boton_panel_presionado, &img_boton_panel};
    for (int i = 0; i < 2; ++i)
        if (!imagenes[i]->load(w->ImagenComun(nombres[i])))
            w->MostrarMensaje(w->textos[412], w->textos[413] + QLatin1Char(' ') + nombres[i] + QLatin1Char(' ') +
                                                  w->textos[414]);

    const auto boton = [&](int x, int y, int ayuda) {
        QPushButton* b = new QPushButton(panel_controles);
        b->setToolTip(w->textos[ayuda]);
        b->setGeometry(x, y, img_boton_panel.width(), img_boton_panel.height());
        b->setIcon(QIcon(img_boton_panel));
        b->setIconSize(img_boton_panel.size());
        b->setStyleSheet(QString::fromLatin1(kEstiloBoton));
        b->show();
        return b;
    };
    // With espaciada the letter spacing shrinks to 90 percent of the font's normal, which is used
    // for the apply-to-all caption in its 125-pixel label.
    const auto etiqueta = [&](int x, int y, int an, int texto, bool espaciada) {
        QLabel* l = new QLabel(panel_controles);
        l->setGeometry(x, y, an, 15);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont fuente = FuentePanel();
        if (espaciada)
            fuente.setLetterSpacing(QFont::PercentageSpacing, 90);
        l->setFont(fuente);
        l->setText(w->textos[texto]);
        l->setStyleSheet(QString::fromLatin1(kEstiloEtiqueta));
        l->show();
        return l;
    };
    boton_aplicar_todas = boton(9, 48, 576);
    etiqueta_aplicar_todas = etiqueta(33, 49, 125, 390, true);
    aplicar_a_todas = false;

    // Other views get no object buttons, which is why the connections below test the pointers
    // first. The active flags start false so that the first click on a button isn't taken for a
    // repeat and ignored.
    if (tipo_vista == VISTA_PRINCIPAL || tipo_vista == VISTA_SECCION) {
        boton_paciente = boton(6, 243, 577);
        etiqueta_paciente = etiqueta(27, 246, 50, 330, false);
        boton_modelo = boton(67, 244, 578);
        etiqueta_modelo = etiqueta(90, 246, 70, 331, false);
        boton_paciente_activo = boton_modelo_activo = false;
        if (tipo_vista == VISTA_SECCION) {
            boton_contorno = boton(6, 261, 579);
            etiqueta_contorno = etiqueta(27, 264, 50, 391, false);
            boton_contorno_activo = false;
        }
    }

    connect(combo_opcion, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GLWidget::DefinirOpcionVisualizacion);
    connect(boton_aplicar_todas, &QPushButton::clicked, this, &GLWidget::AplicarOpcionVisualizacionATodasLasVistas);
    if (boton_paciente)
        connect(boton_paciente, &QPushButton::clicked, this, &GLWidget::DefinirObjetoControlesPaciente);
    if (boton_modelo)
        connect(boton_modelo, &QPushButton::clicked, this, &GLWidget::DefinirObjetoControlesModelo);
    if (boton_contorno)
        connect(boton_contorno, &QPushButton::clicked, this, &GLWidget::DefinirObjetoControlesContorno);
    // The order has to follow kDeslizadores. All entries have the same type, so the compiler
    // wouldn't notice two swapped ones.
    void (GLWidget::*const setters[6])(int) = {&GLWidget::setBrillo,        &GLWidget::setContraste,
                                               &GLWidget::setPosVentana,    &GLWidget::setAnchoVentana,
                                               &GLWidget::setTransparencia, &GLWidget::setGama};
    for (int k = 0; k < 6; ++k) {
        connect(deslizadores_ajuste[k], &QSlider::valueChanged, this, setters[k]);
        // Typed text goes to the slider's CambiarInt and not to a setter, so the setters are
        // connected to a single source, the slider's valueChanged.
        connect(campos_ajuste[k], &QLineEdit::textChanged, deslizadores_ajuste[k], &miSlider::CambiarInt);
    }
    panel_controles->hide();
}

void GLWidget::MostrarValoresPanel(const ValoresAjuste& v)
{
    // The values shown are the object's already: the setters must not store them into the
    // object being driven (with the model driven, the sliders show the patient's values).
    for (int k = 0; k < 6; ++k) {
        // Slider and field of a row are created together, so testing the slider covers the field
        // as well.
        if (!deslizadores_ajuste[k])
            continue;
        // Both blockers are needed: a changed field would reach the slider, and a changed slider
        // its setter. They end with each pass of the loop, so the user's next edit gets through
        // again.
        const QSignalBlocker bloqueo_deslizador(deslizadores_ajuste[k]);
        const QSignalBlocker bloqueo_campo(campos_ajuste[k]);
        deslizadores_ajuste[k]->setValue(v[k]);
        campos_ajuste[k]->setText(QStringLiteral("%1").arg(v[k]));
    }
}

// Reached from this view's combo and from another view's apply-to-all. A negative index, which a
// combo reports when nothing is selected, and the option already in force are ignored, so neither
// reloads settings nor marks the project as modified.
void GLWidget::DefinirOpcionVisualizacion(int indice)
{
    if (indice < 0 || indice == opcion_visualizacion)
        return;
    // Leaving the user option: its settings are stored before CargarAjusteVista brings in those of
    // the new option.
    if (opcion_visualizacion == OPCION_USUARIO)
        GuardarAjusteUsuario(OPCION_USUARIO);
    CargarAjusteVista(tipo_vista, indice);
    if (indice == OPCION_USUARIO)
        opcion_visualizacion = OPCION_USUARIO;
    // objeto_controlado is 1 for the patient, 2 for the model and 3 for the contour. While the
    // model or contour is driven, the sliders show that object's values and must not be
    // overwritten with the patient's.
    if (objeto_controlado == 1) {
        controles_activos = false;
        MostrarValoresPanel(ValoresPaciente(*this));
        if (combo_opcion) {
            // When the option comes from another view, this combo still shows the old one. Without
            // the blocker, moving it would call this method again from within itself.
            const QSignalBlocker bloqueo(combo_opcion);
            combo_opcion->setCurrentIndex(indice);
        }
        controles_activos = true;
    }
    // Apply-to-all is a one-time copy, not a lasting link, so a new option in this view releases
    // the button.
    PonerImagen(boton_aplicar_todas, img_boton_panel);
    aplicar_a_todas = false;
    update();
    depende_de->ProyectoModificado(true);
}

// Brings the panel in line with i_visualizacion without loading or saving any settings. The
// sliders and fields take the patient's values whichever object is being driven.
void GLWidget::ActualizarControles(int i_visualizacion)
{
    controles_activos = false;
    MostrarValoresPanel(ValoresPaciente(*this));
    controles_activos = true;
    if (combo_opcion) {
        const QSignalBlocker bloqueo(combo_opcion);
        combo_opcion->setCurrentIndex(i_visualizacion);
    }
    update();
}

void GLWidget::AplicarOpcionVisualizacionATodasLasVistas()
{
    // A second click only releases the button; the options already copied to the other views stay
    // as they are.
    if (aplicar_a_todas) {
        PonerImagen(boton_aplicar_todas, img_boton_panel);
        aplicar_a_todas = false;
        return;
    }
    aplicar_a_todas = true;
    PonerImagen(boton_aplicar_todas, img_boton_panel_presionado);
    const int opcion = opcion_visualizacion;
    ActualizarControles(opcion);
    Window* w = depende_de;
    // Views that don't exist are skipped, and so is this one, whose button must stay pressed:
    // DefinirOpcionVisualizacion would release it on a change of option.
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion}) {
        if (!v || v == this)
            continue;
        v->DefinirOpcionVisualizacion(opcion);
        // DefinirOpcionVisualizacion returns early if v already has the option, and leaves the
        // panel alone while v drives its model or contour. This call updates sliders and combo in
        // those cases too.
        v->ActualizarControles(opcion);
    }
}

// The three object methods act as a radio group: each sets objeto_controlado, refills the sliders,
// presses its own button and releases the others. Clicking the active button changes nothing.
void GLWidget::DefinirObjetoControlesPaciente()
{
    if (boton_paciente_activo)
        return;
    objeto_controlado = 1;
    controles_activos = false;
    MostrarValoresPanel(ValoresPaciente(*this));
    controles_activos = true;
    boton_paciente_activo = true;
    PonerImagen(boton_paciente, img_boton_panel_presionado);
    boton_modelo_activo = false;
    PonerImagen(boton_modelo, img_boton_panel);
    if (tipo_vista == VISTA_SECCION) {
        boton_contorno_activo = false;
        PonerImagen(boton_contorno, img_boton_panel);
    }
    update();
}

void GLWidget::DefinirObjetoControlesModelo()
{
    if (boton_modelo_activo)
        return;
    // The element's settings are loaded before ValoresModelo is read for the sliders; false
    // selects the model, where the contour method passes true.
    CargarAjusteElemento(false);
    objeto_controlado = 2;
    // Under the user option the model takes the values from ValoresModeloUsuario. This has to
    // happen before MostrarValoresPanel, or the sliders would show the values from before the
    // change.
    if (opcion_visualizacion == OPCION_USUARIO)
        FijarValoresModelo(this, ValoresModeloUsuario(*this));
    controles_activos = false;
    MostrarValoresPanel(ValoresModelo(*this));
    controles_activos = true;
    boton_modelo_activo = true;
    PonerImagen(boton_modelo, img_boton_panel_presionado);
    boton_paciente_activo = false;
    PonerImagen(boton_paciente, img_boton_panel);
    if (tipo_vista == VISTA_SECCION) {
        boton_contorno_activo = false;
        PonerImagen(boton_contorno, img_boton_panel);
    }
    update();
}

void GLWidget::DefinirObjetoControlesContorno()
{
    if (tipo_vista != VISTA_SECCION || boton_contorno_activo)
        return;
    CargarAjusteElemento(true);
    objeto_controlado = 3;
    controles_activos = false;
    // The contour is shown through the same ValoresModelo as the model, so what appears depends on
    // the CargarAjusteElemento(true) call above having run first.
    MostrarValoresPanel(ValoresModelo(*this));
    controles_activos = true;
    boton_contorno_activo = true;
    PonerImagen(boton_contorno, img_boton_panel_presionado);
    boton_paciente_activo = boton_modelo_activo = false;
    PonerImagen(boton_paciente, img_boton_panel);
    PonerImagen(boton_modelo, img_boton_panel);
    update();
}
