// The new-project form: the next free code, the series chooser, the patient data the series
// header gives, and the clinic fields the clinician completes.
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "projects/nuevo_proyecto.h"
#include "projects/parametros.h"
#include "projects/texto_formato.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// A setting's value decoded as UTF-8; empty when the key is missing or unreadable. Once the
// settings file has proved unreadable (`ilegible`) it is not read again, so the form's several
// settings report it once.
QString ValorParametro(Window* w, const char* clave, bool* ilegible)
{
    char valor[LARGO_VALOR_PARAMETRO] = {};
    if (*ilegible)
        return QString();
    if (!w->LeerParametro(clave, valor)) {
        QByteArray contenido;
        *ilegible = !LeerArchivoCompleto(RutaOchoBits(w->carpeta_base) + ARCHIVO_PARAMETROS, &contenido);
    }
    return QString::fromUtf8(valor);
}

QLineEdit* Campo(QWidget* padre, bool habilitado)
{
    auto* c = new QLineEdit(padre);
    c->setEnabled(habilitado);
    return c;
}

} // namespace

void Window::BorrarFormulario()
{
    if (dialogo_proyecto) {
        // The form may be deleted from one of its own buttons' signals.
        dialogo_proyecto->hide();
        dialogo_proyecto->close();
        dialogo_proyecto->deleteLater();
    }
    dialogo_proyecto = nullptr;
    campo_codigo = campo_carpeta_dicom = campo_identificacion = campo_apellido_nombre = nullptr;
    campo_sexo = campo_fecha_nacimiento = campo_odontologo = campo_clinica = campo_direccion = nullptr;
    etiqueta_clinica = etiqueta_direccion = nullptr;
    boton_crear = boton_cerrar_formulario = nullptr;
}

void Window::onAddCrearProyecto()
{
    // One new-project sequence at a time.
    if (secuencia_nuevo_proyecto || ocupado)
        return;
    secuencia_nuevo_proyecto = true;

    // No project in the workspace and no header read yet: the form for a new project, the last
    // series folder proposed.
    estado_aplicacion = 0;
    modo_formulario = 1;
    es_protesis = false;
    bool parametros_ilegibles = false;
    carpeta_dicom = ValorParametro(this, "NOM_DIR_DICOM", &parametros_ilegibles);
    id_paciente_dicom.clear();

    // The form, hidden; an earlier one goes first.
    BorrarFormulario();
    dialogo_proyecto = new QDialog(this);
    dialogo_proyecto->setGeometry((ancho_pantalla - 346) / 2,
                                  y_area_trabajo + (alto_pantalla - y_area_trabajo - 454) / 3, 346, 454);
    dialogo_proyecto->hide();
    auto* etiqueta_codigo = new QLabel(textos[4], dialogo_proyecto);
    campo_codigo = new QLineEdit(dialogo_proyecto);
    etiqueta_codigo->setBuddy(campo_codigo);

    // The code: the first one without a folder.
    if (modo_formulario == 1) {
        const CodigoProyecto c = SiguienteCodigoProyecto(QByteArray(ValorParametro(this, "PROX_COD_PROJ", &parametros_ilegibles).toUtf8()),
                                                          carpeta_base + QStringLiteral("/datos"));
        if (!c.libre) {
            // Never offer a code whose folder exists: that project would be overwritten.
            MostrarMensaje(textos[57], c.ultima_ruta);
            BorrarFormulario();
            secuencia_nuevo_proyecto = false;
            return;
        }
        campo_codigo->setText(QString::number(c.codigo));
        campo_codigo->setEnabled(false);
    }

    // Patient and clinic fields.
    auto* etiqueta_carpeta = new QLabel(textos[0] + QLatin1Char(' ') + textos[1] + QLatin1Char(' ') + textos[2],
                                        dialogo_proyecto);
    campo_carpeta_dicom = new QLineEdit(dialogo_proyecto);
    auto* etiqueta_identificacion = new QLabel(textos[5], dialogo_proyecto);
    campo_identificacion = Campo(dialogo_proyecto, false);
    auto* etiqueta_nombre = new QLabel(textos[6], dialogo_proyecto);
    campo_apellido_nombre = Campo(dialogo_proyecto, false);
    auto* etiqueta_sexo = new QLabel(textos[7], dialogo_proyecto);
    auto* ayuda_sexo = new QLabel(textos[8], dialogo_proyecto);
    campo_sexo = Campo(dialogo_proyecto, false);
    auto* etiqueta_fecha = new QLabel(textos[9], dialogo_proyecto);
    auto* ayuda_fecha = new QLabel(textos[10], dialogo_proyecto);
    campo_fecha_nacimiento = Campo(dialogo_proyecto, false);
    campo_fecha_nacimiento->setAutoFillBackground(true);
    auto* etiqueta_odontologo = new QLabel(textos[17], dialogo_proyecto);
    campo_odontologo = Campo(dialogo_proyecto, false);
    etiqueta_clinica = new QLabel(textos[18], dialogo_proyecto);
    campo_clinica = new QLineEdit(ValorParametro(this, "NOMBRE_CLINICA", &parametros_ilegibles), dialogo_proyecto);
    etiqueta_direccion = new QLabel(textos[19], dialogo_proyecto);
    campo_direccion = new QLineEdit(ValorParametro(this, "DIRECCION_CLINICA", &parametros_ilegibles), dialogo_proyecto);
    for (QLineEdit* c : {campo_clinica, campo_direccion})
        c->home(true);
    etiqueta_clinica->setBuddy(campo_clinica);
    etiqueta_direccion->setBuddy(campo_direccion);

    // Completers over the known clinics.
    LeerClinicas();

    // Groups, buttons and grids.
    auto* grupo_paciente = new QGroupBox(textos[11], dialogo_proyecto);
    auto* grilla_paciente = new QGridLayout(grupo_paciente);
    grilla_paciente->addWidget(etiqueta_carpeta, 0, 1, 1, 2);
    grilla_paciente->addWidget(campo_carpeta_dicom, 1, 1, 2, 2);
    grilla_paciente->addWidget(etiqueta_identificacion, 3, 1);
    grilla_paciente->addWidget(campo_identificacion, 4, 1);
    grilla_paciente->addWidget(etiqueta_nombre, 3, 2);
    grilla_paciente->addWidget(campo_apellido_nombre, 4, 2);
    grilla_paciente->addWidget(etiqueta_fecha, 5, 1);
    grilla_paciente->addWidget(ayuda_fecha, 6, 1);
    grilla_paciente->addWidget(campo_fecha_nacimiento, 7, 1);
    grilla_paciente->addWidget(etiqueta_sexo, 5, 2);
    grilla_paciente->addWidget(ayuda_sexo, 6, 2);
    grilla_paciente->addWidget(campo_sexo, 7, 2);

    auto* grupo_clinica = new QGroupBox(textos[22], dialogo_proyecto);
    auto* grilla_clinica = new QGridLayout(grupo_clinica);
    grilla_clinica->addWidget(etiqueta_odontologo, 1, 1);
    grilla_clinica->addWidget(campo_odontologo, 2, 1);
    grilla_clinica->addWidget(etiqueta_clinica, 3, 1);
    grilla_clinica->addWidget(campo_clinica, 4, 1);
    grilla_clinica->addWidget(etiqueta_direccion, 3, 2);
    grilla_clinica->addWidget(campo_direccion, 4, 2);

    auto* grupo_botones = new QGroupBox(dialogo_proyecto);
    auto* grilla_botones = new QGridLayout(grupo_botones);
    grilla_botones->addWidget(new QLabel(QString(13, QLatin1Char(' ')), grupo_botones), 0, 1);
    grilla_botones->addWidget(new QLabel(QString(13, QLatin1Char(' ')), grupo_botones), 0, 2);
    boton_crear = new QPushButton(modo_formulario == 1 ? textos[23] : textos[24], grupo_botones);
    boton_crear->setDefault(true);
    boton_crear->setEnabled(false);
    boton_cerrar_formulario = new QPushButton(textos[25], grupo_botones);
    grilla_botones->addWidget(boton_crear, 0, 3);
    grilla_botones->addWidget(boton_cerrar_formulario, 0, 4);

    auto* columna = new QVBoxLayout(dialogo_proyecto);
    columna->addWidget(etiqueta_codigo);
    columna->addWidget(campo_codigo);
    columna->addWidget(grupo_paciente);
    columna->addWidget(grupo_clinica);
    columna->addWidget(grupo_botones);

    connect(boton_crear, &QPushButton::pressed, this, &Window::crear_Proyecto);
    connect(boton_cerrar_formulario, &QPushButton::pressed, this, &Window::Cerrar_onAddCrearProyectos);
    connect(campo_clinica, &QLineEdit::textChanged, this, &Window::marca_Grabar);
    connect(campo_direccion, &QLineEdit::textChanged, this, &Window::marca_Grabar_txt);

    // Without the installation record nothing can be created.
    if (!LeerInstalacion()) {
        MostrarMensaje(textos[41], textos[42]);
        secuencia_nuevo_proyecto = false;
        return;
    }

    // The form's title for a new project or for editing one.
    dialogo_proyecto->setWindowTitle(modo_formulario == 1 ? textos[26] : textos[27]);
    proyecto_empaquetado = true;

    // The chooser until a series is imported or the clinician gives up.
    int r = 0;
    do
        r = NavegarCarpetasYLeerTomografia();
    while (r > 1);
    if (r == 0) {
        BorrarFormulario();
        secuencia_nuevo_proyecto = false;
        return;
    }
    if (campo_carpeta_dicom) {
        campo_carpeta_dicom->setToolTip(textos[554]);
        campo_carpeta_dicom->home(true);
        campo_carpeta_dicom->setReadOnly(true);
    }
}

bool Window::CargarDatosPaciente(const char* id_paciente, const char* nombre_paciente, char sexo,
                                 const char* fecha_nacimiento, const char* medico_referente, float tamano_pixel_x,
                                 float tamano_pixel_y, float espesor_corte)
{
    if (estado_aplicacion != 0)
        return false;
    // The header as the form shows it.
    id_paciente_dicom = TextoCabeceraDicom(id_paciente);
    nombre_paciente_dicom = NombreCabeceraDicom(nombre_paciente);
    sexo_dicom = SexoCabeceraDicom(sexo);
    fecha_nacimiento_dicom = FechaCabeceraDicom(fecha_nacimiento);
    medico_referente_dicom = NombreCabeceraDicom(medico_referente);
    // The fields take the header; the referring physician is the dentist proposed.
    const struct { QLineEdit* campo; const QString& valor; } campos[] = {
        {campo_identificacion, id_paciente_dicom},     {campo_apellido_nombre, nombre_paciente_dicom},
        {campo_sexo, sexo_dicom},                      {campo_fecha_nacimiento, fecha_nacimiento_dicom},
        {campo_odontologo, medico_referente_dicom},
    };
    for (const auto& c : campos)
        if (c.campo)
            c.campo->setText(c.valor);
    // The voxel size from the series.
    tamano_voxel[0] = tamano_pixel_x;
    tamano_voxel[1] = tamano_pixel_y;
    tamano_voxel[2] = espesor_corte;
    // No arch polyline left over from an earlier series.
    if (glWidgetPrincipal)
        glWidgetPrincipal->ReiniciarPoligonal();
    if (!panel_imagenes)
        return false;

    // The first view loads the staging volume; the others draw with its texture.
    AbrirAreaInteres(49);
    glWidgetAreaXY->show();
    glWidgetAreaXY->InicializarVista();
    glWidgetAreaXY->update();
    const bool listo = glWidgetAreaXY->listo_para_dibujar;
    // The other two views.
    for (GLWidget* v : {glWidgetAreaYZ, glWidgetAreaXZ}) {
        v->show();
        v->InicializarVista();
        v->update();
    }
    // The sliders show the first view's brightness and contrast.
    deslizadores_imagenes[0]->setValue(glWidgetAreaXY->brillo_paciente);
    deslizadores_imagenes[1]->setValue(glWidgetAreaXY->contraste_paciente);
    for (QSlider* s : deslizadores_imagenes)
        s->update();
    // The reset button and the hint.
    boton_restablecer_imagenes->show();
    etiqueta_indicacion_imagenes->show();
    return listo;
}

void Window::marca_Grabar()
{
    if (!boton_crear)
        return;
    const bool completo = campo_clinica && campo_direccion && !campo_clinica->text().trimmed().isEmpty() &&
                          !campo_direccion->text().trimmed().isEmpty();
    boton_crear->setEnabled(completo);
}

void Window::marca_Grabar_txt(QString)
{
    marca_Grabar();
    const struct { QLabel* etiqueta; QLineEdit* campo; } filas[] = {
        {etiqueta_clinica, campo_clinica},
        {etiqueta_direccion, campo_direccion},
    };
    for (const auto& f : filas) {
        if (!f.etiqueta || !f.campo)
            continue;
        QPalette p = f.etiqueta->palette();
        p.setColor(QPalette::WindowText, f.campo->text().trimmed().isEmpty() ? Qt::red : Qt::black);
        f.etiqueta->setPalette(p);
    }
}

void Window::Cerrar_onAddCrearProyectos()
{
    if (ocupado)
        return;
    estado_aplicacion = 0;
    ReiniciarNuevoProyecto();
}

void Window::ReiniciarNuevoProyecto()
{
    ProyectoModificado(false);
    for (bool& p : pasos)
        p = false;
    MostrarPasos(0, 9, false);
    ventana_principal->show();
    BorrarFormulario();
    secuencia_nuevo_proyecto = false;
    onAddCrearProyecto();
}
