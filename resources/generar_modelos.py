#!/usr/bin/env python3
"""Writes the compiled-in STL models and catalogues of Dentivox and modelos.qrc.

Standard library only; the output is deterministic:

    python3 resources/generar_modelos.py

Everything goes to resources/stl/ and is loaded as ":/recursos/stl/NAME":

- "Tabla_Implantes.txt" and "Tabla_Clips.txt": the implant and pin catalogues, one row a
  line, fields separated by one tab, CR LF line ends, two empty lines at the end.
- The 20 implants named by the implant catalogue ("3,3X8.stl" ... "5X16.stl"): a threaded
  body with a tapered apex, z from 0.2 to length + 0.2 mm.
- The sleeves "buje_chico.stl", "buje_mediano.stl", "buje_grande.stl", "buje_clip.stl".
- The abutments "pilar_0.stl", "pilar_15.stl", "pilar_25.stl" (0, 15 and 25 degrees).
- The pin "clip.stl".
- The digit glyphs "0.stl" ... "9.stl": 5 x 7 cell glyphs, one unit thick, inside
  1.77 x 2.41 x 1 from the origin.

Every mesh is closed and oriented outwards (checked here before it is written).  The
ASCII STL form is the one the program reads: a "solid" line, facets of seven lines
(facet normal, outer loop, three vertex lines, endloop, endfacet) and an "endsolid" line.
"""

import math
import os
import sys

CARPETA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stl")

# ---------------------------------------------------------------------------------------
# Catalogues
# ---------------------------------------------------------------------------------------

DIAMETROS = ["3.3", "3.75", "4.2", "5"]
LONGITUDES = ["8", "10", "11.5", "13", "16"]
# Width of the implant model in x and y (mm) by diameter.
ANCHO_IMPLANTE = {"3.3": 3.70, "3.75": 3.85, "4.2": 4.20, "5": 4.95}


def nombre_implante(diametro, longitud):
    return "%sX%s.stl" % (diametro.replace(".", ","), longitud.replace(".", ","))


def filas_implantes():
    return [[d, l, "Vortenza", nombre_implante(d, l), "1", "Vortenza/VXJ"]
            for d in DIAMETROS for l in LONGITUDES]


FILAS_CLIPS = [["2.0", "15", "PinDentivox", "clip.stl", "X"]]


def texto_catalogo(filas):
    lineas = ["\t".join(f) for f in filas] + ["", ""]
    return "".join(l + "\r\n" for l in lineas).encode("ascii")


# ---------------------------------------------------------------------------------------
# Meshes: a list of triangles, each three (x, y, z) tuples
# ---------------------------------------------------------------------------------------

def barrido(anillos, n, cerrado=False):
    """Surface through rings of n points.

    A ring is (centre, tangent, radius); its points are centre + r (cos t u + sin t v)
    with u the tangent turned by -90 degrees in the x-z plane and v the y axis.  A ring of
    radius 0 is a single point (a cap).  With cerrado the last ring joins the first (a
    profile loop, e.g. a tube).  Travelling along the rings, the outside lies to the right
    of the profile in the (r, along) plane, so open profiles start and end on the axis.
    """
    def punto(anillo, i):
        c, t, r = anillo
        if r == 0.0:
            return c
        a = 2.0 * math.pi * i / n
        ca, sa = exacto(math.cos(a)), exacto(math.sin(a))
        u = (t[2], 0.0, -t[0])
        return (c[0] + r * ca * u[0], c[1] + r * sa, c[2] + r * ca * u[2])

    tramos = len(anillos) if cerrado else len(anillos) - 1
    tris = []
    for k in range(tramos):
        p, q = anillos[k], anillos[(k + 1) % len(anillos)]
        for i in range(n):
            a, b = punto(p, i), punto(p, i + 1)
            c, d = punto(q, i + 1), punto(q, i)
            if p[2] != 0.0:
                tris.append((a, b, c))
            if q[2] != 0.0:
                tris.append((a, c, d))
    return tris


def exacto(v):
    # cos and sin of multiples of 90 degrees exactly, so that the extents are exact.
    r = round(v)
    return float(r) if abs(v - r) < 1e-12 else v


def revolucion(perfil, n, cerrado=False):
    """Surface of revolution about the z axis of a profile of (r, z) points."""
    return barrido([((0.0, 0.0, z), (0.0, 0.0, 1.0), r) for r, z in perfil], n, cerrado)


def caja(tris):
    xs = [v[0] for t in tris for v in t]
    ys = [v[1] for t in tris for v in t]
    zs = [v[2] for t in tris for v in t]
    return (min(xs), min(ys), min(zs)), (max(xs), max(ys), max(zs))


def ajustar_caja(tris, minimo, maximo):
    """Maps the mesh's bounding box onto [minimo, maximo] axis by axis."""
    lo, hi = caja(tris)
    def f(v):
        return tuple(minimo[e] + (v[e] - lo[e]) * (maximo[e] - minimo[e]) / (hi[e] - lo[e]) for e in range(3))
    return [tuple(f(v) for v in t) for t in tris]


# ---------------------------------------------------------------------------------------
# Models
# ---------------------------------------------------------------------------------------

def implante(diametro, longitud):
    R = ANCHO_IMPLANTE[diametro] / 2.0       # thread crest radius
    L = float(longitud)
    z0, zt = 0.2, L + 0.2
    paso = 0.8                                 # thread pitch
    prof = 0.22                                # thread depth
    conico = 2.2                               # length of the tapered apex
    cuello = 0.7                               # smooth collar below the platform
    r_apice = 0.55 * R

    def envolvente(z):
        if z >= z0 + conico:
            return R
        return r_apice + (R - r_apice) * (z - z0) / conico

    perfil = [(0.0, z0), (r_apice - prof, z0)]
    j = 1
    while True:
        z = z0 + j * paso / 2.0
        if z > zt - cuello - 0.25 * paso:
            break
        r = envolvente(z) - (0.0 if j % 2 else prof)
        perfil.append((r, z))
        j += 1
    perfil += [(R - prof, zt - cuello), (R, zt - cuello + 0.15), (R, zt), (0.55 * R, zt),
               (0.55 * R, zt - 0.5), (0.0, zt - 0.5)]
    # The platform carries a round recess of 0.5 mm in place of the connection.
    return revolucion(perfil, 20)


def tubo(r_ext, r_int, alto, n=32):
    return revolucion([(r_ext, 0.0), (r_ext, alto), (r_int, alto), (r_int, 0.0)], n, cerrado=True)


def pilar(angulo, ancho, fondo, alto, centro):
    """Abutment: a collar on the implant and a tapered post bent by angulo degrees."""
    radio_collar = 1.99
    anillos = []
    def anillo(c, phi, r):
        anillos.append((c, (math.sin(phi), 0.0, math.cos(phi)), r))

    # Collar, straight up from the base.
    for r, z in [(0.0, 0.0), (1.45, 0.0), (radio_collar, 0.45), (radio_collar, 1.6), (1.6, 1.9)]:
        anillo((0.0, 0.0, z), 0.0, r)
    # Bend towards +x over a few rings, then the straight post.
    alfa = math.radians(angulo)
    radio_curva = 3.5
    c = [0.0, 0.0, 1.9]
    pasos = 6 if angulo else 1
    for k in range(1, pasos + 1):
        phi0, phi1 = alfa * (k - 1) / pasos, alfa * k / pasos
        if angulo:
            ds = radio_curva * (phi1 - phi0)
        else:
            ds = 0.6
        fi = (phi0 + phi1) / 2.0
        c = [c[0] + ds * math.sin(fi), 0.0, c[2] + ds * math.cos(fi)]
        anillo(tuple(c), phi1, 1.6 - 0.02 * k)
    largo_poste = 5.2
    phi = alfa
    direccion = (math.sin(phi), 0.0, math.cos(phi))
    for s, r in [(largo_poste * 0.5, 1.35), (largo_poste - 0.3, 1.2), (largo_poste, 0.95)]:
        anillo((c[0] + s * direccion[0], 0.0, c[2] + s * direccion[2]), phi, r)
    fin = anillos[-1][0]
    anillo(fin, phi, 0.0)
    tris = barrido(anillos, 32)
    medio = (ancho / 2.0, fondo / 2.0)
    return ajustar_caja(tris, (centro[0] - medio[0], centro[1] - medio[1], 0.0),
                        (centro[0] + medio[0], centro[1] + medio[1], alto))


def clip():
    perfil = [(0.0, 0.0), (0.6, 0.9), (1.0, 1.8), (1.0, 20.8), (2.475, 21.4), (2.475, 23.6),
              (2.2, 24.0), (0.0, 24.0)]
    return revolucion(perfil, 24)


# Digit glyphs: rows from the top, '#' a cell.  No two cells may touch at a corner only.
GLIFOS = {
    "0": ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"],
    "1": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "2": ["#####", "....#", "....#", "#####", "#....", "#....", "#####"],
    "3": ["#####", "....#", "....#", ".####", "....#", "....#", "#####"],
    "4": ["#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"],
    "5": ["#####", "#....", "#....", "#####", "....#", "....#", "#####"],
    "6": ["#####", "#....", "#....", "#####", "#...#", "#...#", "#####"],
    "7": ["#####", "....#", "....#", "....#", "....#", "....#", "....#"],
    "8": ["#####", "#...#", "#...#", "#####", "#...#", "#...#", "#####"],
    "9": ["#####", "#...#", "#...#", "#####", "....#", "....#", "#####"],
}
ANCHO_GLIFO, ALTO_GLIFO = 1.77, 2.41


def glifo(filas):
    columnas, renglones = len(filas[0]), len(filas)
    lleno = lambda i, j: 0 <= j < renglones and 0 <= i < columnas and filas[j][i] == "#"
    for j in range(renglones - 1):
        for i in range(columnas - 1):
            a, b, c, d = lleno(i, j), lleno(i + 1, j), lleno(i, j + 1), lleno(i + 1, j + 1)
            if (a and d and not b and not c) or (b and c and not a and not d):
                raise ValueError("cells touching at a corner only")
    X = lambda i: i * ANCHO_GLIFO / columnas
    Y = lambda j: (renglones - j) * ALTO_GLIFO / renglones   # row j's top edge
    tris = []
    for j in range(renglones):
        for i in range(columnas):
            if not lleno(i, j):
                continue
            x0, x1, y0, y1 = X(i), X(i + 1), Y(j + 1), Y(j)
            tris += [((x0, y0, 1.0), (x1, y0, 1.0), (x1, y1, 1.0)), ((x0, y0, 1.0), (x1, y1, 1.0), (x0, y1, 1.0))]
            tris += [((x0, y0, 0.0), (x1, y1, 0.0), (x1, y0, 0.0)), ((x0, y0, 0.0), (x0, y1, 0.0), (x1, y1, 0.0))]
            # Side walls where the neighbour is empty, each as (p, q) with the outside on the right
            # seen from above: a wall from p to q on the floor, up to the top.
            paredes = []
            if not lleno(i, j + 1):
                paredes.append(((x0, y0), (x1, y0)))
            if not lleno(i + 1, j):
                paredes.append(((x1, y0), (x1, y1)))
            if not lleno(i, j - 1):
                paredes.append(((x1, y1), (x0, y1)))
            if not lleno(i - 1, j):
                paredes.append(((x0, y1), (x0, y0)))
            for p, q in paredes:
                tris += [((p[0], p[1], 0.0), (q[0], q[1], 0.0), (q[0], q[1], 1.0)),
                         ((p[0], p[1], 0.0), (q[0], q[1], 1.0), (p[0], p[1], 1.0))]
    return tris


# ---------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------

def num(v):
    s = "%.4f" % v
    return "0.0000" if s == "-0.0000" else s


def normal(t):
    a, b, c = t
    u = [b[e] - a[e] for e in range(3)]
    v = [c[e] - a[e] for e in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    m = math.sqrt(sum(x * x for x in n))
    if m == 0.0:
        raise ValueError("degenerate triangle")
    return tuple(x / m for x in n)


def comprobar(nombre, tris):
    """Closed (every edge once each way), outward (positive volume), no degenerate triangle."""
    aristas = {}
    volumen = 0.0
    for t in tris:
        normal(t)
        k = [tuple(num(x) for x in v) for v in t]
        if len(set(k)) != 3:
            raise ValueError("%s: triangle collapses when written" % nombre)
        for e in range(3):
            arista = (k[e], k[(e + 1) % 3])
            aristas[arista] = aristas.get(arista, 0) + 1
        a, b, c = t
        volumen += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                    + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0
    for (p, q), veces in aristas.items():
        if veces != 1 or aristas.get((q, p)) != 1:
            raise ValueError("%s: open or non-manifold edge %s %s" % (nombre, p, q))
    if volumen <= 0.0:
        raise ValueError("%s: inward orientation" % nombre)


def texto_stl(nombre, tris):
    solido = nombre[:-4]
    partes = ["solid %s\n" % solido]
    for t in tris:
        n = normal(t)
        partes.append("facet normal %s %s %s\n outer loop\n" % tuple(num(x) for x in n))
        for v in t:
            partes.append("  vertex %s %s %s\n" % tuple(num(x) for x in v))
        partes.append(" endloop\nendfacet\n")
    partes.append("endsolid %s\n" % solido)
    return "".join(partes).encode("ascii")


def modelos():
    for fila in filas_implantes():
        yield fila[3], implante(fila[0], fila[1])
    yield "buje_chico.stl", tubo(2.95, 1.8, 4.0)
    yield "buje_mediano.stl", tubo(3.41, 2.3, 4.0)
    yield "buje_grande.stl", tubo(4.0, 2.8, 4.0)
    yield "buje_clip.stl", tubo(2.2, 1.05, 11.0)
    yield "pilar_0.stl", pilar(0, 4.0, 4.0, 8.5, (260.3, 328.3))
    yield "pilar_15.stl", pilar(15, 6.2, 3.98, 8.21, (280.0, 130.1))
    yield "pilar_25.stl", pilar(25, 7.59, 3.98, 7.70, (282.2, 134.9))
    yield "clip.stl", clip()
    for d in "0123456789":
        yield d + ".stl", glifo(GLIFOS[d])


def escribir(nombre, datos):
    with open(os.path.join(CARPETA, nombre), "wb") as f:
        f.write(datos)


def main():
    os.makedirs(CARPETA, exist_ok=True)
    nombres = ["Tabla_Implantes.txt", "Tabla_Clips.txt"]
    escribir(nombres[0], texto_catalogo(filas_implantes()))
    escribir(nombres[1], texto_catalogo(FILAS_CLIPS))
    total = 0
    for nombre, tris in modelos():
        comprobar(nombre, tris)
        datos = texto_stl(nombre, tris)
        escribir(nombre, datos)
        nombres.append(nombre)
        total += len(datos)
        print("%-18s %6d triangles %8d bytes" % (nombre, len(tris), len(datos)))
    print("total %d bytes" % total)
    qrc = ['<RCC>', '<qresource prefix="/recursos">']
    qrc += ['  <file>stl/%s</file>' % n for n in nombres]
    qrc += ['</qresource>', '</RCC>', '']
    with open(os.path.join(os.path.dirname(CARPETA), "modelos.qrc"), "w", newline="\n") as f:
        f.write("\n".join(qrc))
    return 0


if __name__ == "__main__":
    sys.exit(main())
