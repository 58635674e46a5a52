#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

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

protected:
    void initializeGL() override;
    void paintGL() override;
};
