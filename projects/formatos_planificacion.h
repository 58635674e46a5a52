#pragma once

#include <QByteArray>

#include <vector>

// The project's planning files as plain records and their text: each format is a writer
// (record to the file's bytes) and a reader (bytes to record). Readers take the file's bytes
// in text mode, read as scanf would, and trust no count, index or string of the file: a
// record that breaks a bound is cut to what is valid, and the reader returns false with one
// line for the log in `aviso`. A reader changes only the fields it could read.
//
// The readers of entry lists (arch points, implants, pins, nerve marks, measurements) also
// tell in `no_leidas` how many entries of the file the record lacks: the declared counts minus
// the entries kept, or NO_LEIDAS_DESCONOCIDAS when the file holds text but no count could be
// read. 0 when nothing was dropped.

// Bounds of the records (slots in use at most).
constexpr int LIMITE_PTOS_ARCO = 24;
constexpr int LIMITE_IMPLANTES = 19;
constexpr int LIMITE_CLIPS = 7;
constexpr int LIMITE_MARCAS_NERVIO = 19;
constexpr int LIMITE_MEDICIONES = 511;
// Rows of the implant and pin catalogues, the range of `fila_catalogo`.
constexpr int FILAS_CATALOGO_IMPLANTES = 20;
constexpr int FILAS_CATALOGO_CLIPS = 8;
// Sleeve sizes and abutment kinds.
constexpr int CTD_BUJES = 3;
constexpr int CTD_PILARES = 3;
// Lines of "planificacion.txt" and the longest line kept.
constexpr int LINEAS_PLANIFICACION = 4;
constexpr int LARGO_LINEA_PLANIFICACION = 255;
// `no_leidas` of a file whose count could not be read.
constexpr int NO_LEIDAS_DESCONOCIDAS = -1;
// Value of `parametro_v1` of the implants of a version-0 file.
constexpr float PARAMETRO_V1_VERSION_0 = 9.0f;

class QLabel;

// Measurement slots of the Window; at most LIMITE_MEDICIONES are in use.
constexpr int CTD_MEDICIONES = 512;

// A measurement: two end points (normalised volume frame), the view kind it belongs to and
// the label that shows its length (not stored).
struct RegistroMedicion
{
    float punto_a[3] = {};
    float punto_b[3] = {};
    int vista = 0;
    QLabel* etiqueta = nullptr;
};

// "poligonal.def": the arch polygon and the cross-section line.
struct ArchivoPoligonal
{
    int ctd_ptos = 0;
    float puntos[LIMITE_PTOS_ARCO][2] = {};
    float punto_seccion[2] = {};
    float extremos[2][2] = {};
    float semilargo[2] = {}; // [0] towards end 0, [1] towards end 1; the file holds [1] first
    int segmento[2] = {};
    // The panoramic slab's half-thickness: an optional last line (older readers stop before
    // it); a file without it gives the first half-length, the slab it was drawn with.
    float semilargo_panoramica = 0.0f;
    // Every value after the points was read (section line, segment and half-thickness): a
    // record cut short may keep its points and lose these.
    bool seccion_leida = false;
};
QByteArray EscribirPoligonal(const ArchivoPoligonal& p);
// The points must be at most LIMITE_PTOS_ARCO; the segment must name two consecutive points
// of the polygon (it becomes (0, 1), or (0, 0) below two points, when it does not).
bool LeerPoligonal(const QByteArray& texto, ArchivoPoligonal* p, QByteArray* aviso, int* no_leidas = nullptr);

// One placed implant or pin as stored. The model slot is not stored (the file holds -1).
struct ObjetoArchivo
{
    float posicion[3] = {};
    float eje[3] = {};
    float inclinacion[3] = {};
    float diametro = 0.0f;
    float longitud = 0.0f;
    char maxilar = 0; // 'S' upper, 'I' lower; 0 (none) is stored as '0'
    int fila_catalogo = 0;
    // Implants only.
    int buje = 0;
    int pilar = 0;
    bool tiene_pilar = false;
    float angulo_pilar = 0.0f;
    float parametro_v1 = 0.0f;
};

// "implantes.def", version 1 on writing; versions 0 and 1 on reading.
struct ArchivoImplantes
{
    int version = 1;
    std::vector<ObjetoArchivo> implantes;
    float escala_mm = 0.0f;
};
QByteArray EscribirImplantes(const std::vector<ObjetoArchivo>& implantes, float escala_mm);
// Records whose catalogue row is out of range are dropped; a sleeve out of range becomes 0,
// an abutment out of range none. A first line of 16 characters or more, or a version other
// than 0 and 1, reads no implant (`implantes` is then left unchanged and the result false).
bool LeerImplantes(const QByteArray& texto, ArchivoImplantes* a, QByteArray* aviso, int* no_leidas = nullptr);

// "clips.def".
struct ArchivoClips
{
    std::vector<ObjetoArchivo> clips;
    float escala_mm = 0.0f;
};
QByteArray EscribirClips(const std::vector<ObjetoArchivo>& clips, float escala_mm);
bool LeerClips(const QByteArray& texto, ArchivoClips* a, QByteArray* aviso, int* no_leidas = nullptr);

// "nervios.def": the left (0) and right (1) nerve marks.
struct ArchivoNervios
{
    int ctd[2] = {0, 0};
    float marcas[2][LIMITE_MARCAS_NERVIO][3] = {};
    bool izq_activo = false;
    bool der_activo = false;
    int transparencia = 100;
};
QByteArray EscribirNervios(const ArchivoNervios& n);
bool LeerNervios(const QByteArray& texto, ArchivoNervios* n, QByteArray* aviso, int* no_leidas = nullptr);

// "medidas.def".
struct MedicionArchivo
{
    float punto_a[3] = {};
    float punto_b[3] = {};
    int vista = 0;
};
QByteArray EscribirMedidas(const std::vector<MedicionArchivo>& mediciones);
bool LeerMedidas(const QByteArray& texto, std::vector<MedicionArchivo>* mediciones, QByteArray* aviso,
                 int* no_leidas = nullptr);

// "planificacion.txt": four lines of 8-bit text. The writer drops control characters; the
// reader keeps at most 255 bytes of a line and gives the missing lines empty.
QByteArray EscribirPlanificacion(const QByteArray (&lineas)[LINEAS_PLANIFICACION]);
bool LeerPlanificacion(const QByteArray& texto, QByteArray (&lineas)[LINEAS_PLANIFICACION],
                       QByteArray* aviso);

// "corte_axial.def": the axial cut.
QByteArray EscribirCorteAxial(float corte);
bool LeerCorteAxial(const QByteArray& texto, float* corte, QByteArray* aviso);

// "limites.txt": crop limits, staging box, framing angles and the separation plane, one line.
struct ArchivoLimites
{
    float recorte[6] = {}; // x max, x min, y max, y min, z max, z min
    float caja[6] = {};    // the staging box, same order
    int angulos[3] = {};
    bool con_separacion = false; // field 16 is present
    float separacion = 0.0f;
};
// No final line feed; `salto_tras_angulos` puts one after field 15 (the area-of-interest copy).
QByteArray EscribirLimites(const ArchivoLimites& l, bool salto_tras_angulos = false);
// Returns the number of fields 1-16 read in order (16 for a whole file, 15 without the
// separation plane); fields up to the first unreadable one are set.
int LeerLimites(const QByteArray& texto, ArchivoLimites* l);

// "datos_guia_quirurgica.def": the guide label.
struct ArchivoDatosGuia
{
    char rotulo[5] = "0000"; // up to four digits
    int estado = 0;          // label plane points placed, 0..3
    float plano[3][3] = {};
    int voxeles[3][3] = {};
    float escala = 1.0f;
    // The built guide no longer matches the plan. An optional last line: a file without it (an
    // older project) has an up-to-date guide, and older readers stop before it.
    bool desactualizada = false;
};
// The default label: the project code modulo 10000 as "%04d".
void RotuloPorDefecto(long long codigo_proyecto, char rotulo[5]);
// A stored label keeps its first four characters, each non-digit becoming '0'.
void NormalizarRotulo(const QByteArray& texto, char rotulo[5]);
QByteArray EscribirDatosGuia(const ArchivoDatosGuia& g);
// A label whose state is 0 becomes the default label of `codigo_proyecto`.
bool LeerDatosGuia(const QByteArray& texto, long long codigo_proyecto, ArchivoDatosGuia* g,
                   QByteArray* aviso);

// Copies origen into destino with every `buscado` turned into `reemplazo`, and terminates
// destino: it must hold strlen(origen) + 1 bytes.
void ReemplazarCaracter(const char* origen, char* destino, char buscado, char reemplazo);

// The value of an 8-bit volume (slices of ctd_filas rows of ctd_columnas bytes) at a
// fractional position, by trilinear interpolation along slices, then rows, then columns, each
// step truncated toward zero; the low 8 bits of the result. A position outside the volume
// gives 0.
unsigned char InterpolarOpacidadVolumen(double fila, double columna, double rodaja, int ctd_filas,
                                        int ctd_columnas, int ctd_rodajas, const unsigned char* img);
