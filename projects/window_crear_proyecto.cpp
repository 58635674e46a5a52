// Project creation: the folder, the record, the resampled volume and its limits, the presets,
// the settings and lists, and the new project opened in the workspace. A creation that fails
// once the folder exists removes that folder again and leaves the form and staging files.
#include <QApplication>
#include <QDateTime>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScopedValueRollback>

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "projects/nuevo_proyecto.h"
#include "projects/parametros.h"
#include "projects/remuestreo.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/dialogo_progreso.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// The volume's progress: S slices read, nz resampled, nz written.
class ProgresoCreacion
{
public:
    ProgresoCreacion(Window* w, int pasos)
        : dialogo_(CrearDialogoProgreso(w, w, w->textos[62])), pasos_(pasos > 0 ? pasos : 1)
    {
    }
    ~ProgresoCreacion() { CerrarDialogoProgreso(dialogo_); }
    // Before step k of the whole.
    void Paso(long long k) { dialogo_->setValue(int(k * 100.0 / pasos_)); }

private:
    std::unique_ptr<QProgressDialog> dialogo_;
    long long pasos_;
};

enum class Fallo { ninguno, dim, sf, limites, limites_proyecto, sisodo_sf, sisodo_dim, memoria, marco, grande };

// Reads `rodajas` slices of `tamano` bytes from the 8-bit path `ruta`, one progress step each.
bool LeerRodajas(const QByteArray& ruta, std::size_t tamano, int rodajas, uint8_t* destino,
                 ProgresoCreacion& progreso, long long* paso)
{
    FILE* f = std::fopen(ruta.constData(), "rb");
    if (!f)
        return false;
    bool ok = true;
    for (int s = 0; s < rodajas && ok; ++s) {
        progreso.Paso((*paso)++);
        ok = std::fread(destino + std::size_t(s) * tamano, 1, tamano, f) == tamano;
    }
    std::fclose(f);
    return ok;
}

bool GrabarRodajas(const QByteArray& ruta, const VolumenRemuestreado& v, ProgresoCreacion& progreso,
                   long long* paso)
{
    FILE* f = std::fopen(ruta.constData(), "wb");
    if (!f)
        return false;
    const std::size_t tamano = std::size_t(v.nx) * std::size_t(v.ny);
    bool ok = true;
    for (int k = 0; k < v.nz && ok; ++k) {
        progreso.Paso((*paso)++);
        ok = std::fwrite(v.voxeles.data() + std::size_t(k) * tamano, 1, tamano, f) == tamano;
    }
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

} // namespace

bool Window::crear_Proyecto()
{
    // The progress dialog runs events: a second press must not start a second creation.
    static bool en_curso = false;
    if (!dialogo_proyecto || !campo_codigo || en_curso)
        return false;
    const QScopedValueRollback<bool> marca(en_curso, true);

    // The installation record, for the data folder.
    if (!LeerInstalacion())
        MostrarMensaje(textos[55], textos[56]);

    // The code and its folder, checked first, so that a refused folder leaves every file as it
    // was.
    const QString codigo = campo_codigo->text().trimmed();
    const QString carpeta = carpeta_base + QStringLiteral("/datos/") + codigo;
    if (!EsCodigoProyecto(codigo) || QFileInfo::exists(carpeta)) {
        // Never write into an existing project.
        MostrarMensaje(textos[57], carpeta);
        return false;
    }

    // Remembers the series folder for the next project.
    if (campo_carpeta_dicom && !campo_carpeta_dicom->text().isEmpty())
        GrabarParametro("NOM_DIR_DICOM", campo_carpeta_dicom->text().toUtf8().constData());

    if (!QDir().mkpath(carpeta)) {
        MostrarMensaje(textos[57], carpeta);
        return false;
    }
    const QByteArray staging = carpeta_proyecto;
    const QByteArray proyecto = RutaOchoBits(carpeta) + '/';
    auto deshacer = [&]() {
        QDir(carpeta).removeRecursively();
        carpeta_proyecto = staging;
    };

    // The new folder becomes the project's; it records where the series came from. Its
    // records are written together once the volume is.
    carpeta_proyecto = proyecto;
    ArchivoProyecto::Transaccion transaccion(proyecto);
    if (campo_carpeta_dicom)
        GrabarTextoProyecto("ruta_tomografia.txt", campo_carpeta_dicom->text().toUtf8());

    // The project record.
    const QDateTime ahora = QDateTime::currentDateTime();
    DatosFicha ficha;
    ficha.codigo = campo_codigo->text();
    const struct { QString* destino; QLineEdit* campo; } campos[] = {
        {&ficha.identificacion, campo_identificacion}, {&ficha.apellido_nombre, campo_apellido_nombre},
        {&ficha.sexo, campo_sexo},                     {&ficha.fecha_nacimiento, campo_fecha_nacimiento},
        {&ficha.odontologo, campo_odontologo},         {&ficha.clinica, campo_clinica},
        {&ficha.direccion, campo_direccion},
    };
    for (const auto& c : campos)
        *c.destino = c.campo ? c.campo->text() : QString();
    ficha.id_dicom = id_paciente_dicom;
    ficha.nombre_dicom = nombre_paciente_dicom;
    ficha.sexo_dicom = sexo_dicom;
    ficha.fecha_nacimiento_dicom = fecha_nacimiento_dicom;
    ficha.medico_dicom = medico_referente_dicom;
    ficha.tipo_instalacion = tipo_instalacion;
    ficha.clinica_instalacion = nombre_clinica_instalacion;
    ficha.linea_instalacion_11 = linea_instalacion_11;
    ficha.telefono_odontologo = telefono_odontologo;
    ficha.creacion = ahora;
    // The project volume is resampled onto cubic voxels: the record holds their side.
    const float lado = TamanoVoxelCubico(tamano_voxel);
    std::fill(ficha.tamano_voxel, ficha.tamano_voxel + 3, lado);
    // The record and the step flags, none done: every project holds both from its creation on.
    for (const auto& [nombre, texto] : {std::pair<const char*, QByteArray>{"ficha.txt", TextoFicha(ficha)},
                                        {"BH.txt", EscribirBH(ArchivoBH())}}) {
        if (!GrabarTextoProyecto(nombre, texto)) {
            MostrarMensaje(textos[59], ConRuta(textos[58], QString::fromLatin1(proyecto + nombre)));
            deshacer();
            return false;
        }
    }

    // The project volume from the staging files of the data folder.
    Fallo fallo = Fallo::ninguno;
    {
        DimensionesVolumen d;
        ArchivoLimites marco;
        QByteArray texto;
        if (LeerDimensionesVolumen(staging + "tomografia.dim", &d) != ResultadoVolumen::ok)
            fallo = Fallo::dim;
        else if (!LeerArchivoCompleto(staging + "limites.txt", &texto))
            fallo = Fallo::limites;
        if (fallo == Fallo::ninguno) {
            if (LeerLimites(texto, &marco) < 16) {
                marco.con_separacion = true;
                marco.separacion = 0.5f;
            }
            if (d.hay_rango_uh) {
                uh_minimo = d.uh_minimo;
                uh_maximo = d.uh_maximo;
            } else {
                uh_minimo = -1000;
                uh_maximo = 5000;
            }
        }
        RangosMarco rangos;
        if (fallo == Fallo::ninguno &&
            CalcularRangosMarco(d.filas, d.columnas, d.rodajas, marco, glWidgetAreaYZ->caja_volumen_original,
                                tamano_voxel, &rangos) != ResultadoRemuestreo::ok)
            fallo = Fallo::marco;
        if (fallo == Fallo::ninguno && rangos.Voxeles() > LIMITE_VOXELES_AREA)
            fallo = Fallo::grande;
        VoxelesVolumen volumen;
        VolumenRemuestreado nuevo;
        const std::size_t tamano = std::size_t(d.filas) * std::size_t(d.columnas);
        if (fallo == Fallo::ninguno) {
            try {
                volumen.resize(tamano * std::size_t(d.rodajas));
            } catch (const std::bad_alloc&) {
                EscribirLog("img = (char_sinsigno*) malloc(tamano_imagen * ctd_rodajas);\n");
                fallo = Fallo::memoria;
            }
        }
        long long paso = 0;
        std::unique_ptr<ProgresoCreacion> progreso;
        if (fallo == Fallo::ninguno) {
            progreso.reset(new ProgresoCreacion(this, d.rodajas + 2LL * rangos.nz));
            if (!LeerRodajas(staging + "tomografia.sf", tamano, d.rodajas, volumen.data(), *progreso, &paso))
                fallo = Fallo::sf;
        }
        if (fallo == Fallo::ninguno) {
            const ResultadoRemuestreo r = RemuestrearVolumen(
                volumen.data(), volumen.size(), d.filas, d.columnas, d.rodajas, marco,
                glWidgetAreaYZ->caja_volumen_original, tamano_voxel, &nuevo,
                [&](int hechas, int) { progreso->Paso(d.rodajas + (long long)hechas); });
            if (r == ResultadoRemuestreo::sin_memoria) {
                EscribirLog("char_sinsigno* img_r = (char_sinsigno*) malloc(tamano_imagen_r * ctd_rodajas_r);");
                fallo = Fallo::memoria;
            } else if (r != ResultadoRemuestreo::ok) {
                fallo = Fallo::marco;
            }
        }
        volumen = VoxelesVolumen();
        if (fallo == Fallo::ninguno) {
            glWidgetAreaXY->separacion = float(nuevo.separacion);
            glWidgetAreaXY->limites[6] = nuevo.limite_separacion;
            // The project's limits and volume.
            marco.con_separacion = true;
            marco.separacion = nuevo.limite_separacion;
            paso = (long long)d.rodajas + nuevo.nz;
            if (!GrabarTextoProyecto("limites.txt", EscribirLimites(marco)))
                fallo = Fallo::limites_proyecto;
            else if (!GrabarRodajas(proyecto + "sisodo.sf", nuevo, *progreso, &paso))
                fallo = Fallo::sisodo_sf;
            else if (!GrabarArchivoCompleto(proyecto + "sisodo.dim",
                                            TextoDimensionesVolumen(nuevo.ny, nuevo.nx, nuevo.nz, uh_minimo, uh_maximo)))
                fallo = Fallo::sisodo_dim;
        }
    }
    if (fallo != Fallo::ninguno) {
        switch (fallo) {
        case Fallo::dim: MostrarMensaje(textos[60], textos[61]); break;
        case Fallo::sf: MostrarMensaje(textos[60], textos[64]); break;
        case Fallo::limites: MostrarMensaje(textos[60], textos[66]); break;
        case Fallo::limites_proyecto: MostrarMensaje(textos[60], textos[68]); break;
        case Fallo::sisodo_sf: MostrarMensaje(textos[60], textos[70]); break;
        case Fallo::sisodo_dim: MostrarMensaje(textos[60], textos[72]); break;
        case Fallo::memoria: MostrarMensaje(textos[26], textos[482]); break;
        case Fallo::marco: MostrarMensaje(textos[444], textos[481]); break;
        case Fallo::grande: MostrarMensaje(textos[444], textos[483]); break;
        case Fallo::ninguno: break;
        }
        deshacer();
        return false;
    }
    // The initial presets become the project's own records, in the creation's write (one that
    // cannot be read leaves the view its defaults, as a project without it).
    for (const char* vista : {"Panoramica", "Axial", "Principal", "Seccion", "Frontal"}) {
        QByteArray preset;
        if (LeerArchivoCompleto(RutaOchoBits(carpeta_base) + "/recursos/ajustes_vista/" + vista + "_inicial.aju", &preset))
            GrabarTextoProyecto((QByteArray(vista) + ".aju").constData(), preset);
    }
    if (!ConfirmarEnProyecto(&transaccion)) {
        MostrarMensaje(textos[59], ConRuta(textos[58], QString::fromLatin1(proyecto + "proyecto.dat")));
        deshacer();
        return false;
    }

    // The workspace measures the new volume's voxels from here on.
    std::fill(tamano_voxel, tamano_voxel + 3, lado);

    // The recent list.
    AgregarProyectoAListaUltimosProyectos(codigo.toInt(), campo_codigo->text() + QLatin1Char(' ') +
                                                              (campo_apellido_nombre ? campo_apellido_nombre->text() : QString()) +
                                                              QLatin1Char('\n'));
    // Lower jaw by default; the next free code and the clinic are remembered for the next form.
    maxilar_inferior = 'I';
    GrabarParametro("PROX_COD_PROJ", QByteArray::number(codigo.toLongLong() + 1).constData());
    GrabarParametro("NOMBRE_CLINICA", ficha.clinica.toUtf8().constData());
    GrabarParametro("DIRECCION_CLINICA", ficha.direccion.toUtf8().constData());
    // A new clinic joins the list.
    if (!nombres_clinicas.contains(ficha.clinica)) {
        const QString ruta = carpeta_base + QStringLiteral("/recursos/archivos/clinicas.txt");
        const QByteArray ruta8 = RutaOchoBits(ruta);
        QByteArray lista;
        const bool legible = !ExisteArchivo(ruta8) || LeerArchivoCompleto(ruta8, &lista);
        if (!legible || !GrabarArchivoCompleto(ruta8, AgregarClinica(lista, ficha.clinica, ficha.direccion)))
            MostrarMensaje(textos[76], ConRuta(textos[75], ruta));
    }

    // The form goes; the workspace keeps the record's values.
    codigo_proyecto = ficha.codigo;
    apellido_nombre = ficha.apellido_nombre;
    odontologo = ficha.odontologo;
    hora_proyecto = ahora.time();
    fecha_proyecto = ahora.date().toString(QStringLiteral("dd.MM.yyyy"));
    BorrarFormulario();
    secuencia_nuevo_proyecto = false;

    // The new project in the workspace, from a clean planning state.
    InicializarEstado();
    estado_aplicacion = 1;
    for (QAction* a : {accion_nuevo_proyecto, accion_abrir_proyecto, accion_proyectos_recientes})
        if (a)
            a->setEnabled(false);
    for (bool& p : pasos)
        p = false;
    modo_acople = 0;
    // A new project has no saved axial cut: the views cut the framed volume at its middle.
    if (ActualizarEstadoProyecto(true)) {
        DesplegarBarrasAlAbrir(false);
        return true;
    }
    MostrarMensaje(textos[26], textos[57]);
    onAddCerrarProyecto();
    return false;
}
