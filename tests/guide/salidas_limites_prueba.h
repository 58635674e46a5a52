#pragma once
// The ways out of limits mode, shared by the programs that run them.

#include "modo_limites_prueba.h"

namespace {

// Every way out of limits mode puts the display back and keeps the marks; the keys that would
// close a dialog do nothing in the mode. `cambiado`: the element volume was left changed by a
// guide run.
inline void ProbarSalida(int salida, bool cambiado)
{
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    if (cambiado) {
        // The volume a mode-2 guide run cleaned in place, still counted.
        QVERIFY(w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, QString()));
        std::fill(w->Im, w->Im + w->ctd_filas_m * w->ctd_columnas_m * w->ctd_rodajas_m, 7);
        w->elemento_cambiado_por_guia = w->Im;
    }
    // The cross-section view in the main area.
    w->glWidgetSeccion->P4Cambio();
    QCOMPARE(w->posicion_vista[4], 0);
    QVERIFY(!principal->en_area_principal);

    w->boton_limites_guia->click();
    VerificarIniciado(w);
    if (QTest::currentTestFailed())
        return;
    // The element is the project's, read afresh when a guide run had changed it.
    const long long n = (long long)w->ctd_filas_m * w->ctd_columnas_m * w->ctd_rodajas_m;
    QVERIFY(n > 0);
    QCOMPARE(std::count(w->Im, w->Im + n, uint8_t(7)), 0LL);
    QVERIFY(!w->elemento_cambiado_por_guia);

    if (salida == ACEPTAR && !cambiado) {
        const QString captura = RutaCaptura(QStringLiteral("modo_limites_pantalla.png"));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(captura));
        qInfo() << "screen in limits mode:" << captura;
    }

    // The keys that would accept or close a dialog do nothing.
    w->panel_limites->activateWindow();
    w->panel_limites->setFocus();
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(w->panel_limites, Qt::Key(tecla));
    QVERIFY(w->panel_limites->isVisible());
    QVERIFY(w->modo_limites);
    QVERIFY(!w->guia_creada);

    // A mark more while in the mode; the exit keeps it.
    w->ctd_marcas_guia = 4;
    w->voxeles_marcas_guia[3][0] = 33;
    QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("marcas_gq.txt")));

    RespondedorMensajes mensajes;
    mensajes.responder(1, 2);
    switch (salida) {
    case ACEPTAR:
        w->panel_limites->boton_aceptar->click();
        break;
    case BARRA:
        w->boton_limites_guia->click();
        break;
    case CIERRE:
        // Abandon the procedure, then save.
        QVERIFY(w->CerrarProyectoConDialogo());
        QCOMPARE(mensajes.titulos.value(0), w->textos[150].simplified());
        break;
    case CREAR:
        w->panel_limites->boton_crear->click();
        break;
    }
    QVERIFY(!w->modo_limites);
    QVERIFY(!w->Im);
    QCOMPARE(w->usos_Im, 0);
    ArchivoMarcasGuia m;
    QByteArray aviso;
    QVERIFY(LeerMarcasGuia(e.Leer(QStringLiteral("marcas_gq.txt")), &m, &aviso));
    QCOMPARE(m.ctd, 4);
    QCOMPARE(m.voxeles[3][0], 33);
    if (salida == CIERRE)
        return;
    // Create runs the builder, which stops at the project's missing coupling file.
    QCOMPARE(mensajes.mostrados, salida == CREAR ? 1 : 0);
    CompararPantalla(Leer(w), kAntes);
    QVERIFY(!w->panel_limites->isVisible());
    QVERIFY(w->glWidgetPanoramica->isVisible());
    QVERIFY(w->glWidgetAxial->isVisible());
    QVERIFY(!w->etiqueta_marcas_guia || !w->etiqueta_marcas_guia->isVisible());
    QVERIFY(principal->en_area_principal);
    if (salida == CREAR) {
        // The driver ran after the mode ended: the guide display switched on.
        QVERIFY(w->ver_guia);
        QVERIFY(w->pasos[9]);
    }
}

} // namespace
