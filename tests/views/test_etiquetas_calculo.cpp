// Where the texts over the views go and what they say: orientation letters, the measurement
// plane tests, glyph, length text and label pixels, and the implant number's pixel.
#include <QLocale>
#include <QMatrix4x4>
#include <QtTest>
#include <cmath>
#include <limits>

#include "views/etiquetas_calculo.h"

namespace {

// A straight arch along x through S = (0.1, 0.2): the section line is x = 0.1, end 0 above.
PlanoMedicion Plano(int tipo)
{
    PlanoMedicion p;
    p.tipo_vista = tipo;
    p.corte_axial = 0.3f;
    p.punto_seccion[0] = 0.1f;
    p.punto_seccion[1] = 0.2f;
    p.extremo_0[0] = 0.1f;
    p.extremo_0[1] = 0.5f;
    p.tramo[0] = 0.4f;
    p.tramo[1] = 0.0f;
    p.semilargo_0 = 0.3f;
    return p;
}

using Punto = QVector<float>;

} // namespace

class TestEtiquetasCalculo : public QObject
{
    Q_OBJECT

private slots:
    void letrasOrientacion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<char>("idioma");
        QTest::addColumn<float>("pendiente");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<int>("x_primera");
        QTest::addColumn<QString>("segunda");
        QTest::addColumn<int>("x_segunda");
        // View 326 x 268: the right place is x 316, the left one x 10; both at y 248.
        QTest::newRow("panoramica es") << 5 << 'E' << 0.0f << "I" << 316 << "D" << 10;
        QTest::newRow("panoramica en") << 5 << 'I' << 0.0f << "L" << 316 << "R" << 10;
        QTest::newRow("axial es") << 6 << 'E' << -3.0f << "I" << 316 << "D" << 10;
        QTest::newRow("axial en") << 6 << 'I' << 3.0f << "L" << 316 << "R" << 10;
        QTest::newRow("seccion negativa es") << 8 << 'E' << -0.5f << "L" << 316 << "V" << 10;
        QTest::newRow("seccion negativa en") << 8 << 'I' << -0.001f << "L" << 316 << "B" << 10;
        QTest::newRow("seccion cero es") << 8 << 'E' << 0.0f << "L" << 10 << "V" << 316;
        QTest::newRow("seccion positiva en") << 8 << 'I' << 0.5f << "L" << 10 << "B" << 316;
        QTest::newRow("seccion vertical en") << 8 << 'I' << 1.0e6f << "L" << 10 << "B" << 316;
    }

    void letrasOrientacion()
    {
        QFETCH(int, tipo);
        QFETCH(char, idioma);
        QFETCH(float, pendiente);
        LetraOrientacion l[2];
        QVERIFY(LetrasOrientacion(tipo, idioma, pendiente, 326, 268, l));
        QTEST(QString::fromLatin1(l[0].texto), "primera");
        QTEST(l[0].x, "x_primera");
        QTEST(QString::fromLatin1(l[1].texto), "segunda");
        QTEST(l[1].x, "x_segunda");
        QCOMPARE(l[0].y, 248);
        QCOMPARE(l[1].y, 248);
    }

    void letrasSoloEnSusVistas()
    {
        LetraOrientacion l[2];
        for (int tipo : {1, 4, 7, 10})
            QVERIFY(!LetrasOrientacion(tipo, 'E', 0.0f, 326, 268, l));
        // Two distinct slots per kind in the window's six.
        QCOMPARE(PrimeraEtiquetaOrientacion(5), 0);
        QCOMPARE(PrimeraEtiquetaOrientacion(6), 2);
        QCOMPARE(PrimeraEtiquetaOrientacion(8), 4);
        QCOMPARE(PrimeraEtiquetaOrientacion(7), -1);
    }

    void planoDeLaMedicion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Punto>("a");
        QTest::addColumn<Punto>("b");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<Punto>("plana");   // ha, va, hb, vb, depth
        // Axial: the first point within 0.01 of the cut height.
        QTest::newRow("axial en el corte") << 6 << Punto{0.1f, 0.2f, 0.305f} << Punto{0.3f, -0.1f, 0.5f} << true
                                           << Punto{0.1f, 0.2f, 0.3f, -0.1f, 0.3f};
        QTest::newRow("axial encima") << 6 << Punto{0.1f, 0.2f, 0.311f} << Punto{0.3f, 0.2f, 0.311f} << false << Punto{};
        QTest::newRow("axial debajo") << 6 << Punto{0.1f, 0.2f, 0.289f} << Punto{0.3f, 0.2f, 0.3f} << false << Punto{};
        // Tangential: on the line through S along the arch; h signed along the segment.
        QTest::newRow("tangencial") << 7 << Punto{0.0f, 0.2f, 0.1f} << Punto{0.35f, 0.2f, -0.2f} << true
                                    << Punto{-0.1f, 0.1f, 0.25f, -0.2f, 0.4f};
        QTest::newRow("tangencial fuera del plano") << 7 << Punto{0.0f, 0.21f, 0.1f} << Punto{0.3f, 0.2f, 0.1f} << false << Punto{};
        QTest::newRow("tangencial a antes de -0.4") << 7 << Punto{-0.35f, 0.2f, 0.0f} << Punto{0.2f, 0.2f, 0.0f} << false << Punto{};
        QTest::newRow("tangencial b pasado 0.4") << 7 << Punto{0.0f, 0.2f, 0.0f} << Punto{0.55f, 0.2f, 0.0f} << false << Punto{};
        // Either end beyond the strip hides it, whichever way the measurement runs.
        QTest::newRow("tangencial a pasado 0.4") << 7 << Punto{0.55f, 0.2f, 0.0f} << Punto{0.2f, 0.2f, 0.0f} << false << Punto{};
        QTest::newRow("tangencial b antes de -0.4") << 7 << Punto{0.2f, 0.2f, 0.0f} << Punto{-0.35f, 0.2f, 0.0f} << false << Punto{};
        QTest::newRow("tangencial en el borde") << 7 << Punto{-0.29f, 0.2f, 0.0f} << Punto{0.49f, 0.2f, 0.0f} << true
                                                << Punto{-0.39f, 0.0f, 0.39f, 0.0f, 0.4f};
        // Cross-section: on x = 0.1; on a vertical section line h is positive towards end 0.
        QTest::newRow("seccion") << 8 << Punto{0.1f, 0.4f, 0.1f} << Punto{0.1f, 0.0f, -0.1f} << true
                                 << Punto{0.2f, 0.1f, -0.2f, -0.1f, 0.1f};
        QTest::newRow("seccion fuera") << 8 << Punto{0.105f, 0.4f, 0.1f} << Punto{0.1f, 0.0f, 0.0f} << false << Punto{};
        QTest::newRow("otra vista") << 5 << Punto{0.1f, 0.2f, 0.3f} << Punto{0.1f, 0.2f, 0.3f} << false << Punto{};
    }

    void planoDeLaMedicion()
    {
        QFETCH(int, tipo);
        QFETCH(Punto, a);
        QFETCH(Punto, b);
        QFETCH(bool, visible);
        QFETCH(Punto, plana);
        MedicionPlana m;
        QCOMPARE(ProyectarMedicion(Plano(tipo), a.constData(), b.constData(), &m), visible);
        if (!visible)
            return;
        const float obtenido[5] = {m.a[0], m.a[1], m.b[0], m.b[1], m.profundidad};
        for (int k = 0; k < 5; ++k)
            QVERIFY2(std::fabs(obtenido[k] - plana[k]) < 1e-5f, qPrintable(QStringLiteral("%1: %2").arg(k).arg(obtenido[k])));
        QCOMPARE(m.profundidad_puntas, m.profundidad);
    }

    // A cross-section line with a slope: h is negative on the side where the point lies left
    // of S on a rising line, or right of S on a falling one.
    void seccionInclinada()
    {
        PlanoMedicion p = Plano(8);
        p.tramo[0] = 0.3f;
        p.tramo[1] = -0.3f;   // arch falling: the section line rises (direction (1, 1))
        const float izquierda[3] = {0.0f, 0.1f, 0.0f}, derecha[3] = {0.2f, 0.3f, 0.0f};
        MedicionPlana m;
        QVERIFY(ProyectarMedicion(p, izquierda, derecha, &m));
        QVERIFY(std::fabs(m.a[0] + 0.14142f) < 1e-4f);
        QVERIFY(std::fabs(m.b[0] - 0.14142f) < 1e-4f);
        p.tramo[1] = 0.3f;    // the section line falls (direction (1, -1))
        const float arriba[3] = {0.0f, 0.3f, 0.0f}, abajo[3] = {0.2f, 0.1f, 0.0f};
        QVERIFY(ProyectarMedicion(p, arriba, abajo, &m));
        QVERIFY(m.a[0] > 0.0f);
        QVERIFY(m.b[0] < 0.0f);
    }

    void glifo_data()
    {
        QTest::addColumn<Punto>("plana");   // ha, va, hb, vb
        QTest::newRow("horizontal") << Punto{-0.2f, 0.1f, 0.3f, 0.1f};
        QTest::newRow("vertical") << Punto{0.1f, -0.3f, 0.1f, 0.2f};
        QTest::newRow("oblicua") << Punto{0.0f, 0.0f, 0.3f, 0.4f};
        QTest::newRow("nula") << Punto{0.1f, 0.1f, 0.1f, 0.1f};
    }

    // Ticks 0.02 long across AB at both ends; barbs from each end towards the other one, so
    // that each arrow points outwards; every coordinate finite.
    void glifo()
    {
        QFETCH(Punto, plana);
        MedicionPlana m;
        m.a[0] = plana[0];
        m.a[1] = plana[1];
        m.b[0] = plana[2];
        m.b[1] = plana[3];
        m.profundidad = 0.3f;
        m.profundidad_puntas = 0.1f;
        float v[CTD_VERTICES_GLIFO_MEDICION][3];
        GlifoMedicion(m, v);
        for (const auto& p : v)
            for (float c : p)
                QVERIFY(std::isfinite(c));
        auto igual = [](const float* p, const float* q) {
            return std::fabs(p[0] - q[0]) < 1e-6f && std::fabs(p[1] - q[1]) < 1e-6f;
        };
        QVERIFY(igual(v[0], m.a) && igual(v[1], m.b));
        const float ab[2] = {m.b[0] - m.a[0], m.b[1] - m.a[1]};
        const float l = std::hypot(ab[0], ab[1]);
        for (int tic : {2, 4}) {
            const float* centro = tic == 2 ? m.a : m.b;
            const float t[2] = {v[tic][0] - v[tic + 1][0], v[tic][1] - v[tic + 1][1]};
            QVERIFY(std::fabs(std::hypot(t[0], t[1]) - 0.02f) < 1e-6f);
            QVERIFY(std::fabs(ab[0] * t[0] + ab[1] * t[1]) < 1e-6f);
            const float medio[2] = {(v[tic][0] + v[tic + 1][0]) / 2, (v[tic][1] + v[tic + 1][1]) / 2};
            QVERIFY(igual(medio, centro));
        }
        for (int barba = 6; barba < 14; barba += 2) {
            const float* extremo = barba < 10 ? m.a : m.b;
            QVERIFY(igual(v[barba], extremo));
            QCOMPARE(v[barba][2], 0.1f);
            QCOMPARE(v[barba + 1][2], 0.3f);
            const float d[2] = {v[barba + 1][0] - extremo[0], v[barba + 1][1] - extremo[1]};
            if (l > 0.0f) {
                // Towards the other end by 0.02 along AB.
                const float hacia = (d[0] * ab[0] + d[1] * ab[1]) / l;
                QVERIFY(std::fabs(hacia - (barba < 10 ? 0.02f : -0.02f)) < 1e-6f);
            }
        }
        QCOMPARE(v[0][2], 0.3f);
    }

    // The clip test of a measurement's line: whole inside, crossing an edge, wholly beside the
    // view, beyond the depth range, under a zoomed ortho that pushes its depth out.
    void segmentoEnVolumenRecorte_data()
    {
        QTest::addColumn<Punto>("segmento");   // ax, ay, bx, by; both ends at depth z
        QTest::addColumn<float>("z");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<bool>("visible");
        QTest::newRow("dentro") << Punto{-0.5f, 0.0f, 0.5f, 0.2f} << 0.1f << 1.0f << true;
        QTest::newRow("cruza el borde") << Punto{0.5f, 0.0f, 1.5f, 0.0f} << 0.1f << 1.0f << true;
        QTest::newRow("atraviesa la vista") << Punto{-2.0f, 0.0f, 2.0f, 0.0f} << 0.1f << 1.0f << true;
        QTest::newRow("fuera a la derecha") << Punto{1.2f, 0.0f, 1.8f, 0.3f} << 0.1f << 1.0f << false;
        QTest::newRow("pasa junto a la esquina") << Punto{0.5f, 1.6f, 1.6f, 0.5f} << 0.1f << 1.0f << false;
        QTest::newRow("mas alla de la profundidad") << Punto{-0.1f, 0.0f, 0.1f, 0.0f} << 1.2f << 1.0f << false;
        QTest::newRow("ampliada, profundidad fuera") << Punto{-0.1f, 0.0f, 0.1f, 0.0f} << 0.4f << 4.0f << false;
        QTest::newRow("ampliada, profundidad dentro") << Punto{-0.1f, 0.0f, 0.1f, 0.0f} << 0.1f << 4.0f << true;
    }
    void segmentoEnVolumenRecorte()
    {
        QFETCH(Punto, segmento);
        QFETCH(float, z);
        QFETCH(float, zoom);
        QMatrix4x4 m;
        m.ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
        m.scale(zoom);
        const float a[3] = {segmento[0] / zoom, segmento[1] / zoom, z};
        const float b[3] = {segmento[2] / zoom, segmento[3] / zoom, z};
        QTEST(SegmentoEnVolumenRecorte(m, a, b), "visible");
        QTEST(SegmentoEnVolumenRecorte(m, b, a), "visible");
    }

    void textoMedicion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("mm");
        QTest::addColumn<QString>("texto");
        QTest::newRow("axial") << 6 << 5.0f << " 5.0 mm";
        QTest::newRow("tangencial") << 7 << 5.0f << " 5.0 mm";
        QTest::newRow("seccion") << 8 << 5.0f << "5.0 mm";
        QTest::newRow("axial larga") << 6 << 12.34f << "12.3 mm";
        QTest::newRow("seccion larga") << 8 << 123.46f << "123.5 mm";
        QTest::newRow("seccion corta") << 8 << 0.04f << "0.0 mm";
    }

    void textoMedicion()
    {
        QFETCH(int, tipo);
        QFETCH(float, mm);
        // A default locale with a decimal comma changes nothing.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QTEST(TextoMedicion(tipo, mm), "texto");
        QLocale::setDefault(QLocale::c());
    }

    void posicionMedicion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Punto>("plana");     // ha, va, hb, vb
        QTest::addColumn<Punto>("vista");     // width, height, escala, pan x, pan y, main area
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // escala_mm 0.02 throughout; both axes at the shorter side's scale, so only x moves with
        // the width.
        QTest::newRow("axial") << 6 << Punto{0.1f, 0.2f, 0.3f, 0.2f} << Punto{326, 268, 120, 0, 0, 0} << 215 << 102;
        QTest::newRow("axial hacia abajo") << 6 << Punto{0.1f, 0.2f, 0.1f, -0.1f} << Punto{326, 268, 180, 0, 0, 0} << 156 << 161;
        QTest::newRow("axial nula") << 6 << Punto{0.1f, 0.2f, 0.1f, 0.2f} << Punto{326, 268, 120, 0, 0, 0} << 188 << 102;
        QTest::newRow("tangencial hacia atras") << 7 << Punto{0.1f, 0.05f, -0.2f, 0.15f} << Punto{326, 268, 240, 0, 0, 0} << 78 << 89;
        QTest::newRow("tangencial hacia delante") << 7 << Punto{-0.2f, 0.15f, 0.1f, 0.05f} << Punto{326, 268, 240, 0, 0, 0} << 194 << 123;
        QTest::newRow("seccion") << 8 << Punto{-0.1f, 0.1f, 0.15f, -0.05f} << Punto{326, 268, 120, 0.1f, -0.05f, 0} << 171 << 135;
        QTest::newRow("seccion hacia atras") << 8 << Punto{0.15f, -0.05f, -0.1f, 0.1f} << Punto{326, 268, 120, 0.1f, -0.05f, 0} << 124 << 109;
        QTest::newRow("seccion principal") << 8 << Punto{0.15f, -0.05f, -0.1f, -0.1f} << Punto{653, 548, 120, 0, 0, 1} << 282 << 302;
    }

    void posicionMedicion()
    {
        QFETCH(int, tipo);
        QFETCH(Punto, plana);
        QFETCH(Punto, vista);
        MedicionPlana m;
        m.a[0] = plana[0];
        m.a[1] = plana[1];
        m.b[0] = plana[2];
        m.b[1] = plana[3];
        PantallaVista p;
        p.ancho = vista[0];
        p.alto = vista[1];
        p.escala = int(vista[2]);
        p.centro_pan[0] = vista[3];
        p.centro_pan[1] = vista[4];
        p.en_area_principal = vista[5] != 0.0f;
        p.escala_mm = 0.02f;
        int x = -1, y = -1;
        PosicionEtiquetaMedicion(tipo, m, p, &x, &y);
        QTEST(x, "x");
        QTEST(y, "y");
    }

    void posicionNumeroImplante()
    {
        PantallaVista p;
        p.ancho = 326;
        p.alto = 268;
        p.escala = 120;
        p.escala_mm = 0.01f;
        // c = 134 pixels per view unit both ways (the shorter side's); x = 26 + 163;
        // y = trunc(134 + 13.4) + trunc(5.36).
        const float posicion[3] = {0.2f, -0.1f, 0.7f};
        int x = 0, y = 0;
        PosicionNumeroImplante(posicion, 4.0f, p, &x, &y);
        QCOMPARE(x, 189);
        QCOMPARE(y, 152);
        // Left of the centre the first truncation goes towards zero: -26.8 gives -26.
        const float izquierda[3] = {-0.2f, 0.1f, 0.0f};
        PosicionNumeroImplante(izquierda, 4.0f, p, &x, &y);
        QCOMPARE(x, 137);
        QCOMPARE(y, 125);
    }

    void truncarPixel()
    {
        QCOMPARE(TruncarPixel(-2.7), -2);
        QCOMPARE(TruncarPixel(2.7), 2);
        QCOMPARE(TruncarPixel(std::numeric_limits<double>::quiet_NaN()), 0);
        QCOMPARE(TruncarPixel(1e30), 10000000);
        QCOMPARE(TruncarPixel(-std::numeric_limits<double>::infinity()), -10000000);
    }
};

QTEST_APPLESS_MAIN(TestEtiquetasCalculo)
#include "test_etiquetas_calculo.moc"
