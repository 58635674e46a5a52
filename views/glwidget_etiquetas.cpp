// Labels over the views: orientation letters, implant numbers, measurements; the
// screenshot folder.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "shell/log.h"
#include "shell/window.h"
#include "views/etiqueta_vista.h"
#include "views/etiquetas_calculo.h"
#include "views/glwidget.h"
#include "views/trazo.h"

namespace {

// A label updated at every frame changes only what differs; a new text resizes it to fit.
void FijarTexto(QLabel* etiqueta, const QString& texto)
{
    if (etiqueta->text() != texto) {
        etiqueta->setText(texto);
        etiqueta->adjustSize();
    }
}

void Mover(QLabel* etiqueta, int x, int y)
{
    if (etiqueta->pos() != QPoint(x, y))
        etiqueta->move(x, y);
}

void Mostrar(QLabel* etiqueta, bool visible)
{
    if (etiqueta->isHidden() == visible)
        etiqueta->setVisible(visible);
}

// A letter over everything else the view holds: a bar rebuilt after the letter was made (the
// bars are rebuilt when a project closes) would cover it. Raised only when a widget other than
// the letters lies over it, so a frame restacks nothing.
void Encima(QLabel* etiqueta, QLabel* const letras[], int ctd_letras)
{
    const QObjectList& hermanos = etiqueta->parentWidget()->children();
    for (int i = hermanos.indexOf(etiqueta) + 1; i < hermanos.size(); ++i) {
        const auto* h = qobject_cast<const QWidget*>(hermanos[i]);
        if (!h || !h->isVisible() || std::find(letras, letras + ctd_letras, h) != letras + ctd_letras)
            continue;
        if (h->geometry().intersects(etiqueta->geometry())) {
            etiqueta->raise();
            return;
        }
    }
}

void Ocultar(QLabel* etiqueta)
{
    if (etiqueta)
        Mostrar(etiqueta, false);
}

QString RutaCarpetaImagenes(const QByteArray& carpeta_proyecto)
{
    return QFile::decodeName(carpeta_proyecto + "imagenes");
}

} // namespace

PlanoMedicion GLWidget::PlanoMediciones() const
{
    const Window* w = depende_de;
    PlanoMedicion plano;
    plano.tipo_vista = tipo_vista;
    plano.corte_axial = limites[4];
    plano.punto_seccion[0] = w->punto_seccion[0];
    plano.punto_seccion[1] = w->punto_seccion[1];
    plano.extremo_0[0] = w->extremos_seccion[0][0];
    plano.extremo_0[1] = w->extremos_seccion[0][1];
    TramoSeccion(*w, *w, plano.tramo);
    plano.semilargo_0 = w->semilargo_seccion[0];
    return plano;
}

void GLWidget::DibujarMediciones()
{
    Window* w = depende_de;
    if (!w || w->ctd_mediciones < 0)
        return;
    // The slot past the last finished measurement is the one being taken.
    const int ultima = qMin(w->ctd_mediciones, CTD_MEDICIONES - 1);
    const PlanoMedicion plano = PlanoMediciones();

    PantallaVista pantalla;
    TamanoVista(&pantalla.ancho, &pantalla.alto);
    pantalla.escala = escala;
    pantalla.centro_pan[0] = centro_pan[0];
    pantalla.centro_pan[1] = centro_pan[1];
    pantalla.en_area_principal = en_area_principal;
    pantalla.escala_mm = w->escala_mm;

    // The glyphs are in the view's own coordinates.
    FijarMatriz(matriz);
    SumideroVertices& s = Trazo();
    for (int i = 0; i <= ultima; ++i) {
        RegistroMedicion& r = w->mediciones[i];
        if (r.vista != tipo_vista)
            continue;
        MedicionPlana m;
        float v[CTD_VERTICES_GLIFO_MEDICION][3];
        const bool en_plano = ProyectarMedicion(plano, r.punto_a, r.punto_b, &m);
        if (en_plano)
            GlifoMedicion(m, v);
        // The label goes with the line: none where the line is clipped away (off the view, or
        // beyond its depth range).
        if (!en_plano || !SegmentoEnVolumenRecorte(matriz_aspecto * matriz, v[0], v[1])) {
            Ocultar(r.etiqueta);
            continue;
        }
        s.AnchoLinea(1.0f);
        s.Comenzar(GL_LINES);
        s.Color(0.0f, 1.0f, 0.0f, 1.0f);
        for (const auto& p : v)
            s.Vertice(p[0], p[1], p[2]);
        s.Terminar();

        // A slot reused by another view keeps its label: it moves to this one.
        if (r.etiqueta && r.etiqueta->parentWidget() != this)
            r.etiqueta->setParent(this);
        QLabel* etiqueta = EtiquetaVista(&r.etiqueta, this);
        float d = 0.0f;
        for (int k = 0; k < 3; ++k)
            d += (r.punto_b[k] - r.punto_a[k]) * (r.punto_b[k] - r.punto_a[k]);
        FijarTexto(etiqueta, TextoMedicion(tipo_vista, std::sqrt(d) / w->escala_mm));
        int x = 0, y = 0;
        PosicionEtiquetaMedicion(tipo_vista, m, pantalla, &x, &y);
        // A measurement ending at the view's edge keeps its whole label in sight, left of the
        // bar the view carries.
        int derecha = width();
        for (QWidget* fondo : {static_cast<QWidget*>(fondo_barra), static_cast<QWidget*>(fondo_barra3d)})
            if (fondo && fondo->parentWidget() == this && fondo->isVisible())
                derecha = qMin(derecha, fondo->x());
        x = qBound(0, x, qMax(0, derecha - etiqueta->width()));
        y = qBound(0, y, qMax(0, height() - etiqueta->height()));
        Mover(etiqueta, x, y);
        Mostrar(etiqueta, true);
    }
}

void GLWidget::EtiquetasOrientacion()
{
    Window* w = depende_de;
    const int primera = PrimeraEtiquetaOrientacion(tipo_vista);
    if (!w || primera < 0)
        return;
    const int* tamano = w->tamano_vista[en_area_principal ? 0 : 1];
    float pendiente = 0.0f, pendiente_normal = 0.0f;
    if (tipo_vista == VISTA_SECCION)
        ObtenerPendienteTramo(w->segmento_seccion[0], &pendiente, &pendiente_normal);
    LetraOrientacion letras[2];
    LetrasOrientacion(tipo_vista, w->idioma, pendiente, tamano[0], tamano[1], letras);
    for (int k = 0; k < 2; ++k) {
        QLabel* etiqueta = EtiquetaVista(&w->etiquetas_orientacion[primera + k], this);
        FijarTexto(etiqueta, QString::fromLatin1(letras[k].texto));
        Mover(etiqueta, letras[k].x, letras[k].y);
        Encima(etiqueta, w->etiquetas_orientacion, int(std::size(w->etiquetas_orientacion)));
        Mostrar(etiqueta, true);
    }
}

void GLWidget::EtiquetasImplantes()
{
    Window* w = depende_de;
    if (!w)
        return;
    PantallaVista pantalla;
    TamanoVista(&pantalla.ancho, &pantalla.alto);
    pantalla.escala = escala;
    pantalla.escala_mm = w->escala_mm;
    static const QString estilo = QStringLiteral("background:green;color:white");
    const bool ocultas = shift_presionado && control_presionado;
    const int n = qBound(0, w->ctd_implantes, CTD_IMPLANTES);
    for (int i = 0; i < n; ++i) {
        const RegistroImplante& implante = w->implantes[i];
        // The base style, then the style sheet over it. Once the sheet is on, the label's
        // palette is the sheet's, so the base style is not given again at every frame.
        QLabel* etiqueta = w->etiquetas_implantes[i];
        if (!etiqueta || etiqueta->styleSheet() != estilo) {
            etiqueta = EtiquetaVista(&w->etiquetas_implantes[i], this);
            etiqueta->setStyleSheet(estilo);
        }
        FijarTexto(etiqueta, QString::number(i + 1));
        int x = 0, y = 0;
        PosicionNumeroImplante(implante.posicion, implante.diametro, pantalla, &x, &y);
        Mover(etiqueta, x, y);
        Mostrar(etiqueta, !ocultas);
        DibujarImplante(i);
    }
    for (int i = n; i < CTD_IMPLANTES; ++i)
        Ocultar(w->etiquetas_implantes[i]);
}

void GLWidget::AsegurarCarpetaImagenes()
{
    // Without an open project there is no folder to complete.
    if (!depende_de || depende_de->carpeta_proyecto.isEmpty())
        return;
    if (!QFileInfo(RutaCarpetaImagenes(depende_de->carpeta_proyecto)).isDir())
        CrearCarpetaImagenes();
}

void GLWidget::CrearCarpetaImagenes()
{
    if (!depende_de || depende_de->carpeta_proyecto.isEmpty())
        return;
    const QByteArray ruta = depende_de->carpeta_proyecto + "imagenes";
    EscribirLog(ruta.constData());
    // An existing folder stays as it is; a failure shows when the image cannot be written.
    QDir().mkdir(QFile::decodeName(ruta));
}
