#include "projects/importar_dicom.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "projects/tomografia.h"
#include "projects/verificar_dicom.h"

namespace {

bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Plain case-insensitive comparison by character code.
int CompararSinCaso(const QString& a, const QString& b)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i).toCaseFolded().unicode(), y = b.at(i).toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompararNatural(const QString& a, const QString& b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (EsDigito(a.at(i)) && EsDigito(b.at(j))) {
            int fi = i, fj = j;
            while (fi < a.size() && EsDigito(a.at(fi)))
                ++fi;
            while (fj < b.size() && EsDigito(b.at(fj)))
                ++fj;
            // Leading zeros do not count; the value is compared by length, then digit by digit.
            while (i < fi - 1 && a.at(i) == QLatin1Char('0'))
                ++i;
            while (j < fj - 1 && b.at(j) == QLatin1Char('0'))
                ++j;
            if (fi - i != fj - j)
                return fi - i < fj - j ? -1 : 1;
            for (; i < fi; ++i, ++j)
                if (a.at(i) != b.at(j))
                    return a.at(i).unicode() < b.at(j).unicode() ? -1 : 1;
            continue;
        }
        const ushort x = a.at(i).toCaseFolded().unicode(), y = b.at(j).toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool TieneDigito(const QString& nombre)
{
    for (QChar c : nombre)
        if (EsDigito(c))
            return true;
    return false;
}

// Closes a staging file; false when its buffered bytes could not be written.
bool Cerrar(FILE*& f)
{
    if (!f)
        return true;
    const bool ok = std::fclose(f) == 0;
    f = nullptr;
    return ok;
}

} // namespace

int CompararNombresDicom(const QString& a, const QString& b)
{
    if (const int r = CompararNatural(a, b))
        return r;
    if (const int r = CompararSinCaso(a, b))
        return r;
    return a.compare(b);
}

QStringList ListarArchivosDicom(const QString& carpeta, bool chequear, QVector<ArchivoPasado>* pasados)
{
    const QDir dir(carpeta);
    QStringList nombres = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(nombres.begin(), nombres.end(),
              [](const QString& a, const QString& b) { return CompararNombresDicom(a, b) < 0; });
    QStringList lista;
    for (const QString& nombre : nombres) {
        if (!TieneDigito(nombre))
            continue;
        QFile archivo(dir.filePath(nombre));
        if (!archivo.open(QIODevice::ReadOnly)) {
            if (pasados)
                pasados->append({nombre, FalloDicom::NoSeLee});
            continue;
        }
        uint8_t cabecera[132];
        if (archivo.read(reinterpret_cast<char*>(cabecera), sizeof cabecera) != qint64(sizeof cabecera)
            || !TieneMarcaDicm(cabecera, sizeof cabecera)) {
            if (pasados)
                pasados->append({nombre, FalloDicom::NoEsParte10});
            continue;
        }
        lista << nombre;
        if (chequear)
            break;
    }
    return lista;
}

namespace {

// A DICOM file of the folder with what its header says.
struct Leido
{
    QString nombre;
    GeometriaDicom geometria;
    FalloDicom fallo = FalloDicom::Ninguno;
    bool Corte() const { return fallo == FalloDicom::Ninguno && !geometria.sin_pixeles; }
};

// The most slices of `cortes` (indices into `leidos`) that share one orientation and size.
int SeApilan(const QVector<Leido>& leidos, const QVector<int>& cortes)
{
    QVector<int> representantes, cuenta;
    for (int i : cortes) {
        const GeometriaDicom& g = leidos[i].geometria;
        int k = 0;
        for (; k < representantes.size(); ++k) {
            const GeometriaDicom& r = leidos[representantes[k]].geometria;
            if (r.filas == g.filas && r.columnas == g.columnas && MismaOrientacion(r, g))
                break;
        }
        if (k == representantes.size()) {
            representantes << i;
            cuenta << 0;
        }
        ++cuenta[k];
    }
    return cuenta.isEmpty() ? 0 : *std::max_element(cuenta.begin(), cuenta.end());
}

} // namespace

int PrepararSerieDicom(const QString& carpeta, LectorDicom& lector, SerieListada* serie)
{
    SerieListada& s = *serie;
    s = SerieListada();
    const QStringList lista = ListarArchivosDicom(carpeta, false, &s.pasados);
    s.ctd_dicom = lista.size();
    if (lista.isEmpty())
        return 2;
    if (lista.size() > kMaxArchivosDicom)
        return 4;
    const QDir dir(carpeta);
    QVector<Leido> leidos(lista.size());
    // The series of the folder in order of their first file by name, and their slices.
    QVector<QByteArray> uids;
    QVector<QVector<int>> cortes_de;
    for (int i = 0; i < lista.size(); ++i) {
        Leido& l = leidos[i];
        l.nombre = lista[i];
        if (!lector.LeerGeometria(dir.filePath(l.nombre), &l.geometria, &l.fallo) && l.fallo == FalloDicom::Ninguno)
            l.fallo = FalloDicom::NoSeLee;
        if (!l.Corte())
            continue;
        const int k = uids.indexOf(l.geometria.uid_serie);
        if (k < 0) {
            uids << l.geometria.uid_serie;
            cortes_de << QVector<int>{i};
        } else {
            cortes_de[k] << i;
        }
    }
    if (uids.isEmpty()) {
        s.archivo = leidos.first().nombre;
        s.fallo = leidos.first().fallo != FalloDicom::Ninguno ? leidos.first().fallo : FalloDicom::SinPixeles;
        return 1;
    }
    int elegida = 0, apiladas = -1;
    for (int k = 0; k < uids.size(); ++k) {
        const int a = SeApilan(leidos, cortes_de[k]);
        if (a < apiladas)
            continue;
        if (a == apiladas) {
            const GeometriaDicom& g = leidos[cortes_de[k].first()].geometria;
            const GeometriaDicom& e = leidos[cortes_de[elegida].first()].geometria;
            // Equal counts: the lowest Series Number, a series without one last; else the
            // earlier first file by name, which is the one found first.
            if (!g.con_numero_serie || (e.con_numero_serie && g.numero_serie >= e.numero_serie))
                continue;
        }
        elegida = k;
        apiladas = a;
    }
    const GeometriaDicom& g0 = leidos[cortes_de[elegida].first()].geometria;
    s.primero = leidos[cortes_de[elegida].first()].nombre;
    s.uid_serie = uids[elegida];
    s.descripcion = g0.descripcion_serie;
    s.con_numero = g0.con_numero_serie;
    s.numero = g0.numero_serie;

    QVector<CorteSerie> cortes;
    cortes.reserve(cortes_de[elegida].size());
    for (const Leido& l : leidos) {
        const bool de_la_serie = l.geometria.uid_serie == s.uid_serie;
        if (l.Corte()) {
            if (de_la_serie)
                cortes << CorteSerie{l.nombre, l.geometria};
            else
                s.otras_series << l.nombre;
            continue;
        }
        // A file of the series whose header cannot be read stops the import; any other file
        // that is no slice is left out.
        if (de_la_serie && !s.uid_serie.isEmpty() && l.fallo != FalloDicom::Ninguno && s.archivo.isEmpty()) {
            s.archivo = l.nombre;
            s.fallo = l.fallo;
            continue;
        }
        s.objetos.append({l.nombre, l.fallo != FalloDicom::Ninguno ? l.fallo : FalloDicom::SinPixeles});
    }
    s.orden = OrdenarCortes(cortes);
    for (const CorteSerie& c : cortes)
        if (c.nombre == s.orden.archivos.first())
            s.primera = c.geometria;
    if (!s.archivo.isEmpty())
        return 3;
    if (s.orden.fallo != FalloOrden::Ninguno)
        return 5;
    // Without positions or Instance Numbers a gap shows only as a file passed over among the
    // series' names.
    if (s.orden.criterio == CriterioOrden::Nombre) {
        const QString& primero = s.orden.archivos.first();
        const QString& ultimo = s.orden.archivos.last();
        for (const ArchivoPasado& p : s.pasados)
            if (CompararNombresDicom(p.nombre, primero) > 0 && CompararNombresDicom(p.nombre, ultimo) < 0)
                s.pasado_en_hueco = true;
        if (s.pasado_en_hueco)
            return 5;
    }
    return 0;
}

float EspaciadoSerie(const SerieListada& serie, float espesor)
{
    // Only a spacing in range is narrowed to float; a refused series may hold any other.
    if (serie.orden.criterio == CriterioOrden::Posicion && serie.orden.archivos.size() > 1)
        return EspaciadoEnRango(serie.orden.espaciado) ? float(serie.orden.espaciado) : espesor;
    if (serie.primera.con_espaciado && EspaciadoEnRango(std::fabs(serie.primera.espaciado)))
        return float(std::fabs(serie.primera.espaciado));
    return espesor;
}

uint8_t ByteDeMuestra(double valor)
{
    if (!(valor > kUhMinimo))
        return 0;
    if (valor >= kUhMaximo)
        return 255;
    return uint8_t(std::floor((valor - kUhMinimo) * 255.0 / (kUhMaximo - kUhMinimo)));
}

void TablaDeBytes(const FormatoMuestras& formato, uint8_t* tabla)
{
    for (int w = 0; w < 65536; ++w) {
        double p = formato.con_signo ? double(int16_t(uint16_t(w))) : double(w);
        if (formato.con_reescala)
            p = p * formato.pendiente + formato.interseccion;
        tabla[w] = ByteDeMuestra(p);
    }
}

ResultadoImportacion ImportarSerieDicom(const QString& carpeta, const QByteArray& destino, LectorDicom& lector,
                                        ProgresoImportacion& progreso, tomografia* cabecera)
{
    ResultadoImportacion r;
    r.resultado = PrepararSerieDicom(carpeta, lector, &r.serie);
    r.ctd_archivos = r.serie.ctd_dicom;
    if (r.resultado != 0) {
        r.archivo = r.serie.archivo;
        r.fallo = r.serie.fallo;
        return r;
    }
    const QStringList& lista = r.serie.orden.archivos;
    const QDir dir(carpeta);
    if (!lector.LeerCabecera(dir.filePath(lista.first()), cabecera, &r.fallo)) {
        r.resultado = 1;
        r.archivo = lista.first();
        return r;
    }
    cabecera->ctd_rodajas = lista.size();
    cabecera->espesor_corte = EspaciadoSerie(r.serie, cabecera->espesor_corte);
    const int filas = cabecera->filas, columnas = cabecera->columnas;

    progreso.Iniciar(2 * lista.size());
    progreso.Avanzar(0);

    FILE* sf = std::fopen((destino + ".sf").constData(), "wb");
    if (!sf) {
        r.archivo_no_creado = 1;
        r.resultado = 3;
        progreso.Terminar();
        return r;
    }
    FILE* dim = std::fopen((destino + ".dim").constData(), "w");
    if (!dim) {
        Cerrar(sf);
        r.archivo_no_creado = 2;
        r.resultado = 3;
        progreso.Terminar();
        return r;
    }

    const size_t por_rodaja = size_t(filas) * size_t(columnas);
    std::vector<int16_t> muestras(por_rodaja);
    std::vector<uint8_t> bytes(por_rodaja);
    std::vector<uint8_t> tabla(65536);
    FormatoMuestras formato_tabla;
    bool hay_tabla = false;
    bool fallido = false;
    for (int i = 0; i < lista.size(); ++i) {
        progreso.Avanzar(2 * i + 1);
        FormatoMuestras formato;
        if (!lector.LeerPixeles(dir.filePath(lista[i]), filas, columnas, muestras.data(), &formato, &r.fallo)) {
            r.archivo = lista[i];
            fallido = true;
            break;
        }
        if (!hay_tabla || formato != formato_tabla) {
            TablaDeBytes(formato, tabla.data());
            formato_tabla = formato;
            hay_tabla = true;
        }
        // Plain pointers: byte stores may alias a vector's own pointer, which the loop
        // would otherwise reload for every sample.
        const uint16_t* w = reinterpret_cast<const uint16_t*>(muestras.data());
        const uint8_t* t = tabla.data();
        uint8_t* b = bytes.data();
        for (size_t k = 0; k < por_rodaja; ++k)
            b[k] = t[w[k]];
        if (std::fwrite(bytes.data(), 1, por_rodaja, sf) != por_rodaja) {
            r.archivo_no_escrito = 1;
            fallido = true;
            break;
        }
        if (progreso.Cancelado()) {
            r.cancelado = true;
            fallido = true;
            break;
        }
    }

    if (!fallido) {
        if (std::fprintf(dim, "%d %d %d\n", filas, columnas, cabecera->ctd_rodajas) < 0
            || std::fprintf(dim, "%d %d\n", kUhMinimo, kUhMaximo) < 0)
            r.archivo_no_escrito = 2;
    }
    if (!Cerrar(sf) && !r.archivo_no_escrito)
        r.archivo_no_escrito = 1;
    if (!Cerrar(dim) && !r.archivo_no_escrito)
        r.archivo_no_escrito = 2;
    progreso.Terminar();
    r.resultado = (fallido || r.archivo_no_escrito) ? 3 : 0;
    return r;
}
