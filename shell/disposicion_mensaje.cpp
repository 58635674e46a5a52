#include "shell/disposicion_mensaje.h"

namespace {

bool EsSaltoLiteral(const QString& s, int i)
{
    return s.at(i) == QLatin1Char('\\') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('n');
}

// Splits the title into at most two lines, each prefixed with two blanks.
int PartirTitulo(const QString& titulo, int largo_corte, QString* lineas)
{
    int n = 0;
    QString actual;
    auto cerrar = [&]() {
        if (n < MAX_LINEAS_TITULO)
            lineas[n++] = QStringLiteral("  ") + actual;
        actual.clear();
    };
    for (int i = 0; i < titulo.size() && n < MAX_LINEAS_TITULO; ++i) {
        if (EsSaltoLiteral(titulo, i)) {
            cerrar();
            ++i;
        } else if (titulo.at(i) == QLatin1Char(' ') && actual.size() >= largo_corte) {
            cerrar();
        } else {
            actual.append(titulo.at(i));
        }
    }
    if (n < MAX_LINEAS_TITULO && !actual.isEmpty())
        cerrar();
    return n;
}

// Word wrap of the text into at most fifteen lines. A word wider than a line (a path, a long
// file name, a UID) is broken across lines, after a separator where one falls in the line's
// second half. Text past the last line is left out: `*cortado` says so.
int PartirTexto(const QString& texto, float limite, const std::function<int(const QString&)>& ancho_texto,
                QString* lineas, bool* sigue_palabra, bool* cortado)
{
    int k = 0;
    QString actual;
    bool sigue = false;  // the next line written goes on with a broken word
    *cortado = false;
    auto escribir = [&](const QString& linea) {
        if (k < MAX_LINEAS_TEXTO) {
            sigue_palabra[k] = sigue;
            lineas[k++] = linea;
        } else if (!linea.trimmed().isEmpty()) {
            *cortado = true;
        }
        sigue = false;
    };
    // Writes the whole lines of `palabra` and returns what is left of it, which fits a line.
    auto partir = [&](QString palabra) {
        while (palabra.size() > 1 && ancho_texto(palabra) > limite && k < MAX_LINEAS_TEXTO) {
            int n = 1;
            while (n < palabra.size() && ancho_texto(palabra.left(n + 1)) <= limite)
                ++n;
            for (int p = n - 1; p >= n / 2 && p > 0; --p) {
                const QChar c = palabra.at(p - 1);
                if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') || c == QLatin1Char('_')
                    || c == QLatin1Char('-') || c == QLatin1Char(',')) {
                    n = p;
                    break;
                }
            }
            escribir(palabra.left(n));
            sigue = true;
            palabra = palabra.mid(n);
        }
        return palabra;
    };
    int i = 0;
    const int n = texto.size();
    while (i < n && k < MAX_LINEAS_TEXTO) {
        QString palabra;
        while (i < n && texto.at(i) != QLatin1Char(' ') && !EsSaltoLiteral(texto, i))
            palabra.append(texto.at(i++));
        const QString candidato = actual + QLatin1Char(' ') + palabra;
        const bool cabe = ancho_texto(candidato) <= limite;
        if (!cabe && !actual.isEmpty())
            escribir(actual);
        if (i < n && EsSaltoLiteral(texto, i)) {
            escribir(cabe ? candidato : partir(palabra));
            actual.clear();
            i += 2;
        } else {
            actual = cabe ? candidato : partir(palabra);
            if (i < n)
                ++i;  // the blank
        }
    }
    if (!actual.isEmpty())
        escribir(actual);
    // Only blanks and line breaks may be left unread.
    while (i < n && !*cortado) {
        if (EsSaltoLiteral(texto, i))
            i += 2;
        else if (texto.at(i) == QLatin1Char(' '))
            ++i;
        else
            *cortado = true;
    }
    return k;
}

// Ends the last line with an ellipsis inside the limit, for text that goes on past it.
void MarcarCorte(QString* linea, float limite, const std::function<int(const QString&)>& ancho_texto)
{
    const QString puntos = QStringLiteral("\u2026");
    QString l = *linea;
    while (!l.isEmpty() && ancho_texto(l + puntos) > limite)
        l.chop(1);
    *linea = l + puntos;
}

} // namespace

DisposicionMensaje CalcularDisposicionMensaje(const QString& titulo, const QString& texto, int tipo,
                                              float sx, float sy,
                                              const std::function<int(const QString&)>& ancho_texto)
{
    DisposicionMensaje d;
    d.ancho = int(350.0f * sx);
    const int bw = (tipo == 3) ? int(80.0f * sx) : int(110.0f * sx);
    d.m = int(6.0f * sy);

    const bool dos_lineas = titulo.contains(QStringLiteral("\\n")) || titulo.size() > int(22.0f * sy);
    int largo_corte;
    if (dos_lineas) {
        d.lh = int(24.0f * sy);
        largo_corte = 30;
    } else {
        d.lh = int(49.0f * sy);
        largo_corte = int(22.0f * sy);
    }
    d.n_t = PartirTitulo(titulo, largo_corte, d.titulo);

    d.limite = float(d.ancho) - 20.0f * sx - 1.0f;
    d.n_x = PartirTexto(texto, d.limite, ancho_texto, d.texto, d.sigue_palabra, &d.cortado);
    if (d.cortado)
        MarcarCorte(&d.texto[d.n_x - 1], d.limite, ancho_texto);

    d.alto = int(2.0f * d.m + d.n_t * d.lh + 20.0f * sy + 18.0f * sy * (d.n_x + 1) + 70.0f * sy);

    d.ancho_boton = bw;
    d.alto_boton = int(30.0f * sy);
    d.y_botones = int(d.alto - 30.0f * sy - 20.0f * sy);
    const int x1_par = int((d.ancho - 2.0f * bw - 30.0f * sx) / 2.0f);
    const int x2_par = int(110.0f * sx + (d.ancho - 2.0f * bw - 30.0f * sx) / 2.0f + 30.0f * sx);
    switch (tipo) {
    case 2:
        d.ctd_botones = 2;
        d.x_boton[0] = x1_par; d.x_boton[1] = x2_par;
        d.texto_boton[0] = 112; d.texto_boton[1] = 113;
        break;
    case 3: {
        d.ctd_botones = 3;
        const int x1 = (d.ancho - 3 * bw - 40) / 2;
        d.x_boton[0] = x1; d.x_boton[1] = x1 + bw + 20; d.x_boton[2] = x1 + 2 * bw + 40;
        d.texto_boton[0] = 112; d.texto_boton[1] = 113; d.texto_boton[2] = 30;
        break;
    }
    case 4:
        d.ctd_botones = 2;
        d.x_boton[0] = x1_par; d.x_boton[1] = x2_par;
        d.texto_boton[0] = 114; d.texto_boton[1] = 475;
        break;
    default:
        d.ctd_botones = 1;
        d.x_boton[0] = (d.ancho - bw) / 2;
        d.texto_boton[0] = 114;
        break;
    }
    return d;
}
