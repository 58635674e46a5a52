// The marking volumes loaded by use count, and the framing window's acceptance of a complement
// scan: the crop written in place of the scan with its limits and series path, the earlier
// coupling dropped, in a packed project as one write of the archive; and, when the crop or the
// archive cannot be written, the previous complement back with every other project file as it was.
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QtTest>

#include <map>
#include <vector>

#include "entorno_prueba.h"
#include "compartida_prueba.h"
#include "espacio_proyecto.h"
#include "projects/archivo_proyecto.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The converted scan being framed: 6 rows, 11 columns, 7 slices over a box x -1..1,
// y -0.5..0.5, z -0.75..0.75 (one voxel every 0.2, 0.2 and 0.25).
constexpr int kFilas = 6, kColumnas = 11, kRodajas = 7;
constexpr float kCaja[6] = {-1.0f, -0.5f, -0.75f, 1.0f, 0.5f, 0.75f};

uint8_t Gris(int rodaja, int fila, int columna)
{
    return uint8_t(40 + 7 * rodaja + 3 * fila + columna * 11 % 17 * 5);
}

QByteArray Escaneo()
{
    QByteArray v;
    for (int s = 0; s < kRodajas; ++s)
        for (int r = 0; r < kFilas; ++r)
            for (int c = 0; c < kColumnas; ++c)
                v.append(char(Gris(s, r, c)));
    return v;
}

// The files of the project folder by name (subfolders left out).
std::map<QString, QByteArray> Archivos(const QString& carpeta)
{
    std::map<QString, QByteArray> a;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files)) {
        QFile f(carpeta + nombre);
        if (f.open(QIODevice::ReadOnly))
            a[nombre] = f.readAll();
    }
    return a;
}

// A message text as the message dialog shows it: a literal backslash-n pair breaks the line.
QString Mostrado(QString texto)
{
    return texto.replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

struct Escena : EspacioProyecto
{
    // The project with a coupled complement (the fixture's pair, kept as the import's backup)
    // and the new scan in its place, framed x -0.4..0.6, y -0.3..0.3, z -0.5..0.5. The text
    // files go into the archive of a packed project.
    bool Preparar(bool empaquetado = false)
    {
        if (!proyecto.valido || !w->ActualizarEstadoProyecto())
            return false;
        w->proyecto_empaquetado = empaquetado;
        for (const char* ext : {".sf", ".dim"})
            if (!QFile::copy(proyecto.carpeta + "protesis" + ext, proyecto.carpeta + "protesis" + ext + ".copia"))
                return false;
        Escribir(QStringLiteral("protesis.sf"), Escaneo());
        Escribir(QStringLiteral("protesis.dim"), "6 11 7\n-900 3000\n");
        // The previous frame: the whole scan.
        ArchivoLimites anterior;
        const float recorte[6] = {1.0f, -1.0f, 0.5f, -0.5f, 0.75f, -0.75f};
        std::copy(recorte, recorte + 6, anterior.recorte);
        std::copy(recorte, recorte + 6, anterior.caja);
        const std::pair<const char*, QByteArray> textos[] = {
            {"trt.txt", "1 2 3 4 5 6 7 8 9\n0 0 0"},
            {"trt_1.txt", "9 8 7 6 5 4 3 2 1\n0 0 0"},
            {"marcas_tm.txt", "3\nmarcas_tm.txt"},
            {"marcas_tp.txt", "3\nmarcas_tp.txt"},
            {"marcas_acople_tm.txt", "3\nmarcas_acople_tm.txt"},
            {"marcas_acople_tp.txt", "3\nmarcas_acople_tp.txt"},
            {"ruta_protesis.txt", "/series/anterior"},
            {"limites_protesis.txt", EscribirLimites(anterior, true)},
        };
        for (const auto& t : textos)
            if (!w->GrabarTextoProyecto(t.first, t.second))
                return false;
        for (int k = 0; k <= 7; ++k)
            w->pasos[k] = true;
        w->modo_acople = 1;
        if (!w->GrabarBH())
            return false;

        w->es_protesis = true;
        w->carpeta_protesis = w->carpeta_proyecto;
        w->carpeta_dicom_protesis = QStringLiteral("/series/prótesis nueva");
        w->modificado_antes_protesis = false;
        w->ProyectoModificado(true);
        w->glWidgetPrincipal->transformacion_acople.angulos[2] = 5.0f;
        w->marcas_paciente.ctd_marcas = 4;
        w->ctd_marcas_guia = 3;

        GLWidget* xy = w->glWidgetAreaXY;
        const float limites[7] = {0.6f, -0.4f, 0.3f, -0.3f, 0.5f, -0.5f, 0.1f};
        std::copy(limites, limites + 7, xy->limites);
        std::copy(kCaja, kCaja + 6, xy->caja_volumen);
        std::copy(kCaja, kCaja + 6, w->glWidgetAreaYZ->caja_volumen_original);
        for (float& a : w->angulos_imagenes)
            a = 0.0f;
        w->panel_imagenes->show();
        return true;
    }
    bool preparada = false;
};

} // namespace

class TestRecorteProtesis : public QObject
{
    Q_OBJECT

    FixtureCompartida<Escena> compartida;

private slots:
    void init() { compartida.Vigilar(); }
    void cleanup() { compartida.TrasFila(); }
    void cleanupTestCase() { compartida.Descartar(); }

    void volumenMarcado_data()
    {
        QTest::addColumn<bool>("paciente");
        QTest::addColumn<QByteArray>("dim");   // replaces the ".dim" when set; "-" removes it
        QTest::addColumn<int>("bytes_sf");     // cuts the ".sf" to that size when not -1
        QTest::addColumn<int>("texto");        // the message's text entry, 0 for a load
        QTest::addColumn<QStringList>("argumentos"); // of the text
        QTest::newRow("patient") << true << QByteArray() << -1 << 0 << QStringList();
        QTest::newRow("complement") << false << QByteArray() << -1 << 0 << QStringList();
        QTest::newRow("patient without .dim") << true << QByteArray("-") << -1 << 223 << QStringList();
        QTest::newRow("complement without .sf") << false << QByteArray() << -2 << 278 << QStringList();
        // A damaged pair is named with why, never as missing.
        QTest::newRow("patient .dim of text") << true << QByteArray("filas 40 24\n") << -1 << 502
                                              << QStringList{"sisodo.dim"};
        QTest::newRow("patient with no rows") << true << QByteArray("0 40 24\n") << -1 << 503
                                              << QStringList{"sisodo.dim", "0", "40", "24"};
        QTest::newRow("complement over 45,000,000 voxels") << false << QByteArray("41 347 3163\n") << -1 << 503
                                                           << QStringList{"protesis.dim", "41", "347", "3163"};
        QTest::newRow("complement .sf one slice short") << false << QByteArray() << 32 * 40 * 23 << 504
                                                        << QStringList{"protesis.sf", "29440", "30720"};
    }

    // Two uses load once and share the buffer; the last release frees it. A pair that cannot be
    // loaded shows its message and leaves no volume, no counts and no use, even over one in use.
    void volumenMarcado()
    {
        QFETCH(bool, paciente);
        QFETCH(QByteArray, dim);
        QFETCH(int, bytes_sf);
        QFETCH(int, texto);
        QFETCH(QStringList, argumentos);
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        const QString base = paciente ? QStringLiteral("sisodo") : QStringLiteral("protesis");
        const QByteArray voxeles = e.Leer(base + ".sf");
        if (dim == "-")
            QVERIFY(QFile::remove(e.proyecto.carpeta + base + ".dim"));
        else if (!dim.isEmpty())
            e.Escribir(base + ".dim", dim);
        if (bytes_sf >= 0)
            e.Escribir(base + ".sf", voxeles.left(bytes_sf));
        if (bytes_sf == -2)
            QVERIFY(QFile::remove(e.proyecto.carpeta + base + ".sf"));
        const auto volumen = paciente ? Window::VolumenMarcado::paciente : Window::VolumenMarcado::elemento;
        unsigned char*& buffer = paciente ? w->It : w->Im;
        int& usos = paciente ? w->usos_It : w->usos_Im;
        int* cuentas[3] = {paciente ? &w->ctd_filas_t : &w->ctd_filas_m,
                           paciente ? &w->ctd_columnas_t : &w->ctd_columnas_m,
                           paciente ? &w->ctd_rodajas_t : &w->ctd_rodajas_m};

        RespondedorMensajes mensajes;
        if (texto) {
            // Over a volume in use, as the guide's reload does.
            buffer = static_cast<unsigned char*>(std::malloc(8));
            usos = 2;
            *cuentas[0] = *cuentas[1] = *cuentas[2] = 2;
            mensajes.responder(1);
            if (paciente)
                w->LeerVolumenPaciente(QStringLiteral("carga"));
            else
                w->LeerVolumenElemento(QStringLiteral("carga"));
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[53]));
            QString esperado = w->textos[texto];
            for (const QString& a : argumentos)
                esperado = esperado.arg(a);
            QCOMPARE(mensajes.textos.value(0), Mostrado(esperado));
            QVERIFY(!buffer);
            QCOMPARE(usos, 0);
            for (int* n : cuentas)
                QCOMPARE(*n, 0);
            mensajes.responder(1);
            QVERIFY(!w->AdquirirVolumenMarcado(volumen, QStringLiteral("carga")));
            QCOMPARE(usos, 0);
            return;
        }

        QVERIFY(w->AdquirirVolumenMarcado(volumen, QStringLiteral("carga")));
        unsigned char* primero = buffer;
        QVERIFY(primero);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(primero), voxeles.size()), voxeles);
        QCOMPARE((QVector<int>{*cuentas[0], *cuentas[1], *cuentas[2]}), (QVector<int>{32, 40, 24}));
        QVERIFY(w->AdquirirVolumenMarcado(volumen, QStringLiteral("carga")));
        QCOMPARE(buffer, primero);
        QCOMPARE(usos, 2);
        w->LiberarVolumenMarcado(volumen);
        QCOMPARE(buffer, primero);
        w->LiberarVolumenMarcado(volumen);
        QVERIFY(!buffer);
        w->LiberarVolumenMarcado(volumen);
        QCOMPARE(usos, 0);
        QCOMPARE(mensajes.mostrados, 0);
    }

    void aceptar_data()
    {
        QTest::addColumn<bool>("empaquetado");
        QTest::newRow("loose") << false;
        QTest::newRow("packed") << true;
    }

    void aceptar()
    {
        QFETCH(bool, empaquetado);
        Escena e;
        QVERIFY(e.Preparar(empaquetado));
        Window* w = e.w;
        auto texto = [w](const char* nombre) {
            QByteArray t;
            return w->LeerTextoProyecto(nombre, &t) ? t : QByteArray("(none)");
        };
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        // The accepted frame goes on to the coupling-mode choice; the user cancels it.
        RespondedorModoAcople modo;
        modo.responder(0);
        QVERIFY(w->armar_ImagenesOk());
        QCOMPARE(mensajes.mostrados, 0);
        QCOMPARE(modo.mostrados, 1);
        QCOMPARE(w->modo_acople, 1);

        // Columns 3..8, rows 1..4, slices 1..5 framed; the odd slice count drops slice 1; the
        // highest slice comes first.
        QByteArray esperado;
        for (int s = 5; s >= 2; --s)
            for (int r = 1; r <= 4; ++r)
                for (int c = 3; c <= 8; ++c)
                    esperado.append(char(Gris(s, r, c)));
        QCOMPARE(e.Leer(QStringLiteral("protesis.sf")), esperado);
        QCOMPARE(e.Leer(QStringLiteral("protesis.dim")), QByteArray("4 6 4\n-900 3000"));
        QCOMPARE(texto("limites_protesis.txt"),
                 QByteArray("0.600000 -0.400000 0.300000 -0.300000 0.500000 -0.500000 1.000000 -1.000000 "
                            "0.500000 -0.500000 0.750000 -0.750000 0 0 0 \n0.100000 "));
        QCOMPARE(texto("ruta_protesis.txt"), QStringLiteral("/series/prótesis nueva").toUtf8());

        // The earlier coupling is gone; the patient's own marks stay.
        for (const char* nombre : {"trt.txt", "trt_1.txt", "marcas_tm.txt", "marcas_tp.txt", "marcas_acople_tm.txt"})
            QVERIFY2(texto(nombre) == "(none)", nombre);
        for (const char* nombre : {"protesis.sf.copia", "protesis.dim.copia", "protesis.sf.tmp", "protesis.dim.tmp"})
            QVERIFY2(!QFile::exists(e.proyecto.carpeta + QLatin1String(nombre)), nombre);
        QCOMPARE(texto("marcas_acople_tp.txt"), QByteArray("3\nmarcas_acople_tp.txt"));
        if (empaquetado) {
            QVERIFY(QFile::exists(e.proyecto.carpeta + QStringLiteral("proyecto.dat")));
            QVERIFY(!QFile::exists(e.proyecto.carpeta + QStringLiteral("limites_protesis.txt")));
        }
        QCOMPARE(w->glWidgetPrincipal->transformacion_acople.angulos[2], 0.0f);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        QCOMPARE(w->ctd_marcas_guia, 0);
        QVERIFY(w->pasos[4]);
        for (int k = 5; k < CTD_PASOS; ++k)
            QVERIFY(!w->pasos[k]);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(!w->panel_imagenes->isVisible());
        QVERIFY(w->glWidgetPrincipal->ver_protesis);
        QCOMPARE(w->uh_minimo, qint16(-900));
    }

    // A packed project takes the acceptance as one write of its archive: the limits, the series
    // path and the earlier coupling's removal together. Failed (EIO, the rename) or killed at
    // any point before the rename, the archive stays byte for byte and the previous complement
    // comes back; once renamed, the archive holds the whole new state. A crop that fails writes
    // nothing either. The process killed once the crop is written, the backups still beside it,
    // the next opening keeps the volume the archive names: the previous one when the archive was
    // not yet written, the crop once it was.
    void aceptarEmpaquetadoUnaEscritura_data()
    {
        QTest::addColumn<int>("punto");
        QTest::addColumn<bool>("abandonar");
        QTest::addColumn<bool>("nuevo");   // the archive holds the new state after it
        // Killed with the crop written and the backups beside it (0: not killed so): 1 before
        // the archive's write, 2 after it; then opened again.
        QTest::addColumn<int>("muerto");
        using F = ArchivoProyecto::FalloSimulado;
        QTest::newRow("written") << int(F::NINGUNO) << false << true << 0;
        QTest::newRow("write fails (EIO)") << int(F::ESCRITURA) << false << false << 0;
        QTest::newRow("rename fails") << int(F::RENOMBRE) << false << false << 0;
        QTest::newRow("killed before the rename") << int(F::SINCRONIZADO) << true << false << 0;
        QTest::newRow("killed after the rename") << int(F::SINCRONIZADO_CARPETA) << true << true << 0;
        QTest::newRow("crop fails") << -1 << false << false << 0;
        QTest::newRow("killed after the crop, reopened") << int(F::NINGUNO) << false << false << 1;
        QTest::newRow("killed after the archive, reopened") << int(F::NINGUNO) << false << true << 2;
    }
    void aceptarEmpaquetadoUnaEscritura()
    {
        QFETCH(int, punto);
        QFETCH(bool, abandonar);
        QFETCH(bool, nuevo);
        QFETCH(int, muerto);
        Escena e;
        QVERIFY(e.Preparar(true));
        Window* w = e.w;
        QVERIFY(w->GrabarTextoProyecto("ficha.txt", e.Ficha()));
        const QString carpeta = e.proyecto.carpeta;
        const QByteArray antes = e.Leer(QStringLiteral("proyecto.dat"));
        const QByteArray copia_sf = e.Leer(QStringLiteral("protesis.sf.copia"));
        const QByteArray copia_dim = e.Leer(QStringLiteral("protesis.dim.copia"));
        QVERIFY(!antes.isEmpty() && !copia_sf.isEmpty());
        if (punto < 0)
            QVERIFY(QDir().mkdir(carpeta + "protesis.sf.tmp"));
        ArchivoProyecto::FalloSimulado f;
        f.punto = ArchivoProyecto::FalloSimulado::Punto(qMax(punto, 0));
        f.abandonar = abandonar;
        f.tras_bytes = antes.size() / 2;
        w->fallo_archivo_proyecto = &f;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        RespondedorModoAcople modo;
        modo.responder(0);
        const bool aceptado = w->armar_ImagenesOk();
        w->fallo_archivo_proyecto = nullptr;
        if (punto < 0)
            QVERIFY(QDir().rmdir(carpeta + "protesis.sf.tmp"));

        if (muerto) {
            // The folder as the kill left it: the crop in place, its backups beside it, and the
            // archive as it was when not yet written. Opened again, without any save.
            QVERIFY(aceptado);
            const QByteArray recorte_sf = e.Leer(QStringLiteral("protesis.sf"));
            const QByteArray recorte_dim = e.Leer(QStringLiteral("protesis.dim"));
            QVERIFY(recorte_sf != copia_sf);
            w->LiberarProyecto();
            e.Escribir(QStringLiteral("protesis.sf.copia"), copia_sf);
            e.Escribir(QStringLiteral("protesis.dim.copia"), copia_dim);
            if (muerto == 1)
                e.Escribir(QStringLiteral("proyecto.dat"), antes);
            RespondedorMensajes al_abrir;
            al_abrir.responder(1, 5);
            QVERIFY(e.Abrir(QStringLiteral("1")));
            QCOMPARE(e.Leer(QStringLiteral("protesis.sf")), muerto == 1 ? copia_sf : recorte_sf);
            QCOMPARE(e.Leer(QStringLiteral("protesis.dim")), muerto == 1 ? copia_dim : recorte_dim);
            for (const char* nombre : {"protesis.sf.copia", "protesis.dim.copia"})
                QVERIFY2(!QFile::exists(carpeta + QLatin1String(nombre)), nombre);
        }
        const QByteArray dat = e.Leer(QStringLiteral("proyecto.dat"));
        QCOMPARE(ArchivoProyecto::Revisar(dat).cierre, ArchivoProyecto::Revision::CIERRE_VALIDO);
        if (nuevo) {
            QVERIFY(dat != antes);
            QCOMPARE(e.Registro("limites_protesis.txt"),
                     QByteArray("0.600000 -0.400000 0.300000 -0.300000 0.500000 -0.500000 1.000000 -1.000000 "
                                "0.500000 -0.500000 0.750000 -0.750000 0 0 0 \n0.100000 "));
            QCOMPARE(e.Registro("ruta_protesis.txt"), QStringLiteral("/series/prótesis nueva").toUtf8());
            for (const char* nombre : {"trt.txt", "trt_1.txt", "marcas_tm.txt", "marcas_tp.txt", "marcas_acople_tm.txt"})
                QVERIFY2(e.Registro(nombre) == "(none)", nombre);
            QCOMPARE(e.Registro("marcas_acople_tp.txt"), QByteArray("3\nmarcas_acople_tp.txt"));
            if (!abandonar) {
                QVERIFY(aceptado);
                QCOMPARE(modo.mostrados, 1);
            }
            return;
        }
        // Nothing of the acceptance reached the archive.
        QCOMPARE(dat, antes);
        if (abandonar || muerto)
            return; // the process is gone: only the disk counts
        QVERIFY(!aceptado);
        QCOMPARE(modo.mostrados, 0);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[punto < 0 ? 60 : 53]));
        // The previous complement back; the project as it was, nothing left beside the archive.
        QCOMPARE(e.Leer(QStringLiteral("protesis.sf")), copia_sf);
        for (const char* nombre : {"limites_protesis.txt", "ruta_protesis.txt", "trt.txt", "proyecto.tmp"})
            QVERIFY2(!QFile::exists(carpeta + QLatin1String(nombre)), nombre);
        QCOMPARE(w->glWidgetPrincipal->transformacion_acople.angulos[2], 5.0f);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 4);
        QCOMPARE(w->ctd_marcas_guia, 3);
        QVERIFY(w->pasos[7]);
        QVERIFY(!w->proyecto_modificado);
        QVERIFY(w->es_protesis && w->glWidgetPrincipal->ver_protesis);
    }

    void marcoRechazado_data()
    {
        QTest::addColumn<QByteArray>("dim");
        QTest::addColumn<float>("x_min");
        QTest::addColumn<int>("texto");
        // 3900 rows x 3250 columns x 4 slices framed.
        QTest::newRow("over 45,000,000 voxels") << QByteArray("6500 6500 7\n") << -0.4f << 445;
        QTest::newRow("under 2 columns") << QByteArray("6 11 7\n-900 3000\n") << 0.5f << 481;
    }

    // A frame refused by its size leaves the window open and the project untouched.
    void marcoRechazado()
    {
        QFETCH(QByteArray, dim);
        QFETCH(float, x_min);
        QFETCH(int, texto);
        // A refused frame changes nothing: the rows share one prepared workspace.
        Escena& e = compartida.Tomar();
        if (compartida.Nueva())
            e.preparada = e.Preparar();
        QVERIFY(e.preparada);
        Window* w = e.w;
        e.Escribir(QStringLiteral("protesis.dim"), dim);
        w->glWidgetAreaXY->limites[1] = x_min;
        const std::map<QString, QByteArray> antes = Archivos(e.proyecto.carpeta);
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QVERIFY(!w->armar_ImagenesOk());
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[444]));
        QCOMPARE(mensajes.textos.value(0), Mostrado(w->textos[texto]));
        QVERIFY(Archivos(e.proyecto.carpeta) == antes);
        QVERIFY(w->panel_imagenes->isVisible());
        QVERIFY(w->proyecto_modificado);
        QVERIFY(w->pasos[7]);
    }

    void cancelar_data()
    {
        QTest::addColumn<bool>("bloqueado");   // a non-empty folder in the place of "protesis.sf"
        QTest::newRow("backup back") << false;
        QTest::newRow("rename blocked") << true;
    }

    // Cancelling the frame of a new scan puts the previous pair back from its backup; a
    // backup that cannot go back stays, and the log says so.
    void cancelar()
    {
        QFETCH(bool, bloqueado);
        Escena e;
        QVERIFY(e.Preparar());
        Window* w = e.w;
        const QByteArray sf = e.Leer(QStringLiteral("protesis.sf.copia"));
        const QByteArray dim = e.Leer(QStringLiteral("protesis.dim.copia"));
        QVERIFY(!sf.isEmpty() && !dim.isEmpty());
        const QString estorbo = e.proyecto.carpeta + "protesis.sf";
        if (bloqueado) {
            QVERIFY(QFile::remove(estorbo));
            QVERIFY(QDir().mkdir(estorbo));
            QFile dentro(estorbo + "/x");
            QVERIFY(dentro.open(QIODevice::WriteOnly));
        }
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        w->boton_cancelar_imagenes->click();
        QVERIFY(!w->panel_imagenes->isVisible());
        QCOMPARE(mensajes.mostrados, bloqueado ? 1 : 0);   // the volume that is not there
        QCOMPARE(e.Leer(QStringLiteral("protesis.dim")), dim);
        QVERIFY(!QFile::exists(e.proyecto.carpeta + "protesis.dim.copia"));
        const QString log = e.entorno.leerArchivo("log_dentivox.txt");
        const QString copia = QFile::decodeName(QFile::encodeName(estorbo)) + ".copia";
        if (bloqueado) {
            QCOMPARE(e.Leer(QStringLiteral("protesis.sf.copia")), sf);
            QVERIFY(log.contains(QStringLiteral("No se pudo borrar ") + QFile::decodeName(QFile::encodeName(estorbo))));
            QVERIFY(log.contains(QStringLiteral("No se pudo renombrar ") + copia));
            QVERIFY(!log.contains(QStringLiteral("Renombrado ") + copia));
            QVERIFY(!w->es_protesis);
        } else {
            QCOMPARE(e.Leer(QStringLiteral("protesis.sf")), sf);
            QVERIFY(!QFile::exists(copia));
            QVERIFY(log.contains(QStringLiteral("Renombrado ") + copia));
        }
    }

    void falloAlGrabar_data()
    {
        QTest::addColumn<QString>("estorbo");     // a folder where the crop's temporary file goes
        QTest::addColumn<QByteArray>("escaneo");  // the scan's ".sf" when not the whole one
        QTest::addColumn<int>("texto");
        QTest::newRow("volume not written") << QStringLiteral("protesis.sf.tmp") << QByteArray() << 89;
        QTest::newRow("counts not written after the volume") << QStringLiteral("protesis.dim.tmp") << QByteArray()
                                                             << 91;
        QTest::newRow("scan cut short") << QString() << Escaneo().left(300) << 80;
    }

    // The message; the previous complement back from its backup; every other file, the flags,
    // the transforms in memory and the modified flag as before the import.
    void falloAlGrabar()
    {
        QFETCH(QString, estorbo);
        QFETCH(QByteArray, escaneo);
        QFETCH(int, texto);
        Escena e;
        QVERIFY(e.Preparar());
        Window* w = e.w;
        if (!escaneo.isEmpty())
            e.Escribir(QStringLiteral("protesis.sf"), escaneo);
        if (!estorbo.isEmpty())
            QVERIFY(QDir().mkdir(e.proyecto.carpeta + estorbo));
        std::map<QString, QByteArray> antes = Archivos(e.proyecto.carpeta);
        antes[QStringLiteral("protesis.sf")] = antes[QStringLiteral("protesis.sf.copia")];
        antes[QStringLiteral("protesis.dim")] = antes[QStringLiteral("protesis.dim.copia")];
        antes.erase(QStringLiteral("protesis.sf.copia"));
        antes.erase(QStringLiteral("protesis.dim.copia"));
        bool pasos[CTD_PASOS];
        std::copy(w->pasos, w->pasos + CTD_PASOS, pasos);

        RespondedorMensajes mensajes;
        mensajes.responder(1);
        RespondedorModoAcople modo;
        modo.responder(0);
        QVERIFY(!w->armar_ImagenesOk());
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(modo.mostrados, 0);   // no mode choice after a failed crop
        QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[60]));
        QCOMPARE(mensajes.textos.value(0), Mostrado(w->textos[texto]));

        if (!estorbo.isEmpty())
            QVERIFY(QDir().rmdir(e.proyecto.carpeta + estorbo));
        const std::map<QString, QByteArray> despues = Archivos(e.proyecto.carpeta);
        for (const auto& a : antes)
            QVERIFY2(despues.count(a.first) && despues.at(a.first) == a.second, qPrintable(a.first));
        for (const auto& a : despues)
            QVERIFY2(antes.count(a.first), qPrintable(a.first));
        QVERIFY(std::equal(pasos, pasos + CTD_PASOS, w->pasos));
        QCOMPARE(w->glWidgetPrincipal->transformacion_acople.angulos[2], 5.0f);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 4);
        QCOMPARE(w->ctd_marcas_guia, 3);
        QVERIFY(!w->proyecto_modificado);
        QVERIFY(w->es_protesis);
        QVERIFY(w->glWidgetPrincipal->ver_protesis);
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestRecorteProtesis)
#include "test_recorte_protesis.moc"
