#pragma once
// Copies of a project made by the creation sequence (code 17, packed), opened the way the
// clinician opens them, and a walk-like plan saved in one.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QtTest>

#include <cstdlib>
#include <cstring>

#include "creacion_prueba.h"
#include "guide/superficie_guia.h"
#include "projects/archivo_proyecto.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "registration/flujo_acople.h"
#include "registration/importar_protesis.h"
#include "views/glwidget.h"

// A workspace in a fresh environment whose data folder holds a copy of the template project
// as project 17, listed in the recent projects.
struct Copia
{
    EntornoPrueba entorno;
    MainWindow ventana;
    Window* w = ventana.espacio_trabajo;
    QString datos = entorno.carpetaBase() + QStringLiteral("/datos");
    QString carpeta = datos + QStringLiteral("/17");

    explicit Copia(const QString& plantilla, char idioma = 'E') : ventana(idioma)
    {
        InstalarPresetsYShaders(entorno);
        QDir().mkpath(carpeta);
        for (const QString& f : QDir(plantilla).entryList(QDir::Files))
            QFile::copy(plantilla + QLatin1Char('/') + f, carpeta + QLatin1Char('/') + f);
        Grabar(datos + QStringLiteral("/ultimos_proyectos.txt"), "17 LOPEZ JUAN\n");
    }

    QString Archivo() const { return carpeta + QStringLiteral("/proyecto.dat"); }
    QByteArray Log() const { return LeerTodo(entorno.ruta() + QStringLiteral("/log_dentivox.txt")); }

    // Puts `contenido` into the archive as record `nombre`.
    bool Registrar(const QString& nombre, const QByteArray& contenido) const
    {
        const QByteArray c8 = QFile::encodeName(carpeta) + '/';
        return Grabar(carpeta + QLatin1Char('/') + nombre, contenido) && ArchivoProyecto::Archivar(c8, nombre);
    }

    // Opens the project from the recent-projects pop-up, once: the pop-up's loop, the opening
    // and its messages are over when the hover returns. True when the pop-up was answered.
    bool AbrirPorRecientes()
    {
        bool respondido = false;
        AlMostrarseRecientes(w, [&respondido](QMenu* m) {
            respondido = true;
            QTest::keyClick(m, Qt::Key_Return);
        });
        w->accion_proyectos_recientes->hover();
        return respondido;
    }

    // Opens the project from the recent-projects pop-up, answering up to three of the opening's
    // messages. True when it is open.
    bool Abrir()
    {
        RespondedorMensajes m;
        m.responder(1, 3);
        return AbrirPorRecientes() && w->estado_aplicacion == 1;
    }
};

// The records of an archive's bytes in order: name, where its content begins and where it ends.
struct RegistroEn
{
    QString nombre;
    int inicio = 0;
    int fin = 0;
};
inline QVector<RegistroEn> RegistrosEn(const QByteArray& bytes)
{
    QVector<RegistroEn> r;
    int i = bytes.indexOf('\0');
    while (i >= 0 && i < bytes.size()) {
        const int fin_nombre = bytes.indexOf('\0', i + 1);
        if (fin_nombre < 0)
            break;
        int siguiente = bytes.indexOf('\0', fin_nombre + 1);
        if (siguiente < 0)
            siguiente = bytes.size();
        r.append({QString::fromUtf8(bytes.mid(i + 1, fin_nombre - i - 1)), fin_nombre + 1, siguiente});
        i = siguiente;
    }
    return r;
}

// The arch's section values (line, segment, half-thickness) of a record or of the window.
inline QString Seccion(const ArchivoPoligonal& p)
{
    QStringList v;
    for (float x : {p.punto_seccion[0], p.punto_seccion[1], p.extremos[0][0], p.extremos[0][1], p.extremos[1][0],
                    p.extremos[1][1], p.semilargo[0], p.semilargo[1], p.semilargo_panoramica})
        v << QString::number(double(x), 'f', 4);
    return v.join(QLatin1Char(' ')) + QStringLiteral(", segment %1 %2").arg(p.segmento[0]).arg(p.segmento[1]);
}
inline QString Seccion(const Window* w)
{
    ArchivoPoligonal p;
    std::memcpy(p.punto_seccion, w->punto_seccion, sizeof p.punto_seccion);
    std::memcpy(p.extremos, w->extremos_seccion, sizeof p.extremos);
    std::memcpy(p.semilargo, w->semilargo_seccion, sizeof p.semilargo);
    std::memcpy(p.segmento, w->segmento_seccion, sizeof p.segmento);
    p.semilargo_panoramica = w->semilargo_panoramica;
    return Seccion(p);
}

// What a walk-like plan holds. By default: the arch, a nerve, the coupling in mode `modo` (the
// complement's folder and frame, its marks, the transforms), two implants, a pin, a measurement
// and the guide, built and current. The complement's volume is put beside the archive when
// `complemento` (the coupling's steps do not hold without it).
struct OpcionesPlan
{
    int modo = 2;
    bool complemento = false;
    bool arco = true;
    bool acople = true;
    bool objetos = true;
    bool guia = true;
    bool guia_desactualizada = false;   // an implant moved after the guide was built
};

inline bool FallaPlan(const char* que)
{
    qWarning("GrabarPlan: %s", que);
    return false;
}

// The plan of `o` on a copy of `plantilla`, saved and closed, copied into `destino`.
inline bool GrabarPlan(const QString& plantilla, const QString& destino, const OpcionesPlan& o = OpcionesPlan())
{
    Copia c(plantilla);
    Window* w = c.w;
    {
        RespondedorMensajes m;
        m.responder(1, 3);
        if (!c.AbrirPorRecientes() || w->estado_aplicacion != 1)
            return FallaPlan("opening");
    }
    GLWidget* p = w->glWidgetPrincipal;
    if (o.arco) {
        const float arco[][2] = {{-0.6f, -0.2f}, {-0.35f, 0.15f}, {0.0f, 0.3f}, {0.35f, 0.15f}, {0.6f, -0.2f}};
        w->ctd_ptos = 5;
        for (int i = 0; i < 5; ++i) {
            w->poligonal[i][0] = arco[i][0];
            w->poligonal[i][1] = arco[i][1];
        }
        for (int k = 0; k < 3; ++k) {
            p->marcas_nervio[0][k][0] = -0.5f + 0.2f * float(k);
            p->marcas_nervio[0][k][1] = -0.1f;
            p->marcas_nervio[0][k][2] = -0.2f;
        }
        p->ctd_marcas_nervio[0] = 3;
    }
    if (o.objetos) {
        w->ctd_implantes = 0;
        for (int i = 0; i < 2; ++i) {
            RegistroImplante& r = w->implantes[i];
            r = RegistroImplante();
            r.posicion[0] = i == 0 ? -0.3f : 0.3f;
            r.posicion[1] = 0.1f;
            r.eje[2] = 1.0f;
            r.fila_catalogo = i;
            r.diametro = float(std::atof(w->tabla_implantes[i].diametro));
            r.longitud = float(std::atof(w->tabla_implantes[i].longitud));
            r.maxilar = 'I';
            p->CargarSTLImplante(i, i, 'I');
            w->implante_visible[i] = true;
            w->ctd_implantes = i + 1;
        }
        RegistroClip& clip = w->clips[0];
        clip = RegistroClip();
        clip.posicion[1] = 0.2f;
        clip.eje[2] = 1.0f;
        clip.diametro = 2.0f;
        clip.longitud = 15.0f;
        clip.maxilar = 'I';
        p->CargarSTLClip(0, 0);
        w->ctd_clips = 1;
        w->mediciones[0] = RegistroMedicion();
        w->mediciones[0].punto_b[0] = 0.2f;
        w->mediciones[0].vista = 1;
        w->ctd_mediciones = 1;
    }

    if (o.acople) {
        MarcasAcople marcas;
        marcas.ctd_marcas = 3;
        for (int i = 0; i < 3; ++i)
            marcas.voxeles[i][i] = marcas.posiciones[i][i] = 4.0f;
        TransformacionAcople t;
        t.angulos[2] = 0.1f;
        ArchivoLimites marco;
        const float giro[3] = {0.0f, 0.0f, 0.0f};
        if (!w->GrabarTextoProyecto("ruta_protesis.txt", EscribirRutaProtesis(QStringLiteral("/dicom/complemento")))
            || !w->GrabarTextoProyecto("limites_protesis.txt", EscribirLimites(marco, true))
            || !w->GrabarTextoProyecto(ArchivoMarcasPaciente(o.modo), EscribirMarcasAcople(marcas))
            || !w->GrabarTextoProyecto(ArchivoMarcasElemento(o.modo), EscribirMarcasAcople(marcas))
            || !w->GrabarTextoProyecto("trt.txt", EscribirTransformacion(t, giro))
            || !w->GrabarTextoProyecto("trt_1.txt", EscribirTransformacion(t, giro)))
            return FallaPlan("coupling");
        w->modo_acople = o.modo;
    }
    if (o.complemento && !EscribirVolumenPrueba(c.carpeta + QStringLiteral("/protesis"), VolumenPrueba()))
        return FallaPlan("complement volume");
    for (int i = 0; i <= 9; ++i)
        w->pasos[i] = true;
    if (o.guia) {
        // A guide is built on the plan as an opening reads it (the coupling and the complement
        // written above, the threshold the complement takes): the plan is saved and opened again.
        if (!w->GrabarProyecto())
            return FallaPlan("save before the guide");
        {
            RespondedorMensajes al_cerrar;
            al_cerrar.responder(2);
            w->accion_cerrar_proyecto->trigger();
            RespondedorMensajes m;
            m.responder(1, 3);
            if (w->estado_aplicacion != 0 || !c.AbrirPorRecientes() || w->estado_aplicacion != 1)
                return FallaPlan("opening before the guide");
        }
        for (int i = 0; i <= 9; ++i)
            w->pasos[i] = true;
        if (o.modo == 2) {
            // The boundary the limits guide is built inside.
            w->ctd_marcas_guia = 3;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    w->voxeles_marcas_guia[i][k] = w->posiciones_marcas_guia[i][k] = float(4 + 2 * i + k);
            if (!w->GrabarMarcasGuia())
                return FallaPlan("guide marks");
        }
        // A small closed surface, as a builder leaves one.
        SuperficieGuia guia;
        guia.vertices = {{{4, 4, 4}}, {{12, 4, 4}}, {{4, 12, 4}}, {{4, 4, 12}}};
        guia.triangulos = {{{0, 2, 1}}, {{0, 1, 3}}, {{0, 3, 2}}, {{1, 2, 3}}};
        w->ColocarSuperficieGuia(std::move(guia));
        w->guia_creada = true;
        w->GuiaAlDia();
        if (o.guia_desactualizada) {
            w->implantes[0].posicion[0] += 0.05f;
            w->RevisarVigenciaGuia();
            if (!w->GuiaDesactualizada())
                return FallaPlan("guide out of date");
        }
    }
    if (!w->GrabarProyecto())
        return FallaPlan("save");
    RespondedorMensajes al_cerrar;
    al_cerrar.responder(2);
    w->accion_cerrar_proyecto->trigger();
    QDir().mkpath(destino);
    for (const QString& f : QDir(c.carpeta).entryList(QDir::Files))
        QFile::copy(c.carpeta + QLatin1Char('/') + f, destino + QLatin1Char('/') + f);
    return w->estado_aplicacion == 0;
}
