// The capture button of the view bars: the view's image saved as a JPEG of the project.
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImageWriter>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "guide/nombres_captura.h"
#include "projects/texto_formato.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The role of a view kind in the window's `vistas`: 0 3D, 1 panoramic, 2 axial, 3 tangential,
// 4 section; -1 for the other kinds.
int RolDeTipo(int tipo)
{
    switch (tipo) {
    case VISTA_PRINCIPAL: return 0;
    case VISTA_PANORAMICA: return 1;
    case VISTA_AXIAL: return 2;
    case VISTA_TANGENCIAL: return 3;
    case VISTA_SECCION: return 4;
    default: return -1;
    }
}

// The view carrying the photo button pressed for the view of `rol`: the one at that role's bar
// position, whose bar is the role's own.
GLWidget* PortadoraBoton(const Window* w, int rol)
{
    const int i = w->posicion_vista[rol];
    return i >= 0 && i < 5 ? w->vistas[i] : nullptr;
}

// Shows the photo button of the view of `rol` pressed or released, repainted at once.
void IconoFoto(const Window* w, int rol, bool presionado)
{
    GLWidget* portadora = PortadoraBoton(w, rol);
    const DisposicionBarra barra = BarraPropia(rol);
    QPushButton* boton = portadora ? portadora->BotonBarra(barra, ElementoBarra::Foto) : nullptr;
    if (!boton)
        return;
    boton->setIcon(QIcon(portadora->ImagenesBarra(barra)[int(ElementoBarra::Foto)][presionado ? 1 : 0]));
    boton->repaint();
}

} // namespace

bool GLWidget::CapturarVista(const QString& leyenda, const QByteArray& ruta, int rol)
{
    Window* w = depende_de;
    float ancho = 0.0f, alto = 0.0f;
    TamanoVista(&ancho, &alto);
    AsegurarCarpetaImagenes();

    QLabel* etiqueta = new QLabel(this);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(leyenda);
    etiqueta->setFrameStyle(QFrame::NoFrame);
    etiqueta->setAutoFillBackground(true);
    etiqueta->setPalette(QPalette(QColor(Qt::color1)));
    QFont letra = etiqueta->font();
    letra.setPixelSize(PIXELES_LETRA_LEYENDA);
    etiqueta->setFont(letra);
    etiqueta->adjustSize();
    etiqueta->move(30, int(alto - 50.0f));
    etiqueta->show();
    update();
    if (tipo_vista == VISTA_AXIAL)
        EtiquetasImplantes();

    const bool desplegada = BarraLlevadaDesplegada();
    // The argument of FijarMaxMinPantallas that acts on this view; a role outside 0..4 acts on none.
    const int argumento = ArgumentoMaxMin(rol);
    int m[5] = {-1, -1, -1, -1, -1};
    if (argumento >= 0)
        m[argumento] = 0;
    w->FijarMaxMinPantallas(m[0], m[1], m[2], m[3], m[4]);

    // The picture holds the view alone: what a collapsed bar still shows (its tab, the guide
    // button) is hidden while the view is grabbed.
    const QList<QWidget*> barra_oculta = OcultarBarraLlevada();
    // Encoded in memory and written whole, so a failed write leaves the earlier file as it was.
    const QImage imagen = grab().toImage();
    for (QWidget* elemento : barra_oculta)
        elemento->show();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter escritor(&buffer, "jpg");
        ok = escritor.write(imagen);
        buffer.close();
    }
    ok = ok && GrabarArchivoCompleto(ruta, jpeg);

    delete etiqueta;
    if (argumento >= 0)
        m[argumento] = desplegada ? 1 : 0;
    w->FijarMaxMinPantallas(m[0], m[1], m[2], m[3], m[4]);
    update();
    return ok;
}

void GLWidget::SacarFoto()
{
    Window* w = depende_de;
    const int rol = RolDeTipo(tipo_vista);
    if (!w || rol < 0)
        return;
    IconoFoto(w, rol, true);

    if (w->HayProyectoAbierto() && !w->carpeta_proyecto.isEmpty()) {
        SeleccionCaptura seleccion;
        seleccion.implante = w->implante_seleccionado != 0;
        seleccion.indice_implante = w->indice_implante;
        seleccion.clip = w->clip_seleccionado != 0;
        seleccion.indice_clip = w->indice_clip;
        const FilaTablaImplantes* fila = nullptr;
        if (seleccion.implante && w->indice_implante >= 0 && w->indice_implante < CTD_IMPLANTES) {
            const int f = w->implantes[w->indice_implante].fila_catalogo;
            if (f >= 0 && f < CTD_FILAS_IMPLANTES)
                fila = &w->tabla_implantes[f];
        }
        // The folder's bytes are kept as they are; the names are ASCII.
        const QByteArray carpeta = w->carpeta_proyecto + "imagenes/";
        for (const Captura& c : CapturasVista(w->idioma, w->textos, tipo_vista, seleccion, w->codigo_proyecto, fila)) {
            const QByteArray ruta = carpeta + QFile::encodeName(c.archivo);
            if (!CapturarVista(c.leyenda, ruta, rol))
                w->MostrarMensaje(w->textos[60], ConRuta(w->textos[75], QFile::decodeName(ruta)));
        }
    }
    IconoFoto(w, rol, false);
}
