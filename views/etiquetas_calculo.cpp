/*
 * Turns measurements, implants and orientation marks into texts, pixel positions and line
 * vertices, keeping no state between calls. ProyectarMedicion goes first: it tests a measurement
 * against the view's plane and fills the MedicionPlana that GlifoMedicion and
 * PosicionEtiquetaMedicion read, so neither should be given it after a false return. The abscissa
 * functions supply its horizontal coordinate in the tangential and section views. Label positions
 * of measurements and implants pass through TruncarPixel, which bounds them before the conversion
 * to int.
 */
#include "views/etiquetas_calculo.h"

#include <QMatrix4x4>
#include <algorithm>
#include <cmath>

#include "tools/coordenadas_raton.h"
#include "tools/geometria.h"

float AbscisaTangencial(const PlanoMedicion& pl, const float p[3])
{
    const float dx = p[0] - pl.punto_seccion[0], dy = p[1] - pl.punto_seccion[1];
    // The full distance from S, not a projection on the arch segment: the two agree only for a
    // point on the tangential plane's line. The dot product below supplies the sign alone.
    const float h = std::sqrt(dx * dx + dy * dy);
    return dx * pl.tramo[0] + dy * pl.tramo[1] < 0.0f ? -h : h;
}

float AbscisaSeccion(const PlanoMedicion& pl, const float p[3])
{
    const float sx = pl.punto_seccion[0], sy = pl.punto_seccion[1];
    const float dx = p[0] - sx, dy = p[1] - sy;
    float h = std::sqrt(dx * dx + dy * dy);
    const float q = p[0] != sx ? dy / dx : 0.0f;
    // With a slope, both negative cases mean that p lies below S in y: with S at (0, 0), (-3, -4)
    // and (3, -4) give -5 and (-3, 4) gives 5. A p straight above or beside S has q = 0 and takes
    // the other branch.
    if (q != 0.0f) {
        if ((q > 0.0f && sx > p[0]) || (q < 0.0f && sx < p[0]))
            h = -h;
    } else if (dx * (pl.extremo_0[0] - sx) + dy * (pl.extremo_0[1] - sy) < 0.0f) {
        // A section line along an axis: the slope tells no side, end 0's side is positive.
        h = -h;
    }
    return h;
}

int TruncarPixel(double v)
{
    constexpr double limite = 1.0e7;
    // NaN is the one value unequal to itself. It and the limits are handled first because
    // converting an out-of-range double to int is undefined.
    if (!(v == v))
        return 0;
    if (v > limite)
        return int(limite);
    if (v < -limite)
        return -int(limite);
    return int(v);
}

int PrimeraEtiquetaOrientacion(int tipo_vista)
{
    switch (tipo_vista) {
    case 5:
        return 0;
    case 6:
        return 2;
    case 8:
        return 4;
    default:
        return -1;
    }
}

bool LetrasOrientacion(int tipo_vista, char idioma, float pendiente_arco, int ancho, int alto,
                       LetraOrientacion letras[2])
{
    const bool ingles = idioma == 'I';
    const int derecha = ancho - 10, izquierda = 10, y = alto - 20;
    switch (tipo_vista) {
    case 5:
    case 6:
        letras[0] = {ingles ? "L" : "I", derecha, y};
        letras[1] = {ingles ? "R" : "D", izquierda, y};
        return true;
    case 8: {
        // Lingual and buccal (vestibular) sides swap with the direction of the arch.
        const bool negativa = pendiente_arco < 0.0f;
        letras[0] = {"L", negativa ? derecha : izquierda, y};
        letras[1] = {ingles ? "B" : "V", negativa ? izquierda : derecha, y};
        return true;
    }
    default:
        return false;
    }
}

bool ProyectarMedicion(const PlanoMedicion& pl, const float a[3], const float b[3], MedicionPlana* m)
{
    // The plane test reads end a alone, so callers must pass a b that shares a's plane. *m is
    // written only on success.
    switch (pl.tipo_vista) {
    case 6:
        if (!(std::fabs(a[2] - pl.corte_axial) < 0.01f))
            return false;
        m->a[0] = a[0];
        m->a[1] = a[1];
        m->b[0] = b[0];
        m->b[1] = b[1];
        m->profundidad = m->profundidad_puntas = pl.corte_axial;
        return true;
    case 7: {
        const float ex = pl.extremo_0[0] - pl.punto_seccion[0], ey = pl.extremo_0[1] - pl.punto_seccion[1];
        // Zero when a lies on the line through S perpendicular to the section line. The vector to
        // end 0 is not normalised: at a length of 0.4 the 0.001 tolerance allows a distance of
        // 0.0025.
        const float f = (a[0] - pl.punto_seccion[0]) * ex + (a[1] - pl.punto_seccion[1]) * ey;
        if (!(std::fabs(f) < 0.001f))
            return false;
        const float ha = AbscisaTangencial(pl, a), hb = AbscisaTangencial(pl, b);
        if (std::fabs(ha) > SEMIANCHO_TANGENCIAL || std::fabs(hb) > SEMIANCHO_TANGENCIAL)
            return false;
        m->a[0] = ha;
        m->a[1] = a[2];
        m->b[0] = hb;
        m->b[1] = b[2];
        // In front of the nearest tangential plane, as the limit lines, so that the stack
        // does not hide the glyph.
        m->profundidad = m->profundidad_puntas = pl.semilargo_0 + 0.1f;
        return true;
    }
    case 8: {
        const float f = pl.tramo[0] * a[0] + pl.tramo[1] * a[1] -
                        (pl.tramo[0] * pl.punto_seccion[0] + pl.tramo[1] * pl.punto_seccion[1]);
        if (!(std::fabs(f) < 0.001f))
            return false;
        m->a[0] = AbscisaSeccion(pl, a);
        m->a[1] = a[2];
        m->b[0] = AbscisaSeccion(pl, b);
        m->b[1] = b[2];
        m->profundidad = m->profundidad_puntas = 0.1f;
        return true;
    }
    default:
        return false;
    }
}

void GlifoMedicion(const MedicionPlana& m, float v[CTD_VERTICES_GLIFO_MEDICION][3])
{
    const float ah = m.a[0], av = m.a[1], bh = m.b[0], bv = m.b[1];
    // n: the perpendicular of AB, 0.01 long; w: along AB, 0.02 long.
    float nx = 0.0f, ny = 1.0f;
    if (!IgualesFloat(av, bv)) {
        nx = 1.0f;
        // Makes n · AB zero. For A (0, 0) and B (0.3, 0.4), n is (1, -0.75), scaled to (0.008,
        // -0.006), and w is (0.012, 0.016); the first barb at A ends at (0.016, 0.013).
        ny = -(ah - bh) / (av - bv);
    }
    const float ln = std::sqrt(nx * nx + ny * ny);
    nx *= 0.01f / ln;
    ny *= 0.01f / ln;
    // Kept when A and B coincide, where dividing by l would give NaN.
    float wx = 0.0f, wy = 0.02f;
    const float dx = bh - ah, dy = bv - av, l = std::sqrt(dx * dx + dy * dy);
    if (l > 0.0f) {
        wx = dx / l * 0.02f;
        wy = dy / l * 0.02f;
    }
    const float z = m.profundidad, zp = m.profundidad_puntas;
    const float lineas[CTD_VERTICES_GLIFO_MEDICION][3] = {
        {ah, av, z}, {bh, bv, z},
        {ah + nx, av + ny, z}, {ah - nx, av - ny, z},
        {bh + nx, bv + ny, z}, {bh - nx, bv - ny, z},
        {ah, av, zp}, {ah + 0.5f * nx + wx, av + 0.5f * ny + wy, z},
        {ah, av, zp}, {ah - 0.5f * nx + wx, av - 0.5f * ny + wy, z},
        {bh, bv, zp}, {bh + 0.5f * nx - wx, bv + 0.5f * ny - wy, z},
        {bh, bv, zp}, {bh - 0.5f * nx - wx, bv - 0.5f * ny - wy, z},
    };
    for (int i = 0; i < CTD_VERTICES_GLIFO_MEDICION; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = lineas[i][k];
}

bool SegmentoEnVolumenRecorte(const QMatrix4x4& matriz, const float a[3], const float b[3])
{
    // Stays in homogeneous coordinates: dividing by w first would mirror points with negative w.
    const QVector4D pa = matriz * QVector4D(a[0], a[1], a[2], 1.0f);
    const QVector4D pb = matriz * QVector4D(b[0], b[1], b[2], 1.0f);
    // Liang-Barsky on the six planes w + c >= 0 and w - c >= 0 of the homogeneous clip.
    double t0 = 0.0, t1 = 1.0;
    for (int eje = 0; eje < 3; ++eje)
        for (const double signo : {1.0, -1.0}) {
            const double da = double(pa.w()) + signo * double(pa[eje]);
            const double db = double(pb.w()) + signo * double(pb[eje]);
            if (!(da == da) || !(db == db))
                return false;
            if (da < 0.0 && db < 0.0)
                return false;
            // Just one end is outside this plane in either branch, so da - db is not zero. With da
            // = -1 and db = 3 the segment enters at t = 0.25.
            if (da < 0.0)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0)
                t1 = std::min(t1, da / (da - db));
            if (t0 > t1)
                return false;
        }
    return true;
}

QString TextoMedicion(int tipo_vista, float milimetros)
{
    // QString's formatting ignores the process locale: the decimal sign is always a point.
    return QString::asprintf(tipo_vista == 8 ? "%3.1f mm" : "%4.1f mm", double(milimetros));
}

void PosicionEtiquetaMedicion(int tipo_vista, const MedicionPlana& m, const PantallaVista& p, int* x, int* y)
{
    const float w = p.ancho, hgt = p.alto, z = float(p.escala) / 120.0f, mm = p.escala_mm;
    // Pixels per view unit, both ways; the pixel offsets below are taken through it.
    const float pixeles = PixelesPorUnidad(w, hgt);
    const float u = pixeles > 0.0f ? pixeles : 1.0f;
    const float ha = m.a[0], va = m.a[1], hb = m.b[0], vb = m.b[1];
    float ux = hb - ha, uy = vb - va;
    const float len = std::sqrt(ux * ux + uy * uy);
    if (len > 0.0f) {
        ux /= len;
        uy /= len;
    }
    *x = *y = 0;
    switch (tipo_vista) {
    case 6: {
        // Pixel offsets, halved below and scaled by the zoom. At 1:1, B to the right of A gives
        // 12.5 px and B to the left -47.5 px: the text grows rightwards from its left edge and
        // must clear the end.
        float sx = ux * 60.0f - 35.0f, sy = uy * 20.0f + 10.0f;
        if (!(len > 0.0f)) {
            sx = 25.0f;
            sy = 10.0f;
        }
        *x = TruncarPixel(PixelHorizontal(w, hgt, z * (0.5f * sx / u + hb)));
        *y = TruncarPixel(PixelVertical(w, hgt, z * (0.5f * sy / u + vb)));
        break;
    }
    case 7: {
        // Millimetres past B, chosen per axis for the label's top-left corner: 6 instead of 1
        // leftwards and 3 instead of 1 upwards, as the text extends right and down from that
        // corner.
        const float kx = ha > hb ? 6.0f : 1.0f, ky = va > vb ? 1.0f : 3.0f;
        *x = TruncarPixel(PixelHorizontal(w, hgt, z * (ha + ux * (kx * mm + len))));
        *y = TruncarPixel(hgt - TruncarPixel(hgt - PixelVertical(w, hgt, z * (va + (len + ky * mm) * uy))));
        break;
    }
    case 8: {
        // centro_pan is subtracted after the zoom is applied, so it is in zoomed view units.
        const float kx = ha <= hb ? 1.0f : (p.en_area_principal ? 3.0f : 5.0f);
        const float ky = va > vb || p.en_area_principal ? 1.0f : 3.0f;
        *x = TruncarPixel(PixelHorizontal(w, hgt, z * (ha + (len + kx * mm) * ux) - p.centro_pan[0]));
        *y = TruncarPixel(PixelVertical(w, hgt, z * (va + (len + ky * mm) * uy) - p.centro_pan[1]));
        break;
    }
    default:
        break;
    }
}

void PosicionNumeroImplante(const float posicion[3], float diametro, const PantallaVista& p, int* x, int* y)
{
    const float w = p.ancho, hgt = p.alto, e = float(p.escala);
    // Pixels per view unit at this zoom, the same both ways.
    const float u = e * PixelesPorUnidad(w, hgt) / 120.0f;
    // Rows use this whole number, columns the exact u. With u = 250.7, a 500 x 500 view, position
    // (0.1, 0.25), diameter 4 and escala_mm 0.0125, x = 25 + 250 = 275 and y = 187 + 12 = 199.
    const int c = TruncarPixel(u);
    *x = TruncarPixel(TruncarPixel(u * posicion[0]) + w * 0.5f);
    *y = TruncarPixel(hgt * 0.5f - float(c) * posicion[1]) + TruncarPixel(float(c) * diametro * p.escala_mm);
}
