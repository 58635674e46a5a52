/*
 * Builds a project on disk that is already coupled, has the workspace read it back, and gives the
 * means to compare its files later. Acoplado writes the prosthesis series first, then the
 * transform, marks, flag and path files, and then loads them; its `cargado` ends true only if that
 * sequence worked, so a test must check it first. Instantanea taken before and after an action
 * gives two maps that compare by file name and content.
 */
#pragma once
// The coupled loose project the prosthesis import tests start from, and the helpers they
// compare the project's files and messages with.

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <map>

#include "../projects/series_dicom_prueba.h"
#include "escena_vistas.h"
#include "projects/formatos_marcas.h"
#include "registration/importar_protesis.h"

using namespace prueba_dicom;

namespace {

using Archivos = std::map<QString, QByteArray>;

// `carpeta` must end with '/', as the names are appended straight to it. Hidden files count,
// subfolders do not.
inline Archivos Instantanea(const QString& carpeta)
{
    Archivos a;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        a[n] = LeerTodo(carpeta + n);
    return a;
}

inline QStringList Nombres(const Archivos& a)
{
    QStringList n;
    for (const auto& e : a)
        n << e.first;
    return n;
}

// Takes out the space character only; tabs and line breaks stay.
inline QString SinBlancos(QString s) { return s.remove(QLatin1Char(' ')); }

inline bool MismaTransformacion(const TransformacionAcople& a, const TransformacionAcople& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.punto_a[k] != b.punto_a[k] || a.punto_b[k] != b.punto_b[k] || a.angulos[k] != b.angulos[k])
            return false;
    return true;
}

// A series of 16 x 20 pixels at `espaciado` mm (pixel and slice).
inline bool Serie(const QString& carpeta, int ctd, const QByteArray& espaciado = "0.25")
{
    SerieDicom s;
    s.filas = 16;
    s.columnas = 20;
    // The escaped backslash is a single character, the DICOM separator between two values.
    s.espaciado_pixel = espaciado + "\\" + espaciado;
    s.espesor_corte = espaciado;
    return !EscribirSerie(carpeta, s, ctd, Rampa).isEmpty();
}

// Cancels the conversion's progress dialog once it reaches `valor`; records where it was.
inline void CancelarProgresoEn(int valor, int* cancelado_en)
{
    // The two lists overlap, but the return at the first match keeps a dialog from being cancelled
    // twice.
    for (QWidget* v : QApplication::topLevelWidgets() + QApplication::allWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(v); p && p->isVisible() && p->value() >= valor) {
            *cancelado_en = p->value();
            // The value is stored before this call because cancelling resets the dialog.
            QMetaObject::invokeMethod(p, "cancel");
            return;
        }
    // Looks again from the event loop, with no limit until a dialog matches, so `cancelado_en`
    // must outlive the wait.
    QTimer::singleShot(0, [valor, cancelado_en]() { CancelarProgresoEn(valor, cancelado_en); });
}

// A loaded project coupled in mode 1: the prosthesis pair loaded, transforms, the four marks
// files, the step flags and the folder of its prosthesis series.
struct Acoplado : EscenaVistas
{
    Acoplado()
    {
        if (!cargado)
            return;
        // Withdrawn until the last line, so that an early return leaves the scene marked as not
        // loaded.
        cargado = false;
        series = entorno.ruta() + QStringLiteral("/dicom/");
        carpeta_vieja = series + QStringLiteral("protesis vieja");
        if (!Serie(carpeta_vieja, 3))
            return;
        TransformacionAcople t;
        const float v[9] = {0.1f, -0.2f, 0.3f, 0.15f, -0.25f, 0.05f, 4.5f, -3.25f, 12.0f};
        std::copy(v, v + 3, t.punto_b);
        std::copy(v + 3, v + 6, t.punto_a);
        std::copy(v + 6, v + 9, t.angulos);
        const float rotacion[3] = {0.01f, 0.02f, -0.03f};
        // Differs from t in two coordinates (11 against 0.1 in punto_b[0], 7 against 0.05 in
        // punto_a[2]), so the contents of trt.txt and trt_1.txt can be told apart.
        TransformacionAcople t1 = t;
        t1.punto_b[0] = 11.0f;
        t1.punto_a[2] = 7.0f;
        MarcasAcople m;
        m.ctd_marcas = 3;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                m.voxeles[i][k] = 2 + i + k;
                m.posiciones[i][k] = 0.1f * float(i - k);
            }
        ArchivoBH bh;
        for (int k = 0; k <= 7; ++k)
            bh.pasos[k] = true;
        bh.modo_acople = 1;
        Escribir("trt.txt", EscribirTransformacion(t, rotacion));
        Escribir("trt_1.txt", EscribirTransformacion(t1, rotacion));
        for (const char* n : {"marcas_tp.txt", "marcas_tm.txt", "marcas_acople_tp.txt", "marcas_acople_tm.txt"})
            Escribir(n, EscribirMarcasAcople(m));
        Escribir("BH.txt", EscribirBH(bh));
        Escribir("ruta_protesis.txt", EscribirRutaProtesis(carpeta_vieja));

        w->LeerBH();
        w->LeerTransformaciones();
        w->es_protesis = true;
        if (w->glWidgetPrincipal->CargarTexturaComplemento() != 1)
            return;
        w->ProyectoModificado(false);
        // Step 7 and mode 1 were written to BH.txt above; the workspace must hold them after the
        // reads for the scene to count as loaded.
        cargado = w->seccion_definida && w->pasos[7] && w->modo_acople == 1;
    }

    QString series;
    QString carpeta_vieja;
};

} // namespace
