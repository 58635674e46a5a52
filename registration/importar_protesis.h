#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The prosthesis scan import without widgets: the chooser's start folder, the recognition of
// the folder already in the project ("ruta_protesis.txt"), the message of a failed conversion,
// the spacing check against the project's voxel size, and the backup pair of the prosthesis
// volume ("protesis.sf.copia", "protesis.dim.copia") kept while a new scan is converted.

// "ruta_protesis.txt": one line, the absolute path of the prosthesis series' folder in UTF-8,
// without a line end.
QByteArray EscribirRutaProtesis(const QString& carpeta);
// The first line of a folder file ("ruta_protesis.txt", "ruta_tomografia.txt") as bytes: up
// to the first LF, a CR before it dropped.
QByteArray PrimeraLinea(const QByteArray& texto);
// Whether `elegida` is the folder recorded in the text of "ruta_protesis.txt": its first line
// and the UTF-8 form of `elegida`, byte for byte. An empty record matches nothing.
bool MismaCarpetaProtesis(const QByteArray& texto_ruta_protesis, const QString& elegida);

// Where the chooser starts: the first line of "ruta_protesis.txt", else of
// "ruta_tomografia.txt", else the setting "NOM_DIR_DICOM" (null: the file or the setting is
// missing). `de_parametro` tells that the setting was used.
struct InicioSelector
{
    QString carpeta;         // UTF-8 decoded, surrounding white space removed
    bool de_parametro = false;
};
InicioSelector CarpetaInicioProtesis(const QByteArray* ruta_protesis, const QByteArray* ruta_tomografia,
                                     const QByteArray* parametro);
// The folder the chooser opens: `pedida` when it is a folder that can be entered, else
// `alternativa` (the working directory).
QString CarpetaEntrable(const QString& pedida, const QString& alternativa);

// Text entry that tells the user why the project's prosthesis volume did not load, by the
// loader's result (1 loaded, 0 a file missing or invalid, otherwise a memory or graphics
// failure) and whether "protesis.dim" was readable: 223 for an unreadable ".dim" (the loader
// stays silent there), -1 when the loader has already told (its ".sf" message) or it loaded,
// 215 for a memory or graphics failure.
int TextoFalloCargaProtesis(int resultado, bool dim_legible);

// Voxel sizes in mm in the project's order: x pixel spacing, y pixel spacing, slice thickness.
// A size that is not finite and > 0 counts as the views' assumed size. Returns the first axis
// (0..2) on which the series differs from the project by more than `tolerancia` of the
// project's size, -1 when every axis agrees.
int EjeEspaciadoDistinto(const float serie[3], const float proyecto[3], float tolerancia = 0.01f);
// The warning for a series at another scale than the project, both sizes in mm.
QString TextoAvisoEspaciado(char idioma, const float serie[3], const float proyecto[3]);

// The backup pair of the prosthesis volume in `carpeta` (8-bit, ending with "/"). Each
// operation reports every deletion and rename, and every one that failed, through `registro`.
using RegistroArchivos = std::function<void(const QByteArray& linea)>;
// Before a conversion: "protesis.sf" then "protesis.dim", when present, become their
// ".copia" (an older ".copia" is deleted first). False, with the moved files put back, when
// a backup could not be made (`fallido` then names that file): the new scan must not be
// converted over the old one.
bool ApartarCopiasProtesis(const QByteArray& carpeta, const RegistroArchivos& registro,
                           QByteArray* fallido = nullptr);
// After a failed conversion: the new, maybe partial, "protesis.sf" / "protesis.dim" are
// deleted and each ".copia" is renamed back. A first import thus leaves no prosthesis pair.
void RestaurarCopiasProtesis(const QByteArray& carpeta, const RegistroArchivos& registro);

// The record that names the complement's volume the project holds, stored with the framing
// that wrote the volume, in the same write of the archive: "sha256 H\n", H the SHA-256
// (lower-case hex) of the bytes of "protesis.dim" followed by those of "protesis.sf".
constexpr const char* kRegistroHuellaProtesis = "huella_protesis.txt";
QByteArray HuellaVolumenProtesis(const QByteArray& dim, const QByteArray& sf);
// At an opening, the backup pair a framing left when it was cut short (the process killed).
// Without backups nothing happens (false). With them, the pair in place is the project's when
// `huella` (the record's content; null without the record) names it: the backups go. Otherwise
// the framing never reached the archive: the pair in place goes and the backups come back, as
// RestaurarCopiasProtesis does.
bool ResolverCopiasProtesis(const QByteArray& carpeta, const QByteArray* huella, const RegistroArchivos& registro);
