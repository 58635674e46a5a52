#pragma once

// The printed reports as data: a plain record of what they show goes in, a list of pages of
// drawing commands comes out, and one painter routine replays the list on any paged device.
// The page count of a report is the length of its list, so count and printout always agree.
// Coordinates are device units of a 96-units-per-inch page (A4: 794 x 1123), y downwards.

#include <QPagedPaintDevice>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

struct FilaImplanteReporte {
    QString marca, marca_linea, diametro, longitud;  // catalogue row's fields
    bool tiene_pilar = false;
    int pilar = 0;  // 0, 1, 2: 0, 15, 25 degrees
    int buje = 0;   // 0, 1, 2: "S", "M", "L"
};

struct FilaClipReporte {
    QString nombre, diametro, longitud;
};

struct DatosReporte {
    QStringList textos;  // the language table, by entry
    QString codigo, paciente, odontologo, clinica, direccion, mail;
    QString telefono;  // the practice's phone: the labelled report and the shipping label print it
    QString horarios;
    char maxilar_inferior = 'I';
    QVector<FilaImplanteReporte> implantes;
    QVector<FilaClipReporte> clips;
    bool hay_notas = false;  // the notes file could be read
    QStringList lineas_notas;
    QString carpeta_imagenes;  // ends with '/'
    QStringList capturas;      // file names in that folder, in print order
};

struct ComandoDibujo {
    enum Tipo { Fuente, TextoPunto, TextoRectangulo, Imagen, Rectangulo };
    Tipo tipo = Fuente;
    QRect zona;       // TextoPunto: baseline start in the top-left; others: the rectangle
    QString texto;    // the text, or the image's file or resource path
    int puntos = 0;   // Fuente: point size of "Arial"
    bool proporcional = false;  // Imagen: fitted inside zona with its own proportions, centred
};
using PaginaReporte = QVector<ComandoDibujo>;
using PaginasReporte = QVector<PaginaReporte>;

// Rectangle of every text drawn into a rectangle.
constexpr int kAnchoTextoReporte = 500;
constexpr int kAltoTextoReporte = 100;
// Lowest baseline or frame end of the body of a labelled-report page.
constexpr int kLimiteCuerpoReporte = 1050;

// The rectangle an image of size `imagen` takes inside `zona` with its own proportions: as large
// as fits, centred. `zona` itself for an empty image.
QRect ZonaProporcional(const QSize& imagen, const QRect& zona);

// An outside text as printed: control characters become blanks, surrounding blanks go.
QString TextoImprimible(const QString& texto);

// The notes file's lines: UTF-8, LF or CRLF ends, no line after a final line end.
QStringList LineasNotas(const QByteArray& contenido);

PaginasReporte MaquetarReporteRotulado(const DatosReporte& d);
PaginasReporte MaquetarOrdenMateriales(const DatosReporte& d);
PaginasReporte MaquetarEtiquetaEnvio(const DatosReporte& d);

// Paints the pages on the device, a new page between two. Images are read with QImageReader
// scaled to their rectangle; one that cannot be read leaves the rectangle empty. False when
// the painter could not begin, a new page could not be made or the end failed.
bool PintarReporte(QPagedPaintDevice* dispositivo, const PaginasReporte& paginas);
