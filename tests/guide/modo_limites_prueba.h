#pragma once
// The limits-mode tests: a mode-2 project ready for limits mode, a mode-1 prosthesis slab, the
// display the mode changes and the probes of the axial cut.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "escena_vistas.h"
#include "guide/modo_limites.h"
#include "guide/panel_limites.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "shell/idioma.h"
#include "shell/metricas.h"
#include "views/conversiones_vista.h"
#include "capturas_prueba.h"
#include "protesis_modo1_prueba.h"

namespace {

// Records the axial cut of the five planning views each time the panoramic view is shown.
class SondaCorte : public QObject
{
public:
    explicit SondaCorte(Window* w) : w_(w) { w->glWidgetPanoramica->installEventFilter(this); }
    ~SondaCorte() override { w_->glWidgetPanoramica->removeEventFilter(this); }
    QList<QVector<float>> cortes;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent) {
            QVector<float> c;
            for (GLWidget* v : w_->vistas)
                c << v->limites[4];
            cortes << c;
        }
        return false;
    }

private:
    Window* w_;
};

inline bool CargarIngles(Window* w)
{
    w->idioma = 'I';
    w->carpeta_imagenes = QStringLiteral("images ingles");
    return CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS) > 342;
}

// The display limits mode changes, away from what it sets: transparencies 30 / 70 / 40 (the
// cross-section view's model 20), accessories off, two implants of which the first is hidden.
struct Pantalla {
    int paciente, modelo, nervios, modelo_seccion;
    bool accesorios;
    bool visible[2];
};

const Pantalla kAntes = {30, 70, 40, 20, false, {false, true}};

inline Pantalla Leer(Window* w)
{
    GLWidget* p = w->glWidgetPrincipal;
    return {p->transparencia_paciente, p->transparencia_modelo, p->transparencia_nervios,
            w->glWidgetSeccion->transparencia_modelo, w->ver_accesorios,
            {w->implante_visible[0], w->implante_visible[1]}};
}

inline void CompararPantalla(const Pantalla& a, const Pantalla& b)
{
    QCOMPARE(a.paciente, b.paciente);
    QCOMPARE(a.modelo, b.modelo);
    QCOMPARE(a.nervios, b.nervios);
    QCOMPARE(a.modelo_seccion, b.modelo_seccion);
    QCOMPARE(a.accesorios, b.accesorios);
    QCOMPARE(a.visible[0], b.visible[0]);
    QCOMPARE(a.visible[1], b.visible[1]);
}

// A mode-2 project ready for limits mode: the element loaded in the views, planning steps done,
// two implants, the display of kAntes, three boundary marks in "marcas_gq.txt".
inline void PrepararLimites(EscenaVistas& e)
{
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(e.CargarElementoModo2(true));
    principal->umbral = 123;

    w->LeerTablaImplantes();
    principal->CargarSTLBujes();
    principal->CargarSTLPilares();
    const float eje[3] = {0.0f, 0.0f, 1.0f};
    const float a[3] = {-0.2f, 0.0f, 0.0f}, b[3] = {0.2f, 0.0f, 0.0f};
    e.ColocarImplante(0, 6, a, eje);
    e.ColocarImplante(1, 6, b, eje);
    QCOMPARE(w->ctd_implantes, 2);

    principal->transparencia_paciente = kAntes.paciente;
    principal->transparencia_modelo = kAntes.modelo;
    principal->transparencia_nervios = kAntes.nervios;
    w->glWidgetSeccion->transparencia_modelo = kAntes.modelo_seccion;
    w->ver_accesorios = kAntes.accesorios;
    w->implante_visible[0] = kAntes.visible[0];
    w->implante_visible[1] = kAntes.visible[1];

    ArchivoMarcasGuia m;
    m.estado = 1;
    m.ctd = 3;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = 5 + i + k;
            m.posiciones[i][k] = 0.1f * float(i + k);
        }
    e.Escribir(QStringLiteral("marcas_gq.txt"), EscribirMarcasGuia(m));
    QVERIFY(e.Mostrar());
}

inline ArchivoBH LeerPasos(const EscenaVistas& e)
{
    ArchivoBH bh;
    QByteArray aviso;
    LeerBH(e.Leer(QStringLiteral("BH.txt")), &bh, &aviso);
    return bh;
}

// What limits mode shows once started.
inline void VerificarIniciado(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(w->modo_limites);
    QVERIFY(w->Im);
    QCOMPARE(w->usos_Im, 1);
    QCOMPARE(w->ctd_marcas_guia, 3);
    QCOMPARE(principal->transparencia_paciente, 0);
    QCOMPARE(principal->transparencia_modelo, 50);
    QCOMPARE(principal->transparencia_nervios, 0);
    QVERIFY(w->ver_accesorios);
    QVERIFY(w->implante_visible[0] && w->implante_visible[1]);
    // The main view in the main area; the panoramic and axial views out of the way.
    QVERIFY(principal->en_area_principal);
    for (int rol = 1; rol <= 4; ++rol)
        QCOMPARE(w->posicion_vista[rol], rol);
    QVERIFY(!w->glWidgetPanoramica->isVisible());
    QVERIFY(!w->glWidgetAxial->isVisible());
    QVERIFY(w->panel_limites->isVisible());
    QCOMPARE(w->panel_limites->geometry(), QRect(17, 184, 328, 548));
}

// A guide that looks built, so that the driver has something to clear.
inline void SimularGuiaPrevia(Window* w)
{
    w->guia_creada = true;
    SuperficieGuia s;
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    s.triangulos = {{0, 1, 2}};
    w->ColocarSuperficieGuia(s);
}

// The mode-1 build: the prosthesis slab with no implant, its seed at voxel (10, 10, 8), every
// planning step done.
inline void PrepararModo1Limites(EscenaVistas& e)
{
    const float semilla[3] = {10.0f, 10.0f, 8.0f};
    PrepararModo1(e, Protesis::Bloque, semilla);
    Window* w = e.w;
    w->ctd_implantes = 0;
    for (int i = 0; i <= 8; ++i)
        w->pasos[i] = true;
}

enum Salida { ACEPTAR, BARRA, CIERRE, CREAR };
enum Inicio { SIN_ELEMENTO, ELEMENTO_ILEGIBLE, ELEMENTO_CAMBIADO };
enum Creacion { MODO_0, OCUPADO, MODO_1_FALLA };

} // namespace
