#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include "projects/formatos_marcas.h"

// A packed project whose "proyecto.dat" is found damaged when it is opened: which records
// could not be read, and the archive kept as it was until its backup exists.
//
// Damaged: an archive whose last closing record fails (ArchivoProyecto::Revision::CIERRE_FALLIDO),
// a marked one that ends before its closing record or inside its head, one that ends inside a
// record name, one holding 0x00 bytes for bytes lost (a file of zeros among them: read as cut
// where they begin), or one without closing record whose last record a reader could not read
// to its end. An archive whose closing record holds is sound whatever it contains, and so is a whole
// one without closing record (written before they existed), whatever records it holds.
//
// What the message names ("could not be read"):
// - cut before its closing record: the record the cut went through (or the name it cut, with
//   "..."), then every record the step flags and the project's files imply and it lacks: all
//   that followed the cut is lost;
// - cut inside a record head that may be the closing record's (a start mark, maybe with the
//   first bytes of its name): the records before it are there but nothing proves them whole,
//   nor that no record followed; the records implied and absent are named, and with none the
//   message says that the archive does not match its closing record;
// - a closing record that fails (a byte changed anywhere, or its content cut short): no record
//   can be trusted and none can be singled out; named are the records implied and absent and
//   every record a reader then fails on, and with none the message says that the archive does
//   not match its closing record.
// An archive whose 0x00 bytes for bytes lost begin before any record (a file of zeros) tells
// nothing of what it held: named are every record a project holds and every record a save
// writes. One whose lost bytes have others after them is damaged there, not cut: the message
// says so. Without the step flags, a loaded complement with a guide's surface beside it tells
// that the coupling was made: its transforms are named, and its marks when one of them (whose
// name tells the mode) is there.
// The arch, the nerves, the implants, the pins and the measurements show what their readers
// took of a record named, and the message says how many entries of how many that was (and, of
// the arch, whether its section values were lost); what was read is kept beside the record at
// the next save. Of the record the cut went through only the values followed by a separator are
// read: the last one may be cut short. A step stands on a record named when every entry of it
// was read whole (the arch's points, the nerves' marks): the record is still named as lost.
//
// Until the backup exists nothing is written to a damaged archive: a record stored with the
// content it already has changes nothing, and every other store or removal is held in memory
// (later reads see it). The first save writes the backup (the archive's
// bytes as found, under `copia`), then the writes held, and the archive is treated as any other
// once every one of them is written; until then it stays held and the next save tries again.
// Before the writes held, a record named that the archive holds (a part, or all of it unproven)
// is kept aside as "<name>.copia" and removed: no save writes it back as a whole record; only
// a record written anew stands under its name.
//
// Every save of a packed project keeps in the record kRegistroPerdidos the names of the records
// lost (RegistrosPerdidos). A later opening of a sound archive names those still absent
// (`perdidos`); of a damaged one, with the others that could not be read.
extern const char* const kRegistroPerdidos;

struct ArchivoDanado
{
    QByteArray carpeta;          // the project folder ("/" at the end); empty: nothing found
    bool cierre_fallido = false;
    bool cortado = false;        // the archive ends before what was written after the cut
    bool bloque_perdido = false; // bytes lost inside the archive, with others after them
    QStringList ilegibles;       // records missing or cut short, in the order found
    QStringList implicados;      // records implied but absent, named once the archive proves cut
    // Records named of which a reader still took entries: how many, and how many it left out
    // (NO_LEIDAS_DESCONOCIDAS: unknown). The message tells it beside the name.
    struct Leidas
    {
        int leidas = 0;
        int no_leidas = 0;
        bool seccion_perdida = false; // the arch's section values after its points were not read
    };
    QMap<QString, Leidas> en_parte;
    // The record the cut went through, known from the archive's bytes: its content ends inside
    // it, so the bytes after its last separator are a value cut, not one read whole.
    QString registro_cortado;
    bool marcado = false;        // the archive is of a program that writes closing records
    QString ultimo;              // the last record of an archive without closing record
    QString copia;               // the backup's file name in the folder
    bool copia_hecha = false;
    bool apartados = false;      // the records named that the archive holds are kept aside
    // Records lost when the archive was found damaged before and absent still, in a sound one.
    QStringList perdidos;

    struct Retenido
    {
        bool eliminado = false;
        QByteArray contenido;
    };
    QMap<QString, Retenido> retenidos;

    bool Danado() const { return !carpeta.isEmpty() && (cierre_fallido || cortado || !ilegibles.isEmpty()); }
    // The archive of `carpeta_proyecto` is damaged, and its backup, the records it keeps aside
    // or a write held are not yet written.
    bool Retiene(const QByteArray& carpeta_proyecto) const
    {
        return Danado() && (!copia_hecha || !apartados || !retenidos.isEmpty()) && carpeta_proyecto == carpeta;
    }
};

// Looks at the bytes of the archive of `carpeta` as found at opening. The backup name is the
// first of "proyecto.dat.copia", "proyecto.dat.copia2", ... that does not exist in the folder.
ArchivoDanado RevisarArchivoDanado(const QByteArray& carpeta, const QByteArray& bytes);

// The records that the step flags of "BH.txt" (`texto_bh`) and the files of the project imply,
// absent from `presentes`: those every project holds, those of the steps done, those of a
// loaded complement when its volume ("protesis.sf" and "protesis.dim") is among the loose files
// `sueltos`, and when a save shows (a record only a save writes present or implied, or a loose
// file a save leaves) every record a save writes. Without "BH.txt" (`hay_bh` false) no step is
// known done: the coupling's records (its marks, whose names depend on the mode, and its
// transforms) are then not named, since nothing else tells whether it was made.
QStringList RegistrosQueFaltan(bool hay_bh, const QByteArray& texto_bh, const QStringList& presentes,
                               const QStringList& sueltos);

// The coupling of the prosthesis was among the records lost (now or before).
bool AcoplamientoPerdido(const ArchivoDanado& a);

// What the save keeps in kRegistroPerdidos: `perdidos`, and of a damaged archive every record
// named, but the start of a name cut and the scan's folder (nothing stands on it). Empty: the
// record is removed.
QStringList RegistrosPerdidos(const ArchivoDanado& a);

// Clears the step flags whose records `a` names as lost (the arch, the nerves, the prosthesis
// scan's frame, the coupling), so that no step shows done on lost data; a record cut short of
// which a reader took every entry it declares (ArchivoDanado::en_parte) clears nothing. The scan's
// folder ("ruta_protesis.txt") is only where the folder chooser starts: its loss clears nothing.
void PasosSinRegistrosPerdidos(const ArchivoDanado& a, bool pasos[CTD_PASOS]);

// A reader stopped inside an entry of record `nombre`: when it is the last record of an
// archive without closing record, the archive was cut there, and in an archive that fails
// its closing record the record is damaged. True when the record is (now) named as damaged.
bool AnotarRegistroCortado(ArchivoDanado* a, const QString& nombre);

// A reader took `leidas` entries of record `nombre` and left `no_leidas` out (and, of the arch,
// lost its section values when `seccion_perdida`): noted when the archive names the record and
// something was taken.
void AnotarRegistroEnParte(ArchivoDanado* a, const QString& nombre, int leidas, int no_leidas,
                           bool seccion_perdida = false);

// The names of the message: each record named, with what was taken of it when anything was
// (`de_total`: "%1 of %2 entries read", `sin_total`: the same without the count left out,
// `sin_seccion`: as `de_total`, the arch's section values lost).
QStringList NombresIlegibles(const ArchivoDanado& a, const QString& de_total, const QString& sin_total,
                             const QString& sin_seccion);

// What a reader takes of record `nombre` read as `contenido`: of the record the cut went through,
// the bytes up to its last separator (blank or line end); of any other, all of it.
QByteArray ContenidoEntero(const ArchivoDanado& a, const QString& nombre, const QByteArray& contenido);

// A record a reader needs is missing: in a damaged archive it is named with the others (true).
bool AnotarRegistroFaltante(ArchivoDanado* a, const QString& nombre);

// The records while the archive is held (ArchivoDanado::Retiene): read, stored and removed with
// the results of ArchivoProyecto::Leer, Grabar and Eliminar; none writes "proyecto.dat".
bool LeerRetenido(const ArchivoDanado& a, const QString& nombre, QByteArray* contenido, bool* encontrado);
bool GrabarRetenido(ArchivoDanado* a, const QString& nombre, const QByteArray& contenido);
bool EliminarRetenido(ArchivoDanado* a, const QString& nombre);

// Writes the backup of a held archive (once), holds the records named it keeps aside (once: see
// ArchivoDanado), then writes the writes held. False (with a log line) when the backup could not
// be written or a record named could not be read: the archive then stays held and untouched.
// False too when a write held could not be written: it stays held and its name is appended to
// `no_grabados`. A write held that is done but whose disk did not confirm it
// (ArchivoProyecto::Resultado::SIN_CONFIRMAR) is written, and its name is appended to
// `sin_confirmar`.
bool ConservarArchivoDanado(ArchivoDanado* a, QStringList* no_grabados, QStringList* sin_confirmar);
