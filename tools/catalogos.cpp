/*
 * Reads the text tables of implants and pins and the STL glyphs of the digits into arrays owned by
 * the caller. Both catalogues go through one template, which clears the table, hands each line to
 * the field splitter and ends a partly filled table with a marker row. A small adapter per row
 * type lists its character arrays in file order, so the column order lives there alone. Glyphs are
 * read from memory twice, first to count vertices and then to store them.
 */
#include "tools/catalogos.h"

#include <QFile>

#include <cstring>

#include "shell/log.h"
#include "tools/modelos_stl.h"

namespace {

bool EsSeparador(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Copies the fields of one line into campos[0 .. ctd_campos - 1]; fields the line does not
// provide stay empty, fields past the last one are dropped.
void PartirLinea(const QByteArray& linea, char* const campos[], int ctd_campos, const QString& ruta)
{
    for (int f = 0; f < ctd_campos; ++f)
        campos[f][0] = '\0';
    const char* p = linea.constData();
    const char* fin = p + linea.size();
    for (int f = 0; f < ctd_campos; ++f) {
        while (p < fin && EsSeparador(*p))
            ++p;
        if (p >= fin)
            return;
        const char* inicio = p;
        while (p < fin && !EsSeparador(*p))
            ++p;
        size_t largo = size_t(p - inicio);
        // The scan has already passed the whole word, so the cut-off tail is dropped and does not
        // become the next field. A word of 40 characters stores 31 and the terminator.
        if (largo > size_t(LARGO_CAMPO_TABLA - 1)) {
            const QByteArray aviso = "Campo de mas de 31 caracteres recortado en " + ruta.toLocal8Bit() + ": " +
                                     QByteArray(inicio, int(largo));
            EscribirLog(aviso.constData());
            largo = LARGO_CAMPO_TABLA - 1;
        }
        std::memcpy(campos[f], inicio, largo);
        campos[f][largo] = '\0';
    }
}

// The reader of both catalogues: `campos` gives the F field arrays of a row in file order.
template <typename Fila, int F>
int LeerCatalogo(const QString& ruta, Fila* tabla, int ctd_filas, void (*campos)(Fila&, char* out[F]))
{
    // Cleared before opening, so a file that fails to open still leaves an empty table, with the
    // end marker in row 0.
    std::memset(static_cast<void*>(tabla), 0, sizeof(Fila) * size_t(ctd_filas));
    int n = 0;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A blank line also takes a row, with all its fields empty. Lines past the table's
        // capacity are not read.
        while (!f.atEnd() && n < ctd_filas) {
            char* salida[F];
            campos(tabla[n], salida);
            PartirLinea(f.readLine(), salida, F, ruta);
            ++n;
        }
        f.close();
    }
    // A full table has no room for a marker, so callers must also stop at the returned count.
    if (n < ctd_filas) {
        std::strcpy(tabla[n].diametro, "FIN");
        for (int i = n; i < ctd_filas; ++i)
            tabla[i].archivo_stl[0] = '\0';
    }
    return n;
}

void CamposImplante(FilaTablaImplantes& fila, char* out[6])
{
    out[0] = fila.diametro;
    out[1] = fila.longitud;
    out[2] = fila.marca;
    out[3] = fila.archivo_stl;
    out[4] = fila.codigo_buje;
    out[5] = fila.marca_linea;
}

void CamposClip(FilaTablaClips& fila, char* out[5])
{
    out[0] = fila.diametro;
    out[1] = fila.longitud;
    out[2] = fila.nombre;
    out[3] = fila.archivo_stl;
    out[4] = fila.codigo;
}

} // namespace

int LeerCatalogoImplantes(const QString& ruta, FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES])
{
    return LeerCatalogo<FilaTablaImplantes, 6>(ruta, tabla, CTD_FILAS_IMPLANTES, &CamposImplante);
}

int LeerCatalogoClips(const QString& ruta, FilaTablaClips tabla[CTD_FILAS_CLIPS])
{
    return LeerCatalogo<FilaTablaClips, 5>(ruta, tabla, CTD_FILAS_CLIPS, &CamposClip);
}

int LeerGlifosDigitos(const QString& carpeta, float vertices[CTD_DIGITOS][MAX_VERTICES_DIGITO][3],
                      int ctd_vertices[CTD_DIGITOS])
{
    // Whole triangles only: 341 triangles fill 1023 of the 1024 places.
    const int capacidad = MAX_VERTICES_DIGITO / 3 * 3;
    for (int d = 0; d < CTD_DIGITOS; ++d) {
        const QString ruta = carpeta + QChar('0' + d) + QStringLiteral(".stl");
        QFile f(ruta);
        // Digits are read in order, so the index of the failing one equals the number already
        // read: a missing 3.stl returns 3.
        if (!f.open(QIODevice::ReadOnly))
            return d;
        const QByteArray datos = f.readAll();
        f.close();

        PasadaSTL cuenta;
        if (!RecorrerSTL(datos.constData(), datos.size(), &cuenta))
            return d;
        int n = cuenta.ctd_vertices;
        // For example, 342 triangles give 1026 vertices, cut here to 1023.
        if (n > capacidad) {
            const QByteArray aviso = "Glifo " + ruta.toLocal8Bit() + " de " + QByteArray::number(n) +
                                     " vertices recortado a " + QByteArray::number(capacidad);
            EscribirLog(aviso.constData());
            n = capacidad;
        }
        ctd_vertices[d] = n;

        PasadaSTL lectura;
        lectura.vertice = &vertices[d][0][0];
        // The storing pass is limited to the count already cut, which keeps it within this digit's
        // row.
        lectura.capacidad = n;
        if (!RecorrerSTL(datos.constData(), datos.size(), &lectura)) {
            ctd_vertices[d] = 0;
            return d;
        }
    }
    return CTD_DIGITOS;
}
