#pragma once

#include <QString>
#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <QPixmap>
#include <QPointer>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "guide/reportes.h"
#include "guide/malla_superficie.h"
#include "shell/metricas.h"
#include "tools/catalogos.h"
#include "tools/modelos_stl.h"
#include "tools/registros.h"
#include "tools/seleccion.h"
#include "tools/arco_seccion.h"
#include "projects/formatos_planificacion.h"
#include "projects/formatos_marcas.h"
#include "projects/archivo_danado.h"
#include "projects/archivo_proyecto.h"

class MainWindow;
class Mensaje;
class Console;
class Preferencias;
class Panel_izq_ac;
class Panel_der_ac;
class Panel_Limites;
class Dialogo;
class GLWidget;
struct ArchivosGuia;
class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QProgressDialog;
class QTimer;
class QEvent;
class QPixmap;
class QIcon;
class QLineEdit;
class QDialog;
class QSlider;
class PreviewFileDialog;
class QStandardItemModel;
class abrirTabla;
class abrirImplantes;
class QGroupBox;
class QRadioButton;
class QCheckBox;

struct tomografia;

// Number of entries of the language table.
constexpr int CTD_TEXTOS = 661;
// "%1 of %2 entries read" of an arch whose section values were lost with its record.
constexpr int kTextoSinSeccion = 660;

// The workspace: owner of the whole planning state, the dialogs and the views.
// Its methods live in the files of their subsystem and topic.
// The arch polygon and the cross-section line (tools/arco_seccion.h) are bases, so their
// members are members of the Window.
class Window : public QWidget, public DatosPoligonal, public DatosLineaSeccion
{
    Q_OBJECT

public:
    explicit Window(MainWindow* owner);
    ~Window() override;

    // --- shell: messages (shell/window_mensajes.cpp) ---
    int MostrarMensaje(QString titulo, QString texto);
    int PreguntarMensaje(QString titulo, QString texto, int tipo);

    // --- shell: user-interface state (shell/window_estado.cpp) ---
    // A change clears the status line.
    void ProyectoModificado(bool modificado);
    // The status line at the menu bar's right end says `texto`; an empty text hides it.
    void MostrarEstado(const QString& texto);
    // Loads the open project into the views (or clears them); a new project's views cut the
    // volume at its middle, a reopened one's at its saved axial cut.
    bool ActualizarEstadoProyecto(bool proyecto_nuevo = false);
    // The axial cut `valor`, one value in the five planning views.
    void FijarCorteAxial(float valor);
    void CrearPantallas();
    // --- shell: view layout and swaps (shell/window_vistas.cpp) ---
    void RefrescarPantallas();
    void FijarMaxMinPantallas(int principal, int axial, int panoramica, int tangencial, int seccion);
    // Expands or collapses the five views' bars as a project opens (BarrasAlAbrir): what the
    // user left on this project's folder earlier in the session when `recordadas`, else the
    // state its presets saved, else the default.
    void DesplegarBarrasAlAbrir(bool recordadas);
    // Keeps the bars' states of the open project for its next opening in this session; only
    // after DesplegarBarrasAlAbrir has run for it.
    void RecordarBarras();
    // Bar states by project folder, by view index (1 expanded, 0 collapsed).
    QMap<QByteArray, std::array<int, 5>> barras_recordadas;
    bool barras_al_abrir_puestas = false;
    void OcultarPantallas();
    void MostrarPanelControl();
    // Asks every shown view for a new frame: a dialog that closed over them leaves the display
    // without their picture until they draw again.
    void RepintarVistas();
    // Paints at once what of the workspace lies under `global` (screen coordinates).
    void RepintarBajo(const QRect& global);
    void VigilarDialogos();
    // Calls RepintarVistas whenever a dialog of the program hides; made with the views.
    QObject* repintar_al_cerrar = nullptr;
    void FijarEscalaPrincipal(int valor) { escala_principal = valor; }
    void FijarEscalaP1(int valor) { escala_panoramica = valor; }
    void FijarEscalaP2(int valor) { escala_axial = valor; }
    void FijarEscalaP3(int valor) { escala_tangencial = valor; }
    void FijarEscalaP4(int valor) { escala_seccion = valor; }
    void limpiaBuscarProyectos();
    void InicializarEstado();
    bool armar_imagenes();
    void ConstruirBarraPasos();
    void ConstruirMenus();
    void ConstruirConsolas();

    // --- projects: archive (projects/window_archivo.cpp) ---
    // A record of a packed project read from its archive (false when it holds none), stored
    // and removed: a file beside the archive is neither read nor written.
    bool LeerDeProyecto(const QString& nombre, QByteArray* contenido);
    bool GrabarEnProyecto(const QString& nombre, const QByteArray& contenido);
    bool EliminarDeProyecto(const QString& nombre);
    bool ExisteProyectoDat();
    // The open project's archive as found at opening; while it is damaged and its backup not
    // written the three operations above leave it untouched (projects/archivo_danado.h).
    ArchivoDanado archivo_danado;
    void RevisarArchivoProyecto();
    // A reader of record `nombre` stopped inside an entry (or, with `ausente`, found no
    // record): true when the damaged archive's message names it.
    bool AnotarRegistroIlegible(const char* nombre, bool ausente = false);
    // Before the first write of a save: the backup of a damaged archive, then the writes held.
    // False after a message when the backup could not be written, or with the records held
    // that could not be written appended to `no_grabados`.
    bool ConservarArchivoProyecto(QStringList* no_grabados);
    // A save's record of the records lost (kRegistroPerdidos): written, or removed when none is.
    bool GrabarRegistrosPerdidos();
    // Record `nombre` is among those a save keeps as lost (RegistrosPerdidos).
    bool RegistroPerdido(const char* nombre) const;
    // Writes the records one action staged in `t` (begun on carpeta_proyecto) as one write of
    // the archive; false after a failure, which the caller tells.
    bool ConfirmarEnProyecto(ArchivoProyecto::Transaccion* t);
    // Tests: the failure injected into every confirmation.
    const ArchivoProyecto::FalloSimulado* fallo_archivo_proyecto = nullptr;
    // The open project's archive is damaged (and was found so at its opening).
    bool HayArchivoDanado() const;
    // Once a damaged project is loaded: no step shows done and no guide is drawn on records lost.
    void AjustarAlArchivoDanado();
    void AvisarArchivoDanado();
    // Records stored or removed whose archive is in place but whose folder the disk did not
    // confirm (ArchivoProyecto::Resultado::SIN_CONFIRMAR): such a store counts as done, and
    // AvisarSinConfirmar says so, naming them, once.
    QStringList registros_sin_confirmar;
    bool AnotarSinConfirmar(const QString& nombre, ArchivoProyecto::Resultado r);
    void AvisarSinConfirmar();

    // --- projects: installation and settings (projects/window_instalacion.cpp) ---
    bool LeerInstalacion();

    // Image resources: of the interface language, common to both, and scaled to design size.
    QString ImagenIdioma(const QString& nombre) const;
    QString ImagenComun(const QString& nombre) const;
    // Folder of the images shared by both languages, ending with '/'.
    QString carpeta_imagenes_comunes = QStringLiteral(":/recursos/images/");
    QPixmap ImagenDiseno(const QString& recurso) const;
    QPixmap ImagenDiseno(const QPixmap& imagen) const;

    // Whether the user may leave without being asked (no open project with unsaved changes).
    bool PuedeCerrarseSinPreguntar() const { return !proyecto_modificado || !HayProyectoAbierto(); }

    // --- shell: saving, closing and exit (shell/window_cierre.cpp) ---
    // Writes every planning file of the open project. A file that fails does not stop the
    // rest; the files not written are then named in one message and the project stays
    // modified. True when everything was written (the project is then not modified).
    bool GrabarProyecto();
    // The close dialogue: the open procedures, the save question, the guide state, the
    // release. True when the project was released; false when a question was refused or
    // cancelled, the "yes" save failed, or `ocupado` is set (`saliendo` is then cleared).
    bool CerrarProyectoConDialogo();
    // Frees the project's volumes and labels and returns the workspace to the no-project
    // state; ends the program when `saliendo` is set.
    void LiberarProyecto();
    // Runs the orderly exit (the Exit action): the program ends at once without unsaved
    // changes, otherwise after the close dialogue. False when the user cancelled or refused,
    // or when the save answered with "yes" failed; the program then goes on.
    bool SalirOrdenadamente();
    // Frees the marking volumes `It` and `Im`, clearing their use counts.
    void LiberarVolumenesMarcado();

public slots:
    void EjeMinimizarVentanas(int tipo);
    void IntercambiarPanoramicaConPrincipal(int iCambiaPantalla);

    // Menu actions.
    void onAddCrearProyecto();
    void onAddAbrirProyecto();
    void onAddGuardarProyecto();
    void onAddCerrarProyecto();
    void onAddUltimosProyectos();
    void onAddSalir();
    // Saves (unless `ocupado`), frees the guide surface table and releases the project;
    // true when the save wrote every file.
    bool CerrarProyectoAceptar();
    void onAddFijarValoresPreferencias();
    void onAddVisualizacionPanel();
    void onAddVisualizacionErrores();
    void onAddAbout();
    void onAddManual();
    void onAddWeb();

    // --- shell: steps, preferences (shell/window_pasos.cpp, shell/window_preferencias.cpp) ---
    void AtenderReloj();
    void LeerValoresPreferencias();
    // Writes the preferences and the open project's complement threshold; a failure is told
    // to the user. True when both were written.
    bool GrabarValoresPreferencias();

    // Toolbar buttons (shell/window_vistas.cpp, shell/window_nervios.cpp, projects/window_notas.cpp,
    // guide/window_limites.cpp, guide/window_reportes.cpp).
    void MarcarArcoPanoramico();
    void CambiobotNervio_Der();
    void CambiobotNervio_Izq();
    void pantallaNotas();
    void Accesorios();
    void AgregarClip();
    void LimitesGuiaQuirurgica();
    void CrearGuiaQuirurgica();
    void GenerarReporteRotulado();
    void GenerarReporteOrdenMateriales();
    void GenerarReporteEtiquetas();

    // --- registration: prosthesis import (registration/window_protesis.cpp) ---
    void BotonPaso3();
    void onAddCargarProtesis();
    // --- registration: coupling workflow (registration/window_acople.cpp) ---
    void BotonPaso3_1();
    void BotonPaso3_2();
    void CambioMarcasPaciente(int modo);
    void CambioMarcasElemento(int modo);
    void EjecutarAcoplamiento();

    // --- tools: implant insertion dialog (tools/window_implantes.cpp) ---
    void AgregarImplante();
    void ClonarImplante();
    void mostrarImplantes();
    void elegirInsertarImplante();
    void cancelarInsertarImplante();

signals:
    // One timeout of the workspace timer has been served in timer state `estado`.
    void RelojAtendido(int estado);

protected:
    bool event(QEvent* e) override;

public:
    // --- shell: construction and layout ---
    MainWindow* ventana_principal = nullptr;
    char idioma = 'E';
    QString carpeta_imagenes;
    QString nombre_producto;
    QString textos[CTD_TEXTOS];
    int ctd_textos = 0;

    MetricasPantalla metricas;
    int ancho_pantalla = 0, alto_pantalla = 0;
    int ancho_area = 0, alto_area = 0;
    int alto_barra_superior = 52;
    float escala_x = 1.0f, escala_y = 1.0f;
    float escala_x_ref = 1.4531915f, escala_y_ref = 1.1933334f;
    int y_base = 0;
    int margen_x = 0;
    int y_area_trabajo = 0;
    int separacion_vistas[2] = {0, 0};
    int tamano_vista[7][2] = {};
    int alto_barra_3d = 0, ancho_barra_3d = 0, ancho_barra_aux = 0, alto_barra_aux = 0;
    float rx = 1.0f, ry = 1.0f;

    tomografia* esta_tomografia = nullptr;
    int estado_texturas = 0;
    QLabel* etiquetas_implantes[20] = {};
    bool acoplando = false;
    // The complement has a coupling to draw it by: registered (step 7) or being registered.
    bool ComplementoAcoplado() const { return pasos[7] || acoplando; }
    bool saliendo = false;
    bool proyecto_modificado = false;
    int pantalla_intercambiada = 0;
    int estado_aplicacion = 0;
    bool ocupado = false;
    bool instalacion_leida = false;

    Mensaje* mensaje = nullptr;
    Panel_izq_ac* panel_izq_ac = nullptr;
    Panel_der_ac* panel_der_ac = nullptr;
    Panel_Limites* panel_limites = nullptr;
    Dialogo* dialogo_acople = nullptr;
    Preferencias* preferencias = nullptr;
    QProgressDialog* barra_progreso = nullptr;
    QTimer* reloj = nullptr;
    int estado_reloj = 0;
    int paso_reloj = 0;
    Console* consola_distancias = nullptr;
    Console* consola_auxiliar = nullptr;
    bool consola_activa = false;
    QLabel* fondo = nullptr;
    QLabel* logo = nullptr;
    QLabel* fondo_pasos = nullptr;
    QMenuBar* barra_menu = nullptr;
    QLabel* etiqueta_estado = nullptr;   // the status line, the menu bar's corner widget
    QMenu* menu_archivo = nullptr;
    QMenu* menu_preferencias = nullptr;
    QMenu* menu_ver = nullptr;
    QMenu* menu_ayuda = nullptr;
    QAction* accion_nuevo_proyecto = nullptr;
    QAction* accion_abrir_proyecto = nullptr;
    QAction* accion_guardar_proyecto = nullptr;
    QAction* accion_cerrar_proyecto = nullptr;
    QAction* accion_proyectos_recientes = nullptr;
    QAction* accion_salir = nullptr;
    QAction* accion_fijar_preferencias = nullptr;
    QAction* accion_lista_implantes = nullptr;
    QAction* accion_distancias_criticas = nullptr;
    QAction* accion_acerca = nullptr;
    QAction* accion_manual = nullptr;
    QAction* accion_web = nullptr;

    // --- preferences ---
    bool suavizar_guia = true;   // the next guide build smooths its surface (key 'S')
    float distancia_critica = 10.0f;
    float espesor_pared_buje = 2.2f;
    float espesor_guia = 3.0f;
    float espacio_buje_implante = 0.0f;
    float espacio_buje_clip = 0.0f;
    int umbral_marcas = 150;
    bool mostrar_ayuda_implante = true;
    float escala_rotulo = 1.0f;
    bool marca_nervio_insertada = false;
    // --- tools: arch and nerve tool members ---

    // --- projects ---
    QString carpeta_base;
    QByteArray carpeta_proyecto;
    bool proyecto_empaquetado = false;
    QString nombre_clinica_instalacion;
    QString mail_odontologo;
    QString telefono_odontologo;
    QString linea_instalacion_11;
    QString linea_instalacion_15;
    QString tipo_instalacion;

    // --- projects: settings and data-folder lists (projects/window_parametros.cpp) ---
    // `valor` is a buffer of LARGO_VALOR_PARAMETRO bytes.
    bool LeerParametro(const char* clave, char* valor);
    bool GrabarParametro(const char* clave, const char* valor);
    bool AgregarProyectoAListaUltimosProyectos(int nro_proyecto, QString este_proyecto);
    void LeerClinicas();
    QStringList nombres_clinicas;
    QStringList direcciones_clinicas;
    QLineEdit* campo_clinica = nullptr;    // clinic fields of the new-project form
    QLineEdit* campo_direccion = nullptr;

    // --- projects: planning files (projects/window_planificacion.cpp) ---
    // Project text file `nombre`: in a packed project its record (LeerDeProyecto and
    // GrabarEnProyecto), in a loose one its file; read (false when missing) and written (false
    // when it could not be written).
    bool LeerTextoProyecto(const char* nombre, QByteArray* contenido);
    bool GrabarTextoProyecto(const char* nombre, const QByteArray& contenido);
    // A planning reader left `no_leidas` entries of file `nombre` (read as `texto`) out of its
    // record (NO_LEIDAS_DESCONOCIDAS: an unknown number): the first time in a load the user is
    // told and the bytes are kept, so that the next write of the file first stores them as
    // its backup "<nombre>.copia". `leidas` entries were taken: a damaged archive's message
    // that names the record says so, and that the arch's section values were lost when
    // `seccion_perdida`.
    void AnotarRegistroIncompleto(const char* nombre, const QByteArray& texto, int leidas, int no_leidas,
                                  bool seccion_perdida = false);
    QMap<QString, QByteArray> registros_incompletos; // file name -> bytes as read
    unsigned char InterpolarOpacidad(double fila, double columna, double rodaja, int ctd_filas,
                                     int ctd_columnas, int ctd_rodajas, const unsigned char* img);
    QString codigo_proyecto;             // the open project's code, a decimal number
    int ctd_implantes = 0;
    int ctd_clips = 0;
    RegistroMedicion mediciones[CTD_MEDICIONES];
    int ctd_mediciones = 0;
    char rotulo[5] = "0000";             // guide label: up to four digits
    int estado_rotulo = 0;               // label plane points placed, 0..3
    float plano_rotulo[3][3] = {};
    int voxeles_rotulo[3][3] = {};
    QString datos_planificacion[LINEAS_PLANIFICACION];
    QString linea_planificacion_2;       // always empty
    char maxilar_inferior = 'I';         // 'S' lower jaw, 'N' upper, 'I' not yet known

    // --- projects: marks, transforms and step flags (projects/window_marcas.cpp) ---
    bool GrabarBH();
    void LeerBH();
    bool GrabarMarcasGuia();
    void LeerMarcasGuia();
    void LeerMarcasAcople(int tipo);
    bool GrabarTransformaciones();
    void LeerTransformaciones();
    // The project load's read: "trt_1.txt", then "trt.txt"; a missing file zeroes its transform
    // and rotacion_volumen.
    void CargarTransformacionesProyecto();
    void AnularTransformaciones();
    void BorrarTransformaciones();
    bool pasos[CTD_PASOS] = {};
    int modo_acople = 0;                 // 0 none, 1 radiopaque marks, 2 user marks
    int estado_marcas_guia = 0;          // 0 none, 1 being placed, 2 closed
    int ctd_marcas_guia = 0;
    int voxeles_marcas_guia[LIMITE_MARCAS_GUIA][3] = {};
    float posiciones_marcas_guia[LIMITE_MARCAS_GUIA][3] = {};
    MarcasAcople marcas_elemento;
    float rotacion_volumen[3] = {};      // radians

    // --- shell: steps, preferences ---
    // Step toolbar state from the flags (shell/window_pasos.cpp). `grabar` writes the flags
    // record at once too: only for steps whose records are written at once (the prosthesis scan
    // and the coupling); the others are written with the project.
    void ActualizarPasos(bool grabar);
    // The flags and the toolbar of the project being opened, from what was read of it; writes
    // nothing.
    void PasosAlAbrir();
    void MostrarPaso(int paso, bool mostrar);
    void MostrarPasos(int desde, int hasta, bool mostrar);
    // Nerve marks on either side.
    bool HayMarcasNervio() const;
    // The arch step's button and the axial bar's polygon button show the arch edit mode
    // `modo_poligonal`: lit and checked while it is on. Run after every change of the mode.
    void MostrarEdicionArco();
    // Starts the workspace timer in state `estado` (connected once, whatever the caller did
    // before) and stops it again; the views' handle and wheel events use these.
    void ArmarReloj(int estado, int milisegundos);
    void DesarmarReloj();
    // The writes of GrabarValoresPreferencias without messages: the names of the files not
    // written are appended to `no_grabados`. True when everything was written.
    bool GrabarArchivosPreferencias(QStringList* no_grabados);
    // Path of "/datos/preferencias.txt" in the data folder (8-bit form).
    QByteArray RutaPreferencias() const;
    // Whether a project is open, so that its files may be written. A frame accepted for a
    // project still being created is not one: its folder does not exist yet.
    bool HayProyectoAbierto() const { return estado_aplicacion != 0 && !secuencia_nuevo_proyecto; }
    QLabel* brillo_pasos[6] = {};
    QLabel* avance_pasos[6] = {};
    QLabel* etiqueta_espera = nullptr;
    QLabel* icono_paso1 = nullptr;
    QLabel* icono_nervio_der = nullptr;
    QLabel* icono_nervio_izq = nullptr;
    QLabel* icono_paso3_1 = nullptr;
    QLabel* icono_paso3_2 = nullptr;
    QLabel* icono_agregar_implante = nullptr;
    QLabel* icono_limites_guia = nullptr;
    QLabel* icono_crear_guia = nullptr;
    QLabel* icono_reporte_rotulado = nullptr;
    QLabel* icono_reporte_materiales = nullptr;
    QLabel* icono_reporte_etiquetas = nullptr;
    QPushButton* boton_paso1 = nullptr;
    QPushButton* boton_paso2 = nullptr;
    QPushButton* boton_nervio_der = nullptr;
    QPushButton* boton_nervio_izq = nullptr;
    QPushButton* boton_paso3 = nullptr;
    QPushButton* boton_paso3_1 = nullptr;
    QPushButton* boton_paso3_2 = nullptr;
    QPushButton* boton_paso4 = nullptr;
    QPushButton* boton_paso5 = nullptr;
    QPushButton* boton_paso6 = nullptr;
    QPushButton* boton_notas = nullptr;
    QPushButton* boton_agregar_implante = nullptr;
    QPushButton* boton_clonar_implante = nullptr;
    QPushButton* boton_accesorios = nullptr;
    QPushButton* boton_agregar_clip = nullptr;
    QPushButton* boton_limites_guia = nullptr;
    QPushButton* boton_crear_guia = nullptr;
    QPushButton* boton_reporte_rotulado = nullptr;
    QPushButton* boton_reporte_materiales = nullptr;
    QPushButton* boton_reporte_etiquetas = nullptr;
    QPixmap imagen_notas;                // plain and lit image of the notes button, natural size
    QPixmap imagen_notas_prendido;
    // The notes button's icon at design size, plain or lit; null without the image. Off, it
    // shows the same image under the button's veil (no style-made disabled look).
    QIcon IconoNotas(bool prendido) const;
    // Thresholds and modes the preferences dialog reads and sets.
    qint16 uh_minimo = 0;                // HU of grey 0 and 255 of the open volume
    qint16 uh_maximo = 0;
    float uh_umbral_complemento = 0.0f;  // complement threshold in HU as the dialog last showed it
    int umbral_vistas_acople[2] = {0, 0};  // display thresholds: patient, complement coupling view
    bool modo_limites = false;
    bool marcando_paciente = false;
    bool marcando_elemento = false;

    // --- views ---
    GLWidget* glWidgetPrincipal = nullptr;
    GLWidget* glWidgetPanoramica = nullptr;
    GLWidget* glWidgetAxial = nullptr;
    GLWidget* glWidgetTangencial = nullptr;
    GLWidget* glWidgetSeccion = nullptr;
    GLWidget* glWidgetPaciente = nullptr;
    GLWidget* glWidgetElemento = nullptr;
    GLWidget* glWidgetAreaXY = nullptr;
    GLWidget* glWidgetAreaYZ = nullptr;
    GLWidget* glWidgetAreaXZ = nullptr;
    GLWidget* vistas[5] = {};
    int posicion_vista[5] = {0, 1, 2, 3, 4};
    QWidget* contenedor_vistas = nullptr;
    int tamano_panel[4] = {};
    int rect_area[5][4] = {};
    int rect_panel[5][4] = {};
    int escala_principal = 50, escala_panoramica = 50, escala_axial = 50, escala_tangencial = 50,
        escala_seccion = 120;
    bool ver_accesorios = false;
    bool modo_agregar_clip = false;
    bool ver_distancias = false;
    // Selection of the placed objects: a flag and an index (-1 none) for the implant and the
    // pin; at most one flag is set. `implante_resaltado` is the implant highlighted in the views.
    int implante_seleccionado = 0;
    int indice_implante = -1;
    int implante_resaltado = -1;
    int clip_seleccionado = 0;
    int indice_clip = -1;
    bool implante_visible[CTD_IMPLANTES] = {};   // per slot, not per record
    // The end a press took of the selected implant and pin: A (+eje) and B (-eje).
    bool agarre_implante_a = false, agarre_implante_b = false;
    bool agarre_clip_a = false, agarre_clip_b = false;
    // An implant or pin taken in the cross-section or tangential view, dragged by the moves.
    bool arrastre_implante_seccion = false, arrastre_implante_tangencial = false;
    bool arrastre_clip_seccion = false, arrastre_clip_tangencial = false;
    // The add modes and the catalogue choice of the implant dialog.
    bool modo_agregar_implante = false;
    bool modo_clonar = false;
    int fila_implante_elegida = -1;
    char maxilar_elegido = 'I';
    bool variante_dibujo_implantes = false;      // the yellow rings beyond the implant end
    float normal_rotulo[3] = {};                 // normal of the guide-label plane
    // Overlay labels over the views: two orientation letters per view kind 5, 6 and 8, and
    // the number of a nerve mark lying on the cross-section. Children of their views.
    QLabel* etiquetas_orientacion[6] = {};
    QLabel* etiqueta_cruce = nullptr;

    // --- guide: label dialog (guide/window_rotulo.cpp) ---
    // Opens the label dialog (not modal), or raises the one already open.
    void EditarRotulo();
    // The dialog's Exit: stores the label (its digits, at most four) and the scale (kept when
    // its field is untouched, unreadable or outside (0, 9.99]), closes the dialog, marks the
    // project modified and repaints the main view.
    void SalirDialogoEditarRotulo();
    QPointer<QDialog> dialogo_rotulo;            // deleted when closed
    QPointer<QLineEdit> campo_rotulo;
    QPointer<QLineEdit> campo_escala_rotulo;
    QString escala_rotulo_mostrada;              // the scale as the dialog opened with it

    // --- guide: STL export (guide/window_stl.cpp) ---
    // The STL the guide is exported as, label included, formatted under the progress dialog;
    // none when there is no guide or no triangle.
    std::optional<QByteArray> FormatearGuiaQuirurgica();
    // Writes the surgical guide "guia_quirurgica.stl" with `stl`, from FormatearGuiaQuirurgica:
    // true when written or when there is none, or the guide is out of date (the file is then
    // left as it was); false, with a log line and the old file untouched, when it could not be
    // written.
    bool GrabarGuiaQuirurgica(const std::optional<QByteArray>& stl);

    // --- guide: limits mode and creation (guide/window_limites.cpp) ---
    // What limits mode changes of the display, taken each time it starts and put back when it
    // ends: the main view's patient, model and nerve transparencies, the accessories switch and
    // the visibility of the implants there were.
    struct PantallaAntesDeLimites {
        bool tomada = false;                   // taken by a start not yet ended
        int transparencia_paciente = 0;
        int transparencia_modelo = 0;
        int transparencia_nervios = 0;
        int transparencia_modelo_seccion = 0;   // the cross-section view's own
        bool ver_accesorios = false;
        int ctd_implantes = 0;
        bool implante_visible[CTD_IMPLANTES] = {};
    };
    PantallaAntesDeLimites pantalla_antes_de_limites;
    // The element volume as the last limits-built guide left it (cleaned and filled in place):
    // limits mode reloads it from the project rather than marking on it.
    const unsigned char* elemento_cambiado_por_guia = nullptr;
    // The project folder whose boundary marks the last end of limits mode could not write: the
    // next start there keeps the marks in memory rather than reading the old file back.
    QByteArray marcas_guia_sin_grabar;
    // Opens the compiled-in manual of the language in the desktop's browser, at section
    // `seccion` when not empty (shell/window_barra.cpp).
    static void AbrirManual(char idioma, const QString& seccion);

    // --- guide: printed reports (guide/window_reportes.cpp) ---
    // The record the reports print, read from the members, "notas.txt" (UTF-8) and the
    // "imagenes" folder (its ".jpg" files by name).
    DatosReporte DatosReporteProyecto();
    // Pages of the labelled report: the length of the very list the report prints.
    int CalcularCantidadPaginasReporteRotulado();
    // Print dialog on a printer for `papel`, then the pages: step flag 10, saved flags and the
    // modified mark only once painting has ended well. `archivo` is the project file proposed
    // when no printer is installed.
    void ImprimirReporte(const PaginasReporte& paginas, QPageSize::PageSizeId papel, const QString& titulo_dialogo,
                         QWidget* padre, const QString& nombre_documento, const QString& archivo);

    // --- guide: surface ---
    // The guide's surface, drawn, stored in "sisodo.def" and written to the STL
    // (guide/glwidget_superficie.cpp reads and writes the file). The label cursor snaps to its
    // vertices through `indice_superficie`.
    SuperficieGuia superficie_guia;
    IndiceVertices indice_superficie;
    // The surface file beside a sound archive that keeps the guide's record with every guide
    // (one with its closing record) but holds none: it is left from a save that dropped the
    // guide, not the project's.
    bool SuperficieSinRegistroGuia();
    // At opening: a guide the guide's record names, whose surface could not be read beside the
    // archive (a save cut off before writing it, a file lost or damaged), is told as lost.
    void AvisarGuiaPerdida();
    // Puts a surface in place of the guide's (an empty one clears it), with `ctd_triangulos`
    // and the index.
    void ColocarSuperficieGuia(SuperficieGuia s);

    // --- tools: clearance between placed objects (tools/window_distancias.cpp) ---
    // Distances in volume units, 1000000 where the pair does not exist, and the nearest points
    // on the selected object (first array) and on the other one.
    void DistanciasImplanteImplantes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES]);
    // The selected implant to every pin.
    void DistanciasClipImplantes(float a[CTD_CLIPS][3], float b[CTD_CLIPS][3], float dist[CTD_CLIPS]);
    // The selected pin to every implant.
    void DistanciasImplanteClips(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES]);
    void DistanciasBujeBujes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES]);
    float DistanciaImplanteNervio(float p_implante[3], float p_nervio[3]);
    float DistanciaClipNervio(float p_clip[3], float p_nervio[3]);
    QMenu* menu_proyecto = nullptr;
    QPushButton* boton_aceptar_imagenes = nullptr;   // OK of the area-of-interest window
    // The guide: whether it exists and is shown, its surface's triangle count (set with the
    // surface by ColocarSuperficieGuia), the guide volume's size, and the vertex array drawn
    // from the surface (shared by the views; version counts rebuilds).
    bool guia_creada = false;
    bool ver_guia = true;
    // A built guide whose plan has changed since (guide/window_vigencia_guia.cpp): not drawn,
    // not exported, its step not ticked and no report printed until it is built again or the
    // plan is back to the one it was built from. huella_guia is that plan (HuellaPlanGuia), 0
    // while none is recorded (a guide put in place by hand, compared with nothing).
    // guia_base_perdida: what the guide was built from is lost or is not the plan as read (found
    // so on opening), so no plan makes it current again.
    uint64_t huella_guia = 0;
    bool guia_base_perdida = false;
    // The plan's fingerprints as it stands now, computed when asked.
    uint64_t HuellaPlanGuiaActual() const;
    uint64_t HuellaPlanReportesActual() const;
    // Whether the guide built is out of date, from the plan as it stands: its fingerprint is not
    // the one the guide was built from, what it was built from is lost, or the complement has no
    // coupling in place (loaded again, or being coupled).
    bool GuiaDesactualizada() const;
    // The guide exists and matches the plan.
    bool GuiaVigente() const { return guia_creada && !GuiaDesactualizada(); }
    // The guide now matches the plan as it stands (after a build).
    void GuiaAlDia();
    // The plan the printed reports stand for (HuellaPlanReportes): set when one is printed and,
    // for the report flag kept in "BH.txt", when the project opens.
    uint64_t huella_reportes = 0;
    // Step 6: a report was printed for the plan as it stands.
    bool ReportesAlDia() const;
    // What the toolbar, the views and the status line last showed of the two above: every
    // toolbar refresh (ActualizarPasos) shows them as the plan stands, and ComprobarVigenciaGuia
    // refreshes it when the plan has changed them since.
    bool guia_desactualizada_mostrada = false;
    bool reportes_al_dia_mostrados = false;
    // After the toolbar is refreshed: the views, the status line and the log told whether the
    // guide is out of date, as the toolbar shows it.
    void MostrarVigenciaGuia();
    // Brings the toolbar, the views, the status line and the log in line with whether the guide
    // is current and the reports stand, as the plan stands now. True when the guide's currency
    // changed since they last showed it.
    bool ComprobarVigenciaGuia();
    // Once a project's records are all read: whether its guide is current for the plan it
    // opens, from the guide's record, its inputs read whole and the STL and surface found.
    void VigenciaGuiaAlAbrir();
    // The guide's STL and surface files of a save, each formatted once: the guide's record takes
    // their identity and the files beside the archive are written with the same bytes.
    ArchivosGuia FormatearArchivosGuia();
    // The guide's record staged into the save with the identity of `archivos` (removed when
    // there is no guide).
    bool GrabarVigenciaGuia(const ArchivosGuia& archivos);
    // The reports are offered: the plan has its objects and a guide built is current.
    bool ReportesDisponibles() const;
    // The same before a report is printed: false, and the reason on the status line, when not.
    bool ReporteImprimible();
    // The same after a change that does not mark the project modified itself (a preference,
    // the smoothing key, an arch drag): a guide it puts out of date marks the project modified.
    void RevisarVigenciaGuia();
    int ctd_triangulos = 0;
    int ctd_rodajas_p = 0, ctd_filas_p = 0, ctd_columnas_p = 0;
    std::vector<float> malla_guia;
    bool malla_guia_armada = false;
    unsigned version_malla_guia = 0;
    bool guia_desde_limites = false;
    // Work volumes, owned and released with std::free: the marking volumes of the patient
    // (`It`) and the complement (`Im`) shared by use count, the guide volume `Ig` and the
    // prosthesis volume `img_p` of the guide generation.
    unsigned char* It = nullptr;
    int usos_It = 0;
    unsigned char* Im = nullptr;
    int usos_Im = 0;
    unsigned char* Ig = nullptr;
    unsigned char* img_p = nullptr;
    // Set while the prosthesis import's folder chooser is open and while it converts the scan.
    bool importando_protesis = false;
    // Cursors under the mouse and the overlays the frames show.
    struct Cursor3D {
        float posicion[3] = {};
        int voxel[3] = {};
    };
    bool cursor_en_superficie = false;
    Cursor3D cursor_3d;
    // --- tools: press and picking members ---
    bool colocando_rotulo = false;
    float marco_rotulo[3][3] = {};       // origin, first axis, second axis of the guide label
    QLabel* etiqueta_marcas_guia = nullptr;
    // Candidates under the mouse (tools/seleccion.h): the boundary mark, the patient and the
    // element coupling marks, each with its position, voxel and grey value.
    CandidatoVoxel cursor_guia;
    int marca_guia_resaltada = -1;
    MarcasAcople marcas_paciente;
    bool cursor_en_paciente = false, cursor_en_elemento = false;
    CandidatoVoxel cursor_paciente, cursor_elemento;
    // Sizes of the marking volumes `It` (patient) and `Im` (complement).
    int ctd_filas_t = 0, ctd_columnas_t = 0, ctd_rodajas_t = 0;
    int ctd_filas_m = 0, ctd_columnas_m = 0, ctd_rodajas_m = 0;
    QLabel* etiqueta_uh_paciente = nullptr;
    QLabel* etiqueta_uh_elemento = nullptr;
    // Shared 3D textures of the patient and the complement volume, and of a complement's scan
    // while it is framed: the planning views keep showing the complement in place meanwhile.
    unsigned textura_paciente = 0;
    unsigned textura_complemento = 0;
    unsigned textura_encuadre = 0;
    // The open project's record.
    QString apellido_nombre;
    QString odontologo;
    QString fecha_proyecto;
    QTime hora_proyecto;
    // Notes a failed save left, offered again by the next notes session.
    QString notas_sin_grabar;
    bool hay_notas_sin_grabar = false;
    // Volume geometry and light of the open project.
    float tamano_voxel[3] = {1.0f, 1.0f, 1.0f};   // mm per voxel: rows, columns, slices
    float tamano_voxel_mm = 1.0f;                 // along the largest axis
    QStringList tamano_voxel_supuesto;            // the record's sizes as stored, when one was no size
    float angulos_imagenes[3] = {};               // framing angles of the area-of-interest views
    float angulo_luz = 0.0f;                      // radians
    // --- registration: marking volumes and prosthesis crop (registration/window_volumenes.cpp) ---
    // Load "sisodo" into `It` / "protesis" into `Im` under a progress dialog labelled `titulo`.
    // A failed load (message shown) leaves the buffer null and its counts and use count 0.
    void LeerVolumenPaciente(QString titulo);
    void LeerVolumenElemento(QString titulo);
    // Crops and turns the converted complement scan into the project's "protesis" pair. False,
    // with its message shown, when anything failed; the pair is then left as it was.
    bool RecortarVolumenProtesis();
    // The series in the framing views: its voxel sizes (rows, columns, slices, mm) and the side
    // of the cubic voxels it becomes (LadoMallaCubica); false, lado untouched, for a complement
    // of a project with unequal voxel sizes, which is cropped voxel for voxel.
    bool SerieEnmarcada(float serie[3], float* lado) const;
    // The marking volumes by use count: acquiring loads on first use (true when the volume is
    // there), releasing frees the buffer with the last use.
    enum class VolumenMarcado { paciente, elemento };
    bool AdquirirVolumenMarcado(VolumenMarcado volumen, const QString& titulo);
    void LiberarVolumenMarcado(VolumenMarcado volumen);
    // Absolute path of the complement's DICOM folder, stored in "ruta_protesis.txt" by the crop.
    QString carpeta_dicom_protesis;

    // --- registration: coupling workflow members (registration/window_acople.cpp) ---
    // The two mark sets as they were when marking started; a marking cancel puts them back.
    MarcasAcople marcas_paciente_copia;
    MarcasAcople marcas_elemento_copia;
    // The two coupling views and both coupling panels in place of the five planning views, or
    // the reverse; those shown are repainted.
    void MostrarVistasAcople(bool acople);

    // --- registration: prosthesis import members (registration/window_protesis.cpp) ---
    // 2 a new scan converted and framed, 1 the project's scan loaded unchanged, 0 nothing.
    int ImportarProtesis();
    // The last import put a volume in place.
    bool protesis_importada = false;

    // --- tools: implant insertion dialog members (tools/window_implantes.cpp) ---
    // Closes and deletes the implant dialog (once its events are done) and forgets its widgets.
    void CerrarDialogoImplantes();
    // Ends an insertion in progress: the dialog closed, no row chosen, both add modes cleared.
    void TerminarInsercionImplante();
    // The implant dialog of the current insertion and its widgets, children of the window: null
    // while no dialog is open.
    QPointer<QDialog> dialogo_implantes;
    QPointer<QStandardItemModel> modelo_lista_implantes;
    QPointer<abrirImplantes> lista_implantes;
    QPointer<QGroupBox> caja_maxilar;
    QPointer<QRadioButton> radio_superior;
    QPointer<QRadioButton> radio_inferior;
    QPointer<QPushButton> boton_aceptar_implante;
    QPointer<QCheckBox> casilla_ayuda_implante;

    // --- tools: move, wheel and key members ---
    float posicion_luz[2] = {10.0f, 0.0f};        // 10 cos, 10 sin of the light angle
    bool es_protesis = false;                     // the project has a calibrated complement volume
    QByteArray carpeta_protesis;                  // folder of the complement scan (8-bit)

    // --- tools: catalogues and models (tools/window_catalogos.cpp, tools/glwidget_stl.cpp) ---
    void LeerTablaImplantes();
    void LeerTablaClips();
    void LeerModelosDigitos();
    // Frees every model of the table and empties it.
    void VaciarModelosSTL();

    FilaTablaImplantes tabla_implantes[CTD_FILAS_IMPLANTES] = {};
    FilaTablaClips tabla_clips[CTD_FILAS_CLIPS] = {};
    float vertices_digitos[CTD_DIGITOS][MAX_VERTICES_DIGITO][3] = {};
    int ctd_vertices_digitos[CTD_DIGITOS] = {};
    ModeloSTL stl[CTD_MODELOS_STL];
    int ctd_stls = 0;
    int modelo_buje[3] = {-1, -1, -1};   // sleeve entries by size code 0, 1, 2
    int modelo_buje_clip = -1;           // pin sleeve entry
    int modelo_pilar[3] = {-1, -1, -1};  // abutment entries: 0, 15, 25 degrees
    RegistroImplante implantes[CTD_IMPLANTES];
    RegistroClip clips[CTD_CLIPS];
    float escala_mm = 1.0f;              // normalised volume units per millimetre

    // --- tools: arch and cross-section (tools/arco_seccion.h) ---
    int segmento_cruce_nervio[2] = {0, 0};     // nerve segments crossed by the section plane
    float tramo_nervio_insertado[2][3] = {};   // the two crossings offered for a mark insert

    // --- projects: DICOM import (projects/window_dicom.cpp) ---
public slots:
    // Runs the folder chooser and imports the chosen series: 0 cancelled, 1 imported, 2..5
    // the conversion failed with result 1..4 (a message has been shown).
    int NavegarCarpetasYLeerTomografia();
public:
    // Lists the folder's DICOM files in slice order into `ar_dicom`; returns their number.
    // With `chequear` the listing stops at the first one.
    int LeerArchivosCarpetaDICOM(const QString& ubicacion_carpeta, QStringList* ar_dicom, bool chequear);
    // Converts the series into destino + ".sf" / ".dim" and fills `esta_tomografia`.
    // resultado: 0 done, 1 first file unreadable, 2 no DICOM file, 3 cancelled or failed,
    // 4 too many files. Both paths are 8-bit.
    void ConvertirCarpetaDICOM(const char* carpeta, const char* destino, int& resultado);
    void ConvertirCarpetaDICOM(const QString& carpeta, const QByteArray& destino, int& resultado);
    // Header of the folder's first DICOM file into `esta_tomografia` and the outputs (sizes
    // as in `tomografia`): 0 read, 1 no DICOM file, 2 the first file cannot be read (outputs
    // untouched in both cases).
    int LeerCabeceraCarpetaDICOM(const QString& carpeta, char* nombre_paciente, int* filas, int* columnas,
                                 char* sexo, char* fecha_nacimiento, char* id_paciente, char* medico_referente,
                                 char* fecha_estudio, float* espesor_corte, float* tamano_pixel_x,
                                 float* tamano_pixel_y);
    QString carpeta_dicom;                         // start folder of the chooser
    PreviewFileDialog* selector_carpeta = nullptr;   // the chooser of the current run
    // Runs the series-folder chooser titled `titulo` from folder `inicio`; true when accepted,
    // with the folder displayed (not an entry merely highlighted in it) in `carpeta`.
    bool ElegirCarpetaSerie(const QString& titulo, const QString& inicio, QString* carpeta);
    QString detalle_fallo_dicom;                   // file and reason of the last failed read
    int entrada_fallo_dicom = -1;                  // text entry of the last conversion's failure
                                                   // for its caller to show (EntradaFalloImportacion)
    // The new-project form's DICOM-folder field and Create button.
    QLineEdit* campo_carpeta_dicom = nullptr;
    QPushButton* boton_crear = nullptr;

    // --- projects: new-project form (projects/window_formulario.cpp) ---
    bool CargarDatosPaciente(const char* id_paciente, const char* nombre_paciente, char sexo,
                             const char* fecha_nacimiento, const char* medico_referente, float tamano_pixel_x,
                             float tamano_pixel_y, float espesor_corte);
    // Deletes the form and forgets its widgets.
    void BorrarFormulario();
    // Drops what the sequence did so far and starts it again at the chooser.
    void ReiniciarNuevoProyecto();
    // The new-project sequence runs: the open paths wait until it ends.
    bool SecuenciaNuevoProyecto() const { return secuencia_nuevo_proyecto; }
    QDialog* dialogo_proyecto = nullptr;
    int modo_formulario = 0;             // 1 creation, 2 open/browse
    bool secuencia_nuevo_proyecto = false;
    QLineEdit* campo_codigo = nullptr;
    QLineEdit* campo_identificacion = nullptr;
    QLineEdit* campo_apellido_nombre = nullptr;
    QLineEdit* campo_sexo = nullptr;
    QLineEdit* campo_fecha_nacimiento = nullptr;
    QLineEdit* campo_odontologo = nullptr;
    QLabel* etiqueta_clinica = nullptr;
    QLabel* etiqueta_direccion = nullptr;
    QPushButton* boton_cerrar_formulario = nullptr;
    QString id_paciente_dicom, nombre_paciente_dicom, sexo_dicom, fecha_nacimiento_dicom, medico_referente_dicom;

    // --- projects: area-of-interest window (projects/window_area_interes.cpp) ---
    QWidget* panel_imagenes = nullptr;
    QLabel* titulo_imagenes = nullptr;
    // Shows the window, raised, under the title of text entry `titulo` (each opening sets its own).
    void AbrirAreaInteres(int titulo);
    QSlider* deslizadores_imagenes[2] = {};
    QLabel* etiquetas_deslizadores_imagenes[2] = {};
    QPushButton* boton_cancelar_imagenes = nullptr;
    QPushButton* boton_restablecer_imagenes = nullptr;
    QLabel* etiqueta_indicacion_imagenes = nullptr;
    bool modificado_antes_protesis = false;      // the modified flag when a prosthesis import began

public slots:
    void marca_Grabar();
    void marca_Grabar_txt(QString text);
    void Cerrar_onAddCrearProyectos();
    void RestablecerPoseImagenes();
    bool armar_ImagenesCancelar();
    bool armar_ImagenesOk();
    // --- projects: project creation (projects/window_crear_proyecto.cpp) ---
    bool crear_Proyecto();

    // --- projects: opening and the recent list (projects/window_abrir_proyecto.cpp) ---
public:
    // Opens the project named by `codigo_proyecto` (a folder under "/datos/") into a free
    // workspace: 0 in `resultado_apertura` when every view holds it, -1 otherwise.
    void AbrirProyectoElegido();
    // Whether a project may be opened now: none is open and no new one is being made.
    bool EspacioLibreParaAbrir() const { return estado_aplicacion == 0 && !secuencia_nuevo_proyecto; }
    int resultado_apertura = 0;
    QMenu* menu_recientes = nullptr;     // the recent-projects pop-up while it is up
    QString nombre_clinica;              // read for the reports only
    QString direccion_clinica;
public slots:
    bool leer_Proyecto();
    bool leer_Proyecto_Completo();
    void elegirProyecto();

    // --- projects: browser and index (projects/window_indice_proyectos.cpp) ---
    void mostrarProyectos();
    void cerrarProyectos1();
    void cerrarProyectos2();
    void cerrarProyectos3();
    void cerrarProyectos4();
    void cerrarProyectos5();
    void Cerrar_onAddAbrirProyectos();
public:
    // Closes the browser window (deleted once its events are done) and forgets it.
    void CerrarVentanaProyectos();
    // The browser window and its model and table, children of the window: null once deleted.
    QPointer<QDialog> ventana_proyectos;
    QPointer<QStandardItemModel> modelo_proyectos;
    QPointer<abrirTabla> tabla_proyectos;
    int columna_orden = 2;               // header button that sorts, 1..5
    int orden_columnas[5] = {1, 2, 1, 1, 1};   // button n's order at [n - 1]: 1 ascending, 2 descending

private:
    void cerrarProyectos(int boton);
};

// The style sheet of every progress dialog.
extern const char* const estilo_progreso;
