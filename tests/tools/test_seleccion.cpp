// Picking and the press edits on plain records: the picking ray against the mouse mapping,
// implants and pins along the ray, grab flags and plane handles, section and tangential
// picking, placement in x order, the menu actions, coupling and boundary marks, the voxel
// searches on a volume with a bright cube, the double-click matrices and what a double click
// does by view.
#include <QtTest>

#include <QVector3D>
#include <cmath>
#include <cstring>
#include <vector>

#include "arco_prueba.h"
#include "tools/catalogos.h"
#include "tools/coordenadas_raton.h"
#include "tools/seleccion.h"
#include "views/matrices_vista.h"

namespace {

const QString kRecursos = QStringLiteral(":/recursos/stl/");
constexpr float kEscalaMm = 0.04f;   // a 10 mm implant is 0.4 long

// A workspace's placed objects and selection.
struct Plan
{
    RegistroImplante implantes[CTD_IMPLANTES];
    int ctd_implantes = 0;
    RegistroClip clips[CTD_CLIPS];
    int ctd_clips = 0;
    bool visible[CTD_IMPLANTES];
    int implante_seleccionado = 0, indice_implante = -1, implante_resaltado = -1;
    int clip_seleccionado = 0, indice_clip = -1;
    bool agarre_implante_a = false, agarre_implante_b = false, agarre_clip_a = false, agarre_clip_b = false;

    Plan() { std::fill(visible, visible + CTD_IMPLANTES, true); }
    ObjetosColocados O()
    {
        return {implantes,         ctd_implantes,     clips,           ctd_clips,       visible,
                implante_seleccionado, indice_implante, implante_resaltado, clip_seleccionado, indice_clip,
                agarre_implante_a, agarre_implante_b, agarre_clip_a,   agarre_clip_b};
    }
    void Implante(const QVector3D& p, float longitud = 10.0f, const QVector3D& eje = QVector3D(0, 0, 1))
    {
        RegistroImplante& r = implantes[ctd_implantes++];
        r = RegistroImplante();
        for (int k = 0; k < 3; ++k) {
            r.posicion[k] = p[k];
            r.eje[k] = eje[k];
        }
        r.longitud = longitud;
        r.fila_catalogo = 6;
        r.maxilar = 'S';
    }
    void Clip(const QVector3D& p)
    {
        RegistroClip& r = clips[ctd_clips++];
        r = RegistroClip();
        for (int k = 0; k < 3; ++k)
            r.posicion[k] = p[k];
        r.eje[0] = 1.0f;
        r.longitud = 10.0f;
        r.fila_catalogo = 0;
    }
};

// A ray along +z (viewer at z = -1) through (x, y).
RayoPicking RayoZ(float x, float y)
{
    RayoPicking r;
    CalcularRayo(QMatrix4x4(), x, y, &r);
    return r;
}

float DistanciaARayo(const RayoPicking& r, const QVector3D& p)
{
    const QVector3D a(r.cerca[0], r.cerca[1], r.cerca[2]), b(r.lejos[0], r.lejos[1], r.lejos[2]);
    return p.distanceToLine(a, (b - a).normalized());
}

// An arch through the points and a section at (x, on the segment `segmento`).
struct ArcoSeccion
{
    DatosPoligonal arco;
    DatosLineaSeccion seccion;
};
ArcoSeccion Arco(const QList<QPointF>& puntos, float x, int segmento)
{
    ArcoSeccion a;
    a.arco = ArcoPrueba(puntos, false);
    a.seccion.seccion_definida = true;
    const QPointF p0 = puntos[segmento], p1 = puntos[segmento + 1];
    a.seccion.punto_seccion[0] = x;
    a.seccion.punto_seccion[1] = float(p0.y() + (p1.y() - p0.y()) * (x - p0.x()) / (p1.x() - p0.x()));
    a.seccion.semilargo_seccion[0] = a.seccion.semilargo_seccion[1] = 0.3f;
    a.seccion.segmento_seccion[0] = segmento;
    a.seccion.segmento_seccion[1] = segmento + 1;
    CalcularLineaSeccion(a.arco, a.seccion);
    return a;
}

// A 32^3 volume, 0 outside the bright box [lo, hi) of grey 250 on every axis (columns `x0..x1`
// when given separately).
struct Volumen32
{
    std::vector<unsigned char> v = std::vector<unsigned char>(32 * 32 * 32, 0);
    Volumen32(int lo = 12, int hi = 20, int x0 = -1, int x1 = -1)
    {
        if (x0 < 0) {
            x0 = lo;
            x1 = hi;
        }
        for (int z = lo; z < hi; ++z)
            for (int y = lo; y < hi; ++y)
                for (int x = x0; x < x1; ++x)
                    v[size_t(x + 32 * (y + 32 * z))] = 250;
    }
    VolumenBusqueda B() const { return {v.data(), 32, 32, 32}; }
    bool Brillante(const int voxel[3]) const
    {
        for (int k = 0; k < 3; ++k)
            if (voxel[k] < 0 || voxel[k] > 31)
                return false;
        return v[size_t(voxel[0] + 32 * (voxel[1] + 32 * voxel[2]))] >= 128;
    }
};
const float kCaja[6] = {-1, -1, -1, 1, 1, 1};

// Guide marks in plain arrays.
struct Guia
{
    int estado = 0, ctd = 0, resaltada = -1;
    int voxeles[LIMITE_MARCAS_GUIA][3] = {};
    float posiciones[LIMITE_MARCAS_GUIA][3] = {};
    MarcasGuiaRef R() { return {estado, ctd, voxeles, posiciones, resaltada}; }
    void Agregar(int x, int y, int z)
    {
        voxeles[ctd][0] = x;
        voxeles[ctd][1] = y;
        voxeles[ctd][2] = z;
        for (int k = 0; k < 3; ++k)
            posiciones[ctd][k] = float(voxeles[ctd][k]) / 10.0f;
        ++ctd;
    }
};

struct DialogosPrueba : DialogosMarcasGuia
{
    int mensajes = 0, menus = 0, respuesta = 0;
    void MensajeDemasiadas() override { ++mensajes; }
    int MenuMarcas() override
    {
        ++menus;
        return respuesta;
    }
};

CandidatoVoxel Candidato(int x, int y, int z)
{
    CandidatoVoxel c;
    c.encontrado = true;
    c.voxel[0] = x;
    c.voxel[1] = y;
    c.voxel[2] = z;
    for (int k = 0; k < 3; ++k)
        c.posicion[k] = float(c.voxel[k]) / 10.0f;
    return c;
}

FilaTablaImplantes* TablaImplantes()
{
    static FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES];
    static bool leida = LeerCatalogoImplantes(kRecursos + QStringLiteral("Tabla_Implantes.txt"), tabla) > 0;
    Q_UNUSED(leida);
    return tabla;
}

FilaTablaClips* TablaClips()
{
    static FilaTablaClips tabla[CTD_FILAS_CLIPS];
    static bool leida = LeerCatalogoClips(kRecursos + QStringLiteral("Tabla_Clips.txt"), tabla) > 0;
    Q_UNUSED(leida);
    return tabla;
}

} // namespace

class TestSeleccion : public QObject
{
    Q_OBJECT

private slots:
    // A pixel mapped as the press maps it, then the picking ray, passes through the point that
    // the full matrix (pan in the projection) drew at that pixel.
    void rayoPorElPixelDibujado_data()
    {
        QTest::addColumn<float>("cx");
        QTest::addColumn<float>("cy");
        QTest::addColumn<float>("giro");
        QTest::addColumn<int>("escala");
        QTest::newRow("sin pan") << 0.0f << 0.0f << 0.0f << 180;
        QTest::newRow("pan") << 0.4f << -0.3f << 0.0f << 180;
        QTest::newRow("pan, girada, zoom") << -0.5f << 0.25f << 40.0f << 300;
    }
    void rayoPorElPixelDibujado()
    {
        QFETCH(float, cx);
        QFETCH(float, cy);
        QFETCH(float, giro);
        QFETCH(int, escala);
        const float pan[2] = {cx, cy};
        const float angulos[3] = {giro, 0.0f, 0.0f};
        const Matrices3D m = MatricesVista3D(4, pan, angulos, escala);
        const QMatrix4x4 matriz = m.proyeccion * m.modelo;
        const float ancho = 4000.0f, alto = 3000.0f;
        for (const QVector3D p : {QVector3D(0.1f, -0.2f, 0.3f), QVector3D(-0.4f, 0.3f, -0.1f)}) {
            const QVector3D ndc = (MatrizAspecto(ancho, alto) * matriz).map(p);
            const int px = RedondearPresion((ndc.x() + 1.0) * 0.5 * ancho);
            const int py = RedondearPresion((1.0 - ndc.y()) * 0.5 * alto);
            const PosicionRaton pos = MapearRaton(4, ancho, alto, pan, escala, px, py);
            RayoPicking r;
            QVERIFY(CalcularRayo(matriz, pos.X, pos.Y, &r));
            QVERIFY2(DistanciaARayo(r, p) < 0.003f, qPrintable(QString::number(DistanciaARayo(r, p))));
            // The near end lies towards the viewer: smaller depth.
            QVERIFY(matriz.map(QVector3D(r.cerca[0], r.cerca[1], r.cerca[2])).z() <
                    matriz.map(QVector3D(r.lejos[0], r.lejos[1], r.lejos[2])).z());
        }
        RayoPicking r;
        QVERIFY(!CalcularRayo(QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0.1f, 0.1f, &r));
    }

    // Two implants on one ray: the one nearer the viewer wins; at equal depth the lower index.
    // The ends are taken as flags, both when the implant is short enough.
    void implantesEnElRayo_data()
    {
        QTest::addColumn<QVector3D>("p0");
        QTest::addColumn<QVector3D>("p1");
        QTest::addColumn<float>("longitud");
        QTest::addColumn<QPointF>("rayo");
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("a");
        QTest::addColumn<bool>("b");
        // Horizontal implants (axis x) seen along z: the ray meets them across.
        QTest::newRow("el de adelante") << QVector3D(0, 0, 0.5f) << QVector3D(0, 0, -0.5f) << 10.0f << QPointF(0, 0) << 1
                                        << true << false;
        QTest::newRow("misma profundidad") << QVector3D(0.03f, 0, 0) << QVector3D(-0.03f, 0, 0) << 10.0f
                                           << QPointF(0, 0) << 0 << true << false;
        QTest::newRow("extremo A") << QVector3D(0, 0, 0) << QVector3D(0.9f, 0.9f, 0) << 10.0f << QPointF(0.2, 0) << 0
                                   << true << false;
        QTest::newRow("extremo B") << QVector3D(0, 0, 0) << QVector3D(0.9f, 0.9f, 0) << 10.0f << QPointF(-0.2, 0) << 0
                                   << false << true;
        QTest::newRow("corto: A y B") << QVector3D(0, 0, 0) << QVector3D(0.9f, 0.9f, 0) << 1.0f << QPointF(0, 0) << 0
                                      << true << true;
        QTest::newRow("al costado") << QVector3D(0, 0, 0) << QVector3D(0.9f, 0.9f, 0) << 10.0f << QPointF(0, 0.06)
                                    << -1 << false << false;
    }
    void implantesEnElRayo()
    {
        QFETCH(QVector3D, p0);
        QFETCH(QVector3D, p1);
        QFETCH(float, longitud);
        QFETCH(QPointF, rayo);
        QFETCH(int, indice);
        QFETCH(bool, a);
        QFETCH(bool, b);
        Plan plan;
        plan.Implante(p0, longitud, QVector3D(1, 0, 0));
        plan.Implante(p1, longitud, QVector3D(1, 0, 0));
        const RayoPicking r = RayoZ(float(rayo.x()), float(rayo.y()));
        const Impacto h = BuscarImplanteEnRayo(r, plan.implantes, plan.ctd_implantes, kEscalaMm, true);
        QCOMPARE(h.indice, indice);
        QCOMPARE(h.a, a);
        QCOMPARE(h.b, b);
        // Pins follow the same rule.
        Plan pines;
        pines.Clip(p0);
        pines.Clip(p1);
        if (std::fabs(rayo.x()) < 0.01)
            QCOMPARE(BuscarClipEnRayo(r, pines.clips, 2, kEscalaMm, false).indice, indice);
        // The menu search tests only the centres.
        if (!a && b)
            QCOMPARE(BuscarImplanteEnRayo(r, plan.implantes, 2, kEscalaMm, false).indice, -1);
    }

    // The 3D left press: a hit selects one object only; a handle gives the previous selection
    // back and says which plane; nothing clears it. Handles need a defined section.
    void presion3DYAsas()
    {
        const ArcoSeccion as = Arco({QPointF(-0.5, 0.5), QPointF(0.5, -0.5)}, 0.0f, 0);
        const float zmax = 0.6f;
        float asas[4][3];
        QVERIFY(AsasPlano(as.arco, as.seccion, zmax, asas));
        // Segment of slope -1: the tangent offset is 0.4 (1, -1) / sqrt 2.
        QVERIFY(std::fabs(asas[1][0] - 0.4f / std::sqrt(2.0f)) < 1e-5f);
        QVERIFY(std::fabs(asas[1][1] + 0.4f / std::sqrt(2.0f)) < 1e-5f);
        QCOMPARE(asas[2][0], as.seccion.extremos_seccion[0][0]);
        QCOMPARE(asas[3][2], zmax);

        Plan plan;
        plan.Implante(QVector3D(0.7f, 0.7f, 0));
        plan.Clip(QVector3D(-0.7f, -0.7f, 0));
        plan.implante_seleccionado = 1;
        plan.indice_implante = 0;
        // Through handle 2 (a section end) at the top of the box: nearest first.
        RayoPicking r;
        for (int k = 0; k < 3; ++k) {
            r.cerca[k] = asas[2][k];
            r.lejos[k] = asas[2][k];
        }
        r.cerca[2] = zmax + 0.5f;
        r.lejos[2] = zmax - 1.5f;
        ResultadoPicking res = PresionIzquierda3D(plan.O(), r, kEscalaMm, as.arco, as.seccion, zmax);
        QCOMPARE(res.asa, 2);
        QVERIFY(res.implante_previo);
        QCOMPARE(plan.implante_seleccionado, 1);
        QCOMPARE(plan.implante_resaltado, 0);

        // The same ray without a defined section: no handle, the selection stays cleared.
        ArcoSeccion sin = as;
        sin.seccion.seccion_definida = false;
        QVERIFY(!AsasPlano(sin.arco, sin.seccion, zmax, asas));
        res = PresionIzquierda3D(plan.O(), r, kEscalaMm, sin.arco, sin.seccion, zmax);
        QCOMPARE(res.asa, -1);
        QCOMPARE(plan.implante_seleccionado, 0);
        // One point, or a segment index past the points: no handles either.
        ArcoSeccion uno = as;
        uno.arco.ctd_ptos = 1;
        QVERIFY(!AsasPlano(uno.arco, uno.seccion, zmax, asas));

        // A pin hit selects the pin alone.
        plan.implante_seleccionado = 1;
        res = PresionIzquierda3D(plan.O(), RayoZ(-0.7f, -0.7f), kEscalaMm, as.arco, as.seccion, zmax);
        QCOMPARE(res.clip, 0);
        QCOMPARE(plan.clip_seleccionado, 1);
        QCOMPARE(plan.implante_seleccionado, 0);
        QVERIFY(plan.agarre_clip_a);
        // An implant hit clears the pin.
        res = PresionIzquierda3D(plan.O(), RayoZ(0.7f, 0.7f), kEscalaMm, as.arco, as.seccion, zmax);
        QCOMPARE(res.implante, 0);
        QCOMPARE(plan.implante_seleccionado, 1);
        QCOMPARE(plan.clip_seleccionado, 0);
    }

    // Section and tangential picking; the mirrored section follows the segment's slope.
    void picadoEnPlanos()
    {
        QCOMPARE(CoordenadaSeccion(0.2f, -1.0f), 0.2f);
        QCOMPARE(CoordenadaSeccion(0.2f, 0.0f), -0.2f);
        QCOMPARE(CoordenadaSeccion(0.2f, 2.0f), -0.2f);

        Plan plan;
        plan.Implante(QVector3D(0.3f, 0.1f, 0.0f));   // upright: A at z 0.2, B at -0.2
        plan.Implante(QVector3D(0.3f, 0.1f, 0.03f));  // overlapping the first
        const float en_b[3] = {0.3f, 0.1f, -0.2f};
        ResultadoPicking r = PresionEnPlano(plan.O(), en_b, kEscalaMm);
        QCOMPARE(r.implante, 0);
        QVERIFY(plan.agarre_implante_b);
        QVERIFY(!plan.agarre_implante_a);   // B clears A
        QCOMPARE(plan.implante_resaltado, 0);
        const float nada[3] = {0.9f, 0.9f, 0.0f};
        r = PresionEnPlano(plan.O(), nada, kEscalaMm);
        QCOMPARE(r.implante, -1);
        QVERIFY(r.implante_previo);
        QCOMPARE(plan.implante_seleccionado, 0);
        QCOMPARE(plan.implante_resaltado, 0);   // the previous one stays highlighted
        QVERIFY(!plan.agarre_implante_a && !plan.agarre_implante_b);

        // Tangential: an implant 0.1 behind the tangent of a slope-1 arch at the origin is seen
        // displaced onto the plane.
        Plan tg;
        const float d = 0.1f / std::sqrt(2.0f);
        tg.Implante(QVector3D(0.2f - d, 0.2f + d, 0.0f));
        ProyeccionTangencial p;
        p.activa = true;
        p.m = 1.0f;
        p.mn = -1.0f;
        const float en_plano[3] = {0.2f, 0.2f, 0.0f};
        QCOMPARE(PresionEnPlano(tg.O(), en_plano, kEscalaMm, p).implante, 0);
        QCOMPARE(PresionEnPlano(tg.O(), en_plano, kEscalaMm).implante, -1);
        // Vertical arch segment: the normal is horizontal.
        Plan v;
        v.Implante(QVector3D(0.3f, 0.25f, 0.0f));
        p.m = 1000000.0f;
        p.mn = 0.0f;
        const float vertical[3] = {0.0f, 0.25f, 0.0f};
        QCOMPARE(PresionEnPlano(v.O(), vertical, kEscalaMm, p).implante, 0);
    }

    // Placement: x order with the selection, highlight and visibility following their records;
    // clone axis; the table limits.
    void colocacionEnOrden()
    {
        Plan plan;
        FilaTablaImplantes fila = {};
        std::strcpy(fila.diametro, "3.75");
        std::strcpy(fila.longitud, "11.5");
        std::strcpy(fila.codigo_buje, "2");
        int ubicado = -2;
        const auto ubicar = [&](int i) { ubicado = i; };
        const float x0[3] = {0.3f, 0.0f, 0.1f};
        QCOMPARE(ColocarImplante(plan.O(), fila, 4, 'I', x0, false, ubicar), 0);
        plan.visible[0] = false;   // the implant at x 0.3 hidden
        plan.implantes[0].eje[0] = 1.0f;
        plan.implantes[0].eje[2] = 0.0f;
        plan.implantes[0].inclinacion[1] = 90.0f;
        plan.implantes[0].parametro_v1 = 5.0f;
        const float x1[3] = {-0.2f, 0.0f, 0.1f};
        QCOMPARE(ColocarImplante(plan.O(), fila, 4, 'I', x1, false, ubicar), 0);
        QCOMPARE(ubicado, 1);   // the section went to the new slot before the order
        QCOMPARE(plan.indice_implante, 0);
        QCOMPARE(plan.implantes[1].posicion[0], 0.3f);
        QVERIFY(!plan.visible[1] && plan.visible[0]);
        QCOMPARE(plan.implantes[0].parametro_v1, 5.0f);   // stays with its slot
        QCOMPARE(plan.implantes[1].parametro_v1, 9.0f);
        QCOMPARE(plan.implantes[0].diametro, 3.75f);
        QCOMPARE(plan.implantes[0].longitud, 11.5f);
        QCOMPARE(plan.implantes[0].buje, 2);
        QCOMPARE(int(plan.implantes[0].tiene_pilar), 0);
        QVERIFY(plan.agarre_implante_a && !plan.agarre_implante_b);

        // A clone of the highlighted implant (x 0.3, turned) placed between the two.
        plan.implante_resaltado = 1;
        const float x2[3] = {0.1f, 0.0f, 0.1f};
        QCOMPARE(ColocarImplante(plan.O(), fila, 4, 'I', x2, true, ubicar), 1);
        QCOMPARE(plan.implantes[1].eje[0], 1.0f);
        QCOMPARE(plan.implantes[1].inclinacion[1], 90.0f);
        QCOMPARE(plan.implante_resaltado, 2);   // the model moved to slot 2
        QVERIFY(!plan.visible[2]);
        QCOMPARE(plan.ctd_implantes, 3);
        for (int i = 0; i + 1 < plan.ctd_implantes; ++i)
            QVERIFY(plan.implantes[i].posicion[0] <= plan.implantes[i + 1].posicion[0]);

        // No row chosen, or 19 implants: nothing changes.
        QCOMPARE(ColocarImplante(plan.O(), fila, -1, 'I', x2, false), -1);
        plan.ctd_implantes = 19;
        QCOMPARE(ColocarImplante(plan.O(), fila, 4, 'I', x2, false), -1);
        QCOMPARE(plan.ctd_implantes, 19);
    }

    // The pin lies across the arch, towards the section's first end, whatever the slope.
    void ejeDelPin_data()
    {
        QTest::addColumn<QPointF>("p0");
        QTest::addColumn<QPointF>("p1");
        QTest::newRow("pendiente negativa") << QPointF(-0.5, 0.5) << QPointF(0.5, -0.3);
        QTest::newRow("pendiente positiva") << QPointF(-0.5, -0.5) << QPointF(0.5, 0.2);
        QTest::newRow("horizontal") << QPointF(-0.5, 0.1) << QPointF(0.5, 0.1);
    }
    void ejeDelPin()
    {
        QFETCH(QPointF, p0);
        QFETCH(QPointF, p1);
        const ArcoSeccion as = Arco({p0, p1}, 0.1f, 0);
        Plan plan;
        FilaTablaClips fila = {};
        std::strcpy(fila.diametro, "1.5");
        std::strcpy(fila.longitud, "8");
        QCOMPARE(ColocarClip(plan.O(), fila, as.arco, as.seccion, 0.4f), 0);
        const RegistroClip& c = plan.clips[0];
        const QVector3D eje(c.eje[0], c.eje[1], c.eje[2]);
        QVERIFY(std::fabs(eje.length() - 1.0f) < 1e-5f);
        const QVector3D tramo(float(p1.x() - p0.x()), float(p1.y() - p0.y()), 0.0f);
        QVERIFY(std::fabs(QVector3D::dotProduct(eje, tramo.normalized())) < 1e-4f);
        const QVector3D hacia0(as.seccion.extremos_seccion[0][0] - as.seccion.punto_seccion[0],
                               as.seccion.extremos_seccion[0][1] - as.seccion.punto_seccion[1], 0.0f);
        QVERIFY(QVector3D::dotProduct(eje, hacia0) > 0.0f);
        QCOMPARE(c.posicion[2], 0.4f);
        QCOMPARE(c.maxilar, 'I');
        QCOMPARE(c.diametro, 1.5f);
        QCOMPARE(plan.clip_seleccionado, 1);
        QCOMPARE(plan.ctd_clips, 1);
        plan.ctd_clips = 7;
        QCOMPARE(ColocarClip(plan.O(), fila, as.arco, as.seccion, 0.4f), -1);
    }

    // Menu actions: deletions keep the selection on its record, clear the freed record and say
    // what changed; the abutment answers change the project.
    void accionesDeMenu()
    {
        Plan plan;
        for (int i = 0; i < 3; ++i)
            plan.Implante(QVector3D(0.1f * float(i), 0, 0));
        plan.visible[2] = false;
        plan.implante_seleccionado = 1;
        plan.indice_implante = 2;
        ResultadoMenu r = AccionMenuImplante(plan.O(), 0, 1);
        QVERIFY(r.borrado && r.modificado && !r.sin_objetos);
        QCOMPARE(plan.ctd_implantes, 2);
        QCOMPARE(plan.indice_implante, 1);   // followed its record
        QCOMPARE(plan.implantes[1].posicion[0], 0.2f);
        QVERIFY(!plan.visible[1] && plan.visible[2]);
        QCOMPARE(plan.implantes[2].modelo_stl, -1);
        QCOMPARE(plan.implantes[2].fila_catalogo, -1);

        r = AccionMenuImplante(plan.O(), 0, 4);
        QVERIFY(r.modificado && !r.borrado);
        QCOMPARE(plan.implantes[0].pilar, 1);
        QCOMPARE(int(plan.implantes[0].tiene_pilar), 1);
        r = AccionMenuImplante(plan.O(), 0, 0);
        QVERIFY(!r.modificado);

        // Deleting the selected one, the last: the selection is cleared.
        r = AccionMenuImplante(plan.O(), 1, 1);
        QCOMPARE(plan.implante_seleccionado, 0);
        QCOMPARE(plan.indice_implante, -1);
        plan.Clip(QVector3D(0, 0, 0));
        r = AccionMenuImplante(plan.O(), 0, 1);
        QVERIFY(r.sin_implantes && !r.sin_objetos);

        plan.Clip(QVector3D(0.2f, 0, 0));
        plan.clip_seleccionado = 1;
        plan.indice_clip = 1;
        r = AccionMenuClip(plan.O(), 0, 1);
        QVERIFY(r.borrado && r.modificado && !r.sin_objetos);
        QCOMPARE(plan.indice_clip, 0);
        QCOMPARE(plan.clips[1].modelo_stl, -1);
        QCOMPARE(plan.clips[1].fila_catalogo, -1);
        r = AccionMenuClip(plan.O(), 0, 1);
        QVERIFY(r.sin_objetos);
        QCOMPARE(plan.clip_seleccionado, 0);
        QCOMPARE(plan.indice_clip, -1);
        // Out-of-range indices do nothing.
        QVERIFY(!AccionMenuClip(plan.O(), 3, 1).borrado);
        QVERIFY(!AccionMenuImplante(plan.O(), -1, 1).borrado);
    }

    // Placing and deleting 60 times fills the model table; a placement meeting a full table
    // rebuilds it, so every placed implant still has its model.
    void sesentaColocaciones()
    {
        const FilaTablaImplantes* tabla = TablaImplantes();
        QVERIFY(tabla[6].archivo_stl[0] != '\0');
        static ModeloSTL stl[CTD_MODELOS_STL];
        int ctd_stls = 0, buje[3] = {-1, -1, -1}, buje_clip = -1, pilar[3] = {-1, -1, -1};
        TablaModelos t{stl, ctd_stls, buje, buje_clip, pilar};
        CargarModelosBujes(stl, &ctd_stls, buje, &buje_clip, kEscalaMm, kRecursos);
        CargarModelosPilares(stl, &ctd_stls, pilar, kEscalaMm, kRecursos);
        Plan plan;
        bool reconstruida = false;
        auto colocar = [&](float x) {
            const int n = plan.ctd_implantes;
            if (TablaModelosLlena(ctd_stls)) {
                ReconstruirTablaModelos(t, plan.O(), tabla, TablaClips(), kEscalaMm, kRecursos);
                reconstruida = true;
            }
            CargarModeloImplante(stl, &ctd_stls, tabla, &plan.implantes[n], 6, 'I', kEscalaMm, kRecursos);
            const float p[3] = {x, 0.0f, 0.0f};
            return ColocarImplante(plan.O(), tabla[6], 6, 'I', p, false);
        };
        QCOMPARE(colocar(-0.5f), 0);
        for (int c = 0; c < 60; ++c) {
            const int i = colocar(0.2f);
            QCOMPARE(i, 1);
            const int m = plan.implantes[i].modelo_stl;
            QVERIFY2(m >= 0 && m < ctd_stls && stl[m].ctd_vertices > 0, qPrintable(QString::number(c)));
            AccionMenuImplante(plan.O(), i, 1);
        }
        QVERIFY(reconstruida);
        const int m0 = plan.implantes[0].modelo_stl;
        QVERIFY(m0 >= 0 && m0 < ctd_stls && stl[m0].ctd_vertices > 0);
        for (int k = 0; k < 3; ++k) {
            QVERIFY(buje[k] >= 0 && buje[k] < ctd_stls);
            QVERIFY(pilar[k] >= 0 && pilar[k] < ctd_stls);
        }
        VaciarTablaSTL(stl, &ctd_stls);
    }

    // Coupling marks: a left press near a mark adds one, the seventh is refused; a right press
    // near two marks deletes the first only; mode 1 moves the mark to the bright centroid.
    void marcasAcople()
    {
        MarcasAcople m;
        const Volumen32 vol;
        unsigned r = EditarMarcasAcople(m, Candidato(5, 5, 5), true, false, 2, vol.B(), 128, 150, kCaja);
        QCOMPARE(r, unsigned(MARCA_AGREGADA));
        r = EditarMarcasAcople(m, Candidato(8, 5, 5), true, false, 2, vol.B(), 128, 150, kCaja);
        QCOMPARE(m.ctd_marcas, 2);
        r = EditarMarcasAcople(m, Candidato(7, 5, 5), false, true, 2, vol.B(), 128, 150, kCaja);
        QCOMPARE(r, unsigned(MARCA_BORRADA));
        QCOMPARE(m.ctd_marcas, 1);
        QCOMPARE(m.voxeles[0][0], 8);
        CandidatoVoxel sin = Candidato(8, 5, 5);
        sin.encontrado = false;
        QCOMPARE(EditarMarcasAcople(m, sin, true, true, 2, vol.B(), 128, 150, kCaja), 0u);
        while (m.ctd_marcas < 6)
            EditarMarcasAcople(m, Candidato(8, 5, 5), true, false, 2, vol.B(), 128, 150, kCaja);
        r = EditarMarcasAcople(m, Candidato(30, 30, 30), true, false, 2, vol.B(), 128, 150, kCaja);
        QCOMPARE(r, unsigned(MARCAS_COMPLETAS));
        QCOMPARE(m.ctd_marcas, 6);

        // Radiopaque marks: the candidate at the cube's corner becomes the cube's centroid (the
        // 17-voxel window from voxel (12,12,12) holds the whole cube).
        MarcasAcople m1;
        r = EditarMarcasAcople(m1, Candidato(12, 12, 12), true, false, 1, vol.B(), 128, 150, kCaja);
        QCOMPARE(r, unsigned(MARCA_AGREGADA));
        QCOMPARE(m1.voxeles[0][0], 15);
        QVERIFY(std::fabs(m1.posiciones[0][2] - (-1.0f + 2.0f * 15.5f / 31.0f)) < 1e-5f);
    }

    // User marks (mode 2) on a bead of radius 3 (grey 170) sunk 2 voxels into a tooth: a press
    // that met the tooth beside the bead, or the bead itself, lands at the bead's centre; a press
    // out of reach of it, or by a tooth as bright as the bead, stays as placed.
    void marcaEnBolita_data()
    {
        QTest::addColumn<int>("gris_diente");
        QTest::addColumn<QVector<int>>("candidato");
        QTest::addColumn<QVector<int>>("esperado");
        const QVector<int> centro = {17, 16, 16};
        QTest::newRow("tooth beside the bead") << 119 << QVector<int>{13, 17, 15} << centro;
        QTest::newRow("tooth, reach's end") << 119 << QVector<int>{10, 16, 16} << centro;
        QTest::newRow("bead's edge") << 119 << QVector<int>{19, 18, 17} << centro;
        QTest::newRow("tooth, out of reach") << 119 << QVector<int>{9, 16, 16} << QVector<int>{9, 16, 16};
        QTest::newRow("air beside the bead") << 119 << QVector<int>{23, 16, 16} << centro;
        QTest::newRow("tooth as bright as the bead") << 200 << QVector<int>{13, 17, 15}
                                                   << QVector<int>{13, 17, 15};
    }
    void marcaEnBolita()
    {
        QFETCH(int, gris_diente);
        QFETCH(QVector<int>, candidato);
        QFETCH(QVector<int>, esperado);
        // A tooth x 4..15, y 10..22, z 4..27; the bead about (17, 16, 16).
        Volumen32 vol(0, 0);
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int dx = x - 17, dy = y - 16, dz = z - 16;
                    unsigned char& g = vol.v[size_t(x + 32 * (y + 32 * z))];
                    if (x >= 4 && x <= 15 && y >= 10 && y <= 22 && z >= 4 && z <= 27)
                        g = static_cast<unsigned char>(gris_diente);
                    if (dx * dx + dy * dy + dz * dz <= 9)
                        g = 170;
                }
        MarcasAcople m;
        const unsigned r = EditarMarcasAcople(m, Candidato(candidato[0], candidato[1], candidato[2]), true, false, 2,
                                              vol.B(), 85, 150, kCaja);
        QCOMPARE(r, unsigned(MARCA_AGREGADA));
        QCOMPARE((QVector<int>{m.voxeles[0][0], m.voxeles[0][1], m.voxeles[0][2]}), esperado);
        // A moved mark is drawn at the bead's centre in the box; one as placed keeps its place.
        const bool movida = esperado != candidato;
        for (int k = 0; k < 3; ++k) {
            const float en_caja = movida ? -1.0f + 2.0f * (float(esperado[k]) + 0.5f) / 32.0f : float(candidato[k]) / 10.0f;
            QVERIFY2(std::fabs(m.posiciones[0][k] - en_caja) < 1e-5f, qPrintable(QString::number(m.posiciones[0][k])));
        }
    }

    // The guide boundary: closing, dragging, inserting, deleting, the 64 limit.
    void marcasGuia()
    {
        DialogosPrueba d;
        bool arrastrar = false;
        // One mark: a press on it appends an ordinary mark.
        Guia g;
        g.Agregar(10, 10, 10);
        CandidatoVoxel c = Candidato(11, 10, 10);
        EditarMarcasGuia(g.R(), c, true, false, false, d, &arrastrar);
        QCOMPARE(g.ctd, 2);
        QCOMPARE(g.estado, 0);
        // Two marks: a press within 5 voxels of the first closes the boundary.
        Guia a;
        a.Agregar(10, 10, 10);
        a.Agregar(20, 10, 10);
        c = Candidato(12, 10, 10);
        EditarMarcasGuia(a.R(), c, true, false, false, d, &arrastrar);
        QCOMPARE(a.ctd, 3);
        QCOMPARE(a.estado, 2);

        // A closed five-mark boundary (last on the first).
        Guia h;
        for (int i = 0; i < 4; ++i)
            h.Agregar(10 * i, 0, 0);
        h.Agregar(1, 0, 0);
        h.estado = 2;
        c = Candidato(21, 1, 0);   // near mark 2
        EditarMarcasGuia(h.R(), c, true, false, false, d, &arrastrar);
        QVERIFY(arrastrar);
        QCOMPARE(h.resaltada, 2);
        QCOMPARE(h.ctd, 5);
        // Away from every mark: nothing added.
        c = Candidato(15, 15, 15);
        EditarMarcasGuia(h.R(), c, true, false, false, d, &arrastrar);
        QVERIFY(!arrastrar);
        QCOMPARE(h.ctd, 5);
        QCOMPARE(h.resaltada, -1);
        // Middle on mark 2 (also with left held): a mark at 0.2 of the way to mark 3.
        c = Candidato(20, 0, 0);
        EditarMarcasGuia(h.R(), c, true, false, true, d, &arrastrar);
        QCOMPARE(h.ctd, 6);
        QCOMPARE(h.voxeles[3][0], 22);
        QCOMPARE(h.voxeles[4][0], 30);
        QCOMPARE(h.voxeles[5][0], 1);
        QCOMPARE(c.voxel[0], 22);
        QVERIFY(std::fabs(h.posiciones[3][0] - 2.2f) < 1e-5f);
        // Middle on the last mark, found where the first is not: nothing inserted.
        Guia ult;
        ult.Agregar(0, 0, 0);
        ult.Agregar(30, 0, 0);
        ult.Agregar(30, 30, 0);
        ult.Agregar(2, 0, 0);
        ult.estado = 2;
        ult.voxeles[3][0] = 4;   // within 5 of the first: still closed
        c = Candidato(8, 0, 0);   // 4 from the last, 8 from the first
        EditarMarcasGuia(ult.R(), c, false, false, true, d, &arrastrar);
        QCOMPARE(ult.ctd, 4);

        // Right on a mark: answer 1 deletes it (the first opens the boundary), 2 deletes all.
        d.respuesta = 1;
        c = Candidato(30, 1, 0);
        EditarMarcasGuia(h.R(), c, false, true, false, d, &arrastrar);
        QCOMPARE(d.menus, 1);
        QCOMPARE(h.ctd, 5);
        QCOMPARE(h.estado, 2);
        c = Candidato(0, 0, 0);
        EditarMarcasGuia(h.R(), c, false, true, false, d, &arrastrar);
        QCOMPARE(h.ctd, 4);
        QCOMPARE(h.estado, 0);
        // An open boundary: a right press on the first mark is a closing press, not the menu.
        c = Candidato(10, 0, 0);
        EditarMarcasGuia(h.R(), c, false, true, false, d, &arrastrar);
        QCOMPARE(d.menus, 2);
        QCOMPARE(h.estado, 1);
        d.respuesta = 2;
        c = Candidato(20, 0, 0);
        EditarMarcasGuia(h.R(), c, false, true, false, d, &arrastrar);
        QCOMPARE(h.ctd, 0);

        // 64 marks on an open boundary: the message, nothing added.
        Guia llena;
        for (int i = 0; i < LIMITE_MARCAS_GUIA; ++i)
            llena.Agregar(i * 10, 0, 0);
        c = Candidato(1000, 0, 0);
        EditarMarcasGuia(llena.R(), c, true, false, false, d, &arrastrar);
        QCOMPARE(d.mensajes, 1);
        QCOMPARE(llena.ctd, LIMITE_MARCAS_GUIA);
    }

    // A search's candidate snaps to a mark within 5 voxels; a drag moves the highlighted mark,
    // mark 0 together with the last.
    void candidatoGuiaSobreMarcas()
    {
        Guia g;
        g.Agregar(0, 0, 0);
        g.Agregar(20, 0, 0);
        g.Agregar(20, 20, 0);
        g.Agregar(1, 0, 0);
        CandidatoVoxel c = Candidato(18, 2, 0);
        AplicarCandidatoGuia(g.R(), c, false);
        QCOMPARE(g.resaltada, 1);
        QCOMPARE(c.voxel[0], 20);
        QCOMPARE(c.posicion[0], 2.0f);
        c = Candidato(10, 10, 10);
        AplicarCandidatoGuia(g.R(), c, false);
        QCOMPARE(g.resaltada, -1);
        QCOMPARE(c.voxel[0], 10);
        // Drag without a highlighted mark: nothing moves.
        AplicarCandidatoGuia(g.R(), c, true);
        QCOMPARE(g.voxeles[0][0], 0);
        g.resaltada = 0;
        AplicarCandidatoGuia(g.R(), c, true);
        QCOMPARE(g.voxeles[0][0], 10);
        QCOMPARE(g.voxeles[3][0], 10);
        QCOMPARE(g.posiciones[3][2], 1.0f);
        QCOMPARE(g.voxeles[1][0], 20);
        g.resaltada = 7;   // past the marks: nothing written
        AplicarCandidatoGuia(g.R(), c, true);
        QCOMPARE(g.ctd, 4);
    }

    // The patient search on the bright cube: its first voxel along the ray, the separation
    // plane, beside the box (also next to a bright face) and the value threshold.
    void busquedaPaciente_data()
    {
        QTest::addColumn<QPointF>("rayo");
        QTest::addColumn<int>("modo");
        QTest::addColumn<float>("separacion");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<bool>("encontrado");
        QTest::newRow("de frente") << QPointF(0, 0) << 0 << 0.0f << 200 << true;
        QTest::newRow("delante del plano") << QPointF(0, 0) << 1 << 0.5f << 200 << true;
        QTest::newRow("detras del plano") << QPointF(0, 0) << 1 << 0.3f << 200 << false;
        QTest::newRow("modo 2") << QPointF(0, 0) << 2 << 0.3f << 200 << true;
        QTest::newRow("modo 2, antes del plano") << QPointF(0, 0) << 2 << 0.7f << 200 << false;
        QTest::newRow("otro modo") << QPointF(0, 0) << 3 << 0.0f << 200 << false;
        QTest::newRow("al costado") << QPointF(0.6, 0) << 0 << 0.0f << 200 << false;
        QTest::newRow("umbral alto") << QPointF(0, 0) << 0 << 0.0f << 251 << false;
    }
    void busquedaPaciente()
    {
        QFETCH(QPointF, rayo);
        QFETCH(int, modo);
        QFETCH(float, separacion);
        QFETCH(int, umbral);
        QFETCH(bool, encontrado);
        const Volumen32 vol;
        const float centro[3] = {0.0f, 0.0f, 0.0f};
        const CandidatoVoxel c = BuscarCandidatoPaciente(RayoZ(float(rayo.x()), float(rayo.y())), vol.B(), kCaja,
                                                         centro, modo, separacion, umbral);
        QCOMPARE(c.encontrado, encontrado);
        if (encontrado) {
            QCOMPARE(c.voxel[2], 12);
            QCOMPARE(c.voxel[0], 16);   // mid-box, the texel of 32 starting there
            QCOMPARE(c.gris, 250);
            QVERIFY(vol.Brillante(c.voxel));
        }
    }

    // Rays beside the box never pick the face voxels that the capped index would give.
    void fueraDeLaCaja()
    {
        const Volumen32 cara(0, 32, 20, 32);   // bright up to the x = max face
        const float centro[3] = {0.0f, 0.0f, 0.0f};
        for (const float x : {1.2f, 3.0f}) {
            QVERIFY(!BuscarCandidatoPaciente(RayoZ(x, 0.0f), cara.B(), kCaja, centro, 0, 0.0f, 128).encontrado);
            QVERIFY(!BuscarCandidatoElemento(RayoZ(x, 0.0f), cara.B(), kCaja, centro, 128).encontrado);
        }
        QVERIFY(BuscarCandidatoPaciente(RayoZ(0.95f, 0.0f), cara.B(), kCaja, centro, 0, 0.0f, 128).encontrado);
        // No volume: nothing.
        QVERIFY(!BuscarCandidatoPaciente(RayoZ(0.0f, 0.0f), VolumenBusqueda(), kCaja, centro, 0, 0.0f, 0).encontrado);
    }

    // The element search shifts each sample by the prosthesis centre.
    void busquedaElemento()
    {
        const Volumen32 vol;
        const float centro_protesis[3] = {0.5f, 0.0f, 0.0f};
        // Beside the cube on screen, onto it once shifted.
        CandidatoVoxel c = BuscarCandidatoElemento(RayoZ(-0.5f, 0.0f), vol.B(), kCaja, centro_protesis, 128);
        QVERIFY(c.encontrado);
        QCOMPARE(c.voxel[2], 12);
        QVERIFY(std::fabs(c.posicion[0] - 0.0f) < 1e-5f);
        c = BuscarCandidatoElemento(RayoZ(0.0f, 0.0f), vol.B(), kCaja, centro_protesis, 128);
        QVERIFY(!c.encontrado);
    }

    // The boundary-mark search in the complement's frame (coupling transform and volume turns),
    // through a view with pan: the candidate lies on the ray at the cube's surface, its voxel
    // bright and the voxel just before it on the ray dark.
    void busquedaGuia_data()
    {
        QTest::addColumn<QVector3D>("angulos");
        QTest::addColumn<QVector3D>("rotacion");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<QVector3D>("a");
        QTest::newRow("sin giros") << QVector3D() << QVector3D() << QPointF() << QVector3D();
        QTest::newRow("rotacion del volumen") << QVector3D() << QVector3D(0.3f, -0.2f, 0.25f) << QPointF(0.3, -0.2)
                                              << QVector3D();
        QTest::newRow("acople y rotacion") << QVector3D(10, -5, 20) << QVector3D(0.1f, 0.2f, -0.3f)
                                           << QPointF(-0.4, 0.1) << QVector3D(0.05f, -0.02f, 0.03f);
    }
    void busquedaGuia()
    {
        QFETCH(QVector3D, angulos);
        QFETCH(QVector3D, rotacion);
        QFETCH(QPointF, pan);
        QFETCH(QVector3D, a);
        MarcoVoxelMundo marco;
        std::copy(kCaja, kCaja + 6, marco.caja_volumen);
        for (int k = 0; k < 3; ++k) {
            marco.transformacion_acople.angulos[k] = angulos[k];
            marco.transformacion_acople.punto_a[k] = a[k];
            marco.rotacion_volumen[k] = rotacion[k];
        }
        const Volumen32 vol;
        // The cube's centre in the world, and the ray through its pixel.
        const int centro_voxel[3] = {16, 16, 16};
        float w[3];
        VoxelAMundo(marco, centro_voxel, 32, 32, 32, w);
        const float pan_v[2] = {float(pan.x()), float(pan.y())};
        const float giros[3] = {20.0f, 0.0f, 10.0f};
        const Matrices3D m = MatricesVista3D(4, pan_v, giros, 120);
        const QMatrix4x4 matriz = m.proyeccion * m.modelo;
        const QVector3D ndc = matriz.map(QVector3D(w[0], w[1], w[2]));
        const float ancho = 4000.0f, alto = 4000.0f;
        const PosicionRaton pos = MapearRaton(4, ancho, alto, pan_v, 120,
                                              RedondearPresion((ndc.x() + 1.0) * 0.5 * ancho),
                                              RedondearPresion((1.0 - ndc.y()) * 0.5 * alto));
        RayoPicking r;
        QVERIFY(CalcularRayo(matriz, pos.X, pos.Y, &r));
        const CandidatoVoxel c = BuscarCandidatoGuia(r, vol.B(), marco, 128);
        QVERIFY(c.encontrado);
        QVERIFY(vol.Brillante(c.voxel));
        QCOMPARE(c.gris, 250);
        float mundo[3];
        CajaAMundo(marco, c.posicion, mundo);
        QVERIFY(DistanciaARayo(r, QVector3D(mundo[0], mundo[1], mundo[2])) < 1e-3f);
        // One fine step nearer the viewer is outside the cube: the search took the first voxel.
        const QVector3D cerca(r.cerca[0], r.cerca[1], r.cerca[2]), lejos(r.lejos[0], r.lejos[1], r.lejos[2]);
        const QVector3D antes = QVector3D(mundo[0], mundo[1], mundo[2]) - 0.0002f * (lejos - cerca);
        float q[3], u[3];
        const float pa[3] = {antes.x(), antes.y(), antes.z()};
        MundoACaja(marco, pa, q);
        NormalizarEnCaja(kCaja, q, u);
        int v[3];
        int gris = 0;
        QVERIFY(!VoxelNormalizado(u, vol.B(), v, &gris) || gris < 128);
        // A ray beside the box finds nothing.
        RayoPicking lado = r;
        for (float* p : {lado.cerca, lado.lejos})
            p[0] += 5.0f;
        QVERIFY(!BuscarCandidatoGuia(lado, vol.B(), marco, 128).encontrado);
    }

    // A plate one voxel thick across the box, seen at any zoom and from above or aslant: every
    // ray through it finds it, whatever the ray's length in voxels.
    void busquedaGuiaCapaFina_data()
    {
        QTest::addColumn<int>("escala");
        QTest::addColumn<QVector3D>("giros");
        for (int escala : {40, 120, 400})
            for (const QVector3D& g : {QVector3D(-24.0f, 0.0f, 17.0f), QVector3D(10.0f, 25.0f, -30.0f)})
                QTest::newRow(qPrintable(QStringLiteral("zoom %1, %2 %3 %4").arg(escala).arg(g.x()).arg(g.y()).arg(g.z())))
                    << escala << g;
    }
    void busquedaGuiaCapaFina()
    {
        QFETCH(int, escala);
        QFETCH(QVector3D, giros);
        std::vector<unsigned char> placa(32 * 32 * 32, 0);
        for (int y = 4; y < 28; ++y)
            for (int x = 4; x < 28; ++x)
                placa[size_t(x + 32 * (y + 32 * 16))] = 200;
        const VolumenBusqueda vol{placa.data(), 32, 32, 32};
        MarcoVoxelMundo marco;
        std::copy(kCaja, kCaja + 6, marco.caja_volumen);
        const float sin_pan[2] = {0.0f, 0.0f};
        const float g[3] = {giros.x(), giros.y(), giros.z()};
        const Matrices3D m = MatricesVista3D(4, sin_pan, g, escala);
        const QMatrix4x4 matriz = m.proyeccion * m.modelo;
        int rayos = 0;
        for (int j = 5; j <= 26; j += 3)
            for (int i = 5; i <= 26; i += 3) {
                const int voxel[3] = {i, j, 16};
                float w[3];
                VoxelAMundo(marco, voxel, 32, 32, 32, w);
                const QVector3D ndc = matriz.map(QVector3D(w[0], w[1], w[2]));
                RayoPicking r;
                QVERIFY(CalcularRayo(matriz, ndc.x(), ndc.y(), &r));
                const CandidatoVoxel c = BuscarCandidatoGuia(r, vol, marco, 128);
                QVERIFY2(c.encontrado, qPrintable(QStringLiteral("voxel %1, %2").arg(i).arg(j)));
                QCOMPARE(c.voxel[2], 16);
                QCOMPARE(c.gris, 200);
                float mundo[3];
                CajaAMundo(marco, c.posicion, mundo);
                QVERIFY(DistanciaARayo(r, QVector3D(mundo[0], mundo[1], mundo[2])) < 1e-3f);
                ++rayos;
            }
        QCOMPARE(rayos, 64);
    }

    // The label cursor snaps only to surface vertices; without a vertex table never.
    void cursorSuperficie()
    {
        MarcoVoxelMundo marco;
        std::copy(kCaja, kCaja + 6, marco.caja_volumen);
        marco.rotacion_volumen[1] = 0.4f;
        const Volumen32 vol;
        const RayoPicking r = RayoZ(0.0f, 0.0f);
        QVERIFY(!BuscarCursorSuperficie(r, marco, 32, 32, 32, {}).encontrado);
        const auto vertice = [&](int rodaja, int fila, int columna) {
            const int voxel[3] = {columna, fila, rodaja};
            return vol.Brillante(voxel);
        };
        const CandidatoVoxel c = BuscarCursorSuperficie(r, marco, 32, 32, 32, vertice);
        QVERIFY(c.encontrado);
        QVERIFY(vol.Brillante(c.voxel));
        float esperado[3];
        VoxelAMundo(marco, c.voxel, 32, 32, 32, esperado);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(c.posicion[k], esperado[k]);
    }

    // Double click: the main view's start matrices at zoom 180, for every 3D view.
    void matricesDobleClic()
    {
        const float angulos[3] = {5.0f, -3.0f, 8.0f};
        const float sin_pan[2] = {0.0f, 0.0f};
        const MatricesIniciales m = MatricesDobleClic(angulos);
        const Matrices3D carga = MatricesVista3D(4, sin_pan, angulos, 180);
        QCOMPARE(m.factor_escala, 1.5f);
        QVERIFY(qFuzzyCompare(m.matriz, carga.proyeccion * carga.modelo));
    }

    // The second press of two quick clicks: a reset only where the view has one and is taking
    // no points; a press everywhere else.
    void accionDobleClic_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("en_volumen");
        QTest::addColumn<bool>("toma_puntos");
        QTest::addColumn<int>("accion");
        const int r3d = int(DobleClic::Restaurar3D), rs = int(DobleClic::RestaurarSeccion),
                  p = int(DobleClic::Presion);
        QTest::newRow("principal") << 4 << false << false << r3d;
        QTest::newRow("principal con marcas del limite") << 4 << false << true << p;
        QTest::newRow("paciente sin voxel bajo el cursor") << 10 << false << false << r3d;
        QTest::newRow("paciente sobre el volumen") << 10 << true << false << p;
        QTest::newRow("complemento marcando") << 11 << false << true << p;
        QTest::newRow("complemento sobre el volumen") << 11 << true << false << p;
        QTest::newRow("seccion") << 8 << false << false << rs;
        QTest::newRow("seccion trazando el nervio") << 8 << false << true << p;
        for (int tipo : {1, 2, 3, 5, 6, 7})
            QTest::addRow("vista %d", tipo) << tipo << false << false << p;
    }
    void accionDobleClic()
    {
        QFETCH(int, tipo);
        QFETCH(bool, en_volumen);
        QFETCH(bool, toma_puntos);
        QFETCH(int, accion);
        QCOMPARE(int(AccionDobleClic(tipo, en_volumen, toma_puntos)), accion);
    }
};

QTEST_GUILESS_MAIN(TestSeleccion)
#include "test_seleccion.moc"
