/*
 * Turns mouse, wheel and key input into new view or object state, working on plain values and
 * matrices with no widget involved. Mouse steps go through the trackball, pan and drag functions;
 * wheel angles become whole steps and then clock steps, zoom slots or coupling scales. Keys are
 * first mapped to an action, and for the arrows MarcoDeFlechas picks the frame in which an object
 * is moved or turned. ObjetoDe gives implants and pins a common form made of pointers into their
 * record, so GirarObjeto changes the record itself. The last functions build menu texts.
 */
#include "tools/navegacion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/geometria.h"
#include "views/objetos_vista.h"

namespace {

constexpr double PI_GIRO = 3.14159;
// The same turn as PI_GIRO / 120 in GirarObjeto, in degrees: 180 / 120 = 1.5. Change both
// together, or inclinacion drifts away from the axis.
constexpr float GRADOS_GIRO = 1.5f;

bool Vertical(float pendiente)
{
    return IgualesFloat(pendiente, SIN_VALOR);
}

void GirarZ(float v[2], double angulo)
{
    const double c = std::cos(angulo), s = std::sin(angulo);
    // Copies are needed because v[0] is overwritten before v[1] is computed. A positive angle
    // turns x towards y.
    const double x = v[0], y = v[1];
    v[0] = float(x * c - y * s);
    v[1] = float(x * s + y * c);
}

// Unit horizontal direction of slope p, (0, 1, 0) for a vertical one.
void DireccionHorizontal(float p, double a[3])
{
    if (Vertical(p)) {
        a[0] = 0.0;
        a[1] = 1.0;
    } else {
        // Slope 0.75 gives n = 1.25 and the direction (0.8, 0.6, 0). The x component is positive
        // for any finite slope, so the direction never flips with the slope's sign.
        const double n = std::sqrt(1.0 + double(p) * p);
        a[0] = 1.0 / n;
        a[1] = double(p) / n;
    }
    a[2] = 0.0;
}

// One swing of the object about the end at `lado` (+1 end A, -1 end B) by `angulo` radians.
void GirarSobreExtremo(ObjetoFlechas o, const double a[3], double angulo, int lado, float escala_mm)
{
    // o.eje must already be a unit vector, or the pivot would not fall on the end of the object;
    // GirarObjeto sees to that. d points from the pivot back to the centre. Once it is turned, the
    // centre is rebuilt from the fixed pivot and the axis from the same vector, with -lado
    // restoring its sense. o is a copy, but its pointers write into the record.
    const double medio = double(o.longitud) / 2.0 * escala_mm;
    double pivote[3], v[3], d[3];
    for (int i = 0; i < 3; ++i) {
        pivote[i] = o.posicion[i] + lado * o.eje[i] * medio;
        d[i] = -lado * double(o.eje[i]);
    }
    RotarVectorEje(d, a, angulo, v);
    for (int i = 0; i < 3; ++i) {
        o.posicion[i] = float(pivote[i] + v[i] * medio);
        o.eje[i] = float(-lado * v[i]);
    }
}

} // namespace

bool PasoTrackball(float vx, float vy, int dx, int dy, bool control, float grados[3])
{
    grados[0] = grados[1] = grados[2] = 0.0f;
    // At the view's centre both are 0 and the motion only tilts about x and y; towards the edges
    // they approach 1 in size and the turn about z takes over.
    const double a = std::tanh(2.5 * vx), b = std::tanh(2.5 * vy);
    double c[3] = {dy * (1.0 - std::fabs(a)), dx * (1.0 - std::fabs(b)), (dy * a + dx * b) / 2.0};
    const double largo = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(largo > 0.0) || !std::isfinite(largo))
        return false;
    // The vector is divided by its length, so the turn depends on the direction of the motion and
    // not on its speed. At the centre, dx = 3 and dy = 4 give c = (4, 3, 0), length 5 and turns of
    // 2.4, 1.8 and 0 degrees.
    const double f = control ? 0.5 : 3.0;
    grados[0] = float(f * c[0] / largo);
    grados[1] = float(f * c[1] / largo);
    grados[2] = float(-f * c[2] / largo);
    return true;
}

bool GirarTrackball(float vx, float vy, int dx, int dy, bool control, QMatrix4x4* modelo, QMatrix4x4* matriz,
                    float eje[3])
{
    float grados[3];
    if (!PasoTrackball(vx, vy, dx, dy, control, grados))
        return false;
    bool invertible = false;
    // Inverted once, before the loop changes modelo: all three axes must come from the matrix as
    // it was, since inverting again after each turn would change the combined rotation. A singular
    // matrix returns before either matrix is touched.
    const QMatrix4x4 inversa = modelo->inverted(&invertible);
    if (!invertible)
        return false;
    const QVector3D ejes[3] = {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        const QVector3D e = inversa.mapVector(ejes[i]);
        modelo->rotate(grados[i], e);
        matriz->rotate(grados[i], e);
        eje[0] = e.x();
        eje[1] = e.y();
        eje[2] = e.z();
    }
    return true;
}

void PasoPan(float centro_pan[2], int dx, int dy, float ancho, float alto, float factor)
{
    if (!(ancho > 0.0f) || !(alto > 0.0f))
        return;
    // Dividing both axes by the shorter side keeps the pan speed equal in x and y. In an 800 by
    // 600 view with factor 4, 6 pixels move the centre by 4 * 6 / 600 = 0.04.
    const float lado = std::min(ancho, alto);
    centro_pan[0] -= factor * float(dx) / lado;
    centro_pan[1] += factor * float(dy) / lado;
}

void ArrastreTangencial(const float punto_arco[2], float m, float n, const float p[3], float posicion[3])
{
    float f[2];
    // f is where the line through the object along n meets the arch line, so posicion - f is the
    // offset to keep. With the object at (5, 7), f = (5, 4) and p = (8, 4), the offset (0, 3) puts
    // it at (8, 7). When no intersection is reported the position stays.
    if (!InterseccionRectas(punto_arco, m, posicion, n, f))
        return;
    posicion[0] = posicion[0] - f[0] + p[0];
    posicion[1] = posicion[1] - f[1] + p[1];
    posicion[2] = p[2];
}

int PasosRueda(int delta)
{
    // A delta of 120 gives 8 steps; a delta of 7 gives 0 and one of 8 gives 1.
    return int(std::lround(double(delta) / 15.0));
}

int PasoRelojRueda(int pasos, bool control, bool shift)
{
    // The division comes first and drops the remainder: 8 steps with Control and Shift give 1 * 25
    // = 25. Fewer than 5 steps with Control give 0.
    int paso = control ? pasos / 5 : pasos;
    if (shift)
        paso *= 25;
    return paso;
}

FamiliaLupa FamiliaLupaRueda(int tipo_vista, const int posicion_vista[5])
{
    switch (tipo_vista) {
    case 4:
        if (posicion_vista[0] == 0)
            return FamiliaLupa::P0;
        return posicion_vista[2] == 0 ? FamiliaLupa::P2 : FamiliaLupa::P4;
    case 6:
        return posicion_vista[2] == 2 ? FamiliaLupa::P2 : FamiliaLupa::P0;
    case 5:
    case 7:
    case 8:
        // Views 5, 7 and 8 have the entries 1, 3 and 4 of posicion_vista; P4 applies when the
        // entry holds its own index.
        return posicion_vista[tipo_vista - 4] == tipo_vista - 4 ? FamiliaLupa::P4 : FamiliaLupa::P0;
    case 10:
    case 11:
        return FamiliaLupa::Acople;
    default:
        // The framing views have no zoom slot of their own.
        return FamiliaLupa::Ninguna;
    }
}

int EscalaAcopleRueda(int escala, bool acercar)
{
    // Truncation means that a step in and one out need not cancel: 15 goes to 16 and then to 14.
    // The lower limit also keeps the zoom from sticking, since from 9 a step of 1.1 would truncate
    // back to 9, while from 10 it reaches 11.
    const double v = acercar ? escala * 1.1 : escala / 1.1;
    return int(std::min(720.0, std::max(10.0, v)));
}

AccionTecla AccionDeTecla(int tecla, bool shift, bool control, int tipo_vista)
{
    const bool planificacion = tipo_vista >= 4 && tipo_vista <= 8;
    // With Shift held most layouts report the shifted symbol of the digit keys.
    if (shift && tecla == Qt::Key_Exclam)
        tecla = Qt::Key_1;
    if (shift && (tecla == Qt::Key_At || tecla == Qt::Key_QuoteDbl))
        tecla = Qt::Key_2;
    if (shift && (tecla == Qt::Key_Greater || tecla == Qt::Key_Colon))
        tecla = Qt::Key_Period;
    switch (tecla) {
    case Qt::Key_1:
        // Control is tested before Shift, so with both held the decreasing action wins; the bare
        // digit does nothing.
        if (control)
            return AccionTecla::FinoMenos;
        return shift ? AccionTecla::FinoMas : AccionTecla::Ninguna;
    case Qt::Key_2:
        if (control)
            return AccionTecla::GruesoMenos;
        return shift ? AccionTecla::GruesoMas : AccionTecla::Ninguna;
    // '#' is deliberately not folded into '3' above: the two symbols have opposite actions,
    // whatever the modifier flags say.
    case Qt::Key_NumberSign: return AccionTecla::SeparacionBaja;
    case Qt::Key_3: return AccionTecla::SeparacionSube;
    case Qt::Key_4: return AccionTecla::ModoSemiTexturas;
    case Qt::Key_Backspace:
        if (tipo_vista == 10)
            return AccionTecla::BorrarMarcaPaciente;
        return tipo_vista == 11 ? AccionTecla::BorrarMarcaElemento : AccionTecla::Ninguna;
    case Qt::Key_C: return AccionTecla::VarianteImplantes;
    case Qt::Key_Period: return AccionTecla::Luz;
    case Qt::Key_I: return AccionTecla::MenuVisibilidad;
    case Qt::Key_L: return AccionTecla::Consola;
    case Qt::Key_S: return AccionTecla::SuavizarGuia;
    case Qt::Key_U: return AccionTecla::MallaAlambre;
    case Qt::Key_Plus: return planificacion ? AccionTecla::OverlayMas : AccionTecla::Ninguna;
    case Qt::Key_Minus: return planificacion ? AccionTecla::OverlayMenos : AccionTecla::Ninguna;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The same three views for which MarcoDeFlechas can return a frame.
        return tipo_vista == 4 || tipo_vista == 7 || tipo_vista == 8 ? AccionTecla::Flechas : AccionTecla::Ninguna;
    default:
        return AccionTecla::Ninguna;
    }
}

float PasoCortesTecla(float paso, bool subir)
{
    return std::max(PASO_CORTES_MINIMO, subir ? paso + 0.001f : paso - 0.001f);
}

float IntensidadOverlayTecla(float intensidad, bool subir)
{
    return std::min(1.0f, std::max(0.0f, subir ? intensidad + 0.05f : intensidad - 0.05f));
}

float AnguloLuzTecla(float angulo, bool shift, float posicion_luz[2])
{
    // The angle is in radians and is not wrapped. The new value is only returned, so the caller
    // has to keep it for the next step.
    const float a = shift ? angulo + 0.1f : angulo - 0.1f;
    posicion_luz[0] = float(10.0 * std::cos(a));
    posicion_luz[1] = float(10.0 * std::sin(a));
    return a;
}

float SeparacionNormalizada(float limite, const float caja[6], float actual)
{
    const float alto = caja[5] - caja[2];
    // Avoids dividing by zero and also catches a NaN height. For a box from z = -2 to 6 and a
    // limit of 0 the result is 2 / 8 = 0.25.
    if (!(std::fabs(alto) > 0.0f))
        return actual;
    return (limite - caja[2]) / alto;
}

MarcoFlechas MarcoDeFlechas(int tipo_vista, bool resaltar_seccion, bool resaltar_tangencial)
{
    switch (tipo_vista) {
    case 8: return MarcoFlechas::Seccion;
    case 7: return MarcoFlechas::Tangencial;
    case 4:
        if (resaltar_seccion)
            return MarcoFlechas::Seccion;
        return resaltar_tangencial ? MarcoFlechas::Tangencial : MarcoFlechas::Ninguno;
    default:
        return MarcoFlechas::Ninguno;
    }
}

ObjetoFlechas ObjetoDe(RegistroImplante& r)
{
    // The three pointers refer to the record, which must outlive the result; the length is a copy.
    return {r.posicion, r.eje, r.inclinacion, r.longitud};
}

ObjetoFlechas ObjetoDe(RegistroClip& r)
{
    return {r.posicion, r.eje, r.inclinacion, r.longitud};
}

void MoverEnSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float posicion[3], int sentido)
{
    double dx, dy;
    DireccionSeccion(arco, seccion, &dx, &dy);
    // A line has two directions; this picks the one with growing x. A direction of (-0.6, 0.8)
    // becomes (0.6, -0.8), so Right adds (0.003, -0.004).
    if (dx < 0.0 || (dx == 0.0 && dy < 0.0)) {
        dx = -dx;
        dy = -dy;
    }
    posicion[0] += float(sentido * PASO_FLECHA * dx);
    posicion[1] += float(sentido * PASO_FLECHA * dy);
}

bool MoverAlArco(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float posicion[3], int sentido)
{
    // Segment k0 joins arch points k0 and k0 + 1, so its last valid value is ctd_ptos - 2. All
    // refusals come before anything is written.
    const int k0 = seccion.segmento_seccion[0];
    if (!seccion.seccion_definida || arco.ctd_ptos < 2 || arco.ctd_ptos > MAX_PTOS_POLIGONAL || k0 < 0 ||
        k0 > arco.ctd_ptos - 2)
        return false;
    const int k1 = k0 + 1;
    float m, n;
    PendienteTramo(arco, k0, &m, &n);
    // The angle lies between -90 and 90 degrees, so d points towards growing x and sentido +1
    // means Right. Slope 0.75 gives d = (0.8, 0.6) and a step of (0.004, 0.003).
    const double theta = std::atan2(double(m), 1.0);
    const float d[2] = {float(std::cos(theta)), float(std::sin(theta))};
    const float c[2] = {seccion.punto_seccion[0], seccion.punto_seccion[1]};
    const float q[2] = {c[0] + sentido * PASO_FLECHA * d[0], c[1] + sentido * PASO_FLECHA * d[1]};
    // Only x is compared, which relies on the arch points being ordered by growing x.
    const bool dentro = sentido < 0 ? q[0] >= arco.poligonal[k0][0] : q[0] <= arco.poligonal[k1][0];
    if (dentro) {
        posicion[0] += sentido * PASO_FLECHA * d[0];
        posicion[1] += sentido * PASO_FLECHA * d[1];
        seccion.punto_seccion[0] = q[0];
        seccion.punto_seccion[1] = q[1];
    } else {
        // Onto the neighbouring segment, if there is one.
        const int vecino = sentido < 0 ? k0 - 1 : k0 + 1;
        if (vecino < 0 || vecino > arco.ctd_ptos - 2)
            return false;
        float m2, n2;
        PendienteTramo(arco, vecino, &m2, &n2);
        // The offset is taken from c, the arch point before the move, and turned by the change of
        // direction between the segments, so the object keeps its distance from the point and its
        // angle to the arch.
        float o[2] = {posicion[0] - c[0], posicion[1] - c[1]};
        GirarZ(o, std::atan2(double(m2), 1.0) - theta);
        // From segment 2, Left passes to segment 1 across point 2 and Right to segment 3 across
        // point 3.
        const int comun = sentido < 0 ? k0 : k1;
        seccion.segmento_seccion[0] = vecino;
        seccion.segmento_seccion[1] = vecino + 1;
        seccion.punto_seccion[0] = arco.poligonal[comun][0] + sentido * 0.0001f;
        seccion.punto_seccion[1] = arco.poligonal[comun][1] + sentido * 0.0001f * m;
        posicion[0] = seccion.punto_seccion[0] + o[0];
        posicion[1] = seccion.punto_seccion[1] + o[1];
    }
    // Must come last: it works from the segment and point just stored.
    CalcularLineaSeccion(arco, seccion);
    return true;
}

bool GirarObjeto(ObjetoFlechas o, MarcoFlechas marco, float pendiente, float pendiente_normal, bool agarre_a,
                 bool agarre_b, float escala_mm, int sentido)
{
    if (marco == MarcoFlechas::Ninguno || (!agarre_a && !agarre_b))
        return false;
    const double largo = std::sqrt(double(o.eje[0]) * o.eje[0] + double(o.eje[1]) * o.eje[1] +
                                   double(o.eje[2]) * o.eje[2]);
    if (!(largo > 0.0))
        return false;
    for (int i = 0; i < 3; ++i)
        o.eje[i] = float(o.eje[i] / largo);
    double a[3];
    const bool en_seccion = marco == MarcoFlechas::Seccion;
    DireccionHorizontal(en_seccion ? pendiente : pendiente_normal, a);
    const float referencia = en_seccion ? pendiente_normal : pendiente;
    // The sign comes from the slope of the other direction. It enters both the turn and
    // inclinacion, so the recorded angle follows the turn made.
    const int s = referencia < 0.0f ? -1 : 1;
    const int k = en_seccion ? 0 : 1;
    const double paso = PI_GIRO / 120.0;
    // With both ends grabbed, the second turn starts from the result of the first and has the
    // opposite angle. Apart from rounding, the axis and inclinacion return to their values and the
    // object ends up shifted sideways.
    if (agarre_a) {
        GirarSobreExtremo(o, a, sentido * s * paso, +1, escala_mm);
        o.inclinacion[k] += sentido * GRADOS_GIRO * s;
    }
    if (agarre_b) {
        GirarSobreExtremo(o, a, -sentido * s * paso, -1, escala_mm);
        o.inclinacion[k] -= sentido * GRADOS_GIRO * s;
    }
    return true;
}

QString ReemplazarNumero(const QString& texto, int n)
{
    QString r = texto;
    // Only this marker is looked for; other percent signs stay as they are, and a text without it
    // comes back unchanged.
    const int i = r.indexOf(QLatin1String("%d"));
    if (i >= 0)
        r.replace(i, 2, QString::number(n));
    return r;
}

QString EntradaVisibilidad(int n, bool visible, int fila_catalogo, const FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES],
                           const QString& ocultar, const QString& mostrar, const QString& buje)
{
    QString descripcion;
    if (fila_catalogo >= 0 && fila_catalogo < CTD_FILAS_IMPLANTES) {
        const FilaTablaImplantes& f = tabla[fila_catalogo];
        // The length is bounded by the field size, so a field that fills its array without a final
        // zero is not read past its end.
        auto campo = [](const char* c) { return QString::fromUtf8(c, int(strnlen(c, LARGO_CAMPO_TABLA))); };
        QChar letra = QLatin1Char(' ');
        switch (f.codigo_buje[0]) {
        case '0': letra = QLatin1Char('S'); break;
        case '1': letra = QLatin1Char('M'); break;
        case '2': letra = QLatin1Char('L'); break;
        default: break;
        }
        descripcion = campo(f.diametro) + QLatin1Char('x') + campo(f.longitud) + QLatin1Char(' ') + campo(f.marca) +
                      QLatin1Char(' ') + buje + QLatin1Char(' ') + letra + QLatin1Char(' ') + campo(f.marca_linea);
    }
    // The text offers the opposite of the present state: a visible implant gets `ocultar`. A row
    // outside the catalogue still gives an entry, ending in "()".
    return QLatin1Char('#') + QString::number(n) + QLatin1String("  ") + (visible ? ocultar : mostrar) +
           QLatin1String("  (") + descripcion + QLatin1Char(')');
}
