#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include "tools/arco_seccion.h"
#include "projects/formatos_marcas.h"

class Window;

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

// One OpenGL view of the workspace; every view kind is this class.
class GLWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    GLWidget(int tipo, Window* padre);

    Window* depende_de = nullptr;
    int tipo_vista = 0;
    bool en_area_principal = false;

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

    float caja_volumen[6] = {};  // x min, y min, z min, x max, y max, z max in view units
    // The view's nerve marks: nerve 0 left, nerve 1 right.
    float marcas_nervio[2][CTD_MARCAS_NERVIO][3] = {};
    int ctd_marcas_nervio[2] = {0, 0};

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
    void LeerCorteAxial();
    void LeerLimites();
    void LeerDatosGuia();
    void ReiniciarPoligonal();
    void ReiniciarNervios();

    float limites[7] = {};               // crop limits by tipo_limite; [4] the axial cut
    int transparencia_nervios = 100;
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
    // Steps the workspace timer applies; bodies of later issues in shell/window_pendientes.cpp.
    int EditarArcoYNervios(int op, int px, int py, float x, float y);
    void RotarPasoZ(int orden);
    void RotarPasoX(int orden);
    void RotarPasoY(int orden);

signals:
    void LimiteActualizado(int tipo_limite, float valor);

protected:
    void initializeGL() override;
    void paintGL() override;
};
