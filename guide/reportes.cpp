/*
 * Turns a report record into pages of drawing commands and replays those pages on a paged device.
 * The three layout functions each fill a Maqueta, which appends to its last page, so a page has to
 * be opened before anything is added. The labelled report carries a running y from section to
 * section and opens pages as they fill up. Its headings, like that of the materials order, reserve
 * a text slot that NumerarPaginas fills once the last page exists. Outside texts are cleaned
 * during layout, so PintarReporte draws them as they come.
 */
#include "guide/reportes.h"

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

const char* const kLogo = ":/recursos/images/logo_completo.png";
const char* const kTituloCuadro = ":/recursos/images/titulo_cuadro_implantes.png";
const char* const kLineasCuadro = ":/recursos/images/lineas_cuadro_implantes.png";
const char* const kBaseCuadro = ":/recursos/images/base_cuadro_implantes.png";

constexpr int kPrimeraFilaImplantes = 350;
// Equals kPrimeraFilaImplantes less the 180 units by which CabeceraCuadro is raised on later
// pages: 350 - 180 = 170. Change the three together.
constexpr int kPrimeraFilaContinuacion = 170;
// Also the frame height of every row but the last, so frames join without a gap: a row at 350 is
// framed from 384 to 439, where the frame of the row at 405 begins.
constexpr int kPasoFilaImplantes = 55;
constexpr int kLado = 270;  // captures are drawn into squares of this side

QString Texto(const DatosReporte& d, int entrada)
{
    // An entry beyond the end of the table gives an empty text instead of an out-of-range access.
    return d.textos.value(entrada);
}

// Builds the pages one command at a time; the page texts are filled in once the total is known.
class Maqueta
{
public:
    explicit Maqueta(const DatosReporte& d) : d_(d) {}

    void NuevaPagina() { paginas_.append(PaginaReporte()); }
    void Fuente(int puntos)
    {
        ComandoDibujo c;
        c.tipo = ComandoDibujo::Fuente;
        c.puntos = puntos;
        paginas_.last().append(c);
    }
    void EnRectangulo(int x, int y, const QString& texto)
    {
        Agregar(ComandoDibujo::TextoRectangulo, QRect(x, y, kAnchoTextoReporte, kAltoTextoReporte), texto);
    }
    void EnPunto(int x, int y, const QString& texto) { Agregar(ComandoDibujo::TextoPunto, QRect(x, y, 0, 0), texto); }
    void Imagen(const QRect& zona, const QString& ruta) { Agregar(ComandoDibujo::Imagen, zona, ruta); }
    // A capture keeps its proportions inside its square.
    void Captura(const QRect& zona, const QString& ruta)
    {
        Imagen(zona, ruta);
        // Marks the command that Imagen has just appended, so nothing may be added in between.
        paginas_.last().last().proporcional = true;
    }
    void Contorno(const QRect& zona) { Agregar(ComandoDibujo::Rectangulo, zona, QString()); }

    // Logo, title and a page text that NumerarPaginas fills in.
    void Encabezado(const QString& titulo)
    {
        Imagen(QRect(0, 0, 212, 50), QString::fromLatin1(kLogo));
        Fuente(17);
        EnRectangulo(10, 60, titulo);
        Fuente(10);
        EnRectangulo(665, 64, QString());
        // Remembers the empty text by page and command index, since pointers would dangle when the
        // vectors grow. On a first page the heading's five commands give the pair (0, 4).
        textos_pagina_.append(qMakePair(paginas_.size() - 1, paginas_.last().size() - 1));
    }

    // Run it after the last page is added, because the total is read here. With `rotulado` and
    // three pages, page 1 gets entry 168 followed by 3, and page 2 gets entry 193 followed by "
    // 2/3"; without it each heading gets entry 212.
    void NumerarPaginas(bool rotulado)
    {
        const int total = paginas_.size();
        for (const auto& p : textos_pagina_) {
            const int n = p.first + 1;
            QString& t = paginas_[p.first][p.second].texto;
            if (!rotulado)
                t = Texto(d_, 212);
            else if (n == 1)
                t = Texto(d_, 168) + QString::number(total);
            else
                t = Texto(d_, 193) + QLatin1Char(' ') + QString::number(n) + QLatin1Char('/') + QString::number(total);
        }
    }

    PaginasReporte paginas_;

private:
    void Agregar(ComandoDibujo::Tipo tipo, const QRect& zona, const QString& texto)
    {
        ComandoDibujo c;
        c.tipo = tipo;
        c.zona = zona;
        c.texto = texto;
        paginas_.last().append(c);
    }

    // Held by reference: the record must outlive the Maqueta.
    const DatosReporte& d_;
    QVector<QPair<int, int>> textos_pagina_;
};

QString Medidas(const QString& diametro, const QString& longitud)
{
    return TextoImprimible(diametro) + QLatin1Char('x') + TextoImprimible(longitud);
}

// Empty without a pillar or with an index outside 0..2; the callers then add no command for the
// column.
QString AnguloPilar(const FilaImplanteReporte& f)
{
    static const char* const kAngulos[] = {"0", "15", "25"};
    if (!f.tiene_pilar || f.pilar < 0 || f.pilar > 2)
        return QString();
    return QString::fromLatin1(kAngulos[f.pilar]);
}

// An index outside 0..2 gives an empty text, which the callers still place but which draws
// nothing.
QString TamanoBuje(int buje)
{
    static const char* const kTamanos[] = {"S", "M", "L"};
    return buje >= 0 && buje <= 2 ? QString::fromLatin1(kTamanos[buje]) : QString();
}

QString Titulo(const DatosReporte& d, int entrada)
{
    return Texto(d, entrada) + Texto(d, 167) + TextoImprimible(d.codigo);
}

// Heading image and column headings of the implant table; `dy` moves them up on later pages.
void CabeceraCuadro(Maqueta& m, const DatosReporte& d, int y_imagen, int dy)
{
    // Positions as on the first page, with the image at 290; a later page passes 110 and a `dy` of
    // 180, so the headings at 295 land at 115.
    static const struct {
        int entrada, x, y;
    } kColumnas[] = {
        {181, 24, 295}, {182, 98, 295},  {183, 198, 295}, {184, 272, 295},
        {185, 367, 295}, {186, 460, 295}, {187, 100, 305}, {188, 272, 305},
        {189, 366, 305}, {190, 460, 305}, {191, 460, 315},
    };
    m.Imagen(QRect(10, y_imagen, 520, 97), QString::fromLatin1(kTituloCuadro));
    for (const auto& c : kColumnas)
        m.EnRectangulo(c.x, c.y - dy, Texto(d, c.entrada));
}

} // namespace

QRect ZonaProporcional(const QSize& imagen, const QRect& zona)
{
    // Also covers a reader that cannot tell the image's size, which reports it as -1 x -1.
    if (imagen.width() <= 0 || imagen.height() <= 0)
        return zona;
    // A 1000 x 500 image in a 270-unit square at (10, 130) becomes 270 x 135 at (10, 197), the odd
    // unit of the margin falling below.
    const QSize lado = imagen.scaled(zona.size(), Qt::KeepAspectRatio);
    return QRect(zona.x() + (zona.width() - lado.width()) / 2, zona.y() + (zona.height() - lado.height()) / 2,
                 lado.width(), lado.height());
}

QString TextoImprimible(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t) {
        // Line and paragraph separators are not control characters in Unicode, so they are tested
        // apart. Replacing one for one keeps words separated: "A\tB\n" ends as "A B".
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return t.trimmed();
}

QStringList LineasNotas(const QByteArray& contenido)
{
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is dropped before the
    // carriage returns are cut. Only one empty piece goes, so a blank line at the end of the notes
    // survives, while empty content gives no lines.
    QStringList lineas = QString::fromUtf8(contenido).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lineas;
}

// Sections follow one another: data lines, implant table, notes, then captures on pages of their
// own. `y0` hands the notes the height where the previous section ended.
PaginasReporte MaquetarReporteRotulado(const DatosReporte& d)
{
    Maqueta m(d);
    const QString titulo = Titulo(d, 166);
    m.NuevaPagina();
    m.Encabezado(titulo);

    m.Fuente(8);
    const QString maxilar = Texto(d, d.maxilar_inferior == 'S' ? 16 : 15);
    const struct {
        int entrada;
        QString valor;
    } datos[] = {
        {169, TextoImprimible(d.paciente)},  {170, TextoImprimible(d.odontologo)},
        {171, TextoImprimible(d.clinica)},   {172, TextoImprimible(d.direccion)},
        {177, maxilar},                      {178, TextoImprimible(d.telefono)},
        {179, TextoImprimible(d.mail)},      {180, QString::number(d.clips.size())},
    };
    int y = 110;
    for (const auto& dato : datos) {
        m.EnRectangulo(10, y, Texto(d, dato.entrada) + dato.valor);
        y += 20;
    }

    // Just below the eight data lines, which run from 110 to 230 in steps of 20; the notes start
    // from here when there are no implants.
    int y0 = 250;
    const int n = d.implantes.size();
    if (n > 0) {
        CabeceraCuadro(m, d, 290, 0);
        y = kPrimeraFilaImplantes;
        for (int i = 0; i < n; ++i) {
            const bool ultima = i == n - 1;
            // The last row closes with the short base image, so it can fit where another row would
            // not: on a continuation page, y = 995 ends at 1038 as the last row, but at 1084
            // otherwise and moves to a new page.
            const int alto_marco = ultima ? 9 : 55;
            // A row whose frame would end below the body's limit opens a new page.
            if (y + 34 + alto_marco > kLimiteCuerpoReporte) {
                m.NuevaPagina();
                m.Encabezado(titulo);
                // Encabezado leaves the font at 10 points, so each section sets its own size again
                // after a heading.
                m.Fuente(8);
                CabeceraCuadro(m, d, 110, 180);
                y = kPrimeraFilaContinuacion;
            }
            const FilaImplanteReporte& f = d.implantes[i];
            m.EnRectangulo(40, y, QLatin1Char('#') + QString::number(i + 1));
            m.EnRectangulo(103, y, TextoImprimible(f.marca));
            m.EnRectangulo(180, y, TextoImprimible(f.marca_linea));
            m.EnRectangulo(265, y, Medidas(f.diametro, f.longitud));
            const QString angulo = AnguloPilar(f);
            if (!angulo.isEmpty())
                m.EnRectangulo(380, y, angulo);
            m.EnRectangulo(485, y, TamanoBuje(f.buje));
            m.Imagen(QRect(10, y + 34, 520, alto_marco), QString::fromLatin1(ultima ? kBaseCuadro : kLineasCuadro));
            y += kPasoFilaImplantes;
        }
        // The step after the last row is already included, so the notes begin clear of its base
        // image.
        y0 = y;
    }

    if (d.hay_notas) {
        // The heading goes with the first line: both on a new page when that line would not fit.
        if (y0 + 40 > kLimiteCuerpoReporte) {
            m.NuevaPagina();
            m.Encabezado(titulo);
            // Puts the notes heading at 110 and the first line at 130, through the same offsets
            // used below.
            y0 = 110 - 20;
        }
        m.Fuente(15);
        m.EnPunto(10, y0 + 20, Texto(d, 192));
        m.Fuente(10);
        y = y0 + 40;
        for (const QString& linea : d.lineas_notas) {
            // `y` is a baseline here, so a line exactly at the limit still fits.
            if (y > kLimiteCuerpoReporte) {
                m.NuevaPagina();
                m.Encabezado(titulo);
                m.Fuente(10);
                y = 110;
            }
            m.EnPunto(10, y, TextoImprimible(linea));
            y += 20;
        }
    }

    if (!d.capturas.isEmpty()) {
        m.NuevaPagina();
        m.Encabezado(titulo);
        m.Fuente(10);
        y = 130;
        for (int i = 0; i < d.capturas.size(); ++i) {
            const QString& nombre = d.capturas[i];
            // Captures go in pairs, left then right. Pages break only before a left one and `y`
            // advances only after a right one, so a pair shares its row.
            const bool primera = i % 2 == 0;
            // Rows are 320 apart: 130 and 450 fit on the first capture page, and 770 breaks; later
            // pages take 110 and 430, and 750 breaks. That makes four captures a page.
            if (primera && y >= 731) {
                m.NuevaPagina();
                m.Encabezado(titulo);
                m.Fuente(10);
                y = 110;
            }
            const int x = primera ? 10 : 300;
            m.Captura(QRect(x, y, kLado, kLado), d.carpeta_imagenes + nombre);
            m.EnRectangulo(x, y + 274, TextoImprimible(nombre));
            if (!primera)
                y += 320;
        }
    }

    m.NumerarPaginas(true);
    return m.paginas_;
}

PaginasReporte MaquetarOrdenMateriales(const DatosReporte& d)
{
    Maqueta m(d);
    m.NuevaPagina();
    m.Encabezado(Titulo(d, 194));
    m.Fuente(12);
    m.Contorno(QRect(2, 130, 750, 35));
    static const struct {
        int entrada, x;
    } kColumnas[] = {{195, 15}, {196, 150}, {183, 300}, {197, 450}, {198, 550}, {199, 650}};
    for (const auto& c : kColumnas)
        m.EnRectangulo(c.x, 135, Texto(d, c.entrada));
    int y = 175;
    for (int i = 0; i < d.implantes.size(); ++i, y += 20) {
        const FilaImplanteReporte& f = d.implantes[i];
        m.EnRectangulo(15, y, Texto(d, 200) + QString::number(i + 1));
        m.EnRectangulo(150, y, TextoImprimible(f.marca));
        m.EnRectangulo(300, y, TextoImprimible(f.marca_linea));
        m.EnRectangulo(450, y, Medidas(f.diametro, f.longitud));
        const QString angulo = AnguloPilar(f);
        if (!angulo.isEmpty())
            m.EnRectangulo(570, y, angulo);
        m.EnRectangulo(670, y, TamanoBuje(f.buje));
    }
    // Clips continue on the running `y` below the implants, with their own numbering from 1: after
    // two implants at 175 and 195, the first clip is at 215.
    for (int i = 0; i < d.clips.size(); ++i, y += 20) {
        const FilaClipReporte& c = d.clips[i];
        m.EnRectangulo(15, y, Texto(d, 201) + QString::number(i + 1));
        m.EnRectangulo(150, y, TextoImprimible(c.nombre));
        m.EnRectangulo(450, y, Medidas(c.diametro, c.longitud));
        // Clips have no angle or size, so dashes fill those two columns.
        m.EnRectangulo(570, y, QStringLiteral("---"));
        m.EnRectangulo(670, y, QStringLiteral("---"));
    }
    m.NumerarPaginas(false);
    return m.paginas_;
}

// Uses no Encabezado, so there is no page text to number.
PaginasReporte MaquetarEtiquetaEnvio(const DatosReporte& d)
{
    Maqueta m(d);
    m.NuevaPagina();
    m.Contorno(QRect(2, 7, 400, 170));
    m.Fuente(12);
    m.EnRectangulo(10, 10, Texto(d, 203));
    const struct {
        int y, entrada;
        QString valor;
    } lineas[] = {
        {50, 204, d.codigo},        {70, 171, d.clinica},
        {90, 205, d.direccion},     {110, 170, d.odontologo},
        {130, 206, d.telefono},     {150, 207, d.horarios},
    };
    for (const auto& l : lineas)
        m.EnRectangulo(10, l.y, Texto(d, l.entrada) + TextoImprimible(l.valor));
    return m.paginas_;
}

bool PintarReporte(QPagedPaintDevice* dispositivo, const PaginasReporte& paginas)
{
    QPainter p;
    if (!p.begin(dispositivo))
        return false;
    bool bien = true;
    for (int i = 0; i < paginas.size() && bien; ++i) {
        // The device already starts on its first page, so a new one is requested only between
        // pages; asking before the first would leave a blank sheet.
        if (i > 0 && !dispositivo->newPage()) {
            bien = false;
            break;
        }
        // The painter keeps its font across pages; this stops the last size of one page from
        // leaking into the next.
        p.setFont(QFont(QStringLiteral("Arial"), 10));
        for (const ComandoDibujo& c : paginas[i]) {
            switch (c.tipo) {
            case ComandoDibujo::Fuente:
                p.setFont(QFont(QStringLiteral("Arial"), c.puntos));
                break;
            case ComandoDibujo::TextoPunto:
                p.drawText(c.zona.topLeft(), c.texto);
                break;
            case ComandoDibujo::TextoRectangulo:
                p.drawText(c.zona, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c.texto);
                break;
            case ComandoDibujo::Imagen: {
                // Read at the rectangle's size: a large photo never comes into memory whole.
                QImageReader lector(c.texto);
                // The size is asked for before decoding, because the target rectangle has to be
                // known when the scaled size is set.
                const QRect zona = c.proporcional ? ZonaProporcional(lector.size(), c.zona) : c.zona;
                // Must come before read(), which decodes at this size.
                lector.setScaledSize(zona.size());
                // A failed read does not touch `bien`: a missing picture does not make the report
                // fail.
                const QImage imagen = lector.read();
                if (!imagen.isNull())
                    p.drawImage(zona, imagen);
                break;
            }
            case ComandoDibujo::Rectangulo:
                p.drawRect(c.zona);
                break;
            }
        }
    }
    // end() stands first so that the painter is closed even when a page has failed.
    return p.end() && bien;
}
