/*
 * Turns centres, sizes and angles into line vertices and passes them to the caller's
 * SumideroVertices in drawing order. No state is kept between calls, and GL is used for its
 * constants only. Circles and rings give x the sine and y the cosine, so their angles start at +Y
 * and grow towards +X. Unusable steps, planes, angles or axis pairs are turned away before the
 * first vertex, so a rejected call leaves no primitive open.
 */
#include "views/primitivas.h"

#include <QtGui/qopengl.h>
#include <cmath>
#include <cstring>

void DibujarEsfera(SumideroVertices& s, float x, float y, float z, float radio, float paso)
{
    // A step that never reaches the south pole would loop for ever.
    if (!(paso > 0.0f) || !std::isfinite(paso))
        return;
    // The first ring has a radius of almost zero at the north pole, and the strict comparison
    // keeps the south pole out. A paso of 0.5 gives seven rings, the last at phi of about -1.43.
    for (float phi = 1.570795f; phi > -1.570795f; phi -= paso) {
        const float rho = radio * std::cos(phi);
        const float altura = z + radio * std::sin(phi);
        s.Comenzar(GL_LINE_LOOP);
        float theta = 3.14159f;
        // 315 points 0.02 apart span 314 * 0.02 = 6.28 rad, and GL_LINE_LOOP closes the small
        // remainder.
        for (int i = 0; i < 315; ++i) {
            s.Vertice(x + rho * std::sin(theta), y + rho * std::cos(theta), altura);
            theta -= 0.02f;
        }
        s.Terminar();
    }
}

void DibujarCuboCentrado(SumideroVertices& s, float x, float y, float z, float lado)
{
    const float h = lado / 2.0f;
    // The fifth corner repeats the first because a line strip doesn't close itself. The loop for
    // the vertical edges stops at four so that this edge isn't drawn twice.
    const float esquinas[5][2] = {{x + h, y + h}, {x - h, y + h}, {x - h, y - h}, {x + h, y - h}, {x + h, y + h}};
    for (float altura : {z + h, z - h}) {
        s.Comenzar(GL_LINE_STRIP);
        for (const auto& e : esquinas)
            s.Vertice(e[0], e[1], altura);
        s.Terminar();
    }
    s.Comenzar(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        s.Vertice(esquinas[i][0], esquinas[i][1], z + h);
        s.Vertice(esquinas[i][0], esquinas[i][1], z - h);
    }
    s.Terminar();
}

void DibujarCubo(SumideroVertices& s)
{
    const float esquinas[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    // Set before any primitive is opened, so it holds for both faces and the joining edges, and it
    // isn't restored afterwards.
    s.Color(1.0f, 1.0f, 1.0f, 0.5f);
    for (float z : {-1.0f, 1.0f}) {
        s.Comenzar(GL_LINE_LOOP);
        for (const auto& e : esquinas)
            s.Vertice(e[0], e[1], z);
        s.Terminar();
    }
    s.Comenzar(GL_LINES);
    for (const auto& e : esquinas) {
        s.Vertice(e[0], e[1], -1.0f);
        s.Vertice(e[0], e[1], 1.0f);
    }
    s.Terminar();
}

void DibujarCirculo(SumideroVertices& s, float x, float y, float z, float radio)
{
    // 628 segments over the angles 0 .. 6.28: the circle stays open by 2 pi - 6.28.
    s.Comenzar(GL_LINES);
    // GL_LINES needs both ends of each segment. The end of segment i and the start of i + 1 come
    // from the same product, so neighbours meet exactly.
    for (int i = 0; i < 628; ++i) {
        const float a = static_cast<float>(i) * 0.01f;
        const float b = static_cast<float>(i + 1) * 0.01f;
        s.Vertice(x + radio * std::sin(a), y + radio * std::cos(a), z);
        s.Vertice(x + radio * std::sin(b), y + radio * std::cos(b), z);
    }
    s.Terminar();
}

namespace {

enum class PlanoArco { XY, YZ, XZ, Ninguno };

// The comparison is exact: lower case, a swapped "YX" or a null pointer all yield Ninguno, and
// DibujarArco then draws nothing.
PlanoArco LeerPlano(const char* plano)
{
    if (!plano)
        return PlanoArco::Ninguno;
    if (std::strcmp(plano, "XY") == 0)
        return PlanoArco::XY;
    if (std::strcmp(plano, "YZ") == 0)
        return PlanoArco::YZ;
    if (std::strcmp(plano, "XZ") == 0)
        return PlanoArco::XZ;
    return PlanoArco::Ninguno;
}

} // namespace

void DibujarArco(SumideroVertices& s, const char* plano, float a, float b, float c, float radio, float desde,
                 float hasta)
{
    const PlanoArco p = LeerPlano(plano);
    if (p == PlanoArco::Ninguno)
        return;
    const float factor = 3.1416f / 180.0f;
    const float inicio = desde * factor;
    const float fin = hasta * factor;
    // The arc needs room for more than one 0.01 rad step, about 0.57 degrees: 0 to 0.5 degrees
    // draws nothing. An infinite end angle would keep the loop below from finishing.
    if (!std::isfinite(inicio) || !std::isfinite(fin) || !(inicio + 0.01f < fin))
        return;
    // For a negative c the cosine term is mirrored, so at angle 0 the YZ and XZ arcs lie at c -
    // radio instead of c + radio, away from zero on either side.
    const float signo = c < 0.0f ? -1.0f : 1.0f;
    bool primero = true;
    auto punto = [&](float t) {
        const float sn = radio * std::sin(t), cs = radio * std::cos(t);
        switch (p) {
        case PlanoArco::XY:
            // Only the arc's very first point lies at depth c.
            s.Vertice(a + sn, b + cs, primero ? c : 0.1f);
            primero = false;
            break;
        case PlanoArco::YZ:
            s.Vertice(1.0f, b + sn, c + signo * cs);
            break;
        default:
            s.Vertice(a + sn, 1.0f, c + signo * cs);
            break;
        }
    };
    s.Comenzar(GL_LINES);
    float t = inicio;
    // Whole steps only: 0 to 90 degrees ends at 1.5708 rad, so 157 segments reach 1.57 and the
    // rest is left out.
    for (float siguiente = t + 0.01f; siguiente < fin; siguiente = t + 0.01f) {
        punto(t);
        punto(siguiente);
        t = siguiente;
    }
    s.Terminar();
}

// The vertices come in pairs, two for each half of the shaft and two for each of the four barbs,
// so the caller must have GL_LINES open. With pequena 1 the tips lie 0.05 from the centre, and the
// barbs end 0.025 back and 0.025 to the side.
void DibujarFlechaDoble(SumideroVertices& s, float x, float y, float z, char eje, char plano, int pequena)
{
    const bool soportado = (eje == 'Y' && plano == 'X') || (eje == 'X' && plano == 'Y') || (eje == 'Y' && plano == 'Z') ||
                           (eje == 'Z' && plano == 'Y') || (eje == 'X' && plano == 'Z') || (eje == 'Z' && plano == 'X');
    if (!soportado)
        return;
    const float largo = pequena == 1 ? 0.05f : 0.1f;
    const float punta = pequena == 1 ? 0.025f : 0.035f;
    auto unitario = [](char letra, float v[3]) {
        v[0] = letra == 'X' ? 1.0f : 0.0f;
        v[1] = letra == 'Y' ? 1.0f : 0.0f;
        v[2] = letra == 'Z' ? 1.0f : 0.0f;
    };
    float e[3], q[3];
    unitario(eje, e);
    unitario(plano, q);
    const float centro[3] = {x, y, z};
    // Moves ke along the arrow's axis and kq across it, which lets one set of calls below serve
    // every supported pair.
    auto vertice = [&](float ke, float kq) {
        s.Vertice(centro[0] + ke * e[0] + kq * q[0], centro[1] + ke * e[1] + kq * q[1],
                  centro[2] + ke * e[2] + kq * q[2]);
    };
    vertice(0.0f, 0.0f);
    vertice(largo, 0.0f);
    vertice(0.0f, 0.0f);
    vertice(-largo, 0.0f);
    for (float lado : {1.0f, -1.0f}) {
        for (float barba : {punta, -punta}) {
            vertice(lado * largo, 0.0f);
            vertice(lado * (largo - punta), barba);
        }
    }
}
