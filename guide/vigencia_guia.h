// Whether a built guide still matches the plan it was built from: a fingerprint of every input
// of the guide builders (implants, pins, coupling, guide settings, and in coupling mode 2 the
// boundary and the arch), taken when the guide is built and compared when the plan changes.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "tools/arco_seccion.h"
#include "tools/registros.h"

struct PlanGuia {
    const RegistroImplante* implantes = nullptr;
    int ctd_implantes = 0;
    const RegistroClip* clips = nullptr;
    int ctd_clips = 0;
    TransformacionAcople acople;
    float rotacion_volumen[3] = {};
    int modo_acople = 0;
    int umbral = 0;
    float espesor_pared_buje = 0.0f;
    float espesor_guia = 0.0f;
    float espacio_buje_implante = 0.0f;
    float espacio_buje_clip = 0.0f;
    bool suavizar = false;
    // The limits-mode guide: its boundary marks, the arch it is walked along, the section's
    // half-lengths and the jaw.
    const int (*voxeles_marcas)[3] = nullptr;
    int ctd_marcas = 0;
    const DatosPoligonal* arco = nullptr;
    float semilargo_seccion[2] = {};
    char maxilar_inferior = 0;
};

// Fingerprint of what the builder of the plan's coupling mode reads. Both modes read the
// channels (an implant's place, axis, length, jaw and sleeve; a pin's place and axis), the
// sleeve wall and clearances, the coupling, the threshold and the smoothing; mode 2 also the
// guide thickness, the boundary marks, the arch points, the half-lengths and the jaw. Counts
// are clamped to the given arrays' sizes by the caller. Reals are taken as a project record
// keeps them and the jaw as the builder tells it (lower or not), so that a plan saved and
// opened again has the fingerprint it had.
uint64_t HuellaPlanGuia(const PlanGuia& p);

// Fingerprint of the plan the printed reports stand for: the guide's plan and what the reports
// print of each object besides (an implant's catalogue row and abutment, a pin's row).
uint64_t HuellaPlanReportes(const PlanGuia& p);

// ---------------------------------------------------------------------------------------------
// The guide's record in the project (kRegistroVigenciaGuia), written by every save of a project
// that has a guide, in the same write of the archive as the plan, and read when it opens:
//
//   vigencia_guia 1\n
//   plan <16 hex digits>\n            the fingerprint of the plan the guide was built from,
//                                     or "plan -" when it is not known (its inputs were lost)
//   stl <bytes> <64 hex digits>\n     size and SHA-256 of the STL the guide is exported as
//   superficie <bytes> <64 hex>\n     the same of the surface file ("sisodo.def")
//
// The STL and the surface are loose files written after the archive: an opening that finds
// other bytes beside it (or none) knows the guide it would show is not the one recorded.

constexpr char kRegistroVigenciaGuia[] = "vigencia_guia.txt";

// A file as its size and SHA-256; `tamano` -1: no file.
struct IdentidadArchivo
{
    long long tamano = -1;
    QByteArray sha256;   // 32 bytes
    bool operator==(const IdentidadArchivo& o) const { return tamano == o.tamano && sha256 == o.sha256; }
    bool operator!=(const IdentidadArchivo& o) const { return !(*this == o); }
};

// A byte sink that only measures what it is given.
class SumideroIdentidad : public SumideroBytes
{
public:
    bool Escribir(const char* datos, std::size_t n) override;
    IdentidadArchivo Identidad() const;

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    long long tamano_ = 0;
};

IdentidadArchivo IdentidadDeBytes(const QByteArray& bytes);

// The file at `ruta`, read in pieces. False when it cannot be opened or read to its end (then
// `id` says no file).
bool IdentidadDeArchivo(const QByteArray& ruta, IdentidadArchivo* id);

// The STL and surface files as a save formats them, once: the record takes their identity and
// the files are written with these bytes after the archive. None: the save writes no such file.
struct ArchivosGuia
{
    std::optional<QByteArray> stl;
    std::optional<QByteArray> superficie;
};

struct RegistroVigenciaGuia
{
    bool plan_conocido = false;
    uint64_t huella_plan = 0;
    IdentidadArchivo stl;
    IdentidadArchivo superficie;
};

QByteArray EscribirVigenciaGuia(const RegistroVigenciaGuia& r);
// Strict: every line as written, nothing else. False with a log line in `aviso` otherwise.
bool LeerVigenciaGuia(const QByteArray& texto, RegistroVigenciaGuia* r, QByteArray* aviso);

// The project records a guide is built from (its coupling, objects, settings and arch), this
// record among them.
const QStringList& RegistrosEntradaGuia();

// What an opening found of a guide (its surface read, so the guide exists).
struct GuiaAlAbrir
{
    bool hay_registro = false;        // the guide's record was found
    bool registro_legible = false;    // ... and read
    RegistroVigenciaGuia registro;
    uint64_t huella_plan = 0;         // the plan as read
    IdentidadArchivo stl;             // the files found beside the archive
    IdentidadArchivo superficie;
    bool entradas_enteras = true;     // no input record lost, cut or unreadable
    bool archivo_danado = false;      // the project archive was found damaged
    bool marcada_desactualizada = false;   // the out-of-date mark of a project saved before the record
};

struct VigenciaAlAbrir
{
    uint64_t huella_guia = 0;   // the plan the guide stands for
    bool base_perdida = false;  // what it was built from is lost or other: out of date whatever the plan
};

// The guide is current only for the plan recorded with it, its inputs read whole and the STL
// and surface beside the archive the ones recorded. Without a record (a project saved before
// it) the plan as read stands, unless the project marked the guide out of date or its archive
// is damaged (the record may be what was lost).
VigenciaAlAbrir DecidirVigenciaAlAbrir(const GuiaAlAbrir& g);
