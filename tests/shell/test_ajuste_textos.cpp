// Every text of a fixed-size widget fits its rectangle, in both languages, with the fonts the
// program installs. The checks walk the widgets as built, so a new window is covered by adding
// a case that builds it and passes it to TextosQueNoCaben(). With DV_CAPTURAS set to a folder,
// the main window, the preferences dialog and a message are saved there as PNG in both languages.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QtMath>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>
#include <memory>

#include "../projects/selector_prueba.h"
#include "../projects/series_dicom_prueba.h"
#include "capturas_prueba.h"
#include "entorno_prueba.h"
#include "proyecto_vistas.h"
#include "projects/preview_file_dialog.h"
#include "shell/mainwindow.h"
#include "shell/mensaje.h"
#include "shell/preferencias.h"
#include "shell/tablas.h"
#include "registration/dialogos_acople.h"
#include "guide/panel_limites.h"
#include "shell/window.h"
#include "views/controles_ajuste.h"
#include "views/glwidget.h"
#include <QStandardItemModel>

namespace {

// Names a widget in a failure line by class, object name and geometry, for example "QLabel titulo
// (10, 20, 80 x 16)". The blank before the object name is added only when there is one, and the
// position is relative to the widget's parent, not to the window being checked.
QString Describir(const QWidget* w)
{
    const QRect g = w->geometry();
    // Class and object name go in through one arg() call, which fills both places at once, so a
    // "%" followed by digits in an object name is not taken for a place. The four numbers then
    // fill the places left, lowest first.
    return QStringLiteral("%1%2 (%3, %4, %5 x %6)")
        .arg(QString::fromLatin1(w->metaObject()->className()),
             w->objectName().isEmpty() ? QString() : QLatin1Char(' ') + w->objectName())
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// Width of the widest line of a text that may hold line breaks. An empty text splits into one
// empty line and gives 0. The text is measured as it stands, so a caller with shortcut marks
// strips them first.
int AnchoMaximo(const QFontMetrics& fm, const QString& texto)
{
    int ancho = 0;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        ancho = qMax(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

// Whether a label's text keeps its height inside the label, laid out as the label lays it out:
// the ink of the first line stays below the top, and the last line's baseline leaves room for
// the font's whole descent. Half a pixel is the rounding of a centred line. `alto_necesario`
// and `alto_disponible` get the text's height and the room.
bool AltoCabe(const QLabel* l, int* alto_necesario, int* alto_disponible)
{
    // The room for the text is the contents rectangle, which already leaves out the frame, less
    // the label's own margin on all four sides.
    const QRectF r = QRectF(l->contentsRect()).adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetricsF fm(l->font());
    *alto_disponible = int(r.height());
    // The same choice QLabel makes: text declared rich, or left to automatic detection and looking
    // like markup. Plain measuring of such a text would count its tags as visible characters.
    const bool rico = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    // Markup and wrapped text have no fixed line count, so a QTextDocument lays them out and gives
    // the height. Plain unwrapped text is computed by hand further down, because there the
    // alignment and the ink of the first line decide.
    if (rico || l->wordWrap()) {
        QTextDocument documento;
        documento.setDefaultFont(l->font());
        // A QTextDocument has a margin of its own, 4 pixels a side unless changed. Left in, it
        // would add 8 pixels to the height and report labels that hold their text.
        documento.setDocumentMargin(0);
        if (rico)
            documento.setHtml(l->text());
        else
            documento.setPlainText(l->text());
        // The document breaks lines only when it has a width. With wrapping off it stays without
        // one, so markup keeps the lines its own tags give it.
        if (l->wordWrap())
            documento.setTextWidth(r.width());
        *alto_necesario = qCeil(documento.size().height());
        // This branch compares whole heights. The half pixel of tolerance and the alignment apply
        // only to the plain text below.
        return *alto_necesario <= *alto_disponible;
    }
    // Splitting gives at least one line even for a text without breaks, so taking the first line
    // further down is valid.
    const QStringList lineas = l->text().split(QLatin1Char('\n'));
    // Each line counts as ascent plus descent, without the font's extra leading. Two lines of 15
    // pixels need 30.
    const qreal alto_texto = lineas.size() * fm.height();
    *alto_necesario = qCeil(alto_texto);
    // Stays 0 for top alignment. For the others it turns negative when the text is taller than the
    // room: 30 pixels centred in 28 start at -1, while aligned to the bottom they start at -2.
    qreal arriba = 0;  // top of the first line inside the contents
    if (l->alignment() & Qt::AlignBottom)
        arriba = r.height() - alto_texto;
    else if (l->alignment() & Qt::AlignVCenter)
        arriba = (r.height() - alto_texto) / 2;
    // tightBoundingRect() measures from the baseline, so its top is negative for ink above it.
    // With the line starting at -2, an ascent of 12 and ink reaching 9 above the baseline, the ink
    // begins at -2 + 12 - 9 = 1: the line's box leaves the label, but no ink does.
    const qreal tinta_arriba = arriba + fm.ascent() + fm.tightBoundingRect(lineas.first()).top();
    // The whole descent is counted even if the last line has no tails, so the result does not
    // depend on which letters a translation happens to end with. In the case of 30 pixels centred
    // in 28, this is -1 + 30 = 29, past the limit of 28.5.
    const qreal pie = arriba + alto_texto;  // last baseline plus the font's descent
    return tinta_arriba >= -0.5 && pie <= r.height() + 0.5;
}

// Width and height the text of a text widget needs and the room the widget gives it, as the
// widget itself lays the text out. False for widgets that show no text. Heights are zero
// where the widget scrolls or elides its text vertically.
bool Medir(QWidget* w, int* necesario, int* disponible, QString* texto, int* alto_necesario, int* alto_disponible)
{
    // The widget kinds are tried in turn: label, line edit, button. Each branch fills the needed
    // and available widths the way that kind of widget draws its text, and a widget of another
    // kind falls through to false.
    const QFontMetrics fm = w->fontMetrics();
    *alto_necesario = *alto_disponible = 0;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label holding a picture or nothing has no text to measure, and the caller then skips
        // its geometry check as well.
        if (l->text().isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull())
            return false;
        *texto = l->text();
        // A negative indent means QLabel works it out: half the width of an "x" when the label has
        // a frame, nothing when it has none. An indent set by hand is taken as it is.
        int sangria = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        // The indent pushes text away from the edge it is aligned to, so horizontally centred text
        // loses no width to it.
        if (l->alignment() & Qt::AlignHCenter)
            sangria = 0;
        *disponible = l->contentsRect().width() - 2 * l->margin() - sangria;
        // Wrapping solves the total width, so only the longest piece that cannot be broken has to
        // fit across. Whether the resulting lines fit in height is left to AltoCabe().
        if (l->wordWrap()) {
            // A wrapped label can break between words only, or where a zero-width space allows.
            *necesario = 0;
            for (const QString& palabra : l->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+"))))
                *necesario = qMax(*necesario, fm.horizontalAdvance(palabra));
        } else {
            *necesario = AnchoMaximo(fm, l->text());
        }
        // AltoCabe() accepts some texts whose nominal height exceeds the room. One centred line of
        // 16 pixels in 15 runs from -0.5 to 15.5 and passes, yet 16 > 15 would be reported by the
        // caller. Clearing both heights leaves its comparison to speak only for texts AltoCabe()
        // rejected.
        if (AltoCabe(l, alto_necesario, alto_disponible))
            *alto_necesario = *alto_disponible = 0;
        return true;
    }
    // displayText() is what the field draws, which differs from text() under an echo mode or an
    // input mask. The heights stay 0 here, so fields are checked for width only.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->displayText().isEmpty())
            return false;
        *texto = e->displayText();
        // QLineEdit scrolls its text once text, cursor and the font's overhangs do not fit the
        // line rectangle: the contents less the text margins and 2 pixels a side.
        QStyleOptionFrame o;
        // The style needs the field's state, palette, font and frame to compute the contents
        // rectangle. Asking it, rather than subtracting a fixed border, follows whatever style or
        // style sheet is in force.
        o.initFrom(e);
        o.rect = e->rect();
        // A field without a frame must report a line width of 0, or the style would take off a
        // border that is not drawn.
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        o.midLineWidth = 0;
        // Example of the sum below: a contents rectangle of 50 pixels without text margins leaves
        // 46. A text advancing 40, in a font whose bearings reach -1 and -2, needs 40 + 1 + 1 + 2
        // = 44 and fits; the first 1 is the cursor.
        const QRect contenido = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
        const QMargins m = e->textMargins();
        *disponible = contenido.width() - m.left() - m.right() - 2 * 2;
        *necesario = fm.horizontalAdvance(*texto) + 1 + qMax(0, -fm.minLeftBearing()) + qMax(0, -fm.minRightBearing());
        return true;
    }
    // Covers push buttons, check boxes, radio buttons and tool buttons through their common base.
    // A button with only an icon counts as showing no text.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return false;
        *texto = b->text();
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        // The push button's contents are the default, also for button classes not told apart
        // below. The check box and radio button have their own element because their indicator
        // takes part of the width.
        QStyle::SubElement contenido = QStyle::SE_PushButtonContents;
        int marca = 0;
        if (qobject_cast<QCheckBox*>(b)) {
            contenido = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<QRadioButton*>(b)) {
            contenido = QStyle::SE_RadioButtonContents;
        } else if (auto* p = qobject_cast<QPushButton*>(b)) {
            // A style may keep a margin around a button that can become the default one, which
            // narrows its contents. Without this flag the button would seem to have more room than
            // it has.
            if (p->autoDefault() || p->isDefault())
                o.features |= QStyleOptionButton::AutoDefaultButton;
            // The icon shares the contents with the text. The style's rectangle does not subtract
            // it, so its width and a gap of 4 pixels are taken off here.
            if (!b->icon().isNull())
                marca = b->iconSize().width() + 4;
        }
        *disponible = b->style()->subElementRect(contenido, &o, b).width() - marca;
        QString sin_atajo = b->text();
        // Removes each "&" that is not followed by another, as the drawn text does: "&Save" is
        // measured as "Save". In "A && B" the first mark is kept and the second goes, leaving the
        // single "&" that appears on screen.
        sin_atajo.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        *necesario = AnchoMaximo(fm, sin_atajo);
        return true;
    }
    // Widgets that draw their texts as items, such as combo boxes, menus and table headers, end
    // here. The cases that have them measure those texts themselves.
    return false;
}

// Texts that do not fit: visible text widgets placed by hand under `raiz` whose text is wider
// than its room, or whose rectangle leaves its parent. Widgets a layout places are sized by it,
// unless `con_disposicion`: a window of fixed size may squeeze its layout.
QStringList TextosQueNoCaben(QWidget* raiz, bool con_disposicion = false)
{
    // Failures are gathered as readable lines instead of stopping at the first, so a single run
    // lists everything that must be moved or shortened. One widget can add up to three: width,
    // height and leaving its parent.
    QStringList fallos;
    // The search goes down through every level but leaves out the root itself. Pass the window
    // that contains the widgets, not the widget to be measured.
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if the root did, so a window can be
        // checked before it is shown. Child dialogs are windows of their own and are passed
        // separately by the cases. The layout test looks at the direct parent only: widgets placed
        // by hand in a container that itself sits in a layout are still checked.
        if (!w->isVisibleTo(raiz) || w->isWindow() ||
            (!con_disposicion && w->parentWidget() && w->parentWidget()->layout()))
            continue;
        int necesario = 0, disponible = 0, alto_necesario = 0, alto_disponible = 0;
        QString texto;
        // Widgets without text leave here, so the check against the parent's rectangle applies
        // only to widgets that show some.
        if (!Medir(w, &necesario, &disponible, &texto, &alto_necesario, &alto_disponible))
            continue;
        if (necesario > disponible)
            fallos << QStringLiteral("%1 \"%2\": %3 px in %4 px").arg(Describir(w), texto).arg(necesario).arg(disponible);
        // Both heights are 0 for fields and buttons and for labels that fit, so this line reports
        // labels alone.
        if (alto_necesario > alto_disponible)
            fallos << QStringLiteral("%1 \"%2\": %3 px high in %4 px")
                          .arg(Describir(w), texto)
                          .arg(alto_necesario)
                          .arg(alto_disponible);
        // The parent always exists, since these are descendants of the root. Geometry and
        // rectangle are both in the parent's coordinates, and a widget touching the edge still
        // counts as inside.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            fallos << QStringLiteral("%1 \"%2\" leaves its parent %3").arg(Describir(w), texto, Describir(w->parentWidget()));
    }
    return fallos;
}

// Texts of the language table joined as "{n}" says: "{413} BH_Fondo.png {414}".
QString Componer(const Window* w, QString patron)
{
    // Only digits between braces count as an entry. Other braces and the "%1" places pass through
    // untouched, the latter for arg() to fill afterwards.
    const QRegularExpression entrada(QStringLiteral("\\{(\\d+)\\}"));
    QRegularExpressionMatch m;
    // Each pass searches again from the start of the changed text, so entries brought in by a
    // table text are expanded too. The loop ends only when no entry is left, hence a table text
    // must not lead back to its own number. Here "{110}instalacion.txt" becomes text 110 followed
    // by the file name in one pass.
    while ((m = entrada.match(patron)).hasMatch())
        patron.replace(m.capturedStart(), m.capturedLength(), w->textos[m.captured(1).toInt()]);
    return patron;
}

// Runs `accion` on the message dialog once it is showing, then presses its first button.
void AlMostrarMensaje(QObject* contexto, std::function<void(Mensaje*)> accion)
{
    // Must be called before the code that opens the message, which does not return until the
    // message is answered. The finder returns null while there is nothing to act on, and a message
    // counts only once it is visible and has its first button, the one pressed below.
    AlAparecer(contexto, QStringLiteral("a message"), []() -> QWidget* {
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<Mensaje*>(v); m && m->isVisible() && m->botones[0])
                return m;
        return nullptr;
    }, [accion](QWidget* v) {
        // The cast is sound because the finder returns nothing but a Mensaje. The action is
        // captured by value, since this runs after AlMostrarMensaje() has returned and its
        // parameter is gone.
        auto* m = static_cast<Mensaje*>(v);
        // The action comes before the click because the click answers the message: measuring and
        // pictures need it still open.
        accion(m);
        m->botones[0]->click();
    });
}

// Opens the dialog through the menu action, the way a user does, and returns the one the workspace
// holds. The pointer is read after the trigger, so a dialog the action creates is the one
// returned.
Preferencias* AbrirPreferencias(Window* w)
{
    w->accion_fijar_preferencias->trigger();
    Preferencias* p = w->preferencias;
    if (QWidget* foco = QApplication::focusWidget())
        foco->clearFocus();  // no text cursor in the pictures
    return p;
}

// Pixels of `a` that differ from `b` by more than the anti-aliasing fringe.
QVector<QPoint> Diferencia(const QImage& a, const QImage& b, const QRect& zona)
{
    // Compares two pictures of the same size and returns the differing points row by row, in the
    // pictures' own coordinates. The zone must lie inside both pictures, because pixel() gives no
    // usable colour outside them.
    QVector<QPoint> puntos;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The differences of the three channels are added: 20 in each gives 60 and is ignored,
            // 21 in each gives 63 and counts. Lowering the limit would let the faint edge of
            // smoothed letters widen the measured ink.
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 60)
                puntos << QPoint(x, y);
        }
    return puntos;
}

// Leftmost and rightmost ink columns.
QPair<int, int> Extension(const QVector<QPoint>& puntos)
{
    // With no points the result keeps these starting extremes, and a width computed from it would
    // overflow. Callers check that there is ink first. Both columns are included, so the width is
    // last - first + 1.
    int izq = INT_MAX, der = INT_MIN;
    for (const QPoint& p : puntos) {
        izq = qMin(izq, p.x());
        der = qMax(der, p.x());
    }
    return {izq, der};
}

// Box around the ink points.
QRect CajaTinta(const QVector<QPoint>& puntos)
{
    // A null rectangle joined with a point's square becomes that square, so no starting case is
    // needed. Points (3, 5) and (7, 6) give a box of 5 x 2. No ink leaves the null box, whose size
    // is 0 x 0 and which therefore fails a comparison with drawn text.
    QRect caja;
    for (const QPoint& p : puntos)
        caja |= QRect(p, QSize(1, 1));
    return caja;
}

// Size of the ink of the text of `w` drawn in its font and `color` with nothing around it.
QSize TamanoTinta(const QWidget* w, const QString& texto, const QColor& color)
{
    const QFont& fuente = w->font();
    const QFontMetrics fm = w->fontMetrics();
    // The text is drawn 50 pixels from the left and 20 from the top, with as much to spare on the
    // other sides, so ink that leans beyond the font's advance or its line box is measured whole.
    QImage lienzo(fm.horizontalAdvance(texto) + 100, fm.height() + 40, QImage::Format_RGB32);
    // A font sized in points is turned into pixels with the resolution of what it is painted on.
    // At 96 dots per inch this is 96 / 0.0254, rounded to 3780 dots per metre. Another resolution
    // would draw the letters at another size and make the comparison meaningless.
    lienzo.setDotsPerMeterX(qRound(w->logicalDpiX() / 0.0254));  // the widget's resolution
    lienzo.setDotsPerMeterY(qRound(w->logicalDpiY() / 0.0254));
    // The ink is found by its difference from black, so the colour passed in must stand well apart
    // from it. A text in a nearly black colour would measure as 0 x 0.
    lienzo.fill(Qt::black);
    // Taken before painting, as the blank picture to compare with.
    const QImage vacio = lienzo.copy();
    {
        // The inner block ends the painter before the picture is read, so painting is finished and
        // nothing still holds the image.
        QPainter p(&lienzo);
        p.setFont(fuente);
        p.setPen(color);
        // drawText() with a point takes the baseline, not the top, hence the ascent added to the
        // 20 pixels of margin.
        p.drawText(QPoint(50, 20 + fm.ascent()), texto);
    }
    return CajaTinta(Diferencia(lienzo, vacio, lienzo.rect())).size();
}

int AnchoTinta(const QWidget* w, const QString& texto, const QColor& color)
{
    return TamanoTinta(w, texto, color).width();
}

// Failures of a label whose ink in `raiz` as drawn (found by drawing `raiz` without the
// label's text) is narrower or shorter than the text drawn freely: something cuts it.
QStringList TintaRecortada(QWidget* raiz, QLabel* l)
{
    // Two pictures of the same window, with and without the label's text, differ only where that
    // text shows. Backgrounds, frames and neighbours cancel out, and a widget lying over the label
    // hides its ink in both. The text is put back at once, so the window is left as it was found.
    const QImage completa = raiz->grab().toImage();
    const QString texto = l->text();
    l->setText(QString());
    const QImage sin_etiqueta = raiz->grab().toImage();
    l->setText(texto);
    // The label may sit several containers below the root, so its corner is mapped to the root's
    // coordinates, which are those of the pictures.
    const QRect zona(l->mapTo(raiz, QPoint(0, 0)), l->size());
    // Cut to the picture: a label reaching past the root would otherwise have pixels read outside
    // the image. Ink lost out there makes the box smaller than the free text, which is the failure
    // looked for.
    const QRect caja = CajaTinta(Diferencia(completa, sin_etiqueta, zona & completa.rect()));
    const QSize libre = TamanoTinta(l, texto, l->palette().color(QPalette::WindowText));
    // Two columns and one row are allowed for smoothing that falls differently at another
    // position. A text of 80 x 11 drawn freely passes with 78 x 10 and fails with 77 columns or 9
    // rows.
    if (caja.width() >= libre.width() - 2 && caja.height() >= libre.height() - 1)
        return {};
    return {QStringLiteral("\"%1\": ink %2 x %3 px of %4 x %5")
                .arg(texto)
                .arg(caja.width())
                .arg(caja.height())
                .arg(libre.width())
                .arg(libre.height())};
}

// A series with every header field the windows show.
bool EscribirSeriePrueba(const QString& carpeta, int filas, int columnas, int rodajas)
{
    // Values follow DICOM's notation: "^" separates the parts of a person's name, dates are year,
    // month and day run together, and a backslash separates the two numbers of the pixel spacing.
    // The backslash is doubled only for C++, so the field holds a single one.
    SerieDicom s;
    s.filas = filas;
    s.columnas = columnas;
    s.nombre_paciente = "LOPEZ^JUAN^CARLOS";
    s.id_paciente = "HC-4411";
    s.sexo = "F";
    s.fecha_nacimiento = "19620723";
    s.fecha_estudio = "20231105";
    s.medico_referente = "RUIZ^MARTA";
    s.espesor_corte = "0.3";
    s.espaciado_pixel = "0.39\\0.39";
    // An empty result from EscribirSerie() is the failure, turned here into false so that callers
    // can wrap the call in QVERIFY.
    return !prueba_dicom::EscribirSerie(carpeta, s, rodajas, prueba_dicom::Rampa).isEmpty();
}

// The tooltip of `destino` shows, ends with `final`, fits its box and has ink on it.
void VerificarGlobo(QWidget* destino, const QString& final, const QString& captura)
{
    // The checks in here use QVERIFY, which on failure returns from this function alone. A case
    // that goes on after calling it must ask QTest::currentTestFailed(), as the loop over the
    // views' buttons does.
    const QPoint centro = destino->rect().center();
    // The help event is sent by hand, so the test needs neither a real pointer resting on the
    // widget nor the delay before a tooltip. Qt uses the global position to place the box.
    QHelpEvent ayuda(QEvent::ToolTip, centro, destino->mapToGlobal(centro));
    QApplication::sendEvent(destino, &ayuda);
    QLabel* globo = nullptr;
    // Qt's tooltip is a top-level label of a private class, so it is recognised by class name
    // among the application's windows. The search is repeated until one is visible or the time of
    // QTRY_VERIFY runs out.
    QTRY_VERIFY((globo = qobject_cast<QLabel*>(QToolTip::isVisible() ? [] {
                     for (QWidget* v : QApplication::topLevelWidgets())
                         if (v->inherits("QTipLabel") && v->isVisible())
                             return v;
                     return static_cast<QWidget*>(nullptr);
                 }() : nullptr)) != nullptr);
    // Only the end is compared, so a tooltip may begin with other text, such as the button's own
    // name. The full text is printed when it does not match.
    QVERIFY2(globo->text().endsWith(final), qPrintable(globo->text()));
    // The picture is taken while the tooltip is up. Everything below that looks at pixels uses
    // this copy, so the tooltip can be hidden before the remaining checks can fail and leave it on
    // screen for the next one.
    const QImage imagen = globo->grab().toImage();
    GuardarCaptura(imagen, captura);
    QToolTip::hideText();
    // The box must be at least as large as the label asks for. A smaller one would cut lines even
    // though the text itself is complete.
    const QSize necesario = globo->sizeHint();
    QVERIFY2(globo->width() >= necesario.width() && globo->height() >= necesario.height(),
             qPrintable(QStringLiteral("tooltip %1 x %2 for %3 x %4")
                            .arg(globo->width()).arg(globo->height()).arg(necesario.width()).arg(necesario.height())));
    // Ink: pixels far from the colour of the box's inside.
    const QRgb fondo = imagen.pixel(imagen.width() / 2, 2);
    int tinta = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = imagen.pixel(x, y);
            // The limit is 200 where Diferencia() uses 60, because this asks for readable contrast
            // rather than a mere change. Text of nearly the background's colour gives almost no
            // points and fails the count below.
            if (qAbs(qRed(p) - qRed(fondo)) + qAbs(qGreen(p) - qGreen(fondo)) + qAbs(qBlue(p) - qBlue(fondo)) > 200)
                ++tinta;
        }
    QVERIFY2(tinta > 200, qPrintable(QStringLiteral("%1 ink pixels").arg(tinta)));
}

// Shared data rows for the cases that vary only by language. The column must be called "idioma",
// since each QFETCH looks it up by that name, and the Spanish row must stay first, which the order
// of release in Espacios::Soltar() relies on.
void Idiomas()
{
    QTest::addColumn<char>("idioma");
    QTest::newRow("castellano") << 'E';
    QTest::newRow("ingles") << 'I';
}

// One main window per language, with the synthetic project open in its views when
// `con_proyecto`, kept for the cases that look at it and change nothing another checks. Taking
// one makes its folder the current one.
class Espacios
{
public:
    // One environment with its main window. The order of the members matters: the environment is
    // built before the window that works in it and destroyed after it, and the workspace pointer
    // is taken from a window already built.
    struct Espacio
    {
        Espacio(char idioma, bool con_proyecto) : ventana(idioma), w(ventana.espacio_trabajo)
        {
            if (!con_proyecto)
                return;
            // The project helper lives only during construction, so what the cases use afterwards
            // is the state it left in the workspace. A failure is recorded in "listo" and not
            // reported here, because a constructor cannot fail a test; the cases verify it after
            // taking the window.
            ProyectoVistas proyecto(entorno, w);
            listo = proyecto.valido && w->ActualizarEstadoProyecto();
        }
        EntornoPrueba entorno;
        MainWindow ventana;
        Window* w;
        // True from the start, so a space asked for without a project counts as ready.
        bool listo = true;
    };

    explicit Espacios(bool con_proyecto) : con_proyecto(con_proyecto) {}
    Espacio& Tomar(char idioma)
    {
        // 'I' takes place 1 and any other letter place 0, which gives each language its own
        // window.
        std::unique_ptr<Espacio>& e = espacios[idioma == 'I'];
        // Built on first use, so a run limited to one case or one language pays for no window it
        // does not need. Later calls return the same object with whatever the earlier cases left
        // in it.
        if (!e)
            e.reset(new Espacio(idioma, con_proyecto));
        // Two environments can be alive together, and the current folder is a single one for the
        // whole process. Without this, a case taking the older window would run in the other one's
        // folder.
        QDir::setCurrent(e->entorno.ruta());
        return *e;
    }
    // The English one first (the Spanish rows come first): each folder hands the current
    // directory back to the one made before it.
    void Soltar()
    {
        // Resetting an empty place does nothing, so this may be called at any time, also when only
        // one language or none was taken. References obtained from Tomar() are invalid afterwards.
        espacios[1].reset();
        espacios[0].reset();
    }

private:
    const bool con_proyecto;
    std::unique_ptr<Espacio> espacios[2];
};

} // namespace

// Each case has a function of the same name ending in "_data" that supplies its rows, and runs
// once per row. The cases that open dialogs mostly build their own environment and window; the
// ones that only look at a window take a shared one from the two Espacios members. Failures are
// collected as text and verified together, so a failed case prints the full list.
class TestAjusteTextos : public QObject
{
    Q_OBJECT

    Espacios con_proyecto{true};
    // Kept apart from the windows with a project, because the messages need only the table of
    // texts and the dialog.
    Espacios sin_proyecto{false};

private slots:
    // The shared windows live only through the cases that take them.
    void init()
    {
        // Runs before every row, not once per case. A case that takes a shared window without
        // being named in this list still works, but gets a newly built one for each row. A case
        // added to the list must therefore leave the window as the others expect it.
        const QByteArray caso = QTest::currentTestFunction();
        if (caso != "ventana_con_proyecto" && caso != "etiquetas_vistas" && caso != "panel_controles" &&
            caso != "menus_vistas")
            con_proyecto.Soltar();
        // The messages case has far more rows than the others, and all of them share the two
        // windows of this member.
        if (caso != "mensajes")
            sin_proyecto.Soltar();
    }
    void cleanupTestCase()
    {
        // No init() follows the last case, so when a run ends with a case that shares its windows
        // they are released here, in the order Soltar() keeps.
        con_proyecto.Soltar();
        sin_proyecto.Soltar();
    }

    // The families the windows name resolve to the installed faces.
    void familias_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("instalada");
        QTest::newRow("interfaz") << "Tw Cen Mt" << "Liberation Sans Narrow";
        QTest::newRow("reportes") << "Arial" << "Liberation Sans";
        QTest::newRow("consolas") << "Helvetica" << "Liberation Sans";
        // The empty name stands for widgets that never set a family and so draw with the
        // application's font.
        QTest::newRow("predeterminada") << "" << "Liberation Sans";
    }
    // QFont keeps the name it was asked for, so the face really used is read through QFontInfo. A
    // missing substitution would make every width in the other cases depend on the machine's own
    // fonts.
    void familias()
    {
        QFETCH(QString, familia);
        QFETCH(QString, instalada);
        EntornoPrueba entorno;
        QFont fuente = QApplication::font();  // widgets that name no font
        if (!familia.isEmpty())
            fuente = QFont(familia);
        // At 96 dots per inch, 12 points are 12 x 96 / 72 = 16 pixels, the figure compared below.
        // A screen with another resolution would change all text sizes against the fixed
        // rectangles.
        fuente.setPointSize(12);
        QCOMPARE(QFontInfo(fuente).family(), instalada);
        // Point sizes give the design screen's pixels.
        QCOMPARE(QFontInfo(fuente).pixelSize(), 16);
    }

    // The workspace as it starts: every visible text of the main window and the menus.
    void ventana_data() { Idiomas(); }
    void ventana()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        // The window has not been shown at this point; the visibility test relative to the root
        // makes the check work all the same.
        QStringList fallos = TextosQueNoCaben(&ventana);
        for (QAction* a : w->barra_menu->actions()) {
            // right() is the last column inside the rectangle. In a bar 800 pixels wide, a title
            // ending at column 799 fits and one ending at 800 does not.
            if (w->barra_menu->actionGeometry(a).right() >= w->barra_menu->width())
                fallos << QStringLiteral("menu title \"%1\" leaves the menu bar").arg(a->text());
            QMenu* menu = a->menu();
            // A menu limited to a maximum width would cut its entries when it asks for more. The
            // check for null covers a title that has no menu behind it.
            if (menu && menu->sizeHint().width() > menu->maximumWidth())
                fallos << QStringLiteral("menu \"%1\": %2 px in %3 px")
                              .arg(a->text())
                              .arg(menu->sizeHint().width())
                              .arg(menu->maximumWidth());
            if (menu) {
                // A menu that was never opened has no size of its own yet, so it is given one
                // before its picture is taken.
                menu->adjustSize();
                GuardarCaptura(menu->grab().toImage(),
                               QStringLiteral("menu_barra_%1_%2").arg(w->barra_menu->actions().indexOf(a)).arg(idioma));
            }
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(ventana.grab().toImage(), QStringLiteral("ventana_%1").arg(idioma));
    }

    // The tooltip of a step button that is off: its text drawn in a colour apart from its
    // background, in a box that holds it, the step that must come first included.
    void ayuda_barra_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("requisito");
        // Six rows, three buttons in each language. The number is the entry in the language table
        // that names the step to be done first, so it has to change together with the button's
        // requirement.
        for (char idioma : {'E', 'I'}) {
            const QString tag = QLatin1String(idioma == 'E' ? "castellano " : "ingles ");
            QTest::newRow(qPrintable(tag + QStringLiteral("implante"))) << idioma << "boton_agregar_implante" << 524;
            QTest::newRow(qPrintable(tag + QStringLiteral("nervio derecho"))) << idioma << "boton_nervio_der" << 522;
            QTest::newRow(qPrintable(tag + QStringLiteral("reporte"))) << idioma << "boton_reporte_rotulado" << 628;
        }
    }
    void ayuda_barra()
    {
        QFETCH(char, idioma);
        QFETCH(QString, boton);
        QFETCH(int, requisito);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        // The tooltip check waits for a visible box on screen, so the window has to be shown by
        // the system before the event is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        Window* w = ventana.espacio_trabajo;
        w->estado_aplicacion = 1;  // a project open: the step that must come first is named
        auto* b = w->findChild<QPushButton*>(boton);
        QVERIFY(b);
        // The case is about a button that is off. If a change enabled it at this stage, its
        // tooltip would no longer have to name the missing step, and this line tells that apart
        // from a wrong text.
        QVERIFY(!b->isEnabled());
        // The required step closes the tooltip in italics, so the expected ending includes the
        // tags.
        VerificarGlobo(b, QStringLiteral("<i>%1</i>").arg(w->textos[requisito]),
                       QStringLiteral("ayuda_barra_%1_%2").arg(boton).arg(idioma));
    }

    // The axial view's tooltip names the gesture that changes the panoramic's slab.
    void ayuda_vista_axial_data() { Idiomas(); }
    void ayuda_vista_axial()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        QVERIFY(QTest::qWaitForWindowExposed(&e.ventana));
        // Text 574 is what the tooltip must end with; whatever precedes it is not compared.
        VerificarGlobo(e.w->glWidgetAxial, e.w->textos[574], QStringLiteral("ayuda_vista_axial_%1").arg(idioma));
    }

    // The tooltips of the views' bar buttons and control-panel buttons: each shows whole,
    // in a box that holds it, with ink apart from its background.
    void ayuda_botones_vistas_data() { Idiomas(); }
    void ayuda_botones_vistas()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        QVERIFY(QTest::qWaitForWindowExposed(&e.ventana));
        Window* w = e.w;
        // One of each, expanded: the 3D bar, the axial bar (with the arch button), an auxiliary
        // bar with the measurement button, and the section view's panel (with the contour button).
        const QPair<GLWidget*, DisposicionBarra> barras[] = {{w->glWidgetPrincipal, DisposicionBarra::Barra3D},
                                                             {w->glWidgetAxial, DisposicionBarra::Axial},
                                                             {w->glWidgetSeccion, DisposicionBarra::Auxiliar}};
        // The state of each bar is saved before expanding it and put back at the end, so the
        // window does not leave this case with other bars open than it came with.
        bool desplegadas[3];
        for (int i = 0; i < 3; ++i) {
            desplegadas[i] = barras[i].first->BarraDesplegada(barras[i].second);
            barras[i].first->DesplegarBarra(barras[i].second, true);
        }
        // Direct children only, so that a view's list holds the buttons of its bar and not those
        // nested in other widgets inside it. The panel's buttons are added separately below.
        QList<QPushButton*> botones = w->glWidgetPrincipal->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        botones << w->glWidgetAxial->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        botones << w->glWidgetSeccion->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        QDialog* panel = w->glWidgetSeccion->panel_controles;
        QVERIFY(panel);
        // Buttons of a hidden panel are not visible and the loop would pass over them, so the
        // panel is shown and waited for first.
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        botones << panel->findChildren<QPushButton*>();
        QVERIFY(botones.size() > 20);
        int vistos = 0;
        for (QPushButton* b : botones) {
            // The search returns hidden buttons too, such as those that do not apply to the state
            // of the project. No tooltip can be asked for them.
            if (!b->isVisible())
                continue;
            ++vistos;
            // Checked first because an empty expected text would match the end of any tooltip.
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(Describir(b)));
            VerificarGlobo(b, b->toolTip(), QStringLiteral("ayuda_vista_%1_%2").arg(b->objectName()).arg(idioma));
            // A failure inside VerificarGlobo() has only returned from that function. This stops
            // the loop and adds which button it was, since the helper's message does not name it.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(Describir(b)));
        }
        // Guards the loop itself: if the bars stayed folded or the panel closed, few buttons would
        // be visible and the case would pass having checked almost nothing.
        QVERIFY2(vistos >= 20, qPrintable(QString::number(vistos)));
        panel->hide();
        for (int i = 0; i < 3; ++i)
            barras[i].first->DesplegarBarra(barras[i].second, desplegadas[i]);
    }

    // The workspace with a project open in its views: the project menu's title included.
    void ventana_con_proyecto_data() { Idiomas(); }
    void ventana_con_proyecto()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        MainWindow& ventana = e.ventana;
        Window* w = e.w;
        QStringList fallos = TextosQueNoCaben(&ventana);
        // Repeated here because opening a project adds to the titles in the bar, which can push
        // the last one past its end.
        for (QAction* a : w->barra_menu->actions())
            if (w->barra_menu->actionGeometry(a).right() >= w->barra_menu->width())
                fallos << QStringLiteral("menu title \"%1\" leaves the menu bar").arg(a->text());
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(ventana.grab().toImage(), QStringLiteral("ventana_proyecto_%1").arg(idioma));

        // The status line after a save and after a click off the guide or the model: whole, at
        // the bar's right end, clear of the menu titles.
        fallos.clear();
        // The three texts are shown one after another in the same label, so the checks also cover
        // going from one length to another.
        for (int texto : {551, 655, 656}) {
            w->MostrarEstado(w->textos[texto]);
            // Lets events posted by the change of text be handled, so the geometry read next is
            // the final one.
            QCoreApplication::processEvents();
            QLabel* estado = w->etiqueta_estado;
            fallos << TextosQueNoCaben(&ventana);
            // The label must be at least as wide as it asks for, and its last column must be the
            // bar's last one: in a bar of 800 pixels that is column 799.
            if (!estado->isVisible() || estado->width() < estado->sizeHint().width()
                || estado->geometry().right() != w->barra_menu->width() - 1)
                fallos << QStringLiteral("status line %1 at %2, %3 x %4").arg(texto).arg(estado->x()).arg(estado->width()).arg(estado->height());
            // A title whose last column equals the label's first already overlaps it by one pixel,
            // hence the comparison includes equality.
            for (QAction* a : w->barra_menu->actions())
                if (w->barra_menu->actionGeometry(a).right() >= estado->x())
                    fallos << QStringLiteral("menu title \"%1\" reaches the status line").arg(a->text());
            GuardarCaptura(w->barra_menu->grab().toImage(),
                           texto == 551 ? QStringLiteral("barra_menu_grabado_%1").arg(idioma)
                                        : QStringLiteral("barra_menu_%1_%2").arg(texto).arg(idioma));
        }
        // The window is shared with the cases that follow, so the status line is emptied again,
        // and this is done before the check that can end the case.
        w->MostrarEstado(QString());
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The labels the views place over their pictures after a frame: orientation letters,
    // an implant number and a measurement length.
    void etiquetas_vistas_data() { Idiomas(); }
    void etiquetas_vistas()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        MainWindow& ventana = e.ventana;
        Window* w = e.w;
        // The implant and the measurement are written straight into the workspace's records
        // instead of being placed with the mouse. The scale is set as well, so that the length
        // does not depend on the project's own.
        w->escala_mm = 0.04f;
        // The implant goes to the point the section view passes through, and the measurement next
        // to it at the height of the axial view, so that both fall where the views draw them.
        const float x = w->punto_seccion[0], y = w->punto_seccion[1], h = w->glWidgetAxial->limites[4];
        w->ctd_implantes = 1;
        w->implantes[0].posicion[0] = x;
        w->implantes[0].posicion[1] = y;
        w->implantes[0].eje[2] = 1.0f;
        w->implantes[0].diametro = 4.0f;
        // The two ends differ by 0.2 in x only. The label pointer starts as null, so a label found
        // after the frames was made by drawing and not left over.
        w->mediciones[0] = RegistroMedicion{{x - 0.3f, y - 0.3f, h}, {x - 0.1f, y - 0.3f, h}, 6, nullptr};
        w->ctd_mediciones = 0;
        // Taking the framebuffer draws a frame at once, without waiting for the event loop. The
        // labels are made and placed during that drawing, so it has to happen before they are
        // checked.
        for (GLWidget* v : {w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetSeccion})
            v->grabFramebuffer();
        // A label that was not created could not be reported as too small. This makes sure the
        // three kinds exist before they are measured.
        QVERIFY(w->etiquetas_orientacion[0] && w->etiquetas_implantes[0] && w->mediciones[0].etiqueta);
        const QStringList fallos = TextosQueNoCaben(&ventana);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The display control panels of the five planning views, their fields at the widest values
    // and every item of the option combo.
    void panel_controles_data() { Idiomas(); }
    void panel_controles()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        Window* w = e.w;
        QStringList fallos;
        for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                            w->glWidgetSeccion}) {
            QVERIFY(v->panel_controles);
            // Measured as shown, with the style sheets applied.
            v->panel_controles->show();
            for (QLineEdit* campo : v->panel_controles->findChildren<QLineEdit*>()) {
                // Signals are held back while the field is filled, so the view connected to it
                // does not take 888 as a new setting. The figure only provides three wide digits
                // for the measurement.
                const QSignalBlocker bloqueo(campo);
                campo->setText(QStringLiteral("888"));
            }
            fallos << TextosQueNoCaben(v->panel_controles);
            // Medir() does not cover combo boxes, and their current text says nothing about the
            // other items. Each item is compared with the edit field the style leaves beside the
            // arrow.
            QComboBox* combo = v->combo_opcion;
            QStyleOptionComboBox o;
            o.initFrom(combo);
            o.editable = false;
            const int disponible =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, combo).width();
            for (int i = 0; i < combo->count(); ++i)
                if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > disponible)
                    fallos << QStringLiteral("combo item \"%1\": %2 px in %3 px")
                                  .arg(combo->itemText(i))
                                  .arg(combo->fontMetrics().horizontalAdvance(combo->itemText(i)))
                                  .arg(disponible);
            // The section view's panel stays open because its picture and its preset list are
            // taken after the loop.
            if (v != w->glWidgetSeccion)
                v->panel_controles->hide();
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(w->glWidgetSeccion->panel_controles->grab().toImage(), QStringLiteral("panel_seccion_%1").arg(idioma));

        // The preset list, dropped down, in the closed combo's colours: mint ink on dark green.
        QComboBox* combo = w->glWidgetSeccion->combo_opcion;
        // With the first item current, the highlight is on the first row, and the last one,
        // examined below, shows the list's ordinary colours.
        combo->setCurrentIndex(0);
        combo->showPopup();
        QAbstractItemView* lista = combo->view();
        // The list may take a moment to appear, for example when the style animates it, so
        // visibility is retried instead of being checked once.
        QTRY_VERIFY(lista->isVisible());
        GuardarCaptura(lista->window()->grab().toImage(), QStringLiteral("lista_opciones_%1").arg(idioma));
        // The viewport is pictured rather than the whole list, because visualRect() answers in the
        // viewport's coordinates.
        const QImage imagen = lista->viewport()->grab().toImage();
        // Cut to the picture, so that a row partly scrolled out is read only where it exists. A
        // row wholly out of sight becomes empty and is caught by the check after the list is
        // closed.
        const QRect fila = lista->visualRect(combo->model()->index(combo->count() - 1, 0)) & imagen.rect();
        // The list is closed before the checks, which may end the case at once. An open pop-up
        // would keep the mouse and keyboard from whatever runs next.
        combo->hidePopup();
        QVERIFY(!fila.isEmpty());
        // Read near the right end of the row, past the text, so it is background and not a letter.
        const QColor fondo = imagen.pixelColor(fila.right() - 2, fila.center().y());
        QVERIFY2(qGray(fondo.rgb()) < 80, qPrintable(fondo.name()));
        // The ink is compared with this exact colour, allowing a summed difference under 60 for
        // smoothing. A pixel (140, 240, 215) is off by 14 + 12 + 11 = 37 and counts; white is off
        // by 101 + 3 + 29 = 133 and does not.
        const QColor menta(154, 252, 226);
        int tinta = 0;
        for (int y = fila.top(); y <= fila.bottom(); ++y)
            for (int x = fila.left(); x <= fila.right(); ++x) {
                const QColor p = imagen.pixelColor(x, y);
                if (qAbs(p.red() - menta.red()) + qAbs(p.green() - menta.green()) + qAbs(p.blue() - menta.blue()) < 60)
                    ++tinta;
            }
        QVERIFY2(tinta > 20, qPrintable(QStringLiteral("%1 mint pixels").arg(tinta)));
    }

    // The views' context menus: every entry's text fits the entry as shown.
    void menus_vistas_data() { Idiomas(); }
    void menus_vistas()
    {
        QFETCH(char, idioma);
        Espacios::Espacio& e = con_proyecto.Tomar(idioma);
        QVERIFY(e.listo);
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        QStringList fallos;
        int vistos = 0;
        // Each entry opens one menu and returns the number of the choice made. They are called
        // only after the handler that closes the menu is waiting, since the call lasts as long as
        // the menu is open.
        const std::function<int()> menus[] = {
            [&]() { return v->MenuImplante(11); },
            [&]() { return v->MenuPin(6); },
            [&]() { return v->MenuRotulo(); },
            [&]() { return v->MenuMarcasNervio(w->textos[247]); },
            [&]() { return v->MenuMedicion(); },
        };
        for (const auto& abrir : menus) {
            // Made anew for each menu and destroyed at the end of the pass, so a wait tied to it
            // does not reach into the next one.
            QObject contexto;
            EsperarFocoLiberado();
            AlAparecer(&contexto, QStringLiteral("a view's pop-up menu"), []() -> QWidget* {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible() ? menu : nullptr;
            }, [&](QWidget* v) {
                // This "v" is the pop-up and hides the view of the same name outside. The finder
                // returns only a QMenu, which makes the cast valid.
                auto* menu = static_cast<QMenu*>(v);
                ++vistos;
                for (QAction* a : menu->actions()) {
                    // The width of the entry as laid out in the open menu. Separators have no text
                    // and measure 0, so they never fail.
                    const int disponible = menu->actionGeometry(a).width();
                    const int ancho = menu->fontMetrics().horizontalAdvance(a->text());
                    if (ancho > disponible)
                        fallos << QStringLiteral("menu entry \"%1\": %2 px in %3 px").arg(a->text()).arg(ancho).arg(disponible);
                }
                GuardarCaptura(menu->grab().toImage(), QStringLiteral("menu_%1_%2").arg(vistos).arg(idioma));
                // Closing without triggering an entry means that nothing was chosen, which the
                // menus report as 0. It also ends the call that is waiting below, so without it
                // the case would hang.
                menu->close();
            });
            QCOMPARE(abrir(), 0);
        }
        // Confirms that each of the five calls really brought up a menu. A call that returned 0
        // without opening one would otherwise go unnoticed.
        QCOMPARE(vistos, 5);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The preferences dialog with the values it shows and the widest ones its fields take.
    void preferencias_data() { Idiomas(); }
    void preferencias()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Preferencias* p = AbrirPreferencias(ventana.espacio_trabajo);
        QVERIFY(p->isVisible());
        QStringList fallos = TextosQueNoCaben(p);
        // The values go into all the fields alike, whatever each one means, because only their
        // width is of interest. setText() does not go through a field's validator, so a value
        // outside its range is still shown.
        for (const char* valor : {"10.00", "99.99", "-1024"}) {
            for (QLineEdit* campo : p->findChildren<QLineEdit*>())
                campo->setText(QString::fromLatin1(valor));
            fallos << TextosQueNoCaben(p);
        }
        // The dialog is measured four times, once as opened and once for each value, so a label
        // that does not fit would appear four times in the list.
        fallos.removeDuplicates();
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // Every message the program shows so far, and the buttons of every kind of message.
    void mensajes_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<int>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        // "titulo" is an entry of the language table. "texto" is a pattern for Componer(),
        // optionally followed by arguments after "|", and "tipo" is the kind of message, which
        // decides its buttons.
        struct Fila {
            const char* nombre;
            int titulo;
            const char* texto;
            int tipo;
        };
        // In these patterns "\\n" is a backslash followed by an n, two characters handed to the
        // message as they are. The bytes \xc2\xa0 are a non-breaking space in UTF-8; a character
        // that is also a hexadecimal digit must not come straight after them in the same literal,
        // because the compiler would read it as part of the escape.
        const Fila filas[] = {
            {"sin imagen de la barra", 412, "{413} BH_Fondo.png {414}", 1},
            {"acerca", 125, "{126}", 1},
            {"sin instalacion", 283, "{42}", 1},
            {"preferencias sin grabar", 60, "{63}", 1},
            {"preferencias sin grabar 2", 60, "{65}", 1},
            {"instalacion ilegible", 111, "{110}instalacion.txt", 1},
            {"archivos 284", 53, "{284}", 1},
            {"archivos 285", 53, "{285}", 1},
            {"archivos 236", 53, "{236}", 1},
            {"dicom 99", 103, "{99}", 1},
            {"dicom 100", 103, "{100}", 1},
            {"dicom 101", 103, "{101}", 1},
            {"parametros", 104, "", 1},
            {"parametros 381", 381, "", 1},
            {"clinicas", 21, "{20}", 1},
            {"arco 264", 264, "{265}", 1},
            {"arco 280", 280, "{281}", 1},
            {"si no", 53, "{126}", 2},
            {"si no cancelar", 53, "{126}", 3},
            {"continuar ayuda", 53, "{126}", 4},
            {"limites sin complemento", 341, "{342}", 1},
            {"creacion de la guia", 233, "{161}", 4},
            {"marcas de la guia sin grabar", 341, "{44}:\\nmarcas_gq.txt", 1},
            {"area grande en voxeles cubicos", 444, "{483}", 1},
            {"proyecto de voxeles no cubicos", 484, "{485}", 1},
            {"tamano de voxel ilegible", 637, "{638}|\"0.5\" / \"x\" / \"\"", 1},
            {"guia perdida al abrir", 505, "{659}", 1},
            {"mensaje cortado", 149, "{44}:\\n%1|IM1\\nIM2\\nIM3\\nIM4\\nIM5\\nIM6\\nIM7\\nIM8\\nIM9\\nIM10\\nIM11\\nIM12"
                                     "\\nIM13\\nIM14\\nIM15\\nIM16\\nIM17", 1},
            {"marcas sin pareja", 227, "{489}{490}{225}{226}", 1},
            {"marcas de acople en distinta cantidad", 651, "{652}", 1},
            {"menos de tres marcas de acople", 651, "{653}", 1},
            {"mas de seis marcas de acople", 651, "{654}", 1},
            // Texts with arguments: "|" separates the text from its arguments, in order.
            {"proyecto danado", 45, "{501}|C:/Dentivox/base/datos/12345678/proyecto.dat", 1},
            {"dim sin cantidades", 60, "{502}|sisodo.dim", 1},
            {"dim imposible", 60, "{503}|sisodo.dim|0|512|401", 1},
            {"sf corto", 60, "{504}|sisodo.sf|1000|105119744", 1},
            {"sf que no es archivo", 60, "{550}|sisodo.sf", 1},
            {"planificacion incompleta", 505, "{506}|18|implantes.def|implantes.def.copia", 1},
            {"planificacion con una entrada incompleta", 505, "{585}|1|implantes.def|implantes.def.copia", 1},
            {"marcas contadas distintas", 227, "{228}{229}{230}", 1},
            {"una marca contada", 227, "{587}{229}{230}", 1},
            {"planificacion ilegible", 505, "{507}|poligonal.def|poligonal.def.copia", 1},
            {"version gl", 508, "{509}|99.99|4.5 ({510})|2.1", 1},
            {"sin contexto gl", 508, "{509}|99.99|{512}|2.1", 1},
            // A volume's number and unit do not part (a blank that does not break).
            {"guia en piezas", 219, "{543}|3|52304.4\xc2\xa0mm³, 215.0\xc2\xa0mm³ ({200}2), 2.2\xc2\xa0mm³ ({201}1)", 1},
            {"cavidades de la guia", 219,
             "{636}|8|0.4\xc2\xa0mm³ ({200}1), 0.3\xc2\xa0mm³ ({200}2), 0.1\xc2\xa0mm³ ({201}1), 0.1\xc2\xa0mm³ ({200}3), "
             "0.1\xc2\xa0mm³ ({200}3), 0.1\xc2\xa0mm³ ({200}1) (+2)", 1},
            {"asientos dentro del modelo", 233, "{598}|{200}1, {200}2, {200}3", 1},
            {"asiento fuera de la guia", 233, "{599}|{201}1", 1},
            {"asiento fuera del complemento", 233, "{635}|{201}1", 1},
            {"asientos por los dos motivos", 233, "{598}\\n\\n{599}|{200}1, {200}2, {200}3, {201}1", 1},
            {"asientos por los dos motivos sobre el complemento", 233, "{598}\\n\\n{635}|{200}1, {200}2, {200}3, {201}1", 1},
            {"agujeros que se cortan", 233,
             "{657}|{200}1\xc2\xa0/\xc2\xa0{200}2\xc2\xa0(2.48\xc2\xa0mm), {200}2\xc2\xa0/\xc2\xa0{200}3\xc2\xa0(2.48\xc2\xa0mm), "
             "{200}12\xc2\xa0/\xc2\xa0{201}10\xc2\xa0(2.93\xc2\xa0mm)", 1},
            {"canales ciegos", 219, "{658}|{200}1\xc2\xa0(3.10\xc2\xa0mm), {200}12\xc2\xa0(1.25\xc2\xa0mm), {201}10\xc2\xa0(4.95\xc2\xa0mm)", 1},
            {"serie con hueco", 103,
             "{544} \\n{547}|1.2.840.113619.2.55.3.2831164355.120.dcm|1.2.840.113619.2.55.3.2831164355.122.dcm|1.000|0.500",
             1},
            {"serie con doble", 103, "{545}|IM0006|IM0007|0.500", 1},
            {"serie sin instancia", 103, "{546}|IM0005|IM0007|5|7", 1},
            {"archivos pasados", 103, "{547}|IM0006 ({528}), IM0010 ({527}), IM0011 ({528}), IM0012 ({528}) (+3)", 1},
            {"otras series", 103, "{548}|1.2.840.113619.2.55.3.2831164355.120.dcm|240|240", 1},
            {"serie con hueco por nombre", 103, "{549} \\n{547}|IM0006 ({528})", 1},
            {"serie tomada e inclinada", 103,
             "{548} \\n{590}|«CT MAXILAR Y MANDIBULA HUESO ALTA RESOLUCION 0.25 MM RECONSTRUIDA»|600|599", 1},
            {"cortes no paralelos", 103,
             "{591}|1.2.840.113619.2.55.3.2831164355.120.dcm|1.2.840.113619.2.55.3.2831164355.122.dcm", 1},
            {"orientacion danada", 103, "{592}|1.2.840.113619.2.55.3.2831164355.120.dcm", 1},
            {"geometria fuera de rango", 103, "{620}|1.2.840.113619.2.55.3.2831164355.120.dcm", 1},
            {"cortes fuera de rejilla", 103,
             "{593}|1.2.840.113619.2.55.3.2831164355.120.dcm|1.2.840.113619.2.55.3.2831164355.122.dcm|123.456|0.545",
             1},
            {"archivo danado", 555,
             "{556}|C:/Dentivox/base/datos/12345678/proyecto.dat|ficha.txt, BH.txt, limites.txt, "
             "marcas_acople_tm.txt|proyecto.dat.copia2", 1},
            // Cut through the arch's record after its points (each "%1" in turn: the list's counts).
            {"arco cortado", 555,
             "{580}|C:/Dentivox/base/datos/12345678/proyecto.dat|poligonal.def ({660}), corte_axial.def, implantes.def, "
             "clips.def, medidas.def, planificacion.txt, marcas_gq.txt|24|24|proyecto.dat.copia", 1},
            {"archivo danado sin cierre", 555, "{557}|C:/Dentivox/base/datos/12345678/proyecto.dat|proyecto.dat.copia", 1},
            {"copia no grabada", 555, "{558}|proyecto.dat.copia", 1},
            {"ficha perdida con el resto", 45,
             "{631}|C:/Dentivox/base/datos/12345678/proyecto.dat|ficha.txt, BH.txt, limites.txt, "
             "datos_guia_quirurgica.def, nervios.def, poligonal.def, corte_axial.def, implantes.def, clips.def, "
             "medidas.def, planificacion.txt, calibracion.txt", 1},
            {"grabado sin registros perdidos", 555,
             "{630}{581}|C:/Dentivox/base/datos/12345678/proyecto.dat|marcas_acople_tm.txt, marcas_acople_tp.txt, "
             "trt.txt, trt_1.txt", 1},
            {"guia sobre la capacidad", 219, "{560}|734512|510635", 1},
            {"pared de canal fuera de sitio", 219, "{597}|31|0.08", 1},
            {"cortes ilegibles", 583,
             "{584}|1.2.840.113619.2.55.3.2831164355.120.dcm ({528}), 1.2.840.113619.2.55.3.2831164355.121.dcm ({537}), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({531}), 1.2.840.113619.2.55.3.2831164355.123.dcm ({529}) (+16)",
             1},
            {"raiz de un CD", 103, "{99} \\n{613}|DICOM/PAT00001/STU00001/SER00001", 1},
            {"tamano de pixel desconocido", 103, "{604}|1.2.840.113619.2.55.3.2831164355.120.dcm|Pixel Spacing (0028,0030): {618}", 1},
            {"espaciado desconocido", 103, "{605}|1.2.840.113619.2.55.3.2831164355.120.dcm|Spacing Between Slices (0018,0088): {617}", 1},
            {"orientacion ilegible", 103, "{606}|1.2.840.113619.2.55.3.2831164355.121.dcm|Image Orientation (Patient) (0020,0037)", 1},
            {"corte sin posicion", 103, "{607}|1.2.840.113619.2.55.3.2831164355.121.dcm", 1},
            {"nombres con hueco", 103, "{608}|IM0009|IM0011", 1},
            {"instancias dobles", 103, "{609}|1.2.840.113619.2.55.3.2831164355.120.dcm|1.2.840.113619.2.55.3.2831164355.121.dcm|7", 1},
            {"dejados fuera", 103,
             "{615}|1.2.840.113619.2.55.3.2831164355.120.dcm ({619}), DICOMDIR ({614}), LEEME.TXT ({528}), "
             "1.2.840.113619.2.55.3.2831164355.125.dcm ({535}) (+3)",
             1},
            {"volumen no grabado", 103,
             "{622} \\n{623} \\n{624}|/home/clinica/Dentivox/base/datos/tomografia.sf|No space left on device", 1},
            {"nada grabado", 149, "{625}:\\nlimites.txt\\nimplantes.def", 1},
            {"registro retenido sin grabar", 149, "{626}|trt.txt", 1},
            {"archivo del proyecto sin grabar", 149, "{627}|/home/clinica/Dentivox/base/datos/12345678/proyecto.dat", 1},
            {"grabado sin confirmar", 149,
             "{634}|/home/clinica/Dentivox/base/datos/12345678/proyecto.dat|proyecto.dat", 1},
            {"imagen de varios cuadros", 603, "{584}|1.2.840.113619.2.55.3.2831164355.120.dcm ({621})", 1},
            // Values of a slice that are absent, 0 or not the series': the slice and the value.
            {"valores de los cortes", 583,
             "{584}|1.2.840.113619.2.55.3.2831164355.120.dcm ({640}), 1.2.840.113619.2.55.3.2831164355.121.dcm ({641}), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({644}), 1.2.840.113619.2.55.3.2831164355.123.dcm ({647}) (+16)",
             1},
            {"bits y reescala de los cortes", 583,
             "{584}|1.2.840.113619.2.55.3.2831164355.120.dcm ({642}), 1.2.840.113619.2.55.3.2831164355.121.dcm ({643}), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({645}), 1.2.840.113619.2.55.3.2831164355.123.dcm ({646}) (+16)",
             1},
            {"tamano de pixel distinto", 103,
             "{648}|1.2.840.113619.2.55.3.2831164355.131.dcm|0.400 / 0.400 mm|Pixel Spacing (0028,0030)|"
             "1.2.840.113619.2.55.3.2831164355.120.dcm|0.500 / 0.500 mm",
             1},
            {"espaciado distinto", 103,
             "{648}|1.2.840.113619.2.55.3.2831164355.131.dcm|2.000 mm|Spacing Between Slices (0018,0088)|"
             "1.2.840.113619.2.55.3.2831164355.120.dcm|1.000 mm",
             1},
            {"tres archivos en un lugar", 103,
             "{649}|1.2.840.113619.2.55.3.2831164355.120.dcm|1.2.840.113619.2.55.3.2831164355.121.dcm", 1},
            {"corte sin ubicacion", 103, "{650}|1.2.840.113619.2.55.3.2831164355.121.dcm", 1},
            {"cortes apartados", 103,
             "{596}|1.2.840.113619.2.55.3.2831164355.120.dcm ({612}), 1.2.840.113619.2.55.3.2831164355.121.dcm ({610}), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({611}), 1.2.840.113619.2.55.3.2831164355.123.dcm ({610}) (+9)",
             1},
            // Each part's "%1" in turn: the slice's name, then the list.
            {"un solo corte", 103,
             "%1 \\n%2|{601}|1.2.840.113619.2.55.3.2831164355.120.dcm|{602}|1.2.840.113619.2.55.3.2831164355.121.dcm ({611}), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({610}), 1.2.840.113619.2.55.3.2831164355.123.dcm ({611}), "
             "1.2.840.113619.2.55.3.2831164355.124.dcm ({610}) (+9)",
             1},
            {"cortes no soportados", 603,
             "{584}|1.2.840.113619.2.55.3.2831164355.120.dcm ({530}: JPEG-LS Near-Lossless, 1.2.840.10008.1.2.4.81), "
             "1.2.840.113619.2.55.3.2831164355.121.dcm ({600}: Deflated Explicit VR Little Endian, 1.2.840.10008.1.2.1.99), "
             "1.2.840.113619.2.55.3.2831164355.122.dcm ({530}: Explicit VR Big Endian, 1.2.840.10008.1.2.2), "
             "1.2.840.113619.2.55.3.2831164355.123.dcm ({530}: JPEG 2000 Lossless, 1.2.840.10008.1.2.4.90) (+16)",
             1},
            {"archivo no soportado", 103,
             "{99} \\n%1|1.2.840.113619.2.55.3.2831164355.120.dcm: {600}: Deflated Explicit VR Little Endian, "
             "1.2.840.10008.1.2.1.99",
             1},
        };
        // Every message is repeated in both languages, and the language letter in front keeps the
        // row names distinct. Those names also become file names for the pictures, with blanks
        // turned into underscores.
        for (char idioma : {'E', 'I'})
            for (const Fila& f : filas)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1Char(idioma)).arg(QLatin1String(f.nombre))))
                    << idioma << f.titulo << QString::fromUtf8(f.texto) << f.tipo;
    }
    void mensajes()
    {
        QFETCH(char, idioma);
        QFETCH(int, titulo);
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        Window* w = sin_proyecto.Tomar(idioma).w;
        QStringList fallos;
        int vistos = 0;
        QObject contexto;
        // Set up before the message is asked for, because PreguntarMensaje() returns only after an
        // answer. The lambda refers to local variables, which are still alive while that call is
        // running.
        AlMostrarMensaje(&contexto, [&](Mensaje* m) {
            fallos = TextosQueNoCaben(m);
            ++vistos;
            if (titulo == 125 && tipo == 1)
                GuardarCaptura(m->grab().toImage(), QStringLiteral("mensaje_%1").arg(idioma));
            if (titulo == 233)
                GuardarCaptura(m->grab().toImage(), QStringLiteral("mensaje_guia_%1").arg(idioma));
            if (titulo == 484)
                GuardarCaptura(m->grab().toImage(), QStringLiteral("mensaje_voxeles_%1").arg(idioma));
            if (titulo == 444)
                GuardarCaptura(m->grab().toImage(), QStringLiteral("mensaje_area_cubica_%1").arg(idioma));
            if (titulo == 227)
                GuardarCaptura(m->grab().toImage(), QStringLiteral("mensaje_pareja_%1").arg(idioma));
            // Messages built with arguments are the ones whose length varies with file names and
            // lists, so each of them is pictured under its own row name.
            if (texto.contains(QLatin1Char('|')) || titulo == 651)
                GuardarCaptura(m->grab().toImage(),
                               QStringLiteral("mensaje_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        });
        // "{502}|sisodo.dim" splits into the pattern and one argument. The pattern becomes text
        // 502, and the file name then fills its "%1". A "|" can therefore not be part of a text or
        // an argument here.
        QStringList partes = texto.split(QLatin1Char('|'));
        QString compuesto = Componer(w, partes.takeFirst());
        // Each arg() fills the lowest place left, so order matters. In "%1 \\n%2" with text 601, a
        // name, text 602 and a list, text 601 replaces "%1" and brings its own "%1" for the name;
        // then "%2" is the lowest, text 602 replaces it, and its "%1" takes the list.
        for (const QString& argumento : partes)
            compuesto = compuesto.arg(Componer(w, argumento));
        w->PreguntarMensaje(w->textos[titulo], compuesto, tipo);
        // The handler must have run exactly once. If no message appeared, the list of failures
        // would be empty and the case would pass without having measured anything.
        QCOMPARE(vistos, 1);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The DICOM chooser's preview panel: a series, a folder without one, a damaged file, a file
    // in an encoding not supported, a CD's root whose images lie in a folder below.
    void vista_previa_data() { Idiomas(); }
    void vista_previa()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        const QString serie = entorno.ruta() + QStringLiteral("/serie");
        QVERIFY(EscribirSeriePrueba(serie, 32, 24, 1));
        const QString vacia = entorno.ruta() + QStringLiteral("/vacia");
        const QString rota = entorno.ruta() + QStringLiteral("/rota");
        QDir().mkpath(vacia);
        QDir().mkpath(rota);
        // The first 500 bytes of a good slice: enough to begin like a real file, but ending long
        // before its picture does.
        QVERIFY(prueba_dicom::Grabar(rota + QStringLiteral("/IM1"),
                                     prueba_dicom::LeerTodo(serie + QLatin1Char('/') + prueba_dicom::Nombre(0)).left(500)));
        const QString grande = entorno.ruta() + QStringLiteral("/grande");
        const QString cd = entorno.ruta() + QStringLiteral("/cd");
        QDir().mkpath(grande);
        // The copies from the sample data are verified, since with an empty folder the panel would
        // show another of its states and the encoding would go untested.
        QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/MR_small_bigendian.dcm", grande + "/MR_small_bigendian.dcm"));
        // The root of this disc holds only the DICOMDIR index, and the single image lies four
        // folders below it.
        QVERIFY(EscribirSeriePrueba(cd + "/DICOM/PAT00001/STU00001/SER00001", 32, 24, 1));
        QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/DICOMDIR", cd + "/DICOMDIR"));
        PreviewFileDialog d(w, w->textos[102], serie, QStringLiteral("Image Files (*.dcm);;"));
        QStringList fallos;
        for (const QString& carpeta : {serie, vacia, rota, grande, cd}) {
            // The dialog is never opened. Entering a folder is reported to it directly, in the
            // same way as its own signal would.
            d.OnDirectoryEntered(carpeta);
            // The panel must have something to show for each of the five folders, the empty one
            // included. Without rows the width check would have nothing to find.
            QVERIFY(!d.filas_vista_previa.isEmpty());
            fallos << TextosQueNoCaben(d.panelVistaPrevia);
            // The title's ink is whole: the rule below it does not cover its tails.
            fallos << TintaRecortada(d.panelVistaPrevia, d.etiqueta_titulo);
            d.panelVistaPrevia->show();
            GuardarCaptura(d.panelVistaPrevia->grab().toImage(),
                           QStringLiteral("vista_previa_%1_%2").arg(idioma).arg(QFileInfo(carpeta).fileName()));
        }
        d.panelVistaPrevia->hide();
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // Qt's own dialogs speak the interface language: the DICOM folder chooser's buttons.
    void dialogo_archivos_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QString>("elegir");  // the accept button
        QTest::addColumn<QString>("cancelar");
        // The expected texts keep the "&" of the keyboard shortcut, because the buttons return it
        // as part of their text.
        QTest::newRow("castellano") << 'E' << "&Seleccionar" << "Cancelar";
        QTest::newRow("ingles") << 'I' << "&Choose" << "Cancel";
    }
    void dialogo_archivos()
    {
        QFETCH(char, idioma);
        QFETCH(QString, elegir);
        QFETCH(QString, cancelar);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        // The language change the window posts reaches its widgets before a user can open the
        // chooser; arriving after, it would turn the chooser's button back to the plain "Open".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        Window* w = ventana.espacio_trabajo;
        PreviewFileDialog d(w, w->textos[102], entorno.ruta(), QStringLiteral("Image Files (*.dcm);;"));
        // The system's own chooser contains no Qt widgets, so neither its buttons nor its places
        // bar could be found.
        d.setOption(QFileDialog::DontUseNativeDialog, true);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QDialogButtonBox* botones = d.findChild<QDialogButtonBox*>();
        QVERIFY(botones);
        QStringList textos;
        for (QAbstractButton* b : botones->buttons())
            textos << b->text();
        // Only the presence of both texts is required, because the order of the buttons changes
        // with the platform's style.
        QVERIFY2(textos.contains(elegir) && textos.contains(cancelar), qPrintable(textos.join(QLatin1String(", "))));
        // The places bar shows its entries' names whole.
        auto* lugares = d.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        QVERIFY(lugares);
        // The column's size hint is the width its entries need, icons included. A narrower
        // viewport would shorten their names or make them scroll.
        QVERIFY2(lugares->viewport()->width() >= lugares->sizeHintForColumn(0),
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(lugares->viewport()->width()).arg(lugares->sizeHintForColumn(0))));
        GuardarCaptura(d.grab().toImage(), QStringLiteral("dialogo_archivos_%1").arg(idioma));
        d.hide();
    }

    // The new-project sequence's windows with a series imported: the area-of-interest window
    // and the form, which keeps its size.
    void nuevo_proyecto_data() { Idiomas(); }
    void nuevo_proyecto()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        QVERIFY(InstalarPresetsYShaders(entorno));
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        const QString serie = entorno.ruta() + QStringLiteral("/serie");
        QVERIFY(EscribirSeriePrueba(serie, 48, 64, 20));
        // The parameters name the series just written as the DICOM folder, along with the clinic's
        // name and address, each value following its key on the same line.
        entorno.escribirArchivo(QStringLiteral("base/datos/parametros.txt"),
                                "{>NOM_DIR_DICOM<} " + serie.toUtf8() +
                                    "\n{>NOMBRE_CLINICA<} Clinica Central\n{>DIRECCION_CLINICA<} Av. Siempre Viva 742\n");
        // Registered before the action is triggered, because the chooser holds that call until it
        // is accepted.
        AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
        w->accion_nuevo_proyecto->trigger();
        // The panel is expected as soon as the trigger returns, with the series already read.
        QVERIFY(w->panel_imagenes->isVisible());
        QStringList fallos = TextosQueNoCaben(w->panel_imagenes);
        GuardarCaptura(ventana.grab().toImage(), QStringLiteral("area_interes_%1").arg(idioma));
        // Accepting the area of interest is what leads to the form, so the two windows have to be
        // checked in this order.
        QTest::mouseClick(w->boton_aceptar_imagenes, Qt::LeftButton);
        QVERIFY(w->dialogo_proyecto && w->dialogo_proyecto->isVisible());
        // The form must not grow to fit longer texts. This makes such a growth a failure here, and
        // the next check then finds the texts that are squeezed.
        QCOMPARE(w->dialogo_proyecto->size(), QSize(346, 454));
        QCOMPARE(w->campo_carpeta_dicom->toolTip(),
                 idioma == 'E' ? QStringLiteral("Ingrese el nombre de la carpeta que contiene los archivos DICOM")
                               : QStringLiteral("Enter the name of the folder that holds the DICOM files"));
        // The form's widgets are in layouts that work inside that fixed size, so they are included
        // in the check with the second argument.
        fallos << TextosQueNoCaben(w->dialogo_proyecto, true);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(w->dialogo_proyecto->grab().toImage(), QStringLiteral("formulario_%1").arg(idioma));
    }

    // The project browser over three projects.
    void navegador_proyectos_data() { Idiomas(); }
    void navegador_proyectos()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        const char* const nombres[] = {"LOPEZ JUAN CARLOS", "martinez de la fuente maria jose", "DOE JOHN"};
        for (int i = 0; i < 3; ++i) {
            QByteArray ficha = QByteArray::number(20 + i) + "\nHC-44" + QByteArray::number(i) + '\n' + nombres[i] +
                               "\nF\n23/07/1962\n";
            for (int linea = 6; linea <= 19; ++linea)
                ficha += "X\n";
            ficha += "0" + QByteArray::number(i + 1) + ".02.2024\n10:00:00\n01.02.2024\n0.3\n0.3\n0.3\n";
            // The folder is named after the number in the record's first line, so both have to use
            // the same 20 + i.
            QVERIFY(QDir().mkpath(entorno.carpetaBase() + QStringLiteral("/datos/%1").arg(20 + i)));
            entorno.escribirArchivo(QStringLiteral("base/datos/%1/ficha.txt").arg(20 + i), ficha);
        }
        w->accion_abrir_proyecto->trigger();
        QVERIFY(w->ventana_proyectos && w->ventana_proyectos->isVisible());
        // All three records must have been accepted. A row missing from the list would also be
        // missing from the check of the texts.
        QCOMPARE(w->modelo_proyectos->rowCount(), 3);
        const QStringList fallos = TextosQueNoCaben(w->ventana_proyectos);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(w->ventana_proyectos->grab().toImage(), QStringLiteral("navegador_%1").arg(idioma));
        w->CerrarVentanaProyectos();

        // The recent-projects pop-up sizes itself to its entries.
        entorno.escribirArchivo(QStringLiteral("base/datos/ultimos_proyectos.txt"),
                                "21 martinez de la fuente maria jose\n22 DOE JOHN\n20 LOPEZ JUAN CARLOS\n");
        QSize tamano;
        int entradas = 0, texto_mas_ancho = 0;
        // The values are copied out while the pop-up is open and compared after it has closed. If
        // it never appeared, the count would stay at 0 and the comparison below would fail.
        AlMostrarseRecientes(w, [&](QMenu*) {
            entradas = w->menu_recientes->actions().size();
            tamano = w->menu_recientes->size();
            for (QAction* a : w->menu_recientes->actions())
                texto_mas_ancho = qMax(texto_mas_ancho, w->menu_recientes->fontMetrics().horizontalAdvance(a->text()));
            GuardarCaptura(w->menu_recientes->grab().toImage(), QStringLiteral("recientes_%1").arg(idioma));
            w->menu_recientes->close();
        });
        // Hovering over the entry is what opens the pop-up, so no click is simulated. The results
        // are read right after this line, which means that the pop-up has come and gone within it.
        w->accion_proyectos_recientes->hover();
        QCOMPARE(entradas, 3);
        // Strictly wider than the longest entry, because the menu also needs room for its borders
        // and padding.
        QVERIFY(tamano.width() > texto_mas_ancho);
    }

    // The implant dialog: its labels, choices and buttons, and the table's column titles.
    void dialogo_implantes_data() { Idiomas(); }
    void dialogo_implantes()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        w->mostrarImplantes();
        QDialog* d = w->dialogo_implantes;
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        QStringList fallos = TextosQueNoCaben(d, true);
        QHeaderView* cabecera = w->lista_implantes->horizontalHeader();
        // Column titles are painted by the header and are not widgets, so TextosQueNoCaben() does
        // not see them. Each one is compared with the width of its own section.
        for (int c = 0; c < w->modelo_lista_implantes->columnCount(); ++c) {
            const QString titulo = w->modelo_lista_implantes->headerData(c, Qt::Horizontal).toString();
            const int necesario = cabecera->fontMetrics().horizontalAdvance(titulo);
            if (necesario > cabecera->sectionSize(c))
                fallos << QStringLiteral("column title \"%1\": %2 px in %3 px").arg(titulo).arg(necesario).arg(cabecera->sectionSize(c));
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(d->grab().toImage(), QStringLiteral("dialogo_implantes_%1").arg(idioma));
        // Leaves through the dialog's own way of cancelling, so that no implant is inserted before
        // the window is destroyed.
        w->cancelarInsertarImplante();
    }

    // The coupling-mode dialog with an option chosen and the two coupling panels with both
    // counts shown.
    void dialogos_acople_data() { Idiomas(); }
    void dialogos_acople()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        // Mode and counts are set directly, without loading models or placing marks. The labels
        // that depend on them then have their text when the windows are measured.
        w->dialogo_acople->FijarModoAcople(1);
        w->panel_izq_ac->ActualizarCantidadMarcas(6, 6);
        QStringList fallos;
        const struct {
            QDialog* d;
            const char* nombre;
        } ventanas[] = {{w->dialogo_acople, "dialogo_acople"},
                        {w->panel_izq_ac, "panel_izq_acople"},
                        {w->panel_der_ac, "panel_der_acople"}};
        for (const auto& v : ventanas) {
            // The three windows are shown one at a time and hidden again, and their failures are
            // verified together after the last one.
            v.d->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.d));
            fallos << TextosQueNoCaben(v.d);
            GuardarCaptura(v.d->grab().toImage(), QStringLiteral("%1_%2").arg(QLatin1String(v.nombre)).arg(idioma));
            v.d->hide();
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The preferences dialog as drawn: the distance field shows its whole value and no
    // label's ink reaches another's.
    void captura_preferencias_data() { Idiomas(); }
    void captura_preferencias()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Preferencias* p = AbrirPreferencias(ventana.espacio_trabajo);
        // The comparison below draws "10.00" by itself, so the field has to start with exactly
        // that value.
        QCOMPARE(p->campo_distancia->text(), QStringLiteral("10.00"));
        // The reference picture for the whole case. The field and the labels are each emptied,
        // pictured and restored in turn, so every later picture differs from this one in a single
        // text.
        const QImage completa = p->grab().toImage();
        GuardarCaptura(completa, QStringLiteral("preferencias_%1").arg(idioma));

        // The field's ink is as wide as the value drawn freely: nothing scrolled out.
        QLineEdit* campo = p->campo_distancia;
        campo->setText(QString());
        const QImage sin_valor = p->grab().toImage();
        campo->setText(QStringLiteral("10.00"));
        // The field's geometry is used directly as a zone of the dialog's picture, which holds
        // because the field is placed in the dialog itself and not in a container.
        const QVector<QPoint> tinta_campo = Diferencia(completa, sin_valor, campo->geometry());
        QVERIFY(!tinta_campo.isEmpty());
        const QPair<int, int> e = Extension(tinta_campo);
        const int esperado = AnchoTinta(campo, QStringLiteral("10.00"), QColor(154, 252, 226));
        // Both end columns count: ink from column 12 to column 45 is 45 - 12 + 1 = 34 pixels. Two
        // pixels either way are allowed for smoothing. A value scrolled by one digit would lose
        // far more.
        QVERIFY2(qAbs(e.second - e.first + 1 - esperado) <= 2,
                 qPrintable(QStringLiteral("field ink %1 px, value %2 px").arg(e.second - e.first + 1).arg(esperado)));

        // Each label's ink, found by drawing the dialog without it, is whole and touches no other.
        QVector<QLabel*> etiquetas;
        // Runs parallel to the list of labels: entry i holds the ink of label i, and both are
        // extended together at the end of each pass.
        QVector<QSet<quint64>> tintas;
        for (QLabel* l : p->findChildren<QLabel*>()) {
            if (l->text().isEmpty() || !l->isVisible())
                continue;
            const QString texto = l->text();
            l->setText(QString());
            const QImage sin_etiqueta = p->grab().toImage();
            l->setText(texto);
            const QVector<QPoint> tinta = Diferencia(completa, sin_etiqueta, l->geometry());
            QSet<quint64> puntos;
            // Row and column are packed into one key, with the row in the upper 32 bits, so that a
            // set can compare points quickly. Column 7 of row 2 becomes 2 x 2^32 + 7 = 8589934599.
            for (const QPoint& q : tinta)
                puntos.insert(quint64(q.y()) << 32 | quint32(q.x()));
            const QRect caja = CajaTinta(tinta);
            const QSize libre = TamanoTinta(l, texto, l->palette().color(QPalette::WindowText));
            QVERIFY2(!tinta.isEmpty() && caja.width() >= libre.width() - 2 && caja.height() >= libre.height() - 1,
                     qPrintable(QStringLiteral("\"%1\": ink %2 x %3 px of %4 x %5")
                                    .arg(texto)
                                    .arg(caja.width())
                                    .arg(caja.height())
                                    .arg(libre.width())
                                    .arg(libre.height())));
            // Each label is compared with the ones before it, so every pair is looked at once: 15
            // labels make 105 pairs. The rectangles may overlap freely, as only shared ink counts.
            for (int i = 0; i < etiquetas.size(); ++i)
                QVERIFY2(!tintas[i].intersects(puntos),
                         qPrintable(QStringLiteral("\"%1\" overlaps \"%2\"").arg(texto, etiquetas[i]->text())));
            etiquetas << l;
            tintas << puntos;
        }
        // Catches a label that has lost its text or is hidden, which the loop would silently pass
        // over. Adding a label to the dialog means changing this number.
        QCOMPARE(etiquetas.size(), 15);
    }

    // The guide-label dialog with its widest entries.
    void dialogo_rotulo_data() { Idiomas(); }
    void dialogo_rotulo()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        w->EditarRotulo();
        QDialog* d = w->dialogo_rotulo;
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        // Wide digits at the length the dialog is meant to hold, put in after it is shown so that
        // they replace the values it opened with.
        w->campo_rotulo->setText(QStringLiteral("8888"));
        w->campo_escala_rotulo->setText(QStringLiteral("8.88"));
        if (QWidget* foco = QApplication::focusWidget())
            foco->clearFocus();  // no text cursor in the pictures
        const QStringList fallos = TextosQueNoCaben(d, true);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        GuardarCaptura(d->grab().toImage(), QStringLiteral("dialogo_rotulo_%1").arg(idioma));
        d->close();
    }

    // The limits panel: its texts are in the picture, its buttons carry none.
    void panel_limites_data() { Idiomas(); }
    void panel_limites()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        QDialog* panel = ventana.espacio_trabajo->panel_limites;
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // Medir() skips buttons without text, so this reports only widgets that do carry some. The
        // words in the panel's picture can be judged only from the saved capture.
        const QStringList fallos = TextosQueNoCaben(panel);
        GuardarCaptura(panel->grab().toImage(), QStringLiteral("panel_limites_%1").arg(idioma));
        // Hidden before the check, which may end the case at once.
        panel->hide();
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }
};

// Supplies the program's main function for this class. The include after it brings in the code moc
// generates, which is needed because the class is declared in a .cpp file: without it the signals
// and slots support would be missing when linking. It has to come after the class.
DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestAjusteTextos)
#include "test_ajuste_textos.moc"
