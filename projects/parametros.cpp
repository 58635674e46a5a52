/*
 * Splits and rebuilds three small text files held as byte arrays; reading and writing the disk is
 * left to the caller. A change to the tagged settings goes through SepararParametros, which keeps
 * each entry both as text and as raw file bytes, and then ArmarParametros, which compares with the
 * text and writes back the raw bytes. The recent-project and clinic lists are read line by line,
 * and new text has its control characters removed before it is added, so one value cannot become
 * two lines.
 */
#include "projects/parametros.h"

#include "projects/texto_formato.h"

namespace {

bool EsRelleno(char c)
{
    // CR is not padding: a raw value "x\r\n" trims to "x\r", and the line feed that
    // ArmarParametros adds makes it "x\r\n" again.
    return c == '\t' || c == '\n' || c == ' ';
}

QByteArray Recortar(const QByteArray& v)
{
    int a = 0;
    int b = v.size();
    while (a < b && EsRelleno(v[a]))
        ++a;
    while (b > a && EsRelleno(v[b - 1]))
        --b;
    return v.mid(a, b - a);
}

} // namespace

QVector<EntradaParametro> SepararParametros(const QByteArray& contenido)
{
    // The limit counts characters after the CRs are dropped, so in a CR LF file it reaches further
    // into the raw bytes.
    const QByteArray t = ModoTexto(contenido).left(BYTES_ARCHIVO_PARAMETROS);
    // Text mode drops only a CR before a line feed, which no delimiter holds. fin[k] is the file
    // byte just past text character k - 1, so text span [a, b) is file span [fin[a], fin[b]).
    QVector<int> fin(t.size() + 1);
    // For "a\r\nb" the text is "a\nb" and fin becomes 0, 1, 3, 4: the text span [1, 2) maps to the
    // file span [1, 3), which holds both CR and LF.
    for (int k = 0, i = 0; k < t.size(); ++k, ++i) {
        if (contenido[i] == '\r' && i + 1 < contenido.size() && contenido[i + 1] == '\n')
            ++i;
        fin[k + 1] = i + 1;
    }
    const auto archivo = [&](int a, int b) { return contenido.mid(fin[a], fin[b] - fin[a]); };
    QVector<EntradaParametro> entradas;
    int pos = 0;
    for (;;) {
        const int inicio = t.indexOf("{>", pos);
        if (inicio < 0)
            break;
        const int fin_clave = t.indexOf('<', inicio + 2);
        if (fin_clave < 0)
            break;
        // The value starts past "<}" and runs up to the next "{".
        const int inicio_valor = qMin(fin_clave + 2, t.size());
        int fin_valor = t.indexOf('{', inicio_valor);
        if (fin_valor < 0)
            fin_valor = t.size();
        entradas.append({t.mid(inicio + 2, fin_clave - inicio - 2),
                         Recortar(t.mid(inicio_valor, fin_valor - inicio_valor)),
                         archivo(inicio + 2, fin_clave), Recortar(archivo(inicio_valor, fin_valor))});
        // The search resumes on the "{" that closed the value, since it may open the next entry.
        pos = fin_valor;
    }
    return entradas;
}

bool BuscarParametro(const QVector<EntradaParametro>& entradas, const QByteArray& clave,
                     QByteArray* valor)
{
    for (const EntradaParametro& e : entradas) {
        if (e.clave == clave) {
            *valor = e.valor;
            return true;
        }
    }
    // Emptied on failure too, so the caller never sees a value left from an earlier search.
    valor->clear();
    return false;
}

QByteArray LimpiarTextoParametro(const QByteArray& texto)
{
    QByteArray t;
    t.reserve(texto.size());
    for (const char c : texto) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would fail the 0x20
        // test; as unsigned it is kept.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c != '{' && u >= 0x20 && u != 0x7F)
            t.append(c);
    }
    // Removing one "<}" may join a "<" and a "}" into a new one.
    int i;
    // "<<}}" loses its inner pair and becomes "<}", which the next pass removes.
    while ((i = t.indexOf("<}")) >= 0)
        t.remove(i, 2);
    return t;
}

QByteArray ArmarParametros(const QVector<EntradaParametro>& entradas, const QByteArray& clave,
                           const QByteArray& valor)
{
    const QByteArray k = LimpiarTextoParametro(clave);
    const QByteArray v = LimpiarTextoParametro(valor);
    QByteArray t;
    bool encontrada = false;
    for (const EntradaParametro& e : entradas) {
        // Compared with the cleaned key, the form a key is written in. Where a key is repeated,
        // each of its entries takes the new value, while BuscarParametro reads just the first.
        const bool es = e.clave == k;
        encontrada = encontrada || es;
        t += "{>" + e.clave_archivo + "<} " + (es ? v : e.valor_archivo) + '\n';
    }
    if (!encontrada)
        t += "{>" + k + "<} " + v + '\n';
    return t;
}

int CodigoLineaUltimosProyectos(const QByteArray& linea)
{
    int i = 0;
    while (i < linea.size() && (linea[i] == ' ' || linea[i] == '\t'))
        ++i;
    int fin = i;
    while (fin < linea.size() && linea[fin] != ' ' && linea[fin] != '\t' && linea[fin] != '\n')
        ++fin;
    int codigo = 0;
    LectorFormato lector(linea.mid(i, fin - i));
    if (!lector.Entero(&codigo))
        return 0;
    return codigo;
}

QByteArray ArmarUltimosProyectos(const QByteArray& anterior, int nro_proyecto, const QString& linea)
{
    QString nueva = linea;
    if (nueva.endsWith(QLatin1Char('\n')))
        nueva.chop(1);
    QVector<QByteArray> lista{SinCaracteresControl(nueva).toUtf8() + '\n'};
    const QByteArray t = ModoTexto(anterior);
    int pos = 0;
    while (pos < t.size() && lista.size() < LINEAS_REUNIDAS_ULTIMOS_PROYECTOS) {
        int fin = t.indexOf('\n', pos);
        // The line keeps its line feed; without one it runs to the end of the data.
        fin = fin < 0 ? t.size() : fin + 1;
        QByteArray l = t.mid(pos, fin - pos);
        pos = fin;
        // Dropping the project's old line moves it to the top instead of listing it twice. Lines
        // without a numeric code count as 0, so a project number of 0 would drop them too.
        if (CodigoLineaUltimosProyectos(l) == nro_proyecto)
            continue;
        // A last line without its line end gets one, so that no later line is glued to it.
        if (!l.endsWith('\n'))
            l += '\n';
        lista.append(l);
    }
    QByteArray salida;
    for (int i = 0; i < lista.size() && i < LINEAS_ULTIMOS_PROYECTOS; ++i)
        salida += lista[i];
    return salida;
}

void SepararClinicas(const QByteArray& contenido, QStringList* nombres, QStringList* direcciones)
{
    nombres->clear();
    direcciones->clear();
    LectorFormato lector(ModoTexto(contenido));
    QByteArray linea;
    for (;;) {
        if (!lector.Linea(&linea) || linea.isEmpty())
            return;
        nombres->append(QString::fromLocal8Bit(linea));
        // A name with no address after it has already been added, so `nombres` can end one longer
        // than `direcciones`.
        if (!lector.Linea(&linea) || linea.isEmpty())
            return;
        direcciones->append(QString::fromLocal8Bit(linea));
    }
}

QByteArray AgregarClinica(const QByteArray& contenido, const QString& nombre, const QString& direccion)
{
    const QByteArray par = SinCaracteresControl(nombre).toLocal8Bit() + '\n' +
                           SinCaracteresControl(direccion).toLocal8Bit() + '\n';
    // The first empty line: a line feed at the start, or two in a row (a CR between counts).
    int vacia = -1;
    if (contenido.startsWith('\n') || contenido.startsWith("\r\n")) {
        vacia = 0;
    } else {
        for (int i = 0; i + 1 < contenido.size(); ++i) {
            if (contenido[i] != '\n')
                continue;
            const int siguiente = contenido[i + 1] == '\r' ? i + 2 : i + 1;
            if (siguiente < contenido.size() && contenido[siguiente] == '\n') {
                // Start of the empty line itself: in "A\nB\n\nC" the match is at i = 3 and the
                // pair goes in at 4, leaving the empty line after it as the end of the list.
                vacia = i + 1;
                break;
            }
        }
    }
    if (vacia >= 0)
        return contenido.left(vacia) + par + contenido.mid(vacia);
    if (!contenido.isEmpty() && !contenido.endsWith('\n'))
        return contenido + '\n' + par;
    return contenido + par;
}
