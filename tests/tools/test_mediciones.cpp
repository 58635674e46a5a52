// Measurements on a plain table: the ruler button and the presses by state (the limit of
// measurements, another view measuring, presses given back), two clicks without a move, the
// search under a right press in each view's own frame, and the deletions.
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "arco_prueba.h"
#include "tools/mediciones.h"

namespace {

constexpr int kAxial = 6, kTangencial = 7, kSeccion = 8;

struct Tabla
{
    RegistroMedicion m[CTD_MEDICIONES];
    int ctd = 0;

    // A finished measurement of kind `vista`; `id` tells it apart (punto_a.x).
    void Agregar(int vista, float id, const float b[3] = nullptr)
    {
        RegistroMedicion& r = m[ctd++];
        r.punto_a[0] = id;
        r.punto_a[1] = 0.5f;
        r.punto_a[2] = 0.25f;
        for (int k = 0; k < 3; ++k)
            r.punto_b[k] = b ? b[k] : r.punto_a[k] + 0.1f;
        r.vista = vista;
    }
};

bool Cero(const RegistroMedicion& r)
{
    for (int k = 0; k < 3; ++k)
        if (r.punto_a[k] != 0.0f || r.punto_b[k] != 0.0f)
            return false;
    return r.vista == 0;
}

bool Igual(const RegistroMedicion& a, const RegistroMedicion& b)
{
    return std::equal(a.punto_a, a.punto_a + 3, b.punto_a) && std::equal(a.punto_b, a.punto_b + 3, b.punto_b) &&
           a.vista == b.vista;
}

// The straight arch of the views' tests: a polygon from (-0.8, y0 - 0.8 m) to (0.8, y0 + 0.8 m),
// the section at x = 0.15, its line computed as the views do.
struct Seccion
{
    DatosPoligonal arco;
    DatosLineaSeccion linea;

    explicit Seccion(float pendiente)
    {
        arco = ArcoPrueba({{-0.8, 0.1 - 0.8 * pendiente}, {0.0, 0.1}, {0.8, 0.1 + 0.8 * pendiente}}, false);
        linea.punto_seccion[0] = 0.15f;
        linea.punto_seccion[1] = 0.1f + 0.15f * pendiente;
        linea.semilargo_seccion[0] = linea.semilargo_seccion[1] = 0.3f;
        linea.segmento_seccion[0] = 1;
        linea.segmento_seccion[1] = 2;
        linea.seccion_definida = true;
        CalcularLineaSeccion(arco, linea);
    }

    PlanoMedicion Plano(int tipo, float corte = 0.0f) const
    {
        PlanoMedicion p;
        p.tipo_vista = tipo;
        p.corte_axial = corte;
        std::copy(linea.punto_seccion, linea.punto_seccion + 2, p.punto_seccion);
        std::copy(linea.extremos_seccion[0], linea.extremos_seccion[0] + 2, p.extremo_0);
        p.tramo[0] = arco.poligonal[2][0] - arco.poligonal[1][0];
        p.tramo[1] = arco.poligonal[2][1] - arco.poligonal[1][1];
        p.semilargo_0 = linea.semilargo_seccion[0];
        return p;
    }

    // The press point of view `tipo` at view coordinates (x, y), as the views compute it.
    void Punto(int tipo, float x, float y, float corte, float out[3]) const
    {
        if (tipo == kSeccion)
            PuntoSeccionAVolumen(linea, x, y, &out[0], &out[1], &out[2]);
        else if (tipo == kTangencial)
            PuntoNormalSeccionAVolumen(arco, linea, x, y, &out[0], &out[1], &out[2]);
        else {
            out[0] = x;
            out[1] = y;
            out[2] = corte;
        }
    }
};

} // namespace

class TestMediciones : public QObject
{
    Q_OBJECT

private slots:
    // The ruler button: starts only a view that is not measuring while no other one does;
    // pressing it again leaves the view measuring.
    void iniciar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("otra");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("estado_final");
        const int ya = int(InicioMedicion::YaMidiendo), otra = int(InicioMedicion::OtraVista),
                  ok = int(InicioMedicion::Iniciada);
        QTest::newRow("libre") << 0 << false << ok << 1;
        QTest::newRow("otra vista midiendo") << 0 << true << otra << 0;
        QTest::newRow("segunda vez, esperando el primer punto") << 1 << false << ya << 1;
        QTest::newRow("segunda vez, primer punto puesto") << 2 << true << ya << 2;
    }
    void iniciar()
    {
        QFETCH(int, estado);
        QFETCH(bool, otra);
        QFETCH(int, resultado);
        QFETCH(int, estado_final);
        QCOMPARE(int(IniciarMedicion(&estado, otra)), resultado);
        QCOMPARE(estado, estado_final);
    }

    // One press by state, buttons and count: what it does to the state, the count and the slot
    // being taken (slot ctd).
    void presion_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("ctd");
        QTest::addColumn<bool>("izquierdo");
        QTest::addColumn<bool>("derecho");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("estado_final");
        QTest::addColumn<int>("ctd_final");
        using P = PresionMedida;
        QTest::newRow("1, izquierdo: primer punto") << 1 << 3 << true << false << int(P::PrimerPunto) << 2 << 3;
        QTest::newRow("1, derecho con mediciones: buscar") << 1 << 3 << false << true << int(P::Buscar) << 1 << 3;
        QTest::newRow("1, ambos con mediciones: buscar") << 1 << 3 << true << true << int(P::Buscar) << 1 << 3;
        QTest::newRow("1, derecho sin mediciones: devuelta") << 1 << 0 << false << true << int(P::Devuelta) << 1 << 0;
        QTest::newRow("1, ambos sin mediciones: primer punto") << 1 << 0 << true << true << int(P::PrimerPunto) << 2 << 0;
        QTest::newRow("1, ningun boton: devuelta") << 1 << 3 << false << false << int(P::Devuelta) << 1 << 3;
        QTest::newRow("2, izquierdo: guardada") << 2 << 3 << true << false << int(P::Guardada) << 0 << 4;
        QTest::newRow("2, derecho: devuelta") << 2 << 3 << false << true << int(P::Devuelta) << 2 << 3;
        QTest::newRow("0: devuelta") << 0 << 3 << true << false << int(P::Devuelta) << 0 << 3;
        QTest::newRow("1 con 510: primer punto") << 1 << 510 << true << false << int(P::PrimerPunto) << 2 << 510;
        QTest::newRow("2 con 510: la 511.a") << 2 << 510 << true << false << int(P::Guardada) << 0 << 511;
        QTest::newRow("1 con 511: limite") << 1 << 511 << true << false << int(P::Limite) << 0 << 511;
        QTest::newRow("1 con 511, derecho: buscar") << 1 << 511 << false << true << int(P::Buscar) << 1 << 511;
    }
    void presion()
    {
        QFETCH(int, estado);
        QFETCH(int, ctd);
        QFETCH(bool, izquierdo);
        QFETCH(bool, derecho);
        QFETCH(int, resultado);
        QFETCH(int, estado_final);
        QFETCH(int, ctd_final);
        auto t = std::make_unique<Tabla>();
        for (int i = 0; i < ctd; ++i)
            t->Agregar(kTangencial, float(i));
        // The slot being taken already holds a first point and some stale kind.
        RegistroMedicion& curso = t->m[qMin(ctd, CTD_MEDICIONES - 1)];
        const float a0[3] = {0.7f, 0.7f, 0.7f};
        std::copy(a0, a0 + 3, curso.punto_a);
        curso.vista = 99;
        const RegistroMedicion antes = curso;
        const float p[3] = {0.1f, -0.2f, 0.3f};

        QCOMPARE(int(PresionarMedicion(t->m, &t->ctd, &estado, kTangencial, p, izquierdo, derecho)), resultado);
        QCOMPARE(estado, estado_final);
        QCOMPARE(t->ctd, ctd_final);
        switch (PresionMedida(resultado)) {
        case PresionMedida::PrimerPunto:
            QVERIFY(std::equal(p, p + 3, curso.punto_a));
            QCOMPARE(curso.vista, 0);
            break;
        case PresionMedida::Guardada:
            QVERIFY(std::equal(a0, a0 + 3, curso.punto_a));
            QVERIFY(std::equal(p, p + 3, curso.punto_b));
            QCOMPARE(curso.vista, kTangencial);
            break;
        default:
            QVERIFY(Igual(curso, antes));
        }
        // Nothing past the finished ones and the one being taken.
        for (int i = ctd + 1; i < CTD_MEDICIONES; ++i)
            QVERIFY(Cero(t->m[i]));
    }

    // A whole measurement in each view: two clicks, with or without a move between them, give
    // a record of that view that the search under its pixels finds and the menu deletes.
    void medicionCompleta_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("mover");
        for (int tipo : {kAxial, kTangencial, kSeccion})
            for (bool mover : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("vista %1, %2").arg(tipo).arg(mover ? "moviendo" : "dos clics")))
                    << tipo << mover;
    }
    void medicionCompleta()
    {
        QFETCH(int, tipo);
        QFETCH(bool, mover);
        const Seccion s(-0.2f);
        const float corte = 0.4f;
        auto t = std::make_unique<Tabla>();
        t->Agregar(tipo == kAxial ? kTangencial : kAxial, 0.9f);
        int estado = 0;
        QCOMPARE(int(IniciarMedicion(&estado, false)), int(InicioMedicion::Iniciada));
        float a[3], b[3], m[3];
        s.Punto(tipo, -0.1f, 0.2f, corte, a);
        s.Punto(tipo, 0.15f, 0.3f, corte, b);
        s.Punto(tipo, 0.5f, 0.5f, corte, m);
        QCOMPARE(int(PresionarMedicion(t->m, &t->ctd, &estado, tipo, a, true, false)), int(PresionMedida::PrimerPunto));
        // The moves before the first point change nothing; after it the end follows the mouse.
        QCOMPARE(t->m[1].vista, 0);
        if (mover) {
            QVERIFY(MoverMedicion(t->m, t->ctd, estado, tipo, m));
            QCOMPARE(t->m[1].vista, tipo);
            QVERIFY(std::equal(m, m + 3, t->m[1].punto_b));
        }
        QCOMPARE(int(PresionarMedicion(t->m, &t->ctd, &estado, tipo, b, true, false)), int(PresionMedida::Guardada));
        QVERIFY(!MoverMedicion(t->m, t->ctd, estado, tipo, m));
        QCOMPARE(t->ctd, 2);
        QCOMPARE(estado, 0);
        QCOMPARE(t->m[1].vista, tipo);
        QVERIFY(std::equal(b, b + 3, t->m[1].punto_b));

        // Found under the middle of its segment in this view, not off it.
        const PlanoMedicion plano = s.Plano(tipo, corte);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.025f, 0.25f), 1);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.025f, 0.32f), -1);
        QCOMPARE(BorrarMedicion(t->m, &t->ctd, 1), std::vector<int>{1});
        QCOMPARE(t->ctd, 1);
        QVERIFY(Cero(t->m[1]));
    }

    // The search in each view's own frame: which measurements it looks at and where.
    void busqueda_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("pendiente");
        QTest::addColumn<float>("desplazamiento");  // of the record off the view's plane
        QTest::addColumn<QPointF>("presion");
        QTest::addColumn<int>("esperado");
        // The record runs from (-0.1, 0.2) to (0.15, 0.3) in the view's frame.
        QTest::newRow("axial, sobre el segmento") << kAxial << -0.2f << 0.0f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("axial, a 0.04 del extremo") << kAxial << -0.2f << 0.0f << QPointF(0.19, 0.3) << 0;
        QTest::newRow("axial, a 0.06 del extremo") << kAxial << -0.2f << 0.0f << QPointF(0.21, 0.3) << -1;
        QTest::newRow("axial, corte movido 0.009") << kAxial << -0.2f << 0.009f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("axial, corte movido 0.01") << kAxial << -0.2f << 0.01f << QPointF(0.0, 0.25) << -1;
        QTest::newRow("tangencial, sobre el segmento") << kTangencial << -0.2f << 0.0f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("tangencial, al otro lado") << kTangencial << -0.2f << 0.0f << QPointF(-0.15, 0.3) << -1;
        QTest::newRow("tangencial, tomada en otro plano") << kTangencial << -0.2f << 0.05f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("seccion, pendiente negativa") << kSeccion << -0.2f << 0.0f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("seccion, pendiente positiva") << kSeccion << 0.3f << 0.0f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("seccion, pendiente nula") << kSeccion << 0.0f << 0.0f << QPointF(0.0, 0.25) << 0;
        QTest::newRow("seccion, al otro lado") << kSeccion << 0.3f << 0.0f << QPointF(-0.15, 0.3) << -1;
        QTest::newRow("seccion, fuera de la linea") << kSeccion << -0.2f << 0.002f << QPointF(0.0, 0.25) << -1;
    }
    void busqueda()
    {
        QFETCH(int, tipo);
        QFETCH(float, pendiente);
        QFETCH(float, desplazamiento);
        QFETCH(QPointF, presion);
        QFETCH(int, esperado);
        const Seccion s(pendiente);
        // At cut 0 a height of 0.01 is exactly 0.01 away.
        const float corte = 0.0f;
        auto t = std::make_unique<Tabla>();
        RegistroMedicion& r = t->m[t->ctd++];
        // Taken at another cut (axial) or with the section elsewhere along the arch.
        const float corte_toma = tipo == kAxial ? desplazamiento : corte;
        s.Punto(tipo, -0.1f, 0.2f, corte_toma, r.punto_a);
        s.Punto(tipo, 0.15f, 0.3f, corte_toma, r.punto_b);
        r.vista = tipo;
        const PlanoMedicion plano = s.Plano(tipo, corte);
        if (tipo != kAxial) {
            // Off the tangential plane is across the arch, off the section line along it.
            const float d = desplazamiento / std::hypot(plano.tramo[0], plano.tramo[1]);
            const float fuera[2] = {tipo == kSeccion ? plano.tramo[0] : -plano.tramo[1],
                                    tipo == kSeccion ? plano.tramo[1] : plano.tramo[0]};
            for (float* p : {r.punto_a, r.punto_b}) {
                p[0] += d * fuera[0];
                p[1] += d * fuera[1];
            }
            MedicionPlana dibujada;
            QCOMPARE(ProyectarMedicion(plano, r.punto_a, r.punto_b, &dibujada), desplazamiento == 0.0f);
        }
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, float(presion.x()), float(presion.y())), esperado);
        // The same record of another kind is never looked at.
        r.vista = tipo == kAxial ? kSeccion : kAxial;
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, float(presion.x()), float(presion.y())), -1);
    }

    // Several measurements under the press: index order, and the search goes on past one.
    void busquedaEnOrden()
    {
        auto t = std::make_unique<Tabla>();
        const float b[3] = {0.4f, 0.5f, 0.25f};
        t->Agregar(kAxial, 0.0f, b);
        t->Agregar(kTangencial, 0.0f, b);
        t->Agregar(kAxial, 0.1f, b);
        t->Agregar(kAxial, 0.0f, b);
        PlanoMedicion plano;
        plano.tipo_vista = kAxial;
        plano.corte_axial = 0.25f;
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.2f, 0.52f), 0);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.2f, 0.52f, 1), 2);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.2f, 0.52f, 3), 3);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.2f, 0.52f, 4), -1);
        QCOMPARE(BuscarMedicion(t->m, t->ctd, plano, 0.05f, 0.52f, 1), 3);
    }

    // Deleting one: the last record moves into its slot, the last slot is zeroed; the labels
    // are left to the views, which drop those of the slots named.
    void borrarUna_data()
    {
        QTest::addColumn<int>("ctd");
        QTest::addColumn<int>("indice");
        QTest::addColumn<std::vector<int>>("cambiados");
        QTest::newRow("la unica") << 1 << 0 << std::vector<int>{0};
        QTest::newRow("la primera de tres") << 3 << 0 << std::vector<int>{0, 2};
        QTest::newRow("la del medio") << 3 << 1 << std::vector<int>{1, 2};
        QTest::newRow("la ultima") << 3 << 2 << std::vector<int>{2};
        QTest::newRow("fuera de rango") << 3 << 3 << std::vector<int>{};
        QTest::newRow("negativa") << 3 << -1 << std::vector<int>{};
    }
    void borrarUna()
    {
        QFETCH(int, ctd);
        QFETCH(int, indice);
        QFETCH(std::vector<int>, cambiados);
        auto t = std::make_unique<Tabla>();
        QLabel* etiquetas[3];
        for (int i = 0; i < ctd; ++i) {
            t->Agregar(kAxial + i % 3, float(i + 1));
            // Stand-ins only compared, never used.
            etiquetas[i] = reinterpret_cast<QLabel*>(quintptr(0x1000 + i));
            t->m[i].etiqueta = etiquetas[i];
        }
        Tabla antes = *t;
        QCOMPARE(BorrarMedicion(t->m, &t->ctd, indice), cambiados);
        const bool valido = indice >= 0 && indice < ctd;
        QCOMPARE(t->ctd, valido ? ctd - 1 : ctd);
        for (int i = 0; i < ctd; ++i)
            QCOMPARE(t->m[i].etiqueta, etiquetas[i]);
        if (!valido) {
            for (int i = 0; i < ctd; ++i)
                QVERIFY(Igual(t->m[i], antes.m[i]));
            return;
        }
        QVERIFY(Cero(t->m[ctd - 1]));
        for (int i = 0; i < ctd - 1; ++i)
            QVERIFY(Igual(t->m[i], antes.m[i == indice ? ctd - 1 : i]));
    }

    // Deleting all of one kind keeps every other record once, contiguous from slot 0, zeroes
    // the freed slots and names every slot whose record changed.
    void borrarTodas_data()
    {
        QTest::addColumn<QList<int>>("vistas");
        QTest::addColumn<int>("borrar");
        QTest::newRow("tangenciales entre otras") << QList<int>{7, 6, 7, 8, 7} << 7;
        QTest::newRow("la movida tambien es del tipo") << QList<int>{7, 8, 7} << 7;
        QTest::newRow("todas del tipo") << QList<int>{8, 8, 8} << 8;
        QTest::newRow("ninguna del tipo") << QList<int>{6, 8} << 7;
        QTest::newRow("solo la ultima") << QList<int>{6, 8, 7} << 7;
        QTest::newRow("vacia") << QList<int>{} << 6;
    }
    void borrarTodas()
    {
        QFETCH(QList<int>, vistas);
        QFETCH(int, borrar);
        auto t = std::make_unique<Tabla>();
        for (int i = 0; i < vistas.size(); ++i)
            t->Agregar(vistas[i], float(i + 1));
        Tabla antes = *t;
        const std::vector<int> cambiados = BorrarMedicionesDeVista(t->m, &t->ctd, borrar);

        QList<float> quedan, esperadas;
        for (int i = 0; i < t->ctd; ++i) {
            QVERIFY(t->m[i].vista != borrar);
            quedan << t->m[i].punto_a[0];
            // Each kept record is whole.
            const int origen = int(t->m[i].punto_a[0]) - 1;
            QVERIFY(Igual(t->m[i], antes.m[origen]));
        }
        for (int i = 0; i < vistas.size(); ++i)
            if (vistas[i] != borrar)
                esperadas << float(i + 1);
        std::sort(quedan.begin(), quedan.end());
        QCOMPARE(quedan, esperadas);
        for (int i = t->ctd; i < CTD_MEDICIONES; ++i)
            QVERIFY(Cero(t->m[i]));
        QVERIFY(std::is_sorted(cambiados.begin(), cambiados.end()));
        for (int i = 0; i < vistas.size(); ++i) {
            const bool cambio = !Igual(t->m[i], antes.m[i]);
            QCOMPARE(std::find(cambiados.begin(), cambiados.end(), i) != cambiados.end(), cambio);
        }
    }
};

QTEST_GUILESS_MAIN(TestMediciones)
#include "test_mediciones.moc"
