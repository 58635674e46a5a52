// The plan a guide is built from: a change to anything the builder of the coupling mode reads
// gives another fingerprint, a change to anything else gives the same one.
#include <QtTest>

#include <functional>

#include "guide/vigencia_guia.h"

namespace {

// Two implants, a pin, a three-point arch, two marks, every value set.
struct Plan
{
    RegistroImplante implantes[CTD_IMPLANTES];
    RegistroClip clips[CTD_CLIPS];
    int marcas[LIMITE_MARCAS_GUIA][3] = {{10, 20, 30}, {40, 50, 60}};
    DatosPoligonal arco;
    PlanGuia p;

    explicit Plan(int modo)
    {
        for (int i = 0; i < 2; ++i) {
            RegistroImplante& r = implantes[i];
            r.posicion[0] = 0.1f * (i + 1);
            r.eje[2] = 1.0f;
            r.inclinacion[0] = 5.0f;
            r.longitud = 10.0f;
            r.diametro = 3.75f;
            r.maxilar = 'I';
            r.buje = 1;
        }
        clips[0].posicion[1] = 0.3f;
        clips[0].eje[2] = 1.0f;
        clips[0].longitud = 8.0f;
        clips[0].diametro = 1.5f;
        arco.ctd_ptos = 3;
        for (int i = 0; i < 3; ++i) {
            arco.poligonal[i][0] = -0.8f + 0.8f * i;
            arco.poligonal[i][1] = 0.2f;
        }
        p.implantes = implantes;
        p.ctd_implantes = 2;
        p.clips = clips;
        p.ctd_clips = 1;
        p.acople.angulos[2] = 1.0f;
        p.modo_acople = modo;
        p.umbral = 128;
        p.espesor_pared_buje = 2.0f;
        p.espesor_guia = 3.0f;
        p.espacio_buje_implante = 0.1f;
        p.espacio_buje_clip = 0.2f;
        p.suavizar = true;
        p.voxeles_marcas = marcas;
        p.ctd_marcas = 2;
        p.arco = &arco;
        p.semilargo_seccion[0] = p.semilargo_seccion[1] = 0.3f;
        p.maxilar_inferior = 'S';
    }
};

using Cambio = std::function<void(Plan&)>;

} // namespace

Q_DECLARE_METATYPE(Cambio)

class TestVigenciaGuia : public QObject
{
    Q_OBJECT

private slots:
    void entradas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("cambia");
        // What each mode's builder reads: 1 the prosthesis guide, 2 the limits guide.
        struct Caso {
            const char* nombre;
            Cambio cambio;
            bool protesis, limites;
        };
        const Caso casos[] = {
            {"implant position", [](Plan& p) { p.implantes[1].posicion[2] += 0.01f; }, true, true},
            {"implant axis", [](Plan& p) { p.implantes[0].eje[0] = 0.1f; }, true, true},
            {"implant length", [](Plan& p) { p.implantes[0].longitud = 11.5f; }, true, true},
            {"implant jaw", [](Plan& p) { p.implantes[0].maxilar = 'S'; }, true, true},
            {"implant sleeve", [](Plan& p) { p.implantes[0].buje = 2; }, true, true},
            {"an implant more", [](Plan& p) { p.p.ctd_implantes = 3; }, true, true},
            {"implant diameter", [](Plan& p) { p.implantes[0].diametro = 4.2f; }, false, false},
            {"implant inclination", [](Plan& p) { p.implantes[0].inclinacion[1] = 7.0f; }, false, false},
            {"implant abutment", [](Plan& p) { p.implantes[0].pilar = 2; p.implantes[0].angulo_pilar = 25.0f; }, false, false},
            {"implant model and catalogue row", [](Plan& p) { p.implantes[0].modelo_stl = 4; p.implantes[0].fila_catalogo = 7; }, false, false},
            {"implant slot past the count", [](Plan& p) { p.implantes[2].posicion[0] = 1.0f; }, false, false},
            {"pin position", [](Plan& p) { p.clips[0].posicion[0] += 0.01f; }, true, true},
            {"pin axis", [](Plan& p) { p.clips[0].eje[1] = 0.1f; }, true, true},
            {"pin length and diameter", [](Plan& p) { p.clips[0].longitud = 12.0f; p.clips[0].diametro = 2.0f; }, false, false},
            {"pin inclination and jaw", [](Plan& p) { p.clips[0].inclinacion[0] = 3.0f; p.clips[0].maxilar = 'S'; }, false, false},
            {"coupling", [](Plan& p) { p.p.acople.punto_a[0] = 0.5f; }, true, true},
            {"volume rotation", [](Plan& p) { p.p.rotacion_volumen[1] = 0.1f; }, true, true},
            {"complement threshold", [](Plan& p) { p.p.umbral = 140; }, true, true},
            {"sleeve wall", [](Plan& p) { p.p.espesor_pared_buje = 2.5f; }, true, true},
            {"sleeve clearance", [](Plan& p) { p.p.espacio_buje_implante = 0.9f; }, true, true},
            {"pin clearance", [](Plan& p) { p.p.espacio_buje_clip = 0.9f; }, true, true},
            {"smoothing", [](Plan& p) { p.p.suavizar = false; }, true, true},
            {"guide thickness", [](Plan& p) { p.p.espesor_guia = 2.0f; }, false, true},
            {"boundary mark moved", [](Plan& p) { p.marcas[1][2] = 61; }, false, true},
            {"boundary mark added", [](Plan& p) { p.p.ctd_marcas = 3; }, false, true},
            {"arch point moved", [](Plan& p) { p.arco.poligonal[1][1] = 0.25f; }, false, true},
            {"arch point added", [](Plan& p) { p.arco.poligonal[3][0] = 1.2f; p.arco.ctd_ptos = 4; }, false, true},
            {"arch slot past the count", [](Plan& p) { p.arco.poligonal[5][0] = 1.0f; }, false, false},
            {"arch point selected", [](Plan& p) { p.arco.punto_seleccionado = 1; p.arco.modo_poligonal = true; }, false, false},
            {"section half-length towards end 0", [](Plan& p) { p.p.semilargo_seccion[0] = 0.35f; }, false, true},
            {"section half-length towards end 1", [](Plan& p) { p.p.semilargo_seccion[1] = 0.35f; }, false, true},
            {"jaw", [](Plan& p) { p.p.maxilar_inferior = 'N'; }, false, true},
        };
        for (const Caso& c : casos) {
            QTest::addRow("prosthesis: %s", c.nombre) << 1 << c.cambio << c.protesis;
            QTest::addRow("limits: %s", c.nombre) << 2 << c.cambio << c.limites;
        }
    }
    void entradas()
    {
        QFETCH(int, modo);
        QFETCH(Cambio, cambio);
        QFETCH(bool, cambia);
        Plan plan(modo);
        const uint64_t antes = HuellaPlanGuia(plan.p);
        QCOMPARE(HuellaPlanGuia(Plan(modo).p), antes);
        cambio(plan);
        QCOMPARE(HuellaPlanGuia(plan.p) != antes, cambia);
    }
};

QTEST_GUILESS_MAIN(TestVigenciaGuia)
#include "test_vigencia_guia.moc"
