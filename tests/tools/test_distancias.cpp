// Clearance between implants, pins, guide sleeves and nerves at the demo's scale (256 voxels
// of 0.4 mm along the largest axis), and the fast sampled search against the plain nested walk.
#include <QtTest>

#include <cmath>
#include <random>

#include "distancias_literal.h"
#include "tools/distancias.h"

namespace {

const float kVoxelMm = 0.4f;
const float kEscala = 2.0f / (256.0f * kVoxelMm);  // units per mm
const float kVoxel = kVoxelMm * kEscala;

float Mm(float unidades)
{
    return unidades / kEscala;
}

RegistroImplante Implante(float x_mm, float y_mm, float z_mm, float ex, float ey, float ez, float largo = 10.0f,
                          float diametro = 4.0f, char maxilar = 'I', int buje = 0)
{
    RegistroImplante r;
    const float n = std::sqrt(ex * ex + ey * ey + ez * ez);
    const float p[3] = {x_mm * kEscala, y_mm * kEscala, z_mm * kEscala};
    const float e[3] = {ex / n, ey / n, ez / n};
    std::copy(p, p + 3, r.posicion);
    std::copy(e, e + 3, r.eje);
    r.longitud = largo;
    r.diametro = diametro;
    r.maxilar = maxilar;
    r.buje = buje;
    return r;
}

RegistroClip Pin(float x_mm, float y_mm, float z_mm, float ex, float ey, float ez, float largo = 10.0f,
                 float diametro = 1.5f)
{
    const RegistroImplante i = Implante(x_mm, y_mm, z_mm, ex, ey, ez, largo, diametro);
    RegistroClip c;
    std::copy(i.posicion, i.posicion + 3, c.posicion);
    std::copy(i.eje, i.eje + 3, c.eje);
    c.longitud = largo;
    c.diametro = diametro;
    return c;
}

PlanDistancias Plan(const RegistroImplante* implantes, int ctd_implantes, const RegistroClip* clips = nullptr,
                    int ctd_clips = 0)
{
    PlanDistancias p;
    p.implantes = implantes;
    p.ctd_implantes = ctd_implantes;
    p.clips = clips;
    p.ctd_clips = ctd_clips;
    p.escala_mm = kEscala;
    p.tamano_voxel_mm = kVoxelMm;
    return p;
}

// A straight nerve along y at (x, z) mm, marks every 4 mm centred on y = 0.
void Nervio(float x_mm, float z_mm, int ctd, float marcas[][3])
{
    for (int k = 0; k < ctd; ++k) {
        marcas[k][0] = x_mm * kEscala;
        marcas[k][1] = (-2.0f * float(ctd - 1) + 4.0f * float(k)) * kEscala;
        marcas[k][2] = z_mm * kEscala;
    }
}

float DistanciaPuntoSegmento(const float p[3], const float a[3], const float b[3])
{
    float c1[3], c2[3];
    return PuntosMasCercanosSegmentos(p, p, a, b, c1, c2);
}

struct Listas {
    float a[CTD_IMPLANTES][3];
    float b[CTD_IMPLANTES][3];
    float d[CTD_IMPLANTES];
};

bool Iguales(const float p[3], const float q[3], float tol)
{
    return DistanciaPuntos(p, q) <= tol;
}

} // namespace

class TestDistancias : public QObject {
    Q_OBJECT

private slots:
    // With objects placed but nothing selected, every operation answers SIN_VALOR.
    void sinSeleccionTodoLejos()
    {
        const RegistroImplante imp[2] = {Implante(0, 0, 0, 0, 0, 1), Implante(5, 0, 0, 0, 0, 1)};
        const RegistroClip pin[1] = {Pin(0, 0, 8, 1, 0, 0)};
        float marcas[3][3];
        Nervio(0, 0, 3, marcas);  // right through the implant at x = 0
        PlanDistancias p = Plan(imp, 2, pin, 1);
        p.marcas_nervio[0] = p.marcas_nervio[1] = marcas;
        p.ctd_marcas_nervio[0] = p.ctd_marcas_nervio[1] = 3;
        // A stale index without the flag selects nothing.
        p.indice_implante = 0;
        p.indice_clip = 0;
        Listas l;
        DistanciasImplanteAImplantes(p, l.a, l.b, l.d);
        for (float d : l.d)
            QCOMPARE(d, SIN_VALOR);
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        for (float d : l.d)
            QCOMPARE(d, SIN_VALOR);
        DistanciasPinAImplantes(p, l.a, l.b, l.d);
        for (float d : l.d)
            QCOMPARE(d, SIN_VALOR);
        DistanciasImplanteAPines(p, l.a, l.b, l.d);
        for (int i = 0; i < CTD_CLIPS; ++i)
            QCOMPARE(l.d[i], SIN_VALOR);
        float a[3], b[3];
        QCOMPARE(DistanciaImplanteANervio(p, a, b), SIN_VALOR);
        QCOMPARE(DistanciaPinANervio(p, a, b), SIN_VALOR);
        // A selected implant alone has no other implant or sleeve to measure.
        p.implante_seleccionado = true;
        p.ctd_implantes = 1;
        DistanciasImplanteAImplantes(p, l.a, l.b, l.d);
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        for (float d : l.d)
            QCOMPARE(d, SIN_VALOR);
    }

    // Selecting the implant fills the implant-to-pins list (8 entries), selecting the pin the
    // pin-to-implants list (20 entries), each by the index of the other object.
    void listasPorSignificado()
    {
        RegistroImplante imp[3] = {Implante(-20, 0, 0, 0, 0, 1), Implante(-10, 0, 0, 0, 0, 1),
                                   Implante(0, 0, 0, 0, 0, 1)};
        const RegistroClip pin[2] = {Pin(30, 0, 0, 0, 0, 1), Pin(6, 0, 0, 0, 0, 1)};
        PlanDistancias p = Plan(imp, 3, pin, 2);
        Listas l;

        p.implante_seleccionado = true;
        p.indice_implante = 2;
        DistanciasImplanteAPines(p, l.a, l.b, l.d);
        QVERIFY(std::fabs(Mm(l.d[1]) - (6.0f - 2.0f - 0.75f)) < 0.05f);
        QVERIFY(Mm(l.d[0]) > 25.0f);
        for (int i = 2; i < CTD_CLIPS; ++i)
            QCOMPARE(l.d[i], SIN_VALOR);
        QVERIFY(l.a[1][0] > 0.0f && Mm(l.a[1][0]) < 2.01f);  // on the implant's surface
        DistanciasPinAImplantes(p, l.a, l.b, l.d);
        for (float d : l.d)
            QCOMPARE(d, SIN_VALOR);

        p.implante_seleccionado = false;
        p.clip_seleccionado = true;
        p.indice_clip = 1;
        DistanciasPinAImplantes(p, l.a, l.b, l.d);
        QVERIFY(std::fabs(Mm(l.d[2]) - 3.25f) < 0.05f);
        QVERIFY(std::fabs(Mm(l.d[1]) - 13.25f) < 0.05f);
        QVERIFY(Mm(l.a[2][0]) > 5.2f);  // on the pin
        for (int i = 3; i < CTD_IMPLANTES; ++i)
            QCOMPARE(l.d[i], SIN_VALOR);
        DistanciasImplanteAPines(p, l.a, l.b, l.d);
        for (int i = 0; i < CTD_CLIPS; ++i)
            QCOMPARE(l.d[i], SIN_VALOR);
    }

    // Axes that cross give 0 with the crossing point itself, not sampled surface points.
    void ejesCruzadosSinMuestreo()
    {
        const RegistroImplante imp[2] = {Implante(0, 0, 0, 0, 0, 1), Implante(0, 0, 0, 1, 0, 0)};
        PlanDistancias p = Plan(imp, 2);
        p.implante_seleccionado = true;
        p.indice_implante = 1;
        Listas l;
        DistanciasImplanteAImplantes(p, l.a, l.b, l.d);
        QCOMPARE(l.d[0], 0.0f);
        QCOMPARE(l.d[1], SIN_VALOR);  // the selected implant's own entry
        const float origen[3] = {0, 0, 0};
        QVERIFY(Iguales(l.a[0], origen, 1e-6f));
        QVERIFY(Iguales(l.b[0], origen, 1e-6f));
    }

    void implantesParalelos_data()
    {
        QTest::addColumn<float>("separacion");
        QTest::addColumn<float>("ex");
        QTest::addColumn<float>("ey");
        QTest::addColumn<float>("ez");
        QTest::addColumn<float>("esperado");
        QTest::newRow("vertical 6 mm") << 6.0f << 0.0f << 0.0f << 1.0f << 2.0f;
        QTest::newRow("tilted 6 mm") << 6.0f << 0.0f << 0.3f << 1.0f << 2.0f;
        QTest::newRow("horizontal 6 mm") << 6.0f << 0.0f << 1.0f << 0.0f << 2.0f;
        QTest::newRow("4.5 mm, beyond a voxel") << 4.5f << 0.0f << 0.0f << 1.0f << 0.5f;
        QTest::newRow("4.3 mm, within a voxel") << 4.3f << 0.0f << 0.0f << 1.0f << 0.0f;
    }

    // Parallel 4 mm implants: the surface gap within the sampling's resolution; a gap under
    // one voxel is contact.
    void implantesParalelos()
    {
        QFETCH(float, separacion);
        QFETCH(float, ex);
        QFETCH(float, ey);
        QFETCH(float, ez);
        QFETCH(float, esperado);
        const RegistroImplante imp[2] = {Implante(0, 0, 0, ex, ey, ez), Implante(separacion, 0, 0, ex, ey, ez)};
        PlanDistancias p = Plan(imp, 2);
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        Listas l;
        DistanciasImplanteAImplantes(p, l.a, l.b, l.d);
        if (esperado == 0.0f) {
            QCOMPARE(l.d[1], 0.0f);
            QVERIFY(Mm(DistanciaPuntos(l.a[1], l.b[1])) < kVoxelMm);
        } else {
            QVERIFY2(std::fabs(Mm(l.d[1]) - esperado) < 0.05f, qPrintable(QString::number(Mm(l.d[1]))));
            QCOMPARE(DistanciaPuntos(l.a[1], l.b[1]), l.d[1]);
        }
    }

    // A medium sleeve (3.01 mm) beside a small one (2.35 mm), axes 8 mm apart: the medium
    // sleeve's outer tenth counts at 3.41 mm, so 2.24 mm rather than 2.64 mm, measured there.
    void collarDelBujeMedio()
    {
        const RegistroImplante imp[2] = {Implante(0, 0, 0, 0, 0, 1, 10, 4, 'I', 1),
                                         Implante(8, 0, 0, 0, 0, 1, 10, 4, 'I', 0)};
        PlanDistancias p = Plan(imp, 2);
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        Listas l;
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        QVERIFY2(std::fabs(Mm(l.d[1]) - 2.24f) < 0.02f, qPrintable(QString::number(Mm(l.d[1]))));
        // The collar lies at the sleeve's outer end: 5 + 6 + 3.57 mm above the implant centre.
        QVERIFY(Mm(l.a[1][2]) > 14.57f - 0.36f - 0.01f);
        // Selected the other way round, the small sleeve meets the same collar.
        p.indice_implante = 1;
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        QVERIFY(std::fabs(Mm(l.d[0]) - 2.24f) < 0.02f);
        // The large sleeve has no collar: 8 - 3.5 - 2.35.
        RegistroImplante grandes[2] = {imp[0], imp[1]};
        grandes[0].buje = 2;
        p.implantes = grandes;
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        QVERIFY(std::fabs(Mm(l.d[0]) - 2.15f) < 0.02f);
    }

    // Upper-jaw implants carry the sleeve on -eje, where the drawing puts it: two implants
    // whose apices diverge and whose sleeves converge at the crest warn; lower-jaw ones with
    // the same axes have their sleeves on the diverging side.
    void bujesSuperioresConvergentes()
    {
        const RegistroImplante sup[2] = {Implante(-5, 0, 0, -0.3f, 0, 1, 10, 4, 'S', 0),
                                         Implante(5, 0, 0, 0.3f, 0, 1, 10, 4, 'S', 0)};
        PlanDistancias p = Plan(sup, 2);
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        Listas l;
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        QCOMPARE(l.d[1], 0.0f);
        QVERIFY(l.a[1][2] < 0.0f && l.b[1][2] < 0.0f);
        // The bodies themselves are apart.
        DistanciasImplanteAImplantes(p, l.a, l.b, l.d);
        QVERIFY(Mm(l.d[1]) > 2.0f);

        RegistroImplante inf[2] = {sup[0], sup[1]};
        inf[0].maxilar = inf[1].maxilar = 'I';
        p.implantes = inf;
        DistanciasBujeABujes(p, l.a, l.b, l.d);
        QVERIFY(Mm(l.d[1]) > 8.0f);
        QVERIFY(l.a[1][2] > 0.0f);
    }

    // A pin lying across, 2.5 mm above the head of a 10 mm lower implant: the rings at the
    // head itself are measured.
    void pinSobreLaCabeza()
    {
        const RegistroImplante imp[1] = {Implante(0, 0, 0, 0, 0, 1)};
        const float radio_pin = 0.75f;
        const RegistroClip pin[1] = {Pin(0, 0, 5.0f + 2.5f + radio_pin, 1, 0, 0, 10.0f, 2 * radio_pin)};
        PlanDistancias p = Plan(imp, 1, pin, 1);
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        Listas l;
        DistanciasImplanteAPines(p, l.a, l.b, l.d);
        QVERIFY2(std::fabs(Mm(l.d[0]) - 2.5f) < 0.05f, qPrintable(QString::number(Mm(l.d[0]))));
        QVERIFY(std::fabs(Mm(l.a[0][2]) - 5.0f) < 1e-3f);
        p.implante_seleccionado = false;
        p.clip_seleccionado = true;
        p.indice_clip = 0;
        DistanciasPinAImplantes(p, l.a, l.b, l.d);
        QVERIFY(std::fabs(Mm(l.d[0]) - 2.5f) < 0.05f);
    }

    void nervioDelLado_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("marcas_izquierdo");
        QTest::addColumn<float>("esperado");
        // The left nerve passes 5 mm beside the implant axis, the right one 8 mm.
        QTest::newRow("x > 0: left") << 0.5f << 5 << 3.0f - 0.5f;
        QTest::newRow("x = 0: right") << 0.0f << 5 << 6.0f;
        QTest::newRow("x < 0: right") << -0.5f << 5 << 6.0f - 0.5f;
        QTest::newRow("left nerve of one mark") << 0.5f << 1 << SIN_VALOR;
        QTest::newRow("left nerve without marks") << 0.5f << 0 << SIN_VALOR;
    }

    // The implant against the nerve of its side; a nerve of fewer than 2 marks is absent.
    void nervioDelLado()
    {
        QFETCH(float, x);
        QFETCH(int, marcas_izquierdo);
        QFETCH(float, esperado);
        const RegistroImplante imp[1] = {Implante(x, 0, 0, 0, 0, 1)};
        float izq[5][3], der[5][3];
        Nervio(5.0f, 0, 5, izq);
        Nervio(-8.0f, 0, 5, der);
        PlanDistancias p = Plan(imp, 1);
        p.marcas_nervio[0] = izq;
        p.marcas_nervio[1] = der;
        p.ctd_marcas_nervio[0] = marcas_izquierdo;
        p.ctd_marcas_nervio[1] = 5;
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        float a[3] = {7, 7, 7}, b[3] = {7, 7, 7};
        const float d = DistanciaImplanteANervio(p, a, b);
        if (esperado == SIN_VALOR) {
            QCOMPARE(d, SIN_VALOR);
            QCOMPARE(a[0], 7.0f);
            return;
        }
        // Nerve radius 0.02 units, about 1 mm at this scale.
        const float radio_nervio_mm = Mm(RADIO_NERVIO);
        QVERIFY2(std::fabs(Mm(d) - (esperado - radio_nervio_mm)) < 0.05f, qPrintable(QString::number(Mm(d))));
        QCOMPARE(DistanciaPuntos(a, b), d);
    }

    // The pin crossing the nerve: contact at once, the points being the closest points of the
    // two axes (not what the outputs held before).
    void contactoRapidoDelPin()
    {
        const RegistroClip pin[1] = {Pin(0.5f, 2.0f, 1.0f, 1, 0, 0.2f, 8.0f)};
        float izq[4][3];
        Nervio(0, 0, 4, izq);
        PlanDistancias p = Plan(nullptr, 0, pin, 1);
        p.marcas_nervio[0] = izq;
        p.ctd_marcas_nervio[0] = 4;
        p.clip_seleccionado = true;
        p.indice_clip = 0;
        float a[3] = {9, 9, 9}, b[3] = {9, 9, 9};
        QCOMPARE(DistanciaPinANervio(p, a, b), 0.0f);
        const Cilindro c = CilindroObjeto(pin[0].posicion, pin[0].eje, pin[0].longitud, pin[0].diametro, kEscala);
        QVERIFY(DistanciaPuntoSegmento(a, c.a, c.b) < 1e-6f);
        bool en_nervio = false;
        for (int k = 0; k + 1 < 4; ++k)
            en_nervio = en_nervio || DistanciaPuntoSegmento(b, izq[k], izq[k + 1]) < 1e-6f;
        QVERIFY(en_nervio);
        QVERIFY(DistanciaPuntos(a, b) < c.radio + RADIO_NERVIO);

        // The implant has no quick contact: the sampled search gives contact with surface points.
        const RegistroImplante imp[1] = {Implante(0.5f, 2.0f, 1.0f, 1, 0, 0.2f, 8.0f)};
        p.implantes = imp;
        p.ctd_implantes = 1;
        p.implante_seleccionado = true;
        p.indice_implante = 0;
        QCOMPARE(DistanciaImplanteANervio(p, a, b), 0.0f);
        QVERIFY(DistanciaPuntos(a, b) < kVoxel);
    }

    // The fast search against the plain nested walk on random pairs at the demo's scale:
    // same distance and the same pair, but for pairs tied at the smallest distance.
    void igualQueElRecorridoLiteral()
    {
        std::mt19937 gen(17);
        std::uniform_real_distribution<float> pos(-12.0f, 12.0f), dir(-1.0f, 1.0f), largo(0.0f, 14.0f);
        const float radios_mm[] = {0.75f, 1.75f, 2.0f, 2.35f, 3.01f, 3.5f};
        std::uniform_int_distribution<int> radio(0, 5);
        auto azar = [&]() {
            float e[3] = {dir(gen), dir(gen), dir(gen)};
            const float n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            const float p[3] = {pos(gen) * kEscala, pos(gen) * kEscala, pos(gen) * kEscala};
            for (float& x : e)
                x /= n;
            return CilindroObjeto(p, e, largo(gen), 2.0f * radios_mm[radio(gen)], kEscala);
        };
        int contactos = 0, empates = 0;
        for (int n = 0; n < 200; ++n) {
            Cilindro c1 = azar(), c2 = azar();
            if (n % 50 == 0)
                std::copy(c1.a, c1.a + 3, c1.b);  // an axis of no length
            if (n % 50 == 1) {
                c1.a[0] = c1.b[0];  // an axis lying flat (d.z = 0)
                c1.a[1] = c1.b[1] + 0.1f;
                c1.a[2] = c1.b[2];
            }
            float f1[3], f2[3], l1[3], l2[3];
            const float rapida = DistanciaCilindros(c1, c2, kEscala, kVoxel, f1, f2);
            const float lenta = literal::Distancia(c1, c2, kEscala, kVoxel, l1, l2);
            const QByteArray caso = QByteArray::number(n);
            QVERIFY2(std::fabs(rapida - lenta) <= 1e-6f * (1.0f + lenta), caso.constData());
            contactos += lenta == 0.0f;
            if (Iguales(f1, l1, 1e-6f) && Iguales(f2, l2, 1e-6f))
                continue;
            // A tie: another pair at the same distance.
            ++empates;
            QVERIFY2(lenta == 0.0f ? DistanciaPuntos(f1, f2) < kVoxel
                                   : std::fabs(DistanciaPuntos(f1, f2) - lenta) <= 1e-6f * (1.0f + lenta),
                     caso.constData());
        }
        // Both kinds of pairs were drawn.
        QVERIFY(contactos > 0 && contactos < 200);
        QVERIFY(empates < 20);
    }

    // Over a nerve, a segment replaces the result only when strictly nearer: the same pair as
    // searching every segment alone in order.
    void nervioIgualQuePorTramos()
    {
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> pos(-10.0f, 10.0f);
        for (int n = 0; n < 4; ++n) {
            float marcas[6][3];
            for (auto& m : marcas)
                for (float& x : m)
                    x = pos(gen) * kEscala;
            const float p[3] = {0, 0, 0}, e[3] = {0, 0.6f, 0.8f};
            const Cilindro c = CilindroObjeto(p, e, 8.0f, 3.0f, kEscala);
            float a[3], b[3];
            const float d = DistanciaCilindroNervio(c, marcas, 6, false, kEscala, kVoxel, a, b);
            float mejor = SIN_VALOR, ma[3] = {}, mb[3] = {};
            for (int k = 0; k + 1 < 6; ++k) {
                Cilindro t;
                std::copy(marcas[k], marcas[k] + 3, t.a);
                std::copy(marcas[k + 1], marcas[k + 1] + 3, t.b);
                t.radio = RADIO_NERVIO;
                float ta[3], tb[3];
                const float dt = literal::Distancia(c, t, kEscala, kVoxel, ta, tb);
                if (dt < mejor) {
                    mejor = dt;
                    std::copy(ta, ta + 3, ma);
                    std::copy(tb, tb + 3, mb);
                }
            }
            QVERIFY(std::fabs(d - mejor) <= 1e-6f * (1.0f + mejor));
            QVERIFY(Iguales(a, ma, 1e-6f) && Iguales(b, mb, 1e-6f));
        }
    }
};

QTEST_APPLESS_MAIN(TestDistancias)
#include "test_distancias.moc"
