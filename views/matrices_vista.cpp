/*
 * Builds the matrices the views draw with from zoom, turns, pan and coupling data. Kinds 1-3 and
 * 5-8 have their matrix rebuilt from the parameters by MatrizPorTipo, zoom included; kinds 4, 10
 * and 11 start from MatricesVista3D and then take each zoom step as a ratio, through PasoEscala
 * and AplicarCambioEscala. The coupling functions place one volume against another about a pinned
 * point, and MarcoRotulo makes axes from three points. No state is kept here, so callers must hold
 * the current matrix and zoom factor between calls.
 */
#include "views/matrices_vista.h"

#include <cmath>

#include "tools/coordenadas_raton.h"

namespace {

// Below this a label axis has no length, or the two axes no angle between them.
constexpr double MINIMO_MARCO = 1e-6;

// QMatrix4x4 multiplies on the right, so a vertex is turned about z first, then y, then x.
// MatrizOverlayArea undoes these turns in the opposite order and must change with them.
void Rotaciones(QMatrix4x4& m, const ParametrosMatriz& p)
{
    m.rotate(static_cast<float>(p.rotacion_x), 1.0f, 0.0f, 0.0f);
    m.rotate(static_cast<float>(p.rotacion_y), 0.0f, 1.0f, 0.0f);
    m.rotate(static_cast<float>(p.rotacion_z), 0.0f, 0.0f, 1.0f);
}

float Zoom(const ParametrosMatriz& p)
{
    return static_cast<float>(p.escala) / 120.0f;
}

// These kinds fall to the default case of MatrizPorTipo, so a later zoom has to be multiplied into
// their matrix by AplicarCambioEscala.
bool TipoConMatrizPropia(int tipo)
{
    return tipo == 4 || tipo == 10 || tipo == 11;
}

}  // namespace

QMatrix4x4 MatrizPorTipo(int tipo, const ParametrosMatriz& p, const QMatrix4x4& actual)
{
    const float cx = p.centro_pan[0];
    const float cy = p.centro_pan[1];
    QMatrix4x4 m;
    switch (tipo) {
    case 1:
    case 2:
    case 3:
        m.ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 10.0f);
        m.scale(Zoom(p));
        m.rotate(180.0f, 0.0f, 1.0f, 0.0f);
        if (tipo == 2) {
            m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
            m.rotate(90.0f, 0.0f, 0.0f, 1.0f);
        } else if (tipo == 3) {
            m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
        }
        Rotaciones(m, p);
        return m;
    case 5:
    case 6:
        // The pan moves the window, not the scene: a positive cx shifts the picture left, by the
        // same screen distance at any zoom.
        m.ortho(cx - 1.0f, cx + 1.0f, cy - 1.0f, cy + 1.0f, 0.0f, 10.0f);
        // The window sees z from 0 down to -10; moving the scene back by 4 keeps parts on both
        // sides of its origin in view.
        m.translate(0.0f, 0.0f, -4.0f);
        Rotaciones(m, p);
        m.scale(Zoom(p));
        if (tipo == 5 && p.unidad_x > 0.0f)
            m.scale(p.unidad_x, 1.0f, 1.0f);
        return m;
    case 7:
        m.ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
        Rotaciones(m, p);
        m.scale(Zoom(p));
        return m;
    case 8:
        m.ortho(cx - 1.0f, cx + 1.0f, cy - 1.0f, cy + 1.0f, -1.0f, 1.0f);
        Rotaciones(m, p);
        m.scale(Zoom(p));
        return m;
    default:
        return actual;
    }
}

QMatrix4x4 MatrizAspecto(float ancho, float alto)
{
    float sx = 1.0f, sy = 1.0f;
    SemiejesVista(ancho, alto, &sx, &sy);
    QMatrix4x4 m;
    m.scale(1.0f / sx, 1.0f / sy, 1.0f);
    return m;
}

QMatrix4x4 MatrizOverlayArea(int tipo, const ParametrosMatriz& p, const QMatrix4x4& matriz)
{
    if (tipo < 1 || tipo > 3)
        return matriz;
    QMatrix4x4 m = matriz;
    // Rz is cancelled first because it was multiplied last; the product is then free of the view's
    // turns but keeps its zoom.
    m.rotate(static_cast<float>(-p.rotacion_z), 0.0f, 0.0f, 1.0f);
    m.rotate(static_cast<float>(-p.rotacion_y), 0.0f, 1.0f, 0.0f);
    m.rotate(static_cast<float>(-p.rotacion_x), 1.0f, 0.0f, 0.0f);
    if (tipo == 1)
        m.rotate(-180.0f, 0.0f, 1.0f, 0.0f);
    else if (tipo == 3)
        m.rotate(180.0f, 0.0f, 0.0f, 1.0f);
    return m;
}

QMatrix4x4 MatrizAcople(const TransformacionAcople& acople, const float centro_escena[3],
                        const float rotacion_volumen[3])
{
    const double a_grados = 180.0 / 3.14159;
    float r[3];
    for (int e = 0; e < 3; ++e)
        r[e] = static_cast<float>(rotacion_volumen[e] * a_grados);
    QMatrix4x4 t;
    // Read from the last step up: punto_b is brought to the origin, the turns leave it there, and
    // this shift puts it at punto_a. The two points therefore coincide whatever the angles.
    t.translate(acople.punto_a[0] - centro_escena[0], acople.punto_a[1] - centro_escena[1],
                acople.punto_a[2] - centro_escena[2]);
    t.rotate(acople.angulos[2], 0.0f, 0.0f, 1.0f);
    t.rotate(acople.angulos[1], 0.0f, 1.0f, 0.0f);
    t.rotate(acople.angulos[0], 1.0f, 0.0f, 0.0f);
    t.rotate(r[2], 0.0f, 0.0f, 1.0f);
    t.rotate(r[1], 0.0f, 1.0f, 0.0f);
    t.rotate(r[0], 0.0f, 0.0f, 1.0f);
    t.translate(centro_escena[0] - acople.punto_b[0], centro_escena[1] - acople.punto_b[1],
                centro_escena[2] - acople.punto_b[2]);
    return t;
}

void EscalaComplemento(const int cuenta_paciente[3], const int cuenta_complemento[3], float escala[3])
{
    for (int e = 0; e < 3; ++e)
        escala[e] = cuenta_paciente[e] > 0 && cuenta_complemento[e] > 0
                        ? static_cast<float>(double(cuenta_complemento[e]) / double(cuenta_paciente[e]))
                        : 1.0f;
}

QMatrix4x4 MatrizEscalaComplemento(const float escala[3], const float pivote[3])
{
    QMatrix4x4 m;
    m.translate(pivote[0], pivote[1], pivote[2]);
    m.scale(escala[0], escala[1], escala[2]);
    m.translate(-pivote[0], -pivote[1], -pivote[2]);
    return m;
}

void CajaComplemento(const float caja[6], const float escala[3], const float punto_b[3], float out[6])
{
    for (int e = 0; e < 3; ++e) {
        // Both bounds are read before either is written, which lets out be caja. With b = 0.2 and
        // s = 0.5, a bound at 1.0 moves to 0.6.
        const double b = punto_b[e], s = escala[e];
        const double lo = caja[e], hi = caja[e + 3];
        out[e] = static_cast<float>(b + s * (lo - b));
        out[e + 3] = static_cast<float>(b + s * (hi - b));
    }
}

bool MarcoRotulo(const float plano_rotulo[3][3], float marco_rotulo[3][3])
{
    double u[3], v[3];
    for (int e = 0; e < 3; ++e) {
        u[e] = static_cast<double>(plano_rotulo[1][e]) - plano_rotulo[0][e];
        v[e] = static_cast<double>(plano_rotulo[2][e]) - plano_rotulo[0][e];
    }
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(lu > MINIMO_MARCO) || !(lv > MINIMO_MARCO))
        return false;
    for (int e = 0; e < 3; ++e) {
        u[e] /= lu;
        v[e] /= lv;
    }
    // For unit vectors the cross product's length is the sine of the angle between them, so the
    // check doesn't depend on how far apart the points are.
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    if (!(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > MINIMO_MARCO))
        return false;
    for (int e = 0; e < 3; ++e) {
        marco_rotulo[0][e] = plano_rotulo[2][e];
        marco_rotulo[1][e] = static_cast<float>(u[e]);
        marco_rotulo[2][e] = static_cast<float>(v[e]);
    }
    return true;
}

bool PasoEscala(int tipo, int escala, float factor_escala, int valor, CambioEscala* cambio)
{
    if (valor <= 0 || valor == escala)
        return false;
    const float s = static_cast<float>(valor) / 120.0f;
    cambio->escala = valor;
    cambio->factor_escala = s;
    // A view whose matrices were never scaled (factor 0 before its load) has nothing to rescale.
    cambio->escalar_matrices =
        TipoConMatrizPropia(tipo) && std::isfinite(factor_escala) && factor_escala > 0.0f;
    // The ratio undoes the zoom already in the matrices: from factor 1.5, valor 120 gives f =
    // 0.667. The caller must keep the new factor_escala for the next step to start from.
    cambio->f = cambio->escalar_matrices ? s / factor_escala : 1.0f;
    return true;
}

void AplicarCambioEscala(const CambioEscala& cambio, QMatrix4x4* modelo_3d, QMatrix4x4* matriz)
{
    if (!cambio.escalar_matrices)
        return;
    modelo_3d->scale(cambio.f, cambio.f, cambio.f);
    matriz->scale(cambio.f, cambio.f, cambio.f);
}

Matrices3D MatricesVista3D(int tipo, const float centro_pan[2], const float angulos_imagenes[3], int escala)
{
    Matrices3D m;
    const float cx = centro_pan[0], cy = centro_pan[1];
    m.proyeccion.ortho(cx - 2.0f, cx + 2.0f, cy - 2.0f, cy + 2.0f, -4.0f, 4.0f);
    const float s = float(escala) / 120.0f;
    m.modelo.translate(0.0f, 0.0f, 0.0f);
    // Turns about different axes don't commute, so the place of the -66 turn, before or after the
    // image angles, changes the resulting view.
    const bool acople = tipo == 10 || tipo == 11;
    if (acople)
        m.modelo.rotate(-66.0f, 1.0f, 0.0f, 0.0f);
    m.modelo.rotate(-angulos_imagenes[0], 1.0f, 0.0f, 0.0f);
    m.modelo.rotate(-angulos_imagenes[2], 0.0f, 1.0f, 0.0f);
    m.modelo.rotate(-angulos_imagenes[1], 0.0f, 0.0f, 1.0f);
    if (!acople)
        m.modelo.rotate(-66.0f, 1.0f, 0.0f, 0.0f);
    m.modelo.rotate(0.0f, 0.0f, 1.0f, 0.0f);
    m.modelo.rotate(-17.0f, 0.0f, 0.0f, 1.0f);
    m.modelo.scale(s, s, s);
    m.factor_escala = s;
    return m;
}
