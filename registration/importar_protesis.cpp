/*
 * Decides where the prosthesis import starts, compares voxel spacing, and protects the existing
 * volume while another is converted. The folder and spacing functions work on values handed to
 * them, while the backup functions share their state through the files on disk.
 * ApartarCopiasProtesis must run before a conversion writes the pair; RestaurarCopiasProtesis
 * undoes a failed one. If backups are still there at a later opening, ResolverCopiasProtesis
 * compares the pair's hash with the stored record to choose which volume stays.
 */
#include "registration/importar_protesis.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

#include "projects/remuestreo.h"
#include "projects/texto_formato.h"
#include "views/volumen_textura.h"

QByteArray EscribirRutaProtesis(const QString& carpeta)
{
    return carpeta.toUtf8();
}

QByteArray PrimeraLinea(const QByteArray& texto)
{
    const int fin = texto.indexOf('\n');
    QByteArray linea = fin < 0 ? texto : texto.left(fin);
    // Both line ends give the same bytes: "/a\r\n" and "/a\n" both yield "/a".
    if (linea.endsWith('\r'))
        linea.chop(1);
    return linea;
}

bool MismaCarpetaProtesis(const QByteArray& texto_ruta_protesis, const QString& elegida)
{
    const QByteArray registrada = PrimeraLinea(texto_ruta_protesis);
    // Without the empty test, an empty record would match an empty choice. The bytes are not
    // trimmed here, unlike the chooser's start folder.
    return !registrada.isEmpty() && registrada == elegida.toUtf8();
}

InicioSelector CarpetaInicioProtesis(const QByteArray* ruta_protesis, const QByteArray* ruta_tomografia,
                                     const QByteArray* parametro)
{
    InicioSelector inicio;
    // The first source present wins even if its first line is empty; later ones are not tried
    // then, and CarpetaEntrable turns the empty folder into its alternative.
    if (ruta_protesis) {
        inicio.carpeta = QString::fromUtf8(PrimeraLinea(*ruta_protesis));
    } else if (ruta_tomografia) {
        inicio.carpeta = QString::fromUtf8(PrimeraLinea(*ruta_tomografia));
    } else if (parametro) {
        inicio.carpeta = QString::fromUtf8(*parametro);
        inicio.de_parametro = true;
    }
    inicio.carpeta = inicio.carpeta.trimmed();
    return inicio;
}

QString CarpetaEntrable(const QString& pedida, const QString& alternativa)
{
    if (pedida.isEmpty())
        return alternativa;
    const QFileInfo info(pedida);
    // For a directory, the execute permission is what allows entering it.
    return info.isDir() && info.isExecutable() ? info.absoluteFilePath() : alternativa;
}

int TextoFalloCargaProtesis(int resultado, bool dim_legible)
{
    if (resultado == 1)
        return -1;
    // This goes before the result 0 case, because a missing ".dim" also gives 0 and would
    // otherwise end without a message.
    if (!dim_legible)
        return 223;
    return resultado == 0 ? -1 : 215;
}

namespace {

QString Tamanos(const float t[3])
{
    QString s;
    for (int k = 0; k < 3; ++k) {
        if (k)
            s += QStringLiteral(" x ");
        // The effective size is printed, so the warning shows the same values that
        // EjeEspaciadoDistinto compared.
        s += QString::number(double(TamanoVoxelEfectivo(t[k])), 'f', 3);
    }
    return s + QStringLiteral(" mm");
}

} // namespace

int EjeEspaciadoDistinto(const float serie[3], const float proyecto[3], float tolerancia)
{
    for (int k = 0; k < 3; ++k) {
        const double s = TamanoVoxelEfectivo(serie[k]), p = TamanoVoxelEfectivo(proyecto[k]);
        // The margin is relative to the project's size: at 0.5 mm and a tolerance of 0.01 it is
        // 0.005 mm, so 0.504 agrees and 0.51 is reported.
        if (std::fabs(s - p) > double(tolerancia) * p)
            return k;
    }
    return -1;
}

QString TextoAvisoEspaciado(char idioma, const float serie[3], const float proyecto[3])
{
    if (idioma == 'I')
        return QStringLiteral("The complement's series has voxels of ") + Tamanos(serie) +
               QStringLiteral(" and the project ") + Tamanos(proyecto) +
               QStringLiteral(".\\nThe complement is not rescaled: the alignment may be inaccurate.");
    return QStringLiteral("La serie del complemento tiene vóxeles de ") + Tamanos(serie) +
           QStringLiteral(" y el proyecto de ") + Tamanos(proyecto) +
           QStringLiteral(".\\nEl complemento no se reescala: el acoplamiento puede ser impreciso.");
}

namespace {

// Index 0 is the voxels and 1 the dimensions; ResolverCopiasProtesis reads by these positions.
const char* const kPar[2] = {"protesis.sf", "protesis.dim"};

bool Renombrar(const QByteArray& de, const QByteArray& a, const RegistroArchivos& registro)
{
    const bool hecho = std::rename(de.constData(), a.constData()) == 0;
    registro((hecho ? "Renombrado " : "No se pudo renombrar ") + de + " a " + a);
    return hecho;
}

} // namespace

bool ApartarCopiasProtesis(const QByteArray& carpeta, const RegistroArchivos& registro, QByteArray* fallido)
{
    // A file that was absent stays false, so the rollback does not try to bring back a backup that
    // was never made.
    bool apartado[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        const QByteArray archivo = carpeta + kPar[k];
        const QByteArray copia = archivo + ".copia";
        if (!ExisteArchivo(archivo))
            continue;
        // Whether a rename replaces an existing target depends on the platform, so the old backup
        // goes first.
        if (ExisteArchivo(copia))
            BorrarArchivo(copia, registro);
        apartado[k] = Renombrar(archivo, copia, registro);
        if (!apartado[k]) {
            // What was moved goes back.
            for (int j = 0; j < k; ++j)
                if (apartado[j])
                    Renombrar(carpeta + kPar[j] + ".copia", carpeta + kPar[j], registro);
            if (fallido)
                *fallido = archivo;
            return false;
        }
    }
    return true;
}

void RestaurarCopiasProtesis(const QByteArray& carpeta, const RegistroArchivos& registro)
{
    // Meant for after ApartarCopiasProtesis has succeeded: the file in place is deleted whether or
    // not a backup exists to replace it.
    for (const char* nombre : kPar) {
        const QByteArray archivo = carpeta + nombre;
        if (ExisteArchivo(archivo))
            BorrarArchivo(archivo, registro);
        if (ExisteArchivo(archivo + ".copia"))
            Renombrar(archivo + ".copia", archivo, registro);
    }
}

QByteArray HuellaVolumenProtesis(const QByteArray& dim, const QByteArray& sf)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The order, dimensions then voxels, is part of the record's meaning; changing it would make
    // stored records stop matching.
    h.addData(dim);
    h.addData(sf);
    return "sha256 " + h.result().toHex() + '\n';
}

bool ResolverCopiasProtesis(const QByteArray& carpeta, const QByteArray* huella, const RegistroArchivos& registro)
{
    // One backup of the two is enough to go on, since an interruption can fall between two file
    // operations.
    if (!ExisteArchivo(carpeta + kPar[0] + ".copia") && !ExisteArchivo(carpeta + kPar[1] + ".copia"))
        return false;
    QByteArray dim, sf;
    // A null record or an unreadable file counts as not confirmed. The comparison covers the whole
    // record, including its "sha256 " prefix and final line end.
    const bool confirmado = huella && LeerArchivoCompleto(carpeta + kPar[1], &dim)
                            && LeerArchivoCompleto(carpeta + kPar[0], &sf) && *huella == HuellaVolumenProtesis(dim, sf);
    registro(carpeta + (confirmado ? QByteArray("protesis: el archivo nombra el par en su lugar; se borran las copias")
                                   : QByteArray("protesis: el archivo no nombra el par en su lugar; vuelven las copias")));
    if (!confirmado) {
        RestaurarCopiasProtesis(carpeta, registro);
        return true;
    }
    for (const char* nombre : kPar)
        if (ExisteArchivo(carpeta + nombre + ".copia"))
            BorrarArchivo(carpeta + nombre + ".copia", registro);
    return true;
}
