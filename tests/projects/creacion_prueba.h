#pragma once
// A project made the way the clinician makes it: New project from the menu, the series chosen,
// OK on the area-of-interest window, Create on the form.

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "entorno_prueba.h"
#include "proyecto_vistas.h"
#include "selector_prueba.h"
#include "series_dicom_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"

using namespace prueba_dicom;

namespace creacion_prueba {

constexpr int kFilas = 48, kColumnas = 64, kRodajas = 40;

// Air with a bone block, so that the views have something to show.
inline std::vector<int16_t> Bloque(int filas, int columnas, int k)
{
    std::vector<int16_t> m(size_t(filas) * size_t(columnas), -1000);
    for (int r = 12; r < 36; ++r)
        for (int c = 16; c < 48; ++c)
            if (k >= 10 && k < 30)
                m[size_t(r) * columnas + c] = int16_t(1500 + 10 * k);
    return m;
}

// The records of a project archive: 0x00, name, 0x00, content.
inline QMap<QString, QByteArray> Registros(const QString& archivo)
{
    QMap<QString, QByteArray> r;
    const QList<QByteArray> partes = LeerTodo(archivo).split('\0');
    for (int i = 1; i + 1 < partes.size(); i += 2)
        r.insert(QString::fromUtf8(partes[i]), partes[i + 1]);
    return r;
}

inline QStringList Archivos(const QString& carpeta)
{
    QStringList l = QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

inline QByteArray Invertido(const QByteArray& volumen, int rodajas)
{
    const int tamano = volumen.size() / rodajas;
    QByteArray r;
    for (int k = rodajas - 1; k >= 0; --k)
        r += volumen.mid(k * tamano, tamano);
    return r;
}

struct Creacion
{
    EntornoPrueba entorno;
    MainWindow ventana{'E'};
    Window* w = ventana.espacio_trabajo;
    QString serie;
    QString datos = entorno.carpetaBase() + QStringLiteral("/datos");

    explicit Creacion(const QByteArray& codigo = "17")
    {
        InstalarPresetsYShaders(entorno);
        SerieDicom s;
        s.filas = kFilas;
        s.columnas = kColumnas;
        s.nombre_paciente = "LOPEZ^JUAN";
        s.id_paciente = "HC-1";
        s.medico_referente = "RUIZ^MARTA";
        s.espesor_corte = "0.5";
        s.espaciado_pixel = "0.5\\0.5";
        serie = entorno.ruta() + QStringLiteral("/serie");
        EscribirSerie(serie, s, kRodajas, Bloque);
        entorno.escribirArchivo(QStringLiteral("base/datos/parametros.txt"),
                                "{>NOM_DIR_DICOM<} " + serie.toUtf8() + "\n{>PROX_COD_PROJ<} " + codigo +
                                    "\n{>NOMBRE_CLINICA<} Clinica Central\n{>DIRECCION_CLINICA<} Av. Siempre Viva 742\n");
    }

    QByteArray Parametros() const { return LeerTodo(datos + QStringLiteral("/parametros.txt")); }

    // New project from the menu, the series chosen: the area-of-interest window is up.
    bool Importar()
    {
        AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
        w->accion_nuevo_proyecto->trigger();
        return w->panel_imagenes->isVisible() && w->dialogo_proyecto && !w->dialogo_proyecto->isVisible();
    }
    // OK on the area-of-interest window: the form is up.
    bool Aceptar()
    {
        QTest::mouseClick(w->boton_aceptar_imagenes, Qt::LeftButton);
        return !w->panel_imagenes->isVisible() && w->dialogo_proyecto && w->dialogo_proyecto->isVisible();
    }
    void Crear() { QTest::mouseClick(w->boton_crear, Qt::LeftButton); }
    // The whole sequence with the form as it comes: true when the project is open.
    bool CrearTodo()
    {
        if (!Importar() || !Aceptar())
            return false;
        Crear();
        return w->estado_aplicacion == 1 && !w->dialogo_proyecto;
    }
};

// A project made by the creation sequence and closed, copied into `carpeta` (its three files:
// "proyecto.dat", "sisodo.dim", "sisodo.sf"), for tests that open copies of it.
inline bool CrearPlantilla(const QString& carpeta)
{
    Creacion c;
    if (!c.CrearTodo())
        return false;
    c.w->accion_cerrar_proyecto->trigger();
    if (c.w->estado_aplicacion != 0 || !QDir().mkpath(carpeta))
        return false;
    for (const QString& f : Archivos(c.datos + QStringLiteral("/17")))
        if (!QFile::copy(c.datos + QStringLiteral("/17/") + f, carpeta + QLatin1Char('/') + f))
            return false;
    return Archivos(carpeta) == QStringList{"proyecto.dat", "sisodo.dim", "sisodo.sf"};
}

// path (relative to `raiz`) -> content digest of every file below it.
inline QMap<QString, QByteArray> Arbol(const QString& raiz)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        r.insert(QDir(raiz).relativeFilePath(ruta), QCryptographicHash::hash(LeerTodo(ruta), QCryptographicHash::Sha1));
    }
    return r;
}

// Opens entry `entrada` of the recent-projects pop-up with the keyboard: one hover, the
// opening awaited for a bounded time. True when a project is open afterwards.
inline bool AbrirPorRecientes(Window* w, int entrada = 0)
{
    AlMostrarseRecientes(w, [entrada](QMenu* m) {
        for (int i = 0; i < entrada; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
    });
    w->accion_proyectos_recientes->hover();
    return QTest::qWaitFor([w]() { return w->estado_aplicacion != 0; }, 10000);
}

// Pixels of the image that differ from its corner.
inline int PixelesDibujados(const QImage& img)
{
    const QRgb fondo = img.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != fondo;
    return n;
}

} // namespace creacion_prueba

using namespace creacion_prueba;
