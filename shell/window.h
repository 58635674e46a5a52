#pragma once

#include <QString>
#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include "shell/metricas.h"

class MainWindow;
class Mensaje;
class Console;
class Preferencias;
class Panel_izq_ac;
class Panel_der_ac;
class Panel_Limites;
class Dialogo;
class GLWidget;
class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QProgressDialog;
class QTimer;
class QEvent;
class QPixmap;

struct tomografia;

// Number of entries of the language table.
constexpr int CTD_TEXTOS = 500;

// The workspace: owner of the whole planning state, the dialogs and the views.
// Its methods live in the files of their subsystem and topic.
class Window : public QWidget
{
    Q_OBJECT

public:
    explicit Window(MainWindow* owner);
    ~Window() override;

    // --- shell: messages (shell/window_mensajes.cpp) ---
    int MostrarMensaje(QString titulo, QString texto);
    int PreguntarMensaje(QString titulo, QString texto, int tipo);

    // --- shell: user-interface state (shell/window_estado.cpp) ---
    void ProyectoModificado(bool modificado);
    bool ActualizarEstadoProyecto();
    void CrearPantallas();
    void limpiaBuscarProyectos();
    void InicializarEstado();
    void LeerModelosDigitos();
    void armar_imagenes();
    void LeerValoresPreferencias();
    void ConstruirBarraPasos();
    void ConstruirMenus();
    void ConstruirConsolas();

    // --- projects: archive (projects/window_archivo.cpp) ---
    bool ExtraerDeProyecto(const QString& nombre);
    bool ArchivarEnProyecto(const QString& nombre);
    bool EliminarDeProyecto(const QString& nombre);
    bool ExisteProyectoDat();

    // --- projects: installation and settings (projects/window_instalacion.cpp) ---
    bool LeerInstalacion();

    // Image resources: of the interface language, common to both, and scaled to design size.
    QString ImagenIdioma(const QString& nombre) const;
    QString ImagenComun(const QString& nombre) const;
    QPixmap ImagenDiseno(const QString& recurso) const;

    // Whether the user may leave without being asked (no unsaved project changes).
    bool PuedeCerrarseSinPreguntar() const { return !proyecto_modificado; }
    // Runs the orderly exit (the Exit action); returns false when the user cancelled.
    bool SalirOrdenadamente();

public slots:
    void EjeMinimizarVentanas(int tipo);

    // Menu actions.
    void onAddCrearProyecto();
    void onAddAbrirProyecto();
    void onAddGuardarProyecto();
    void onAddCerrarProyecto();
    void onAddUltimosProyectos();
    void onAddSalir();
    void onAddFijarValoresPreferencias();
    void onAddVisualizacionPanel();
    void onAddVisualizacionErrores();
    void onAddAbout();
    void onAddManual();
    void onAddWeb();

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
    bool suavizar_guia = true;
    float distancia_critica = 10.0f;
    float espesor_pared_buje = 2.2f;
    float espesor_guia = 3.0f;
    float espacio_buje_implante = 0.0f;
    float espacio_buje_clip = 0.0f;
    int umbral_marcas = 150;
    bool mostrar_ayuda_implante = true;
    float escala_rotulo = 1.0f;
    bool marca_nervio_insertada = false;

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
};

// The style sheet of every progress dialog.
extern const char* const estilo_progreso;
