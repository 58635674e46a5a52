#pragma once

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "guide/guia_protesis.h"
#include "tools/arco_seccion.h"
#include "tools/seleccion.h"
#include "projects/formatos_marcas.h"
#include "views/ajustes_vista.h"
#include "views/barras_vista.h"
#include "views/buffers_trazo.h"
#include "views/capa_objetos.h"
#include "views/trazo_conservado.h"
#include "views/geometria_cortes.h"
#include "views/marco_dibujo.h"

class Window;
class QDialog;
class QComboBox;
class QIntValidator;
class QLabel;
class QPushButton;
class QSlider;
class miSlider;
class miQLineEdit;
struct DimensionesVolumen;
struct PosicionRaton;
struct Advertencia;
struct FalloGrabacion;
struct PlanoMedicion;
struct MarcoVoxelMundo;
struct EstadoArco;
struct ModeloSTL;
class SumideroVertices;
class QOpenGLShaderProgram;
class QOpenGLFramebufferObject;
class QTimer;

// View kinds, fixed at construction.
enum TipoVista {
    VISTA_AREA_XY = 1,
    VISTA_AREA_YZ = 2,
    VISTA_AREA_XZ = 3,
    VISTA_PRINCIPAL = 4,
    VISTA_PANORAMICA = 5,
    VISTA_AXIAL = 6,
    VISTA_TANGENCIAL = 7,
    VISTA_SECCION = 8,
    VISTA_ACOPLE_PACIENTE = 10,
    VISTA_ACOPLE_ELEMENTO = 11,
};

// Program-wide slab spacings: fine, and coarse while dragging or zooming.
extern float paso_cortes_fino;
extern float paso_cortes_grueso;

// A recorded stroke in a vertex buffer, with the fingerprint of what it was recorded from.
struct TrazoGuardado {
    bool valido = false;
    uint64_t huella = 0;
    QOpenGLBuffer buffer;
    // The primitives as indexed draws (LotesTrazo).
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    std::vector<LoteTrazo> lotes;
    bool sin_primitivas = true;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// One OpenGL view of the workspace; every view kind is this class. Its methods live in the
// files of their subsystem: views/ (core, textures, geometry, drawing, settings), tools/,
// projects/. The display values (AjustesVista) are a base, so their members are the view's.
class GLWidget : public QOpenGLWidget, protected QOpenGLFunctions, public AjustesVista
{
    Q_OBJECT

public:
    GLWidget(int tipo, Window* padre);
    ~GLWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    Window* depende_de = nullptr;
    int tipo_vista = 0;
    bool en_area_principal = false;

    // --- views: core and shaders (views/glwidget.cpp, views/glwidget_shaders.cpp) ---
    void CompilarShaders();
    bool listo_para_dibujar = false;
    bool dibujo_habilitado = true;
    int escala = 100;
    float factor_escala = 1.0f;
    int rotacion_x = 0, rotacion_y = 0, rotacion_z = 0;
    float caja_volumen[6] = {};          // x min, y min, z min, x max, y max, z max in view units
    float caja_volumen_original[6] = {};
    float caja_textura[6] = {0, 0, 0, 1, 1, 1};
    float centro_pan[2] = {};
    float centro_escena[3] = {};
    QMatrix4x4 matriz, modelo_3d, proyeccion_3d, matriz_guardada, modelo_3d_guardado;
    // MatrizAspecto of the view's size at the frame being drawn: FijarMatriz puts it before
    // every matrix, so both screen axes draw at one scale.
    QMatrix4x4 matriz_aspecto;
    float eje_rotacion[3] = {0.0f, 1.0f, 0.0f};
    float angulo_rotacion = 0.0f;
    float centrado_en_implante = 0.0f;
    QOpenGLShaderProgram* programa_shader = nullptr;
    // The display values travel in the curve texture (EnlazarCurva): the shaders declare no
    // brillo, transparencia, tg_contraste, desde/hasta_ventana, gama nor cte_gama, whose
    // locations stay -1.
    int loc_brillo = -1, loc_transparencia = -1, loc_transparencia_protesis = -1, loc_textura = -1,
        loc_tg_contraste = -1, loc_desde_ventana = -1, loc_hasta_ventana = -1, loc_gama = -1,
        loc_cte_gama = -1, loc_ver_semi_texturas = -1;
    float loc_pos_separacion = -1.0f;
    QOpenGLBuffer buffer_vertices;
    int ctd_vertices_buffer = 0;
    float paso_cortes = 0.002f;
    int modo_semi_texturas = 0;
    float separacion = 0.0f;
    float intensidad_overlay = 1.0f;
    QDialog* panel_controles = nullptr;
    bool panel_controles_visible = false;
    int geometria_panel[4] = {};
    int objeto_controlado = 1;           // 1 patient, 2 model, 3 contour
    bool protesis_cargada = false;
    bool ver_protesis = false;
    bool malla_alambre = false;
    bool shift_presionado = false;
    bool control_presionado = false;
    float rayo_cerca[3] = {}, rayo_lejos[3] = {};
    float pos_presion[2] = {};          // the last press in view units
    int limite_arrastrado = -1;
    bool arrastrando = false;
    int estado_arrastre = 0;
    int estado_medicion = 0;
    bool resaltar_tangencial = false;
    bool resaltar_seccion = false;
    using TexImage3D = void (*)(unsigned, int, int, int, int, int, int, unsigned, unsigned, const void*);
    using CompressedTexImage3D = void (*)(unsigned, int, unsigned, int, int, int, int, int, const void*);
    TexImage3D puntero_tex_image_3d = nullptr;
    CompressedTexImage3D puntero_compressed_tex_image_3d = nullptr;

    // --- views: volume textures (views/glwidget_texturas.cpp) ---
    bool CargarGeometriaVolumen();
    // caja_volumen and caja_volumen_original of a volume of these counts, and the workspace's
    // millimetre scale unless `protesis`. With `serie` (a framed series' voxel sizes) the box
    // shows the series at its true proportions.
    void FijarCajaVolumen(int filas, int columnas, int rodajas, bool protesis, const float* serie = nullptr);
    bool CargarTexturaVolumen();
    int CargarTexturaComplemento();
    void CentrarEnProtesis();
    float UmbralAutomaticoProtesis();
    void LiberarBuffersVolumen();
    void OcultarVistas();
    int dims_volumen[3] = {};            // rows, columns, slices as in the ".dim" file
    float centro_protesis[3] = {};       // main view
    int cuenta_complemento[3] = {};      // main view: the complement texture's columns, rows, slices
    unsigned char* e = nullptr;          // guide work volumes (main view)
    unsigned char* e1 = nullptr;
    // Trial allocation and upload of a 3D RGBA texture; false on a GL error or without the
    // 3D entry point. The view's context is current.
    bool SubirVolumen(unsigned textura, int ancho, int alto, int profundidad, const void* texeles,
                      const char* lugar_prueba, const char* lugar_ejecucion);
    // The complement's ".dim"; a message when it is missing.
    bool LeerVolumenProtesis(DimensionesVolumen* d);

    // --- views: slab geometry and conversions (views/glwidget_geometria.cpp) ---
    void ArmarGeometriaCortes();
    void ArmarCajaLimites();
    void ArmarCajaRecorte();
    void ArmarMallaSuperficie(bool invalidar);
    void TransformarAVistaPrincipal(float x, float y, float z, float out[3]);
    void MundoAIndiceVoxel(const float p[3], int ijk[3], int ctd_columnas, int ctd_filas, int ctd_rodajas);
    void VoxelAMundo(const int ijk[3], int ctd_columnas, int ctd_filas, int ctd_rodajas, float out[3]);
    float lineas_caja[24][3] = {};
    float lineas_caja_textura[24][3] = {};
    // The model's section plane (cross-section view's model pass).
    void ArmarGeometriaSeccionModelo();
    // The complement's own scale against the patient's box (main view's counts), x y z.
    void EscalaComplementoVista(float escala[3]) const;
    // The inputs of a plane stack of this view.
    EntradaPilaCortes EntradaPila() const;
    // What the conversions read of this view, the main view and the workspace.
    MarcoVoxelMundo MarcoMundo() const;
    // The slab vertices last built and what they were built from.
    struct CacheCortes {
        bool valida = false;            // vertices match the inputs below
        bool subida = false;            // buffer_vertices holds them
        std::vector<float> vertices, nuevos;
        EntradaPilaCortes pila;
        EjeApilado eje;
        float corte_axial = 0.0f;
        FirmaCintaArco cinta;
    } cache_cortes;
    // The model's section plane (cross-section view) and what it holds.
    QOpenGLBuffer buffer_seccion_modelo;
    std::vector<float> vertices_seccion_modelo;
    QOpenGLBuffer buffer_malla;          // guide surface mesh
    int ctd_vertices_malla = 0;
    unsigned version_malla_subida = 0;

    // --- views: frame drawing (views/glwidget_dibujo.cpp) ---
    // One volume pass: `modelo` takes the model values, `modo` the shader's drawing mode.
    void PasadaVolumen(bool modelo, int modo, unsigned textura, const QMatrix4x4& m, bool enviar_semi,
                       bool enviar_protesis, bool ventana_media, bool seccion_modelo = false);
    void EstadoFijoMarco();
    void FijarModo(int modo);
    void FijarMatriz(const QMatrix4x4& m);
    void DibujarMarcasGuia();
    // The section planes, implants and pins (main, tangential and cross-section views).
    void DibujarObjetosColocados();
    // Tangential and cross-section views: the placed objects (and in the tangential view the
    // nerves) drawn over the volume pass, cut by the slab.
    void DibujarObjetosSobreLosa();
    // The matrix that draws a volume point in the tangential or cross-section view, cut by
    // the slab (MatrizPosicion at the origin).
    QMatrix4x4 MatrizLosa();
    void DibujarMarcasAcople(bool paciente);
    // What the cross-section view drew that the main view shows too.
    quint64 HuellaSeccion() const;
    UniformesVolumen uniformes_enviados;   // the values of the last volume pass
    // The jaw display of this frame (the coupling patient view takes the main view's), with
    // the fading switched on when `fundido`.
    void EnviarModoMaxilares(bool fundido);
    // Binds the display curve of a volume pass on texture unit 1 (slot 0 patient, 1 model),
    // uploading it only when it changed.
    void EnlazarCurva(int ranura, const float curva[CTD_NIVELES_CURVA][4]);
    unsigned texturas_curva[2] = {};
    float curvas_subidas[2][CTD_NIVELES_CURVA][4] = {};
    quint64 huella_seccion_dibujada = 0;
    bool huella_seccion_valida = false;
    // Main view: the cross-section's fingerprint when this view last drew.
    quint64 huella_seccion_mostrada = 0;
    bool huella_seccion_mostrada_valida = false;
    SumideroVertices* sumidero = nullptr;  // null: the GL sink
    // Main view: while it moves it draws this many times fewer pixels each way into
    // `cuadro_reducido`, then scales the picture up to the view (1: full size always).
    int reduccion_en_movimiento = 2;
    // Main view: a wheel turn draws as a drag does (coarse slabs, reduced frame) and restarts
    // the wait of ms_reposo_rueda, after which the view draws at rest.
    void GiroRueda();
    QTimer* reposo_rueda = nullptr;
    int ms_reposo_rueda = MS_REPOSO_RUEDA;
    QOpenGLFramebufferObject* cuadro_reducido = nullptr;
    // Binds `cuadro_reducido` at that size, made when missing or of another size; false when it
    // cannot be drawn into.
    bool PrepararCuadroReducido(int ancho, int alto);
    // Scales the reduced frame of ancho_r x alto_r up onto the view's ancho x alto.
    void AmpliarCuadroReducido(int ancho_r, int alto_r, int ancho, int alto);
    SumideroVertices& Trazo();

    // --- views: overlays (views/glwidget_overlays.cpp) ---
    void DibujarPlanosCorte();
    void DibujarCurvaPanoramica();
    void DibujarLimites(bool area);
    void DibujarCubo();
    void DibujarManijasRotacion();
    void DibujarEsfera(const float* centro, float radio, float paso);
    void DibujarCuboCentrado(const float* centro, float lado);
    // Pointer position at the first frame drawn during the current arch-point drag (the edit
    // icon follows the drag from there); forgotten by the first frame drawn without a drag.
    bool inicio_arrastre_recordado = false;
    float inicio_arrastre_punto[2] = {};

    // --- views: nerves (views/glwidget_nervios.cpp) ---
    // Main, panoramic and tangential views: each nerve's picture kept between frames with the fingerprint
    // of its inputs.
    TrazoGuardado nervios_guardados[2];
    void DibujarNervio(int nervio);
    void DibujarCrucesNervio(int nervio);
    void DibujarMascaraEnSeccion(unsigned char* mascara, int tipo);

    // --- views: labels (views/glwidget_etiquetas.cpp) ---
    void DibujarMediciones();
    // The plane the measurements of this view are drawn and searched in.
    PlanoMedicion PlanoMediciones() const;
    void EtiquetasOrientacion();
    void EtiquetasImplantes();
    // The project's screenshot folder "imagenes" exists afterwards (when it can be made).
    void AsegurarCarpetaImagenes();
    void CrearCarpetaImagenes();

    // --- views: placed objects and clearance (views/glwidget_objetos.cpp) ---
    void DibujarImplante(int implante);
    void DibujarImplantes();
    // The end of model slot `modelo` (sleeve size 0..2, through `modelo_buje`) that implant
    // `implante`'s jaw faces, and the model's height (tools/extremo_implante.h); an index out
    // of range or a slot without a model counts as a model without vertices.
    void CentroExtremoImplante(int implante, int modelo, float centro[3], float* altura);
    void DibujarPin(int clip);
    void DibujarPines();
    void DibujarNumero(const char* numero);
    // The clearance of the selected implant or pin against the other objects and the nerves:
    // the pairs nearer than `distancia_critica`, written to the open console (no GL).
    std::vector<Advertencia> EvaluarDistancias();
    // EvaluarDistancias and a red line for each pair (main view, within paintGL).
    void ControlarDistancias();
    void DibujarDigito(int posicion, int digito);
    void DibujarCirculoGrueso(float x, float y, float z, float radio);
    // The triangles of `m` from a vertex buffer kept between frames (built when the model or
    // the placement changed), mirrored in z with `espejo_z` and moved by `desplazamiento` (null:
    // not moved), drawn as the immediate path draws them. False, nothing drawn, where the immediate path
    // must draw: a recording sink, `trazo_inmediato`, or a model without triangles.
    bool DibujarModeloGuardado(const ModeloSTL& m, bool espejo_z, const float* desplazamiento);
    // The same for the axial view's cut body of an implant: one buffer per implant, rebuilt
    // when its key (ClaveModeloCortado) changed.
    bool DibujarCuerpoCortado(int implante, const ModeloSTL& m, const ClaveBufferModelo& clave);
    // A model's distinct vertices and the indices of its triangles.
    struct BufferModelo {
        ClaveBufferModelo clave;
        QOpenGLBuffer buffer;
        QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
        int ctd_indices = 0;
        float ultima_normal[3] = {};
    };
    void ArmarBufferModelo(BufferModelo& b, const ModeloSTL& m, const ClaveBufferModelo& clave);
    void DibujarBufferModelo(BufferModelo& b);
    std::vector<std::unique_ptr<BufferModelo>> buffers_modelos;
    std::vector<std::unique_ptr<BufferModelo>> cuerpos_cortados;
    // A recorded stroke kept in a vertex buffer, and how it is put there and drawn
    // (views/glwidget_geometria.cpp).
    void SubirTrazo(TrazoGuardado& t, const GrabacionTrazo& g);
    void DibujarTrazoGuardado(TrazoGuardado& t);
    // Every frame drawn through the immediate path (tests compare both paths).
    bool trazo_inmediato = false;
    // Vertex buffers built from their inputs since the view was made (tests).
    int geometrias_armadas = 0;
    // Milliseconds spent building (and checking) the kept geometry (benchmarks).
    double ms_geometria = 0.0;
    // Primitives of the kept strokes put in a buffer since the view was made (tests).
    int trazos_armados = 0;
    // Main view: nerves, section planes, implants, pins and the arch, drawn over the cleared
    // frame, or copied from the picture kept when nothing they draw changed
    // (views/glwidget_capa.cpp). `sobre_cuadro_limpio`: nothing was drawn since the clear.
    void DibujarCapaObjetos(bool sobre_cuadro_limpio);
    // While active, the kept draws (strokes, nerves, models) are held back and fingerprinted.
    SondaDibujo sonda_capa;
    // The sink of the program's frames: every primitive from a kept vertex buffer.
    SumideroConservado trazo_conservado{trazos_armados, ms_geometria, sonda_capa};
    CapaGuardada capa_objetos;
    // Frames whose objects came from the kept picture (tests).
    int capas_repuestas = 0;
    // Stand-in for the workspace's six clearance functions (tests); empty: the real ones.
    // `medida` is a MedidaDistancia (views/objetos_vista.h); the arrays have that function's
    // size, the nerve functions fill a[0], b[0] and d[0].
    std::function<void(int medida, float (*a)[3], float (*b)[3], float* d)> medir_distancia;
    // --- views: display settings and presets (views/glwidget_ajustes.cpp) ---
    void CargarAjusteVista(int tipo, int opcion);
    // True when the preset was written (or the view has none).
    bool GuardarAjusteUsuario(int opcion);
    void CargarAjusteElemento(bool contorno);
    void MarcarOpcionUsuario();
    // The shared rule of the six value slots (cual: brightness .. gamma).
    void FijarValor(int cual, int valor);
    bool controles_activos = false;

    // --- views: control bars (views/glwidget_barras.cpp) ---
    // Builders and removers of the bar this view carries; the widgets are children of the view.
    void CrearBarra3D(int posicion);
    void CrearBarraAxial(int posicion);
    void CrearBarraAux(int posicion, int indice);
    void DesconectarControlesP0();
    void DesconectarControlesP2();
    void DesconectarControlesP4();
    // The table-driven build and removal of a layout; `rol` picks the auxiliary bar's rows.
    void ConstruirBarra(DisposicionBarra disposicion, int rol);
    void QuitarBarra(DisposicionBarra disposicion);
    // Expands or collapses the bar of `disposicion` that this view carries.
    void DesplegarBarra(DisposicionBarra disposicion, bool desplegar);
    // A bar element of this view's member set; null while absent.
    QWidget* WidgetBarra(DisposicionBarra disposicion, ElementoBarra elemento) const;
    QPushButton* BotonBarra(DisposicionBarra disposicion, ElementoBarra elemento) const;
    bool& BarraDesplegada(DisposicionBarra disposicion);
    // The image pairs of a layout's elements: [element][0 off, 1 on].
    QPixmap (*ImagenesBarra(DisposicionBarra disposicion))[2];
    MedidasBarra MedidasBarraVista(DisposicionBarra disposicion) const;
    // Index of this view in the window's `vistas`, or -1.
    int IndiceVista() const;
    // The view that carries the 3D bar.
    GLWidget* PortadoraBarra3D() const;
    // The view that carries the axial bar: the axial view, or the main view while they are swapped.
    GLWidget* PortadoraBarraAxial() const;
    // The layout of the bar this view carries where it stands: its own at home, the 3D bar in
    // the main area; the main view carries the bar of the place it was moved to.
    DisposicionBarra BarraQueLleva() const;
    // Whether that bar is expanded.
    bool BarraLlevadaDesplegada();
    // Hides every shown element of the bar this view carries (the tab and the guide button of
    // a collapsed bar included) and returns them, for a picture of the view alone.
    QList<QWidget*> OcultarBarraLlevada();
    // The bar state saved with this view's user preset when the project was opened: 1 expanded,
    // 0 collapsed, -1 none.
    int barra_guardada = -1;
    // A bar image from the window's image folder at its size scaled by (sx, sy), or at
    // `tamano` when given; a message when it cannot be loaded.
    QPixmap CargarImagenBarra(const char* nombre, const MedidasBarra& medidas, QSize tamano = QSize());
    // The shared work of the bar slots (views/glwidget_barras_acciones.cpp).
    void PresionarLupa(DisposicionBarra disposicion, bool acercar);
    void SoltarLupa(DisposicionBarra disposicion, bool acercar);
    void IntercambiarConPrincipal(int rol);
    void AlternarPanelBarra(DisposicionBarra disposicion);
    void AlternarDeslizador(ElementoBarra boton);

    QLabel* fondo_barra3d = nullptr;
    QPushButton *boton3d_maxmin = nullptr, *boton3d_lupa_mas = nullptr, *boton3d_lupa_menos = nullptr,
                *boton3d_maxilares = nullptr, *boton3d_controles = nullptr, *boton3d_tom_paciente = nullptr,
                *boton3d_tom_modelo = nullptr, *boton3d_nervio = nullptr, *boton3d_gq = nullptr,
                *boton3d_foto = nullptr;
    // The implant-centred button of the 3D bar (null while the bar does not exist).
    QPushButton* boton3d_centrar = nullptr;
    QSlider *slider_tom_paciente = nullptr, *slider_tom_modelo = nullptr, *slider_nervio = nullptr;
    bool slider_tom_paciente_visible = false;
    bool slider_tom_modelo_visible = false;
    bool slider_nervio_visible = false;
    bool barra3d_desplegada = false;
    QLabel* fondo_barra = nullptr;
    QPushButton *boton_maxmin = nullptr, *boton_lupa_mas = nullptr, *boton_lupa_menos = nullptr,
                *boton_cambiar = nullptr, *boton_controles = nullptr, *boton_poligonal = nullptr,
                *boton_foto = nullptr, *boton_regla = nullptr;
    bool barra_axial_desplegada = false;
    bool barra_aux_desplegada = false;
    int posicion_barra = 0;
    // Images of the bars, by element: [0] off (the tab's collapsed image), [1] on (expanded).
    QPixmap imagenes_barra3d[CTD_ELEMENTOS_BARRA][2];
    QPixmap imagenes_barra[CTD_ELEMENTOS_BARRA][2];
    QPixmap imagenes_maxilares[4];
    QPixmap imagen_fondo_barra3d, imagen_fondo_barra;

    // --- views: display control panel (views/panel_controles.cpp) ---
    // Builds the hidden panel of a planning view (kinds 4 to 8) and connects it.
    void CrearControles();
    // Puts `v` on the six sliders and fields without running the setters.
    void MostrarValoresPanel(const ValoresAjuste& v);
    QLabel* fondo_panel = nullptr;
    QLabel* titulo_panel = nullptr;
    miSlider* deslizadores_ajuste[6] = {};
    miQLineEdit* campos_ajuste[6] = {};
    QIntValidator* validadores_ajuste[6] = {};
    QComboBox* combo_opcion = nullptr;
    QPushButton* boton_aplicar_todas = nullptr;
    QLabel* etiqueta_aplicar_todas = nullptr;
    bool aplicar_a_todas = false;
    QPushButton* boton_paciente = nullptr;
    QLabel* etiqueta_paciente = nullptr;
    QPushButton* boton_modelo = nullptr;
    QLabel* etiqueta_modelo = nullptr;
    QPushButton* boton_contorno = nullptr;
    QLabel* etiqueta_contorno = nullptr;
    bool boton_paciente_activo = false;
    bool boton_modelo_activo = false;
    bool boton_contorno_activo = false;
    QPixmap img_boton_panel, img_boton_panel_presionado;

public slots:
    void DefinirOpcionVisualizacion(int indice);
    void ActualizarControles(int i_visualizacion);
    void AplicarOpcionVisualizacionATodasLasVistas();
    void DefinirObjetoControlesPaciente();
    void DefinirObjetoControlesModelo();
    void DefinirObjetoControlesContorno();

public:

    // --- projects: per-view project load (projects/glwidget_vista.cpp) ---
    bool InicializarVista();
    bool CargarDatosVista(int tipo);
    // Main view: the complement, its calibration and the step flags.
    void CargarComplementoYPasos();
    void CalibrarComplemento();
    // The two coupling-mark sets of the coupling mode.
    void LeerMarcasAcopleVista();

    // --- guide: STL export and label placement (guide/glwidget_stl.cpp) ---
    // Main view: writes the workspace's guide surface and the label vertices (guide voxel units)
    // to `ruta`: formatted under the progress dialog (entry 309), then written. No guide or no
    // triangle: nothing written, true. False, with a log line naming the file and the old file
    // untouched, on any failure.
    bool GuardarSTL(const QByteArray& ruta, const std::vector<std::array<float, 3>>& vertices_rotulo);
    // The bytes GuardarSTL writes, formatted in memory under the progress dialog; false, with
    // `bytes` untouched, when there is no guide or no triangle.
    bool FormatearSTL(const std::vector<std::array<float, 3>>& vertices_rotulo, QByteArray* bytes);
    // Writes bytes from FormatearSTL to `ruta` through a temporary file; false, with a log line
    // naming the file and the old file untouched, on any failure.
    bool GrabarBytesSTL(const QByteArray& ruta, const QByteArray& bytes);
    // Failure injection of that write, for tests; null in the program.
    const FalloGrabacion* fallo_stl = nullptr;

    // --- guide: view capture (guide/glwidget_captura.cpp) ---
    // One capture: the caption laid over the view, the bar collapsed, the view grabbed and
    // written as a JPEG to `ruta` (8-bit path) through a temporary file, everything put back;
    // `rol` is the view's index in the window's `vistas`. False when nothing could be written.
    bool CapturarVista(const QString& leyenda, const QByteArray& ruta, int rol);

    // --- guide: surface (guide/glwidget_superficie.cpp) ---
    // Reads "sisodo.def" (main view) into the workspace's surface, a lattice mesh of an older
    // project through its smoothing table; a missing file changes nothing, a damaged one is
    // refused whole.
    void LeerSuavizado();
    // The bytes of "sisodo.def" for the workspace's surface in the surface format; false when
    // there is no guide or it cannot be written in the format (with a log line).
    bool FormatearSuavizado(QByteArray* bytes) const;
    // Writes "sisodo.def" (main view), a loose binary file of the project folder, through a
    // temporary file, with `bytes` from FormatearSuavizado (none when it gave none); with no
    // guide, removes an earlier file instead. False when it could not be written or removed.
    bool GuardarSuavizado(const std::optional<QByteArray>& bytes);

    // --- guide: builders (guide/glwidget_canales.cpp, guide/glwidget_guia_protesis.cpp,
    //     guide/glwidget_guia_limites.cpp); main view ---
    // Carves the seats, spaces and holes of every implant and pin into a guide volume of the
    // workspace's counts ctd_rodajas_p × ctd_filas_p × ctd_columnas_p with material h, and
    // rebuilds the wall list. False when the volume or the planning was refused.
    bool PerforarCanalesImplantes(unsigned char* volumen, int h);
    // The carving's frame: this view's conversions, the planning and the preferences; in
    // coupling mode 2 the element volume `Im` with this view's threshold.
    MarcoCanales MarcoCanalesGuia() const;
    // Coupling mode 1: the guide from the registered prosthesis, meshed by ConstruirMallaGuia
    // (1 when the mesh was built).
    void CrearGuiaDesdeProtesis();
    int ConstruirMallaGuia();
    // Coupling mode 2: the guide shell on the element inside the boundary, with its mesh.
    void GenerarVolumenGuiaQuirurgica();
    // The wall voxels of the last carving with their exact points (read by the STL writer).
    ListaBordesCanal voxeles_borde;
    int espesor_opacidad = 0;            // separation band of the last shell, voxels
    float caja_guia[6] = {};             // the last section filled by the undercut walk

    // --- tools: catalogues and models (tools/glwidget_stl.cpp) ---
    void CargarSTLImplante(int implante, int modelo, char maxilar);
    void CargarSTLClip(int clip, int modelo);
    void CargarSTLBujes();
    void CargarSTLPilares();

    // --- tools: arch and cross-section (tools/glwidget_arco.cpp) ---
    // Slope of arch segment i (point i to i + 1) and of its normal; 1e6 stands for vertical.
    void ObtenerPendienteTramo(int i, float* pendiente, float* pendiente_normal);
    void CalcularLineaSeccion();
    float PosicionPanoramicaDelCorte();
    int PuntoCurvaDesdePanoramica(float x, float* px, float* py);
    int ProyectarSobreCurva(float x, float y, float pie[2]);
    void UbicarSeccionEnImplante(int implante);
    void UbicarSeccionEnPin(int clip);
    void PuntoSeccionAVolumen(float u, float v, float* x, float* y, float* z);
    void PuntoNormalSeccionAVolumen(float w, float v, float* x, float* y, float* z);
    bool InterseccionSeccionNervio(float puntos[2][3], int* ctd);
    void TamanoVista(float* ancho, float* alto);
    // View units one horizontal model unit spans: the arch's half-length in the panoramic view
    // (whose x runs over the arch scaled to [-1, 1]), 1 in the others.
    float UnidadHorizontal() const;
    // The mouse at whole pixel (px, py) of this view (MapearRaton with its size, pan and zoom).
    PosicionRaton MapearRatonVista(int px, int py);

    // The view's nerve marks: nerve 0 left, nerve 1 right.
    float marcas_nervio[2][CTD_MARCAS_NERVIO][3] = {};
    int ctd_marcas_nervio[2] = {0, 0};

    // --- tools: arch, section and nerve tool (tools/glwidget_herramienta_arco.cpp) ---
    // The tool's records over this view's nerve marks and its window's arch and section.
    EstadoArco EstadoHerramientaArco();

    // --- tools: press, release, double click and picking (tools/glwidget_presion.cpp,
    // tools/glwidget_busquedas.cpp) ---
    // The searches under the mouse, at device coordinates (X, Y) of this view.
    void BuscarCursorRotulo(float X, float Y);
    void BuscarCursorPaciente(float X, float Y);
    void BuscarCursorElemento(float X, float Y);
    // The boundary-mark candidate under frame point (X, Y), snapped to a mark near it; true when
    // the picture changes (a candidate found, or the last one gone).
    bool BuscarCursorGuia(float X, float Y);
    int ultima_pos_raton[2] = {};        // pixel position of the last press or move
    bool implante_seleccionado_previo = false;
    bool clip_seleccionado_previo = false;
    bool asa_plano_tomada = false;
    // The window's placed objects and selection, and its guide boundary marks, by reference.
    ObjetosColocados ObjetosVentana() const;
    MarcasGuiaRef MarcasGuiaVentana() const;

    // --- tools: move, wheel and keys (tools/glwidget_movimiento.cpp, tools/glwidget_teclado.cpp) ---
    // One zoom step of a right-button wheel turn through the zoom slots of the bar this view
    // carries (the coupling views scale themselves).
    void ZoomRueda(bool acercar);
    // An arrow key on the selected implant or pin (views 4, 7, 8).
    void TeclaFlecha(int tecla);

    // --- tools: measurements (tools/glwidget_mediciones.cpp) ---
    void QuitarModoMedicion();
    // The press of a measuring view (kinds 6, 7, 8 with estado_medicion > 0): true when it
    // handled the press, false to give it back to the dispatcher.
    bool PresionMedicion(float x, float y, bool izquierdo, bool derecho);
    // The rubber band of a measurement in progress at view point (x, y).
    void MovimientoMedicion(float x, float y);

    // --- tools: limit lines and rotation handles (tools/glwidget_limites.cpp) ---
    // The grab of a press at view point (x, y) in the panoramic or a framing view.
    void PresionLimites(float x, float y);
    // The limit drag of a move in the panoramic or a framing view: whole-pixel position
    // (mx, my), view point (x, y).
    void MovimientoLimites(int mx, int my, float x, float y, bool izquierdo);

    // --- registration: coupling marks and search (registration/glwidget_acople.cpp) ---
    // The registration of the coupling modes (main view): 1 computed and stored, 0 refused.
    int AcoplarProtesisMarcasAjustadas();
    int AcoplarProtesisMarcasUsuario();
    // The run of either mode (1 refined marks, 2 marks as placed).
    int AcoplarProtesis(int modo);
    // The marks of `marcas_paciente` / `marcas_elemento` refined on a copy of their volume
    // (changed); false, nothing written, when a mark lies outside it.
    bool RefinarMarcasPaciente(unsigned char* volumen, int filas, int columnas, int rodajas, double salida[][3]);
    bool RefinarMarcasModelo(unsigned char* volumen, int filas, int columnas, int rodajas, double salida[][3]);
    // A fit in voxel indices (AjusteAcople: punto_b in the prosthesis volume, counts cuenta_b,
    // punto_a in the patient volume, counts cuenta_a) as `transformacion_acople`, in this view's
    // box; then a synchronous repaint of this view and the cross-section view.
    void AplicarAcopleAVista3D(const TransformacionAcople& voxeles, const int cuenta_b[3], const int cuenta_a[3]);
    // The transform part of AplicarAcopleAVista3D, without the repaint.
    void FijarAcopleVista3D(const TransformacionAcople& voxeles, const int cuenta_b[3], const int cuenta_a[3]);

    // --- tools: context menus (tools/menus_vista.cpp); each answers its entry number, 0 when
    // dismissed ---
    int MenuImplante(int implante);
    int MenuPin(int clip);
    int MenuRotulo();
    int MenuMarcasNervio(const QString& titulo);
    int MenuMedicion();
    int MenuInsertarMarcaNervio();
    int MenuVisibilidadImplantes();

    // --- projects: planning files (projects/glwidget_planificacion.cpp) ---
    // Writers report whether the file was written and stored.
    bool GuardarPoligonal();
    bool GuardarImplantes();
    bool GuardarClips();
    bool GuardarNervios();
    bool GuardarMedidas();
    bool GuardarPlanificacion();
    bool GuardarCorteAxial();
    bool GuardarLimites();
    bool GuardarDatosGuia();
    void LeerPoligonal();
    void LeerImplantes();
    void LeerClips();
    void LeerNervios();
    void LeerMedidas();
    void LeerPlanificacion();
    // Sets corte_axial_leido: whether the project kept a cut.
    void LeerCorteAxial();
    bool corte_axial_leido = false;
    void LeerLimites();
    void LeerDatosGuia();
    void ReiniciarPoligonal();
    void ReiniciarNervios();

    float limites[7] = {};               // crop limits by tipo_limite; [4] the axial cut
    bool nervio_izq_activo = false;
    bool nervio_der_activo = false;
    float* datos_nervio = nullptr;       // CTD_MARCAS_NERVIO x 3 floats, sent with the nerve signal
    float buffer_datos_nervio[CTD_MARCAS_NERVIO * 3] = {};
    // Coupling transforms (main view): "trt.txt" and "trt_1.txt".
    TransformacionAcople transformacion_acople;
    TransformacionAcople transformacion_acople_1;

    // --- shell: steps, preferences ---
    // Complement grey threshold 0..255 (main view).
    int umbral = 0;
    // Steps the workspace timer applies (rotation steps in tools/glwidget_limites.cpp).
    int EditarArcoYNervios(int op, int px, int py, float x, float y);
    void RotarPasoZ(int orden);
    void RotarPasoX(int orden);
    void RotarPasoY(int orden);

    // Blacks out the view's picture, its context current: what a view shows while it has
    // nothing of its own to draw, never an earlier picture.
    void VaciarCuadro();

public slots:
    void cleanup();
    void P0Control();
    void setBrillo(int valor);
    void setContraste(int valor);
    void setPosVentana(int valor);
    void setAnchoVentana(int valor);
    void setTransparencia(int valor);
    void setGama(int valor);
    void setTransparenciaPaciente(int valor);
    void setTransparenciaProtesis(int valor);
    void setTransparenciaNervios(int valor);
    void setEscala(int valor);
    void ActualizarLimites(int tipo_limite, float valor);
    void DatosNervioActualizados(int ctd_pcn, float* datos);
    void VisualizarCentradoEnImplante();
    // Bar slots (views/glwidget_barras_acciones.cpp).
    void P0MaxMin();
    void P2MaxMin();
    void P4MaxMin();
    void P0LupaMas();
    void P2LupaMas();
    void P4LupaMas();
    void P0LupaMas_abandona();
    void P2LupaMas_abandona();
    void P4LupaMas_abandona();
    void P0LupaMenos();
    void P2LupaMenos();
    void P4LupaMenos();
    void P0LupaMenos_abandona();
    void P2LupaMenos_abandona();
    void P4LupaMenos_abandona();
    void P2Cambio();
    void P4Cambio();
    void P2Control();
    void P4Control();
    void P0Transp_tom_pac();
    void P0Transp_tom_mod();
    void P0Transp_curva();
    void VisualizarGQ();
    void P0Cambio();
    // Bar buttons: the screenshot (guide/glwidget_captura.cpp) and the ruler
    // (tools/glwidget_mediciones.cpp).
    void SacarFoto();
    void PonerModoMedicion();
    void Poligonal();
    // The next jaw-display mode of the main view, into the shader programs at once.
    void CambiarModoSemiTexturas();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Shift as a mouse event over this view carries it, whichever view has the keyboard focus
    // (tools/glwidget_teclado.cpp): the view takes it, and the other coupling view lets it go.
    void ShiftDelRaton(Qt::KeyboardModifiers modificadores);

signals:
    void LimiteActualizado(int tipo_limite, float valor);
    void ActualizarDatosNervio(int ctd_pcn, float* datos_nervio);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
};
