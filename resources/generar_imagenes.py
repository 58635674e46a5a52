#!/usr/bin/env python3
"""Draws the compiled-in pictures of Dentivox and writes imagenes.qrc.

Run from anywhere with a Python 3 that has Pillow (Debian: python3-pil) and the DejaVu
fonts (fonts-dejavu-core):

    /usr/bin/python3 resources/generar_imagenes.py

The output is deterministic: the same Pillow and fonts give the same bytes.  Pictures go
to resources/images/ (Spanish pictures and the pictures shared by both languages) and to
"resources/images ingles/" (English pictures).  The program loads them as
":/recursos/images/NAME" and ":/recursos/images ingles/NAME".

Every picture is listed in IMAGENES below: name, natural size in pixels, whether there is
one per language ("idioma") or one for both ("comun"), and the caption it carries in
Spanish / English (empty when it has none).  Natural sizes are the sizes at which the
program shows the picture on the 1366 x 768 design screen.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

# ---------------------------------------------------------------------------------------
# The catalogue: (name, width, height, scope, Spanish caption, English caption)
# ---------------------------------------------------------------------------------------

IDIOMA = "idioma"   # one picture in "images" (Spanish) and one in "images ingles" (English)
COMUN = "comun"     # one picture in "images", used whatever the language

IMAGENES = [
    # Workspace
    ("Fondo.png", 1366, 768, IDIOMA, "Planificación de cirugía de implantes dentales", "Dental implant surgery planning"),
    ("logo.png", 128, 128, COMUN, "", ""),
    ("logo_dentivox.png", 176, 44, IDIOMA, "Dentivox", "Dentivox"),
    ("Boton_Notas.png", 72, 109, IDIOMA, "Notas", "Notes"),
    ("Boton_Notas_prendido.png", 72, 109, IDIOMA, "Notas", "Notes"),
    # Step toolbar: background, glow of each step, progress marks, lit icons
    ("BH_Fondo.png", 1238, 157, IDIOMA, "1 Arco panorámico, 2 Nervios, 3 Complemento, 4 Implantes y pines, 5 Guía quirúrgica, 6 Reportes",
     "1 Panoramic arch, 2 Nerves, 3 Complement, 4 Implants and pins, 5 Surgical guide, 6 Reports"),
    ("BH_Paso1_brillo.png", 141, 95, IDIOMA, "Paso 1", "Step 1"),
    ("BH_Paso2_brillo.png", 178, 95, IDIOMA, "Paso 2", "Step 2"),
    ("BH_Paso3_brillo.png", 199, 95, IDIOMA, "Paso 3", "Step 3"),
    ("BH_Paso4_brillo.png", 333, 95, IDIOMA, "Paso 4", "Step 4"),
    ("BH_Paso5_brillo.png", 192, 95, IDIOMA, "Paso 5", "Step 5"),
    ("BH_Paso6_brillo.png", 195, 95, IDIOMA, "Paso 6", "Step 6"),
    ("BH_Paso1_avance.png", 82, 35, COMUN, "1", "1"),
    ("BH_Paso2_avance.png", 156, 35, COMUN, "2", "2"),
    ("BH_Paso3_avance.png", 184, 35, COMUN, "3", "3"),
    ("BH_Paso4_avance.png", 282, 35, COMUN, "4", "4"),
    ("BH_Paso5_avance.png", 243, 35, COMUN, "5", "5"),
    ("BH_Paso6_avance.png", 290, 35, COMUN, "6", "6"),
    ("BH_Paso1_Icono_prendido.png", 141, 95, IDIOMA, "Trazar arco", "Draw arch"),
    ("BH_Paso2_Icono_Der_prendido.png", 176, 95, COMUN, "", ""),
    ("BH_Paso2_Icono_Izq_prendido.png", 176, 95, COMUN, "", ""),
    ("BH_Paso3_Icono_1_prendido.png", 86, 95, COMUN, "", ""),
    ("BH_Paso3_Icono_2_prendido.png", 105, 95, COMUN, "", ""),
    ("BH_Paso4_Icono_Agregar_implante_prendido.png", 331, 93, IDIOMA, "Implante, Clonar, Bujes, Pin", "Implant, Clone, Tubes, Pin"),
    ("BH_Paso5_Icono_Limites_prendido.png", 188, 93, IDIOMA, "Límites", "Boundaries"),
    ("BH_Paso5_Icono_Crear_prendido.png", 188, 93, IDIOMA, "Crear", "Create"),
    ("BH_Paso6_Icono_Rotulado_prendido.png", 189, 98, IDIOMA, "Rotulado", "Labeled report"),
    ("BH_Paso6_Icono_Materiales_prendido.png", 189, 98, IDIOMA, "Materiales", "Materials"),
    ("BH_Paso6_Icono_Etiquetas_prendido.png", 189, 98, IDIOMA, "Envío", "Shipping label"),
    # Control bar of the 3D view
    ("BV3D_Fondo.png", 60, 560, COMUN, "", ""),
    ("BV3D_MinMax.png", 16, 62, COMUN, "", ""),
    ("BV3D_MaxMin.png", 16, 62, COMUN, "", ""),
    ("BV3D_LupaMas_apagado.png", 18, 18, COMUN, "", ""),
    ("BV3D_LupaMas_prendido.png", 21, 21, COMUN, "", ""),
    ("BV3D_LupaMenos_apagado.png", 18, 18, COMUN, "", ""),
    ("BV3D_LupaMenos_prendido.png", 21, 21, COMUN, "", ""),
    ("BV3D_maxilares_0.png", 43, 43, COMUN, "", ""),
    ("BV3D_maxilares_1.png", 44, 43, COMUN, "", ""),
    ("BV3D_maxilares_2.png", 44, 43, COMUN, "", ""),
    ("BV3D_maxilares_3.png", 43, 43, COMUN, "", ""),
    ("BV3D_Controles_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Controles_prendido.png", 43, 43, COMUN, "", ""),
    ("BV3D_GQ_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_GQ_prendido.png", 43, 43, COMUN, "", ""),
    ("BV3D_Centrar_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Centrar_prendido.png", 43, 43, COMUN, "", ""),
    ("BV3D_Foto_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Foto_prendido.png", 43, 43, COMUN, "", ""),
    ("BV3D_Tom_paciente_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Tom_paciente_prendido.png", 132, 43, COMUN, "", ""),
    ("BV3D_Tom_modelo_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Tom_modelo_prendido.png", 132, 43, COMUN, "", ""),
    ("BV3D_Nervio_apagado.png", 43, 43, COMUN, "", ""),
    ("BV3D_Nervio_prendido.png", 132, 43, COMUN, "", ""),
    # Control bars of the panoramic, axial, tangential and cross-section views
    ("BVPan_Fondo.png", 47, 275, COMUN, "", ""),
    ("BVAxial_Fondo.png", 47, 275, COMUN, "", ""),
    ("BVAux_Fondo.png", 47, 275, COMUN, "", ""),
    ("BV_MinMax.png", 13, 51, COMUN, "", ""),
    ("BV_MaxMin.png", 13, 51, COMUN, "", ""),
    ("BV_LupaMas_apagado.png", 16, 16, COMUN, "", ""),
    ("BV_LupaMas_prendido.png", 16, 16, COMUN, "", ""),
    ("BV_LupaMenos_apagado.png", 16, 16, COMUN, "", ""),
    ("BV_LupaMenos_prendido.png", 16, 16, COMUN, "", ""),
    ("BV_Cambiar_apagado.png", 31, 31, COMUN, "", ""),
    ("BV_Cambiar_prendido.png", 31, 31, COMUN, "", ""),
    ("BV_Controles_apagado.png", 31, 31, COMUN, "", ""),
    ("BV_Controles_prendido.png", 31, 31, COMUN, "", ""),
    ("BV_Foto_apagado.png", 31, 31, COMUN, "", ""),
    ("BV_Foto_prendido.png", 31, 31, COMUN, "", ""),
    ("BV_Regla_apagado.png", 31, 31, COMUN, "", ""),
    ("BV_Regla_prendido.png", 31, 31, COMUN, "", ""),
    ("BV_Poligonal_apagado.png", 31, 31, COMUN, "", ""),
    ("BV_Poligonal_prendido.png", 31, 31, COMUN, "", ""),
    # Display-settings panel of the views (the slider labels are pictograms)
    ("Controles_fondo_3D.png", 166, 272, COMUN, "", ""),
    ("Controles_fondo_general.png", 166, 253, COMUN, "", ""),
    ("Controles_fondo_Seccion.png", 166, 286, COMUN, "", ""),
    ("Controles_boton.png", 22, 21, COMUN, "", ""),
    ("Controles_boton_presionado.png", 12, 12, COMUN, "", ""),
    # Dialogs and panels
    ("Fondo_preferencias.png", 381, 448, COMUN, "", ""),
    ("opcion_seleccionado.png", 34, 34, COMUN, "", ""),
    ("opcion_deseleccionado.png", 34, 34, COMUN, "", ""),
    ("Acoplamiento_izq.png", 269, 571, IDIOMA, "Marcas de acoplamiento / Aceptar / Cancelar", "Alignment marks / Accept / Cancel"),
    ("Acoplamiento_der.png", 268, 573, COMUN, "", ""),
    ("Panel_Limites.png", 326, 549, IDIOMA, "Límites de la guía / Crear / Aceptar", "Guide boundaries / Create / Accept"),
    # Header buttons of the project browser (JPEG)
    ("botCol1_base.jpg", 145, 18, IDIOMA, "Código del Proyecto", "Project code"),
    ("botCol1_aba.jpg", 145, 18, IDIOMA, "Código del Proyecto", "Project code"),
    ("botCol1_arr.jpg", 145, 18, IDIOMA, "Código del Proyecto", "Project code"),
    ("botCol2_base.jpg", 145, 18, IDIOMA, "Fecha de Creación", "Date of Creation"),
    ("botCol2_aba.jpg", 145, 18, IDIOMA, "Fecha de Creación", "Date of Creation"),
    ("botCol2_arr.jpg", 145, 18, IDIOMA, "Fecha de Creación", "Date of Creation"),
    ("botCol3_base.jpg", 145, 18, IDIOMA, "Código de identificación", "Identification code"),
    ("botCol3_aba.jpg", 145, 18, IDIOMA, "Código de identificación", "Identification code"),
    ("botCol3_arr.jpg", 145, 18, IDIOMA, "Código de identificación", "Identification code"),
    ("botCol4_base.jpg", 145, 18, IDIOMA, "Apellido y Nombre", "Last / First Name"),
    ("botCol4_aba.jpg", 145, 18, IDIOMA, "Apellido y Nombre", "Last / First Name"),
    ("botCol4_arr.jpg", 145, 18, IDIOMA, "Apellido y Nombre", "Last / First Name"),
    ("botCol5_base.jpg", 145, 18, IDIOMA, "Fecha de Nacimiento", "Date of birth"),
    ("botCol5_aba.jpg", 145, 18, IDIOMA, "Fecha de Nacimiento", "Date of birth"),
    ("botCol5_arr.jpg", 145, 18, IDIOMA, "Fecha de Nacimiento", "Date of birth"),
    # Printed reports (white paper)
    ("logo_completo.png", 212, 50, COMUN, "Dentivox", "Dentivox"),
    ("titulo_cuadro_implantes.png", 520, 97, COMUN, "", ""),
    ("lineas_cuadro_implantes.png", 520, 55, COMUN, "", ""),
    ("base_cuadro_implantes.png", 520, 9, COMUN, "", ""),
]

# ---------------------------------------------------------------------------------------
# Colours (those of the program's style sheets)
# ---------------------------------------------------------------------------------------

FONDO = (23, 45, 48)
FONDO_MEDIO = (32, 59, 59)
FONDO_PANEL = (11, 17, 24)
TITULO = (78, 111, 105)
BOTON = (76, 90, 92)
BOTON_CLARO = (77, 93, 96)
BOTON_OSCURO = (42, 63, 65)
BORDE = (109, 146, 136)          # #6D9288
TEXTO = (177, 182, 184)
TEXTO_CLARO = (223, 225, 224)
TEXTO_APAGADO = (110, 124, 126)
ENCENDIDO = (106, 246, 186)
VERDE = (113, 188, 154)
VERDE_OSCURO = (72, 120, 114)
CAMPO = (154, 252, 226)
ICONO_APAGADO = (150, 163, 164)
PISTA = (52, 78, 78)

S = 4  # supersampling factor for shapes

CARPETA_FUENTES = "/usr/share/fonts/truetype/dejavu/"
_fuentes = {}


def fuente(tam, negrita=False, condensada=False):
    nombre = "DejaVuSans"
    if condensada:
        nombre += "Condensed"
    if negrita:
        nombre += "-Bold"
    clave = (nombre, tam)
    if clave not in _fuentes:
        _fuentes[clave] = ImageFont.truetype(os.path.join(CARPETA_FUENTES, nombre + ".ttf"), tam)
    return _fuentes[clave]


def rgba(color, alfa=255):
    return (color[0], color[1], color[2], alfa) if len(color) == 3 else color


def mezcla(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# ---------------------------------------------------------------------------------------
# Drawing surface: shapes at S times the size, text at the final size on top
# ---------------------------------------------------------------------------------------

class Lienzo:
    def __init__(self, ancho, alto, fondo=(0, 0, 0, 0), origen=(0, 0)):
        self.ancho, self.alto = ancho, alto
        self.ox, self.oy = origen
        self.img = Image.new("RGBA", (ancho * S, alto * S), rgba(fondo, 255) if len(fondo) == 3 else fondo)
        self.d = ImageDraw.Draw(self.img)
        self.textos = []

    # coordinates are in final pixels, relative to the origin
    def _p(self, x, y):
        return ((x - self.ox) * S, (y - self.oy) * S)

    def _caja(self, caja):
        x0, y0, x1, y1 = caja
        a = self._p(x0, y0)
        b = self._p(x1, y1)
        return [a[0], a[1], b[0] - 1, b[1] - 1]

    def rect(self, caja, relleno=None, borde=None, grosor=1.0, radio=0):
        kw = dict(fill=rgba(relleno) if relleno else None,
                  outline=rgba(borde) if borde else None,
                  width=max(1, int(round(grosor * S))) if borde else 0)
        if radio > 0:
            self.d.rounded_rectangle(self._caja(caja), radius=int(radio * S), **kw)
        else:
            self.d.rectangle(self._caja(caja), **kw)

    def elipse(self, caja, relleno=None, borde=None, grosor=1.0):
        self.d.ellipse(self._caja(caja), fill=rgba(relleno) if relleno else None,
                       outline=rgba(borde) if borde else None,
                       width=max(1, int(round(grosor * S))) if borde else 0)

    def circulo(self, cx, cy, r, relleno=None, borde=None, grosor=1.0):
        self.elipse((cx - r, cy - r, cx + r, cy + r), relleno, borde, grosor)

    def arco(self, caja, inicio, fin, color, grosor=1.0):
        self.d.arc(self._caja(caja), inicio, fin, fill=rgba(color), width=max(1, int(round(grosor * S))))

    def linea(self, puntos, color, grosor=1.0, redondeo=True):
        pts = [self._p(x, y) for x, y in puntos]
        w = max(1, int(round(grosor * S)))
        self.d.line(pts, fill=rgba(color), width=w, joint="curve")
        if redondeo and grosor >= 1.5:
            for x, y in (pts[0], pts[-1]):
                r = w / 2.0
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(color))

    def poligono(self, puntos, relleno=None, borde=None, grosor=1.0):
        pts = [self._p(x, y) for x, y in puntos]
        self.d.polygon(pts, fill=rgba(relleno) if relleno else None)
        if borde:
            self.linea(list(puntos) + [puntos[0]], borde, grosor)

    def degradado_vertical(self, caja, arriba, abajo):
        x0, y0, x1, y1 = [int(v) for v in self._caja(caja)]
        alto = max(1, y1 - y0)
        for y in range(y0, y1 + 1):
            c = mezcla(arriba, abajo, (y - y0) / alto)
            self.d.line([(x0, y), (x1, y)], fill=rgba(c))

    def texto(self, pos, cadena, tam, color, ancla="la", negrita=False, condensada=False):
        self.textos.append((pos, cadena, tam, color, ancla, negrita, condensada))

    def resultado(self):
        img = self.img.resize((self.ancho, self.alto), Image.LANCZOS)
        if self.textos:
            d = ImageDraw.Draw(img)
            for (x, y), cadena, tam, color, ancla, negrita, condensada in self.textos:
                d.text((x - self.ox, y - self.oy), cadena, font=fuente(tam, negrita, condensada),
                       fill=rgba(color), anchor=ancla)
        return img


def ancho_texto(cadena, tam, negrita=False, condensada=False):
    return fuente(tam, negrita, condensada).getlength(cadena)


def ajustar_tam(cadena, tam, ancho_max, negrita=False, condensada=False):
    while tam > 7 and ancho_texto(cadena, tam, negrita, condensada) > ancho_max:
        tam -= 1
    return tam


def parrafo(L, x, y, ancho, cadena, tam, color, interlineado=None, negrita=False):
    """Word-wrapped text; returns the y below the last line."""
    interlineado = interlineado or int(tam * 1.35)
    for bloque in cadena.split("\n"):
        linea = ""
        for palabra in bloque.split(" "):
            prueba = (linea + " " + palabra).strip()
            if ancho_texto(prueba, tam, negrita) <= ancho or not linea:
                linea = prueba
            else:
                L.texto((x, y), linea, tam, color, negrita=negrita)
                y += interlineado
                linea = palabra
        L.texto((x, y), linea, tam, color, negrita=negrita)
        y += interlineado
    return y


def resplandor(img, color=ENCENDIDO, radio=3, fuerza=1.6):
    """Puts a soft halo of the given colour under the opaque parts of img."""
    alfa = img.getchannel("A").filter(ImageFilter.GaussianBlur(radio))
    alfa = alfa.point(lambda v: min(255, int(v * fuerza)))
    halo = Image.new("RGBA", img.size, rgba(color, 0))
    halo.putalpha(alfa)
    return Image.alpha_composite(halo, img)


def pegar(base, img, pos=(0, 0)):
    capa = Image.new("RGBA", base.size, (0, 0, 0, 0))
    capa.paste(img, pos)
    return Image.alpha_composite(base, capa)


# ---------------------------------------------------------------------------------------
# Pictograms.  Each draws inside the box (x0, y0, x1, y1) with the colour given.
# ---------------------------------------------------------------------------------------

def _medidas(caja):
    x0, y0, x1, y1 = caja
    return x0, y0, x1 - x0, y1 - y0


def pic_arco(L, caja, c, g=2.5, puntos=True):
    x0, y0, w, h = _medidas(caja)
    L.arco((x0, y0, x0 + w, y0 + 2 * h - h * 0.2), 165, 375, c, g)
    if puntos:
        cx, cy = x0 + w / 2, y0 + (2 * h - h * 0.2) / 2
        rx, ry = w / 2, (2 * h - h * 0.2) / 2
        for ang in (175, 220, 270, 320, 365):
            a = math.radians(ang)
            L.circulo(cx + rx * math.cos(a), cy + ry * math.sin(a), g * 1.2, relleno=c)


def pic_poligonal(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    pts = [(x0 + w * 0.05, y0 + h * 0.95), (x0 + w * 0.12, y0 + h * 0.35), (x0 + w * 0.5, y0 + h * 0.08),
           (x0 + w * 0.88, y0 + h * 0.35), (x0 + w * 0.95, y0 + h * 0.95)]
    L.linea(pts, c, g)
    r = max(1.6, g * 1.1)
    for x, y in pts:
        L.rect((x - r, y - r, x + r, y + r), relleno=c)


def pic_mandibula(L, caja, c, lado, g=2.5, nervio=None):
    """Half of the lower jaw seen from above with the nerve canal; lado 'der' is drawn on the left."""
    x0, y0, w, h = _medidas(caja)
    if lado == "der":
        hueso = [(x0 + w * 0.95, y0 + h * 0.95), (x0 + w * 0.45, y0 + h * 0.85), (x0 + w * 0.15, y0 + h * 0.55),
                 (x0 + w * 0.08, y0 + h * 0.05)]
    else:
        hueso = [(x0 + w * 0.05, y0 + h * 0.95), (x0 + w * 0.55, y0 + h * 0.85), (x0 + w * 0.85, y0 + h * 0.55),
                 (x0 + w * 0.92, y0 + h * 0.05)]
    L.linea(hueso, c, g * 2.8)
    L.linea(hueso, FONDO_PANEL, g * 1.4)
    L.linea(hueso, nervio or c, g * 0.7)


def pic_nervio(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    pts = [(x0 + w * 0.05, y0 + h * 0.25), (x0 + w * 0.3, y0 + h * 0.55), (x0 + w * 0.55, y0 + h * 0.72),
           (x0 + w * 0.8, y0 + h * 0.7), (x0 + w * 0.95, y0 + h * 0.55)]
    L.linea(pts, c, g)
    for x, y in pts:
        L.circulo(x, y, g * 1.1, relleno=c)


def pic_modelo(L, caja, c, g=2.0, relleno=None):
    """Plaster cast: an arch on a base block."""
    x0, y0, w, h = _medidas(caja)
    L.rect((x0, y0 + h * 0.62, x0 + w, y0 + h), relleno=relleno, borde=c, grosor=g, radio=2)
    pic_arco(L, (x0 + w * 0.08, y0, x0 + w * 0.92, y0 + h * 0.6), c, g * 1.2, puntos=False)
    for i in range(5):
        xx = x0 + w * (0.2 + 0.15 * i)
        L.linea([(xx, y0 + h * 0.66), (xx, y0 + h * 0.82)], c, g * 0.6)


def pic_flecha_abajo(L, cx, y0, y1, c, g=2.0):
    L.linea([(cx, y0), (cx, y1)], c, g)
    a = (y1 - y0) * 0.45
    L.linea([(cx - a, y1 - a), (cx, y1), (cx + a, y1 - a)], c, g)


def pic_cargar(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    pic_flecha_abajo(L, x0 + w / 2, y0, y0 + h * 0.36, c, g)
    pic_modelo(L, (x0, y0 + h * 0.42, x0 + w, y0 + h), c, g)


def pic_acoplar(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    pic_arco(L, (x0, y0 + h * 0.25, x0 + w * 0.72, y0 + h), c, g, puntos=False)
    pic_arco(L, (x0 + w * 0.28, y0, x0 + w, y0 + h * 0.75), c, g * 0.6, puntos=False)
    for (a, b) in (((0.08, 0.85), (0.36, 0.6)), ((0.36, 0.34), (0.64, 0.09)), ((0.64, 0.85), (0.92, 0.6))):
        L.linea([(x0 + w * a[0], y0 + h * a[1]), (x0 + w * b[0], y0 + h * b[1])], c, g * 0.5)
        L.circulo(x0 + w * a[0], y0 + h * a[1], g * 1.3, relleno=c)
        L.circulo(x0 + w * b[0], y0 + h * b[1], g * 1.3, borde=c, grosor=g * 0.6)


def pic_implante(L, caja, c, g=1.6, relleno=None):
    """Screw implant with its abutment on top."""
    x0, y0, w, h = _medidas(caja)
    cx = x0 + w / 2
    # abutment
    L.poligono([(cx - w * 0.22, y0), (cx + w * 0.22, y0), (cx + w * 0.3, y0 + h * 0.2), (cx - w * 0.3, y0 + h * 0.2)],
               relleno=relleno, borde=c, grosor=g)
    # body
    cuerpo = [(cx - w * 0.4, y0 + h * 0.25), (cx + w * 0.4, y0 + h * 0.25), (cx + w * 0.36, y0 + h * 0.85),
              (cx, y0 + h), (cx - w * 0.36, y0 + h * 0.85)]
    L.poligono(cuerpo, relleno=relleno, borde=c, grosor=g)
    for i in range(5):
        yy = y0 + h * (0.35 + 0.11 * i)
        L.linea([(cx - w * 0.38, yy), (cx + w * 0.38, yy + h * 0.06)], c, g * 0.8)


def pic_mas(L, cx, cy, r, c, g=2.0):
    L.linea([(cx - r, cy), (cx + r, cy)], c, g)
    L.linea([(cx, cy - r), (cx, cy + r)], c, g)


def pic_pin(L, caja, c, g=1.6):
    x0, y0, w, h = _medidas(caja)
    cx = x0 + w / 2
    L.rect((cx - w * 0.4, y0, cx + w * 0.4, y0 + h * 0.16), borde=c, grosor=g, radio=2)
    L.poligono([(cx - w * 0.14, y0 + h * 0.16), (cx + w * 0.14, y0 + h * 0.16), (cx + w * 0.14, y0 + h * 0.82),
                (cx, y0 + h), (cx - w * 0.14, y0 + h * 0.82)], borde=c, grosor=g)


def pic_buje(L, caja, c, g=1.6):
    """Guide tube: a short cylinder."""
    x0, y0, w, h = _medidas(caja)
    e = h * 0.22
    L.elipse((x0, y0, x0 + w, y0 + e), borde=c, grosor=g)
    L.elipse((x0 + w * 0.25, y0 + e * 0.25, x0 + w * 0.75, y0 + e * 0.75), borde=c, grosor=g * 0.7)
    L.linea([(x0, y0 + e / 2), (x0, y0 + h - e / 2)], c, g)
    L.linea([(x0 + w, y0 + e / 2), (x0 + w, y0 + h - e / 2)], c, g)
    L.arco((x0, y0 + h - e, x0 + w, y0 + h), 0, 180, c, g)


def pic_limites(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    cx, cy, rx, ry = x0 + w / 2, y0 + h / 2, w / 2, h / 2
    pts = []
    for i in range(12):
        a = math.radians(i * 30 + 10)
        k = 1.0 if i % 2 == 0 else 0.82
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    for i in range(12):
        if i % 2 == 0:
            L.linea([pts[i], pts[(i + 1) % 12]], c, g)
        else:
            a, b = pts[i], pts[(i + 1) % 12]
            m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            L.linea([a, ((a[0] + m[0]) / 2, (a[1] + m[1]) / 2)], c, g)
    for x, y in pts:
        L.circulo(x, y, g * 1.1, relleno=c)


def pic_guia(L, caja, c, g=2.0):
    """Surgical guide: a horseshoe band with tube holes."""
    x0, y0, w, h = _medidas(caja)
    alto = 2 * h - h * 0.3
    e = g * 2.2
    L.arco((x0, y0, x0 + w, y0 + alto), 160, 380, c, g)
    L.arco((x0 + e, y0 + e, x0 + w - e, y0 + alto - e), 160, 380, c, g * 0.8)
    cx, cy = x0 + w / 2, y0 + alto / 2
    rx, ry = w / 2 - e / 2, alto / 2 - e / 2
    for ang in (195, 245, 295, 345):
        a = math.radians(ang)
        L.circulo(cx + rx * math.cos(a), cy + ry * math.sin(a), g * 1.25, relleno=c)


def pic_chispa(L, cx, cy, r, c, g=1.5):
    L.linea([(cx - r, cy), (cx + r, cy)], c, g)
    L.linea([(cx, cy - r), (cx, cy + r)], c, g)
    k = r * 0.55
    L.linea([(cx - k, cy - k), (cx + k, cy + k)], c, g * 0.7)
    L.linea([(cx - k, cy + k), (cx + k, cy - k)], c, g * 0.7)


def pic_impresora(L, caja, c, g=1.4):
    x0, y0, w, h = _medidas(caja)
    L.rect((x0 + w * 0.22, y0, x0 + w * 0.78, y0 + h * 0.35), borde=c, grosor=g)
    L.rect((x0, y0 + h * 0.3, x0 + w, y0 + h * 0.75), relleno=c, radio=1.5)
    L.rect((x0 + w * 0.22, y0 + h * 0.6, x0 + w * 0.78, y0 + h), relleno=FONDO_PANEL, borde=c, grosor=g)
    L.linea([(x0 + w * 0.32, y0 + h * 0.78), (x0 + w * 0.68, y0 + h * 0.78)], c, g * 0.6)
    L.linea([(x0 + w * 0.32, y0 + h * 0.9), (x0 + w * 0.6, y0 + h * 0.9)], c, g * 0.6)


def pic_notas(L, caja, c, g=2.0):
    x0, y0, w, h = _medidas(caja)
    L.rect((x0, y0, x0 + w * 0.78, y0 + h), borde=c, grosor=g, radio=3)
    for i in range(4):
        yy = y0 + h * (0.22 + 0.17 * i)
        L.linea([(x0 + w * 0.14, yy), (x0 + w * (0.62 if i < 3 else 0.42), yy)], c, g * 0.6)
    # pencil
    L.linea([(x0 + w * 0.98, y0 + h * 0.28), (x0 + w * 0.6, y0 + h * 0.9)], c, g * 1.8)
    L.linea([(x0 + w * 0.6, y0 + h * 0.9), (x0 + w * 0.56, y0 + h * 1.0)], c, g * 0.8)


def pic_lupa(L, caja, c, signo, g=1.6):
    x0, y0, w, h = _medidas(caja)
    r = w * 0.33
    cx, cy = x0 + w * 0.4, y0 + h * 0.4
    L.circulo(cx, cy, r, borde=c, grosor=g)
    L.linea([(cx + r * 0.72, cy + r * 0.72), (x0 + w * 0.94, y0 + h * 0.94)], c, g * 1.6)
    k = r * 0.5
    L.linea([(cx - k, cy), (cx + k, cy)], c, g * 0.8)
    if signo == "+":
        L.linea([(cx, cy - k), (cx, cy + k)], c, g * 0.8)


def pic_camara(L, caja, c, g=1.6):
    x0, y0, w, h = _medidas(caja)
    L.rect((x0, y0 + h * 0.22, x0 + w, y0 + h), borde=c, grosor=g, radio=2)
    L.rect((x0 + w * 0.3, y0, x0 + w * 0.62, y0 + h * 0.22), relleno=c)
    L.circulo(x0 + w * 0.5, y0 + h * 0.6, h * 0.25, borde=c, grosor=g)
    L.circulo(x0 + w * 0.84, y0 + h * 0.38, g * 0.7, relleno=c)


def pic_controles(L, caja, c, g=1.6):
    x0, y0, w, h = _medidas(caja)
    for i, k in enumerate((0.3, 0.7, 0.45)):
        yy = y0 + h * (0.15 + 0.35 * i)
        L.linea([(x0, yy), (x0 + w, yy)], c, g * 0.8)
        L.rect((x0 + w * k - 2.2, yy - 3.2, x0 + w * k + 2.2, yy + 3.2), relleno=c, radio=1)


def pic_cambiar(L, caja, c, g=1.6):
    x0, y0, w, h = _medidas(caja)
    L.rect((x0, y0, x0 + w * 0.55, y0 + h * 0.5), borde=c, grosor=g)
    L.rect((x0 + w * 0.6, y0 + h * 0.62, x0 + w, y0 + h), borde=c, grosor=g)
    # curved arrows between the two frames
    L.arco((x0 + w * 0.45, y0 + h * 0.05, x0 + w * 1.05, y0 + h * 0.75), 270, 350, c, g)
    L.linea([(x0 + w * 0.92, y0 + h * 0.36), (x0 + w * 1.0, y0 + h * 0.5), (x0 + w * 1.02, y0 + h * 0.33)], c, g)
    L.arco((x0 - w * 0.05, y0 + h * 0.3, x0 + w * 0.55, y0 + h * 0.98), 90, 170, c, g)
    L.linea([(x0 + w * 0.08, y0 + h * 0.7), (x0 + w * 0.0, y0 + h * 0.56), (x0 - w * 0.02, y0 + h * 0.72)], c, g)


def pic_regla(L, caja, c, g=1.5):
    x0, y0, w, h = _medidas(caja)
    # a ruler across the box, slanted
    p = [(x0, y0 + h * 0.7), (x0 + w * 0.7, y0), (x0 + w, y0 + h * 0.3), (x0 + w * 0.3, y0 + h)]
    L.poligono(p, borde=c, grosor=g)
    for i in range(1, 7):
        t = i / 7.0
        ax, ay = x0 + w * 0.7 * t, y0 + h * 0.7 - h * 0.7 * t
        largo = 0.32 if i % 2 == 0 else 0.18
        L.linea([(ax, ay), (ax + w * largo * 0.7, ay + h * largo * 0.7)], c, g * 0.7, redondeo=False)


def pic_diana(L, caja, c, g=1.6):
    x0, y0, w, h = _medidas(caja)
    cx, cy, r = x0 + w / 2, y0 + h / 2, min(w, h) / 2
    L.circulo(cx, cy, r * 0.72, borde=c, grosor=g)
    for a, b in (((cx - r, cy), (cx - r * 0.35, cy)), ((cx + r * 0.35, cy), (cx + r, cy)),
                 ((cx, cy - r), (cx, cy - r * 0.35)), ((cx, cy + r * 0.35), (cx, cy + r))):
        L.linea([a, b], c, g)
    L.circulo(cx, cy, g * 1.2, relleno=c)


def pic_paciente(L, caja, c, g=1.6):
    """Head and shoulders: the patient's scan."""
    x0, y0, w, h = _medidas(caja)
    cx = x0 + w / 2
    L.elipse((cx - w * 0.24, y0, cx + w * 0.24, y0 + h * 0.58), borde=c, grosor=g)
    L.arco((x0, y0 + h * 0.62, x0 + w, y0 + h * 1.5), 180, 360, c, g)
    L.arco((cx - w * 0.12, y0 + h * 0.26, cx + w * 0.12, y0 + h * 0.44), 20, 160, c, g * 0.8)


def pic_sol(L, caja, c, g=1.3):
    x0, y0, w, h = _medidas(caja)
    cx, cy, r = x0 + w / 2, y0 + h / 2, min(w, h) / 2
    L.circulo(cx, cy, r * 0.42, relleno=c)
    for i in range(8):
        a = math.radians(i * 45)
        L.linea([(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a)),
                 (cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a))], c, g)


def pic_contraste(L, caja, c, g=1.3):
    x0, y0, w, h = _medidas(caja)
    cx, cy, r = x0 + w / 2, y0 + h / 2, min(w, h) / 2 * 0.9
    L.d.pieslice(L._caja((cx - r, cy - r, cx + r, cy + r)), 90, 270, fill=rgba(c))
    L.circulo(cx, cy, r, borde=c, grosor=g)


def pic_nivel(L, caja, c, g=1.3):
    """Window position: a grey ramp with a marker."""
    x0, y0, w, h = _medidas(caja)
    L.poligono([(x0, y0 + h * 0.85), (x0 + w, y0 + h * 0.85), (x0 + w, y0 + h * 0.2)], borde=c, grosor=g)
    L.linea([(x0 + w * 0.55, y0), (x0 + w * 0.55, y0 + h)], c, g * 1.4)


def pic_ancho(L, caja, c, g=1.3):
    """Window width: a double arrow between two stops."""
    x0, y0, w, h = _medidas(caja)
    cy = y0 + h / 2
    L.linea([(x0, y0 + h * 0.1), (x0, y0 + h * 0.9)], c, g)
    L.linea([(x0 + w, y0 + h * 0.1), (x0 + w, y0 + h * 0.9)], c, g)
    L.linea([(x0 + w * 0.15, cy), (x0 + w * 0.85, cy)], c, g)
    a = h * 0.28
    L.linea([(x0 + w * 0.15 + a, cy - a), (x0 + w * 0.15, cy), (x0 + w * 0.15 + a, cy + a)], c, g)
    L.linea([(x0 + w * 0.85 - a, cy - a), (x0 + w * 0.85, cy), (x0 + w * 0.85 - a, cy + a)], c, g)


def pic_opacidad(L, caja, c, g=1.2):
    x0, y0, w, h = _medidas(caja)
    n = 3
    for i in range(n):
        for j in range(n):
            if (i + j) % 2 == 0:
                L.rect((x0 + w * i / n, y0 + h * j / n, x0 + w * (i + 1) / n, y0 + h * (j + 1) / n), relleno=c)
    L.rect((x0, y0, x0 + w, y0 + h), borde=c, grosor=g)


def pic_diente(L, caja, c, relleno=None, g=2.0):
    """A molar: crown and two roots."""
    x0, y0, w, h = _medidas(caja)
    pts = []
    # crown top with two cusps
    for i in range(21):
        t = i / 20.0
        x = x0 + w * (0.06 + 0.88 * t)
        y = y0 + h * (0.1 - 0.08 * math.sin(math.pi * 2 * t) ** 2 * (1 if 0.1 < t < 0.9 else 0.3))
        pts.append((x, y))
    pts += [(x0 + w * 0.98, y0 + h * 0.3), (x0 + w * 0.9, y0 + h * 0.55), (x0 + w * 0.82, y0 + h * 0.95),
            (x0 + w * 0.72, y0 + h), (x0 + w * 0.62, y0 + h * 0.75), (x0 + w * 0.5, y0 + h * 0.58),
            (x0 + w * 0.38, y0 + h * 0.75), (x0 + w * 0.28, y0 + h), (x0 + w * 0.18, y0 + h * 0.95),
            (x0 + w * 0.1, y0 + h * 0.55), (x0 + w * 0.02, y0 + h * 0.3)]
    L.poligono(pts, relleno=relleno, borde=c, grosor=g)


def pic_maxilares(L, caja, c_sup, c_inf, g=2.2):
    x0, y0, w, h = _medidas(caja)
    # upper arch opening downwards, lower arch opening upwards
    L.arco((x0, y0, x0 + w, y0 + h * 0.9), 195, 345, c_sup, g)
    L.arco((x0, y0 + h * 0.1, x0 + w, y0 + h), 15, 165, c_inf, g)
    for k in (0.3, 0.5, 0.7):
        L.linea([(x0 + w * k, y0 + h * 0.12 + (0.06 if k != 0.5 else 0) * h),
                 (x0 + w * k, y0 + h * 0.26 + (0.06 if k != 0.5 else 0) * h)], c_sup, g * 0.8)
        L.linea([(x0 + w * k, y0 + h * 0.74 - (0.06 if k != 0.5 else 0) * h),
                 (x0 + w * k, y0 + h * 0.88 - (0.06 if k != 0.5 else 0) * h)], c_inf, g * 0.8)


def pic_gamma(L, caja, c):
    x0, y0, w, h = _medidas(caja)
    L.texto((x0 + w / 2, y0 + h / 2 + 1), "γ", int(h * 1.1), c, ancla="mm", negrita=True)


# ---------------------------------------------------------------------------------------
# Button faces of the view bars
# ---------------------------------------------------------------------------------------

def cara_boton(ancho, alto, pictograma, encendido, margen=0.22, radio=None):
    """A rounded button face with a pictogram; the 'on' face is lit and glows."""
    L = Lienzo(ancho, alto)
    r = radio if radio is not None else max(3, min(ancho, alto) * 0.22)
    m = 1.0
    if encendido:
        L.rect((m, m, ancho - m, alto - m), relleno=(30, 86, 74), borde=ENCENDIDO, grosor=1.2, radio=r)
        color = ENCENDIDO
    else:
        L.rect((m, m, ancho - m, alto - m), relleno=FONDO_MEDIO, borde=TITULO, grosor=1.0, radio=r)
        color = ICONO_APAGADO
    mx, my = ancho * margen, alto * margen
    caja = (mx, my, ancho - mx, alto - my)
    pictograma(L, caja, color)
    img = L.resultado()
    if encendido:
        # a second, brighter copy of the pictogram drawn over a soft halo
        P = Lienzo(ancho, alto)
        pictograma(P, caja, (190, 255, 225))
        brillo = resplandor(P.resultado(), radio=max(1, ancho / 20.0), fuerza=1.3)
        img = Image.alpha_composite(img, brillo)
    return img


def lupa_cara(tam, signo, encendido):
    L = Lienzo(tam, tam)
    if encendido:
        L.circulo(tam / 2, tam / 2, tam / 2 - 0.5, relleno=(30, 86, 74), borde=ENCENDIDO, grosor=1)
        c = (190, 255, 225)
    else:
        L.circulo(tam / 2, tam / 2, tam / 2 - 0.5, relleno=FONDO_MEDIO, borde=TITULO, grosor=1)
        c = ICONO_APAGADO
    k = tam * 0.18
    pic_lupa(L, (k, k, tam - k, tam - k), c, signo, g=max(1.1, tam / 13.0))
    return L.resultado()


def pestana(ancho, alto, hacia_izquierda):
    """Collapse tab of a bar; the arrow points to where the bar will go."""
    L = Lienzo(ancho, alto)
    L.rect((0, 0, ancho + 6, alto), relleno=TITULO, borde=BORDE, grosor=1, radio=ancho * 0.45)
    cx, cy, a = ancho * 0.52, alto / 2, ancho * 0.22
    for dy in (-alto * 0.14, alto * 0.14):
        if hacia_izquierda:
            L.linea([(cx + a, cy + dy - a * 1.3), (cx - a, cy + dy), (cx + a, cy + dy + a * 1.3)], TEXTO_CLARO, 1.4)
        else:
            L.linea([(cx - a, cy + dy - a * 1.3), (cx + a, cy + dy), (cx - a, cy + dy + a * 1.3)], TEXTO_CLARO, 1.4)
    return L.resultado()


def fondo_barra(ancho, alto, separadores):
    L = Lienzo(ancho, alto)
    L.rect((0, 0, ancho + 10, alto), relleno=(19, 36, 39, 235), borde=BORDE, grosor=1, radio=8)
    for y in separadores:
        L.linea([(6, y), (ancho - 6, y)], (60, 92, 88), 1, redondeo=False)
    return L.resultado()


# ---------------------------------------------------------------------------------------
# Step toolbar.  All coordinates are those of the toolbar background (1238 x 157).
# ---------------------------------------------------------------------------------------

PASOS_X = [0, 141, 319, 518, 851, 1043, 1238]
TITULOS_PASOS = {
    "es": ["Arco panorámico", "Nervios", "Complemento", "Implantes y pines", "Guía quirúrgica", "Reportes"],
    "en": ["Panoramic arch", "Nerves", "Complement", "Implants and pins", "Surgical guide", "Reports"],
}
AVANCE_X = [1, 83, 239, 423, 705, 948, 1238]
AVANCE_Y = [120, 121, 120, 121, 122, 121]
AVANCE_ALTO = 35
PISTA_Y = 134
# progress marks: under the tooltips of the small step buttons (steps 2, 4, 5, 6)
MARCAS_X = [70, 258, 418, 701, 946, 1145]

# element -> (pictogram box, caption position, captions)
ELEMENTOS = {
    "paso1": ((38, 38, 104, 88), (71, 104), ("Trazar arco", "Draw arch")),
    "nervio_der": ((160, 52, 215, 95), (187, 107), ("Derecho", "Right")),
    "nervio_izq": ((245, 52, 300, 95), (272, 107), ("Izquierdo", "Left")),
    "paso3_1": ((341, 48, 383, 93), (362, 107), ("Cargar", "Load")),
    "paso3_2": ((433, 50, 487, 93), (460, 107), ("Acoplar", "Align")),
    "implante": ((554, 49, 580, 100), (567, 110), ("Implante", "Implant")),
    "clonar": ((630, 49, 668, 100), (649, 110), ("Clonar", "Clone")),
    "bujes": ((717, 52, 745, 98), (731, 110), ("Bujes", "Tubes")),
    "pin": ((790, 31, 814, 80), (802, 92), ("Pin", "Pin")),
    "limites": ((881, 54, 930, 96), (905, 110), ("Límites", "Boundaries")),
    "crear": ((973, 54, 1022, 96), (997, 110), ("Crear", "Create")),
    "rotulado": ((1072, 46, 1218, 70), None, ("Rotulado", "Labeled report")),
    "materiales": ((1072, 71, 1218, 95), None, ("Materiales", "Materials")),
    "etiquetas": ((1072, 98, 1218, 122), None, ("Envío", "Shipping label")),
}


def dibujar_elemento(L, clave, encendido, idioma, con_rotulo=True):
    caja, pos, rotulos = ELEMENTOS[clave]
    c = (200, 255, 230) if encendido else ICONO_APAGADO
    ct = ENCENDIDO if encendido else TEXTO
    rotulo = rotulos[0 if idioma == "es" else 1]
    if clave == "paso1":
        pic_arco(L, caja, c, 3.0)
    elif clave in ("nervio_der", "nervio_izq"):
        pic_mandibula(L, caja, c, "der" if clave == "nervio_der" else "izq", 2.4,
                      nervio=(255, 214, 110) if encendido else (196, 170, 120))
    elif clave == "paso3_1":
        pic_cargar(L, caja, c, 2.0)
    elif clave == "paso3_2":
        pic_acoplar(L, caja, c, 2.0)
    elif clave == "implante":
        x0, y0, x1, y1 = caja
        pic_implante(L, (x0, y0 + 8, x1 - 4, y1), c, 1.6)
        pic_mas(L, x1 - 3, y0 + 4, 4, c, 1.8)
    elif clave == "clonar":
        x0, y0, x1, y1 = caja
        pic_implante(L, (x0, y0 + 8, x0 + 22, y1), c, 1.4)
        pic_implante(L, (x1 - 22, y0, x1, y1 - 8), c, 1.4, relleno=FONDO_MEDIO)
    elif clave == "bujes":
        x0, y0, x1, y1 = caja
        pic_buje(L, (x0, y0, x1, y0 + 20), c, 1.6)
        pic_implante(L, (x0 + 6, y0 + 22, x1 - 6, y1), c, 1.3)
    elif clave == "pin":
        pic_pin(L, caja, c, 1.6)
    elif clave == "limites":
        pic_limites(L, caja, c, 2.0)
    elif clave == "crear":
        x0, y0, x1, y1 = caja
        pic_guia(L, (x0, y0 + 8, x1, y1), c, 2.0)
        pic_chispa(L, x1 - 4, y0 + 4, 6, c, 1.6)
    elif clave in ("rotulado", "materiales", "etiquetas"):
        x0, y0, x1, y1 = caja
        if encendido:
            L.rect((x0, y0, x1, y1), relleno=(30, 86, 74), borde=ENCENDIDO, grosor=1.2, radio=5)
        else:
            L.rect((x0, y0, x1, y1), relleno=FONDO_MEDIO, borde=TITULO, grosor=1.0, radio=5)
        pic_impresora(L, (x0 + 7, y0 + 4, x0 + 25, y1 - 4), c, 1.3)
        if con_rotulo:
            tam = ajustar_tam(rotulo, 12, x1 - x0 - 38, condensada=True)
            L.texto((x0 + 32, (y0 + y1) / 2 + 0.5), rotulo, tam, ct if encendido else TEXTO_CLARO, ancla="lm",
                    condensada=True)
        return
    if con_rotulo and pos is not None:
        tam = ajustar_tam(rotulo, 11, 76, condensada=True)
        L.texto(pos, rotulo, tam, ct, ancla="mm", condensada=True)


def bh_fondo(idioma):
    ancho, alto = 1238, 157
    L = Lienzo(ancho, alto, fondo=FONDO)
    L.degradado_vertical((0, 0, ancho, 23), (18, 34, 37), (14, 28, 31))
    L.degradado_vertical((0, 23, ancho, 118), FONDO_MEDIO, FONDO)
    L.degradado_vertical((0, 118, ancho, alto), FONDO, (17, 33, 36))
    L.linea([(0, 22.5), (ancho, 22.5)], (60, 92, 88), 1, redondeo=False)
    # step headers and separators
    for i in range(6):
        x0, x1 = PASOS_X[i], PASOS_X[i + 1]
        if i > 0:
            L.linea([(x0 + 0.5, 4), (x0 + 0.5, 116)], (60, 92, 88), 1, redondeo=False)
        L.circulo(x0 + 13, 11.5, 8, relleno=TITULO)
        L.texto((x0 + 13, 12), str(i + 1), 11, TEXTO_CLARO, ancla="mm", negrita=True)
        titulo = TITULOS_PASOS[idioma][i]
        limite = x1 - x0 - 30 if i != 5 else x1 - x0 - 46
        L.texto((x0 + 26, 12), titulo, ajustar_tam(titulo, 12, limite), TEXTO, ancla="lm")
    for clave in ELEMENTOS:
        dibujar_elemento(L, clave, False, idioma)
    # progress track
    L.linea([(8, PISTA_Y), (1226, PISTA_Y)], PISTA, 4)
    for i, x in enumerate(MARCAS_X):
        L.circulo(x, PISTA_Y, 9.5, relleno=FONDO, borde=PISTA, grosor=2.5)
        L.texto((x, PISTA_Y + 0.5), str(i + 1), 10, TEXTO_APAGADO, ancla="mm", negrita=True)
    return L.resultado()


def capa_avance():
    """The lit progress track over the whole toolbar width."""
    L = Lienzo(1238, 157)
    L.linea([(8, PISTA_Y), (1226, PISTA_Y)], ENCENDIDO, 4)
    for i, x in enumerate(MARCAS_X):
        L.circulo(x, PISTA_Y, 9.5, relleno=(30, 86, 74), borde=ENCENDIDO, grosor=2.5)
        L.texto((x, PISTA_Y + 0.5), str(i + 1), 10, (220, 255, 240), ancla="mm", negrita=True)
    return resplandor(L.resultado(), radio=2.5, fuerza=1.2)


def bh_avance(i, capa):
    x0, x1, y0 = AVANCE_X[i], AVANCE_X[i + 1], AVANCE_Y[i]
    return capa.crop((x0, y0, x1, y0 + AVANCE_ALTO))


def bh_brillo(i, idioma):
    x0, x1 = PASOS_X[i], PASOS_X[i + 1]
    ancho, alto = x1 - x0, 95
    L = Lienzo(ancho, alto)
    # soft lit wash, strongest at the top edge
    for y in range(alto):
        a = int(70 * (1 - y / alto) ** 1.6) + 8
        L.rect((2, y, ancho - 2, y + 1), relleno=(ENCENDIDO[0], ENCENDIDO[1], ENCENDIDO[2], a))
    L.linea([(4, 1), (ancho - 4, 1)], ENCENDIDO, 2)
    etiqueta = ("✓ Paso %d" if idioma == "es" else "✓ Step %d") % (i + 1)
    L.texto((6, 4), etiqueta, 10, ENCENDIDO, negrita=True)
    return L.resultado()


def bh_icono(claves, origen, tam, idioma, con_rotulo):
    L = Lienzo(tam[0], tam[1], origen=origen)
    for clave in claves:
        dibujar_elemento(L, clave, True, idioma, con_rotulo)
    return resplandor(L.resultado(), radio=2.5, fuerza=1.1)


# ---------------------------------------------------------------------------------------
# Workspace pictures
# ---------------------------------------------------------------------------------------

# Rows of "Fondo.png" shown on the 1366 x 768 design screen: the screen less the 52-pixel top
# band that the layout metrics reserve above the workspace (alto_barra_superior).
ALTO_VISIBLE_FONDO = 768 - 52


def fondo_general(idioma, rotulo):
    ancho, alto = 1366, 768
    L = Lienzo(ancho, alto, fondo=FONDO)
    # the bands line up with the toolbar background (at x = 14) so the two meet without seams
    L.degradado_vertical((0, 0, ancho, 23), (18, 34, 37), (14, 28, 31))
    L.degradado_vertical((0, 23, ancho, 118), FONDO_MEDIO, FONDO)
    L.degradado_vertical((0, 118, ancho, 157), FONDO, (17, 33, 36))
    L.degradado_vertical((0, 157, ancho, alto), (14, 27, 30), (8, 14, 17))
    L.linea([(0, 22.5), (ancho, 22.5)], (60, 92, 88), 1, redondeo=False)
    L.linea([(0, 164), (ancho, 164)], (40, 66, 66), 1, redondeo=False)
    # The workspace starts below the window's top band, so only the first ALTO_VISIBLE_FONDO rows
    # of the picture are on the design screen: the caption stays inside them.
    # It ends inside the main view's area (x 354 to 1007), which covers it once a project is open.
    L.texto((1000, ALTO_VISIBLE_FONDO - 14), "Dentivox · " + rotulo, 12, (52, 78, 80), ancla="rs")
    img = L.resultado().convert("RGB")
    return img


def logo_icono():
    L = Lienzo(128, 128)
    L.rect((4, 4, 124, 124), relleno=FONDO_MEDIO, borde=BORDE, grosor=3, radio=26)
    pic_diente(L, (30, 24, 98, 100), (230, 240, 236), relleno=(120, 190, 170), g=4)
    L.linea([(64, 62), (64, 112)], ENCENDIDO, 6)
    return L.resultado()


def logo_dentivox():
    L = Lienzo(176, 44)
    pic_diente(L, (4, 5, 36, 39), TEXTO_CLARO, relleno=TITULO, g=2.2)
    L.linea([(20, 22), (20, 42)], ENCENDIDO, 3)
    tam = ajustar_tam("Dentivox", 27, 176 - 46, negrita=True)
    L.texto((44, 23), "Denti", tam, TEXTO_CLARO, ancla="lm", negrita=True)
    L.texto((44 + ancho_texto("Denti", tam, True), 23), "vox", tam, ENCENDIDO, ancla="lm", negrita=True)
    return L.resultado()


def logo_completo():
    L = Lienzo(212, 50, fondo=(255, 255, 255))
    pic_diente(L, (8, 6, 44, 44), (32, 59, 59), relleno=(190, 222, 212), g=2.4)
    L.linea([(26, 24), (26, 47)], (40, 150, 115), 3)
    tam = ajustar_tam("Dentivox", 30, 212 - 58, negrita=True)
    L.texto((54, 25), "Denti", tam, (32, 59, 59), ancla="lm", negrita=True)
    L.texto((54 + ancho_texto("Denti", tam, True), 25), "vox", tam, (40, 150, 115), ancla="lm", negrita=True)
    return L.resultado().convert("RGB")


def boton_notas(idioma, encendido):
    ancho, alto = 72, 109
    L = Lienzo(ancho, alto, fondo=FONDO)
    L.degradado_vertical((0, 0, ancho, alto), FONDO_MEDIO, FONDO)
    if encendido:
        L.rect((3, 3, ancho - 3, alto - 3), relleno=(30, 86, 74), borde=ENCENDIDO, grosor=1.4, radio=8)
        c, ct = (200, 255, 230), ENCENDIDO
    else:
        L.rect((3, 3, ancho - 3, alto - 3), relleno=FONDO_MEDIO, borde=TITULO, grosor=1.0, radio=8)
        c, ct = ICONO_APAGADO, TEXTO
    P = Lienzo(ancho, alto)
    pic_notas(P, (16, 20, 58, 72), c, 2.2)
    icono = P.resultado()
    if encendido:
        icono = resplandor(icono, radio=2.5, fuerza=1.2)
    img = Image.alpha_composite(L.resultado(), icono)
    d = ImageDraw.Draw(img)
    rotulo = "Notas" if idioma == "es" else "Notes"
    d.text((ancho / 2, 90), rotulo, font=fuente(12, True), fill=rgba(ct), anchor="mm")
    return img.convert("RGB")


# ---------------------------------------------------------------------------------------
# View bars
# ---------------------------------------------------------------------------------------

def boton_tom_prendido(pictograma):
    """On face of a transparency button: widened to the left around its slider."""
    ancho, alto = 132, 43
    L = Lienzo(ancho, alto)
    L.rect((1, 1, ancho - 1, alto - 1), relleno=(30, 86, 74), borde=ENCENDIDO, grosor=1.2, radio=9)
    # the slider lies at x 21..61, y 17..25: a darker slot under it
    L.rect((15, 13, 67, 29), relleno=(16, 44, 40), borde=(60, 130, 110), grosor=1, radio=6)
    pic_opacidad(L, (72, 15, 84, 27), (120, 200, 170), 1)
    L.linea([(89.5, 6), (89.5, 37)], (60, 130, 110), 1, redondeo=False)
    img = L.resultado()
    P = Lienzo(ancho, alto)
    pictograma(P, (89 + 43 * 0.22, 43 * 0.22, 132 - 43 * 0.22, 43 - 43 * 0.22), (190, 255, 225))
    return Image.alpha_composite(img, resplandor(P.resultado(), radio=2, fuerza=1.3))


def maxilares(estado, ancho):
    L = Lienzo(ancho, 43)
    L.rect((1, 1, ancho - 1, 42), relleno=FONDO_MEDIO, borde=TITULO, grosor=1.0, radio=9)
    fuerte, tenue = (200, 255, 230), (84, 104, 106)
    sup = fuerte if estado in (0, 1) else tenue
    inf = fuerte if estado in (0, 2) else tenue
    if estado == 3:
        sup = inf = ICONO_APAGADO
    pic_maxilares(L, (9, 8, ancho - 9, 35), sup, inf, 2.2)
    return L.resultado()


# ---------------------------------------------------------------------------------------
# Panels and dialogs
# ---------------------------------------------------------------------------------------

FILAS_DESLIZADORES = (0, 29, 58, 85, 111, 139)
CAMPOS_DESLIZADORES = (-5, 23, 51, 79, 107, 135)
PICTOGRAMAS_AJUSTE = (pic_sol, pic_contraste, pic_nivel, pic_ancho, pic_opacidad, pic_gamma)


def controles_fondo(alto, y0, objetos):
    ancho = 166
    L = Lienzo(ancho, alto)
    L.rect((0, 0, ancho, alto), relleno=(19, 36, 39), borde=BORDE, grosor=1, radio=8)
    L.rect((1, 1, ancho - 1, 20), relleno=TITULO, radio=7)
    L.rect((1, 10, ancho - 1, 20), relleno=TITULO)
    # display option box
    L.rect((11, 25, 153, 47), relleno=FONDO_PANEL, borde=(60, 92, 88), grosor=1, radio=3)
    L.poligono([(142, 34), (149, 34), (145.5, 38.5)], relleno=CAMPO)
    L.linea([(8, 68), (158, 68)], (60, 92, 88), 1, redondeo=False)
    for k in range(6):
        ys = y0 + FILAS_DESLIZADORES[k]
        yc = ys + 5
        pic = PICTOGRAMAS_AJUSTE[k]
        if pic is pic_gamma:
            pic(L, (14, yc - 7, 30, yc + 7), TEXTO)
        else:
            pic(L, (14, yc - 6, 30, yc + 6), TEXTO)
        yf = y0 + CAMPOS_DESLIZADORES[k]
        L.rect((125, yf - 1, 156, yf + 16), relleno=FONDO_PANEL, borde=(50, 80, 78), grosor=1, radio=3)
    if objetos:
        yl = 236 if alto < 280 else 234
        L.linea([(8, yl), (158, yl)], (60, 92, 88), 1, redondeo=False)
    return L.resultado()


def boton_panel(presionado):
    if presionado:
        L = Lienzo(12, 12)
        L.rect((0.5, 0.5, 11.5, 11.5), relleno=ENCENDIDO, borde=(200, 255, 230), grosor=1, radio=3)
        return L.resultado()
    L = Lienzo(22, 21)
    L.rect((4, 3.5, 18, 17.5), relleno=FONDO_PANEL, borde=VERDE, grosor=1.3, radio=3)
    return L.resultado()


def opcion(seleccionado):
    L = Lienzo(34, 34)
    L.circulo(17, 17, 14, relleno=FONDO_PANEL, borde=VERDE if not seleccionado else ENCENDIDO, grosor=2.2)
    if seleccionado:
        L.circulo(17, 17, 7.5, relleno=ENCENDIDO)
    img = L.resultado()
    return resplandor(img, radio=1.5, fuerza=0.8) if seleccionado else img


def boton_dibujado(L, caja, rotulo, claro=True):
    L.rect(caja, relleno=BOTON_CLARO if claro else BOTON_OSCURO, borde=(100, 120, 122), grosor=1, radio=4)
    x0, y0, x1, y1 = caja
    L.texto(((x0 + x1) / 2, (y0 + y1) / 2 + 0.5), rotulo, ajustar_tam(rotulo, 12, x1 - x0 - 8), TEXTO, ancla="mm")


def panel_base(ancho, alto, titulo):
    L = Lienzo(ancho, alto, fondo=FONDO_PANEL)
    L.rect((0, 0, ancho, alto), relleno=FONDO, borde=BORDE, grosor=1, radio=10)
    L.rect((1, 1, ancho - 1, 44), relleno=TITULO, radio=9)
    L.rect((1, 30, ancho - 1, 44), relleno=TITULO)
    L.texto((16, 23), titulo, ajustar_tam(titulo, 16, ancho - 30), TEXTO_CLARO, ancla="lm")
    return L


# The wording matches the language tables (lines 394 to 407 of castellano.txt / english.txt).
TEXTOS_ACOPLE = {
    "es": {
        "titulo": "Marcas de acoplamiento",
        "indicacion": ["Señale las mismas marcas", "en la tomografía del paciente", "y en la del complemento."],
        "paciente": ("Marcas", "del paciente"),
        "complemento": ("Marcas", "del complemento"),
        "ayuda": [["Para agregar una marca,", "mantenga presionada la tecla Shift", "y haga clic sobre la imagen."],
                  ["Para borrar una marca,", "mantenga presionada la tecla Shift", "y haga clic sobre la marca."],
                  ["Presione Backspace para borrar", "la última marca."]],
        "aceptar": "Aceptar", "cancelar": "Cancelar",
    },
    "en": {
        "titulo": "Alignment marks",
        "indicacion": ["Place the same marks", "on the patient's CT scan", "and on the complement's CT scan."],
        "paciente": ("Marks", "on patient"),
        "complemento": ("Marks", "on complement"),
        "ayuda": [["To add a mark,", "hold down the Shift key", "and click on the image."],
                  ["To delete a mark,", "hold down the Shift key", "and click on the mark."],
                  ["Press Backspace to delete", "the last mark."]],
        "aceptar": "Accept", "cancelar": "Cancel",
    },
}


def acoplamiento_izq(idioma):
    t = TEXTOS_ACOPLE[idioma]
    ancho, alto = 269, 571
    L = panel_base(ancho, alto, t["titulo"])
    y = 62
    for linea in t["indicacion"]:
        L.texto((20, y), linea, ajustar_tam(linea, 13, ancho - 40), TEXTO_CLARO)
        y += 18
    for (y, clave) in ((147, "paciente"), (230, "complemento")):
        L.rect((24, y - 18, 245, y + 38), relleno=FONDO_MEDIO, borde=(60, 92, 88), grosor=1, radio=6)
        L.texto((36, y - 3), t[clave][0], 13, VERDE)
        L.texto((36, y + 14), t[clave][1], 13, VERDE, negrita=True)
        L.rect((201, y - 4, 231, y + 24), relleno=FONDO_PANEL, borde=(60, 92, 88), grosor=1, radio=4)
    L.linea([(20, 290), (249, 290)], (60, 92, 88), 1, redondeo=False)
    y = 306
    for bloque in t["ayuda"]:
        for k, linea in enumerate(bloque):
            L.texto((22, y), linea, ajustar_tam(linea, 12, ancho - 44), CAMPO if k else TEXTO_CLARO)
            y += 17
        y += 14
    boton_dibujado(L, (32, 507, 125, 531), t["aceptar"])
    boton_dibujado(L, (142, 507, 235, 531), t["cancelar"])
    return L.resultado().convert("RGB")


def acoplamiento_der():
    ancho, alto = 268, 573
    L = Lienzo(ancho, alto, fondo=FONDO_PANEL)
    L.rect((0, 0, ancho, alto), relleno=FONDO, borde=BORDE, grosor=1, radio=10)
    for (yt, filas) in ((25, (80, 129, 174, 221)), (292, (357, 407, 451, 498))):
        L.rect((14, yt - 8, ancho - 14, filas[-1] + 28), relleno=FONDO_MEDIO, borde=(60, 92, 88), grosor=1, radio=8)
        L.rect((70, yt - 2, 192, yt + 21), relleno=TITULO, radio=6)
        for k, (y, pic) in enumerate(zip(filas, (None, pic_contraste, pic_sol, pic_opacidad))):
            caja = (40, y - 8, 62, y + 14)
            if pic is None:
                pic_lupa(L, caja, TEXTO, "+", 1.6)
            else:
                pic(L, caja, TEXTO)
            # ends of the slider's range
            L.texto((80, y + 3), "-", 12, TEXTO_APAGADO, ancla="rm")
            L.texto((198, y + 3), "+", 12, TEXTO_APAGADO, ancla="lm")
    return L.resultado().convert("RGB")


TEXTOS_LIMITES = {
    "es": {
        "titulo": "Límites de la guía",
        "texto": ["Defina sobre el modelo el borde de la guía quirúrgica marcando puntos sucesivos. "
                  "Termine con un punto sobre el primero: la curva cambia de color al cerrarse.",
                  "Máximo 64 puntos."],
        "teclas": [("Agregar un punto:", "Shift + clic izquierdo"),
                   ("Borrar un punto:", "Shift + clic derecho"),
                   ("Mover un punto (curva cerrada):", "Shift + clic izquierdo y arrastrar")],
        "pie": "«Aceptar» sale del modo límites; «Crear» termina y crea la guía quirúrgica.",
        "crear": "Crear", "aceptar": "Aceptar",
    },
    "en": {
        "titulo": "Guide boundaries",
        "texto": ["Define the boundary of the surgical guide on the model by placing successive points. "
                  "Finish with a point on the first one: the curve changes colour when it is closed.",
                  "At most 64 points."],
        "teclas": [("Add a point:", "Shift + left click"),
                   ("Delete a point:", "Shift + right click"),
                   ("Move a point (closed curve):", "Shift + left click and drag")],
        "pie": "\"Accept\" leaves boundaries mode; \"Create\" finishes and creates the surgical guide.",
        "crear": "Create", "aceptar": "Accept",
    },
}


def panel_limites(idioma):
    t = TEXTOS_LIMITES[idioma]
    ancho, alto = 326, 549
    L = panel_base(ancho, alto, t["titulo"])
    pic_limites(L, (ancho - 62, 10, ancho - 18, 36), TEXTO_CLARO, 1.6)
    y = 60
    for bloque in t["texto"]:
        y = parrafo(L, 18, y, ancho - 36, bloque, 12, TEXTO) + 6
    L.linea([(16, y + 2), (ancho - 16, y + 2)], (60, 92, 88), 1, redondeo=False)
    y += 14
    for titulo, detalle in t["teclas"]:
        L.texto((20, y), titulo, 12, TEXTO_CLARO, negrita=True)
        y = parrafo(L, 20, y + 18, ancho - 40, detalle, 12, CAMPO) + 10
    L.linea([(16, y + 2), (ancho - 16, y + 2)], (60, 92, 88), 1, redondeo=False)
    parrafo(L, 18, y + 14, ancho - 36, t["pie"], 12, VERDE)
    boton_dibujado(L, (49, 507, 142, 531), t["crear"])
    boton_dibujado(L, (159, 507, 252, 531), t["aceptar"])
    return L.resultado().convert("RGB")


def fondo_preferencias():
    ancho, alto = 381, 448
    L = Lienzo(ancho, alto, fondo=FONDO_PANEL)
    L.rect((0, 0, ancho, alto), relleno=FONDO, borde=BORDE, grosor=1, radio=10)
    L.rect((1, 1, ancho - 1, 46), relleno=TITULO, radio=9)
    L.rect((1, 30, ancho - 1, 46), relleno=TITULO)
    pic_controles(L, (16, 15, 38, 33), TEXTO_CLARO, 1.4)
    for y in (125, 214):
        L.linea([(16, y), (ancho - 16, y)], (60, 92, 88), 1, redondeo=False)
    for y in (97, 159, 186, 259, 290, 320, 357):
        L.rect((309, y - 3, 356, y + 17), relleno=FONDO_PANEL, borde=(50, 80, 78), grosor=1, radio=3)
    L.linea([(16, 392), (ancho - 16, 392)], (60, 92, 88), 1, redondeo=False)
    return L.resultado().convert("RGB")


def encabezado_columna(rotulo, orden):
    ancho, alto = 145, 18
    L = Lienzo(ancho, alto, fondo=FONDO)
    activo = orden is not None
    L.rect((0, 0, ancho, alto), relleno=(40, 74, 72) if activo else FONDO_MEDIO, borde=TITULO, grosor=1, radio=3)
    if orden == "aba":
        L.poligono([(ancho - 15, 6), (ancho - 6, 6), (ancho - 10.5, 12.5)], relleno=ENCENDIDO)
    elif orden == "arr":
        L.poligono([(ancho - 15, 12.5), (ancho - 6, 12.5), (ancho - 10.5, 6)], relleno=ENCENDIDO)
    tam = ajustar_tam(rotulo, 11, ancho - 24, condensada=True)
    L.texto((6, 9.5), rotulo, tam, ENCENDIDO if activo else TEXTO_CLARO, ancla="lm", condensada=True)
    return L.resultado().convert("RGB")


# Printed implant table: column rules (x inside the 520-pixel-wide pictures)
COLUMNAS_CUADRO = (82, 165, 250, 350, 445)
TINTA = (40, 80, 76)


def titulo_cuadro():
    ancho, alto = 520, 97
    L = Lienzo(ancho, alto, fondo=(255, 255, 255))
    L.rect((0, 0, ancho, 40), relleno=(214, 230, 225), radio=0)
    L.linea([(0.5, 0), (0.5, alto)], TINTA, 1, redondeo=False)
    L.linea([(ancho - 0.5, 0), (ancho - 0.5, alto)], TINTA, 1, redondeo=False)
    L.linea([(0, 0.5), (ancho, 0.5)], TINTA, 1, redondeo=False)
    L.linea([(0, 40), (ancho, 40)], TINTA, 1.5, redondeo=False)
    for x in COLUMNAS_CUADRO:
        L.linea([(x + 0.5, 0), (x + 0.5, alto)], TINTA, 1, redondeo=False)
    return L.resultado().convert("RGB")


def lineas_cuadro():
    ancho, alto = 520, 55
    L = Lienzo(ancho, alto, fondo=(255, 255, 255))
    L.linea([(0, 1.5), (ancho, 1.5)], (150, 175, 170), 1, redondeo=False)
    L.linea([(0.5, 0), (0.5, alto)], TINTA, 1, redondeo=False)
    L.linea([(ancho - 0.5, 0), (ancho - 0.5, alto)], TINTA, 1, redondeo=False)
    for x in COLUMNAS_CUADRO:
        L.linea([(x + 0.5, 0), (x + 0.5, alto)], TINTA, 1, redondeo=False)
    return L.resultado().convert("RGB")


def base_cuadro():
    ancho, alto = 520, 9
    L = Lienzo(ancho, alto, fondo=(255, 255, 255))
    L.linea([(0.5, 0), (0.5, 2)], TINTA, 1, redondeo=False)
    L.linea([(ancho - 0.5, 0), (ancho - 0.5, 2)], TINTA, 1, redondeo=False)
    for x in COLUMNAS_CUADRO:
        L.linea([(x + 0.5, 0), (x + 0.5, 2)], TINTA, 1, redondeo=False)
    L.linea([(0, 2), (ancho, 2)], TINTA, 1.5, redondeo=False)
    return L.resultado().convert("RGB")


# ---------------------------------------------------------------------------------------
# Dispatch: name -> picture
# ---------------------------------------------------------------------------------------

PICTOGRAMAS_BARRA = {
    "Controles": pic_controles,
    "GQ": lambda L, c, col: pic_guia(L, c, col, 1.6),
    "Centrar": pic_diana,
    "Foto": pic_camara,
    "Tom_paciente": pic_paciente,
    "Tom_modelo": lambda L, c, col: pic_modelo(L, c, col, 1.6),
    "Nervio": lambda L, c, col: pic_nervio(L, c, col, 1.8),
    "Cambiar": pic_cambiar,
    "Regla": pic_regla,
    "Poligonal": lambda L, c, col: pic_poligonal(L, c, col, 1.6),
}


class Generador:
    def __init__(self):
        self._capa_avance = None

    def capa(self):
        if self._capa_avance is None:
            self._capa_avance = capa_avance()
        return self._capa_avance

    def dibujar(self, nombre, ancho, alto, idioma, rotulo):
        base = nombre.rsplit(".", 1)[0]
        if base == "Fondo":
            return fondo_general(idioma, rotulo)
        if base == "logo":
            return logo_icono()
        if base == "logo_dentivox":
            return logo_dentivox()
        if base == "logo_completo":
            return logo_completo()
        if base.startswith("Boton_Notas"):
            return boton_notas(idioma, base.endswith("prendido"))
        if base == "BH_Fondo":
            return bh_fondo(idioma)
        if base.startswith("BH_Paso") and base.endswith("_brillo"):
            return bh_brillo(int(base[7]) - 1, idioma)
        if base.startswith("BH_Paso") and base.endswith("_avance"):
            return bh_avance(int(base[7]) - 1, self.capa())
        if base.startswith("BH_Paso") and "_Icono" in base:
            return self.icono_paso(base, ancho, alto, idioma)
        if base in ("BV3D_MinMax", "BV_MinMax"):
            return pestana(ancho, alto, True)
        if base in ("BV3D_MaxMin", "BV_MaxMin"):
            return pestana(ancho, alto, False)
        if base == "BV3D_Fondo":
            return fondo_barra(ancho, alto, (70, 186, 354, 484))
        if base in ("BVPan_Fondo", "BVAxial_Fondo", "BVAux_Fondo"):
            return fondo_barra(ancho, alto, (58,))
        if "Lupa" in base:
            return lupa_cara(ancho, "+" if "Mas" in base else "-", base.endswith("prendido"))
        if base.startswith("BV3D_maxilares_"):
            return maxilares(int(base[-1]), ancho)
        if base.startswith("BV"):
            clave = base.split("_", 1)[1].rsplit("_", 1)[0]
            pic = PICTOGRAMAS_BARRA[clave]
            encendido = base.endswith("prendido")
            if encendido and ancho == 132:
                return boton_tom_prendido(pic)
            return cara_boton(ancho, alto, pic, encendido)
        if base == "Controles_fondo_3D":
            return controles_fondo(272, 80, True)
        if base == "Controles_fondo_general":
            return controles_fondo(253, 80, False)
        if base == "Controles_fondo_Seccion":
            return controles_fondo(286, 75, True)
        if base.startswith("Controles_boton"):
            return boton_panel(base.endswith("presionado"))
        if base == "Fondo_preferencias":
            return fondo_preferencias()
        if base.startswith("opcion_"):
            return opcion(base == "opcion_seleccionado")
        if base == "Acoplamiento_izq":
            return acoplamiento_izq(idioma)
        if base == "Acoplamiento_der":
            return acoplamiento_der()
        if base == "Panel_Limites":
            return panel_limites(idioma)
        if base.startswith("botCol"):
            orden = base.split("_")[1]
            return encabezado_columna(rotulo, None if orden == "base" else orden)
        if base == "titulo_cuadro_implantes":
            return titulo_cuadro()
        if base == "lineas_cuadro_implantes":
            return lineas_cuadro()
        if base == "base_cuadro_implantes":
            return base_cuadro()
        raise KeyError(nombre)

    def icono_paso(self, base, ancho, alto, idioma):
        tabla = {
            "BH_Paso1_Icono_prendido": (("paso1",), (0, 23), True),
            "BH_Paso2_Icono_Der_prendido": (("nervio_der",), (142, 23), False),
            "BH_Paso2_Icono_Izq_prendido": (("nervio_izq",), (142, 23), False),
            "BH_Paso3_Icono_1_prendido": (("paso3_1",), (321, 23), False),
            "BH_Paso3_Icono_2_prendido": (("paso3_2",), (411, 23), False),
            "BH_Paso4_Icono_Agregar_implante_prendido": (("implante", "clonar", "bujes", "pin"), (519, 25), True),
            "BH_Paso5_Icono_Limites_prendido": (("limites",), (853, 25), True),
            "BH_Paso5_Icono_Crear_prendido": (("crear",), (853, 25), True),
            "BH_Paso6_Icono_Rotulado_prendido": (("rotulado",), (1047, 25), True),
            "BH_Paso6_Icono_Materiales_prendido": (("materiales",), (1047, 25), True),
            "BH_Paso6_Icono_Etiquetas_prendido": (("etiquetas",), (1047, 25), True),
        }
        claves, origen, con_rotulo = tabla[base]
        return bh_icono(claves, origen, (ancho, alto), idioma, con_rotulo)


def guardar(img, ruta):
    os.makedirs(os.path.dirname(ruta), exist_ok=True)
    if ruta.endswith(".jpg"):
        img.convert("RGB").save(ruta, "JPEG", quality=92, optimize=True)
        return
    # pictures without transparency are stored as RGB; small palettes as indexed PNG
    if img.mode == "RGBA" and img.getchannel("A").getextrema() == (255, 255):
        img = img.convert("RGB")
    if img.mode == "RGB":
        colores = img.getcolors(256)
        if colores is not None:
            img = img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    img.save(ruta, "PNG", optimize=True)


def escribir_qrc(carpeta, archivos):
    lineas = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '<qresource prefix="/recursos">']
    for ruta in archivos:
        lineas.append("    <file>%s</file>" % ruta)
    lineas += ['</qresource>', '</RCC>', '']
    with open(os.path.join(carpeta, "imagenes.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lineas))


def main():
    carpeta = os.path.dirname(os.path.abspath(__file__))
    destinos = {"es": "images", "en": "images ingles"}
    gen = Generador()
    archivos = []
    for nombre, ancho, alto, ambito, rotulo_es, rotulo_en in IMAGENES:
        idiomas = ("es", "en") if ambito == IDIOMA else ("es",)
        for idioma in idiomas:
            rotulo = rotulo_es if idioma == "es" else rotulo_en
            img = gen.dibujar(nombre, ancho, alto, idioma, rotulo)
            if img.size != (ancho, alto):
                raise SystemExit("%s: drawn %dx%d, expected %dx%d" % (nombre, img.size[0], img.size[1], ancho, alto))
            relativa = destinos[idioma] + "/" + nombre
            guardar(img, os.path.join(carpeta, relativa))
            archivos.append(relativa)
    escribir_qrc(carpeta, sorted(archivos))
    print("%d pictures written" % len(archivos))


if __name__ == "__main__":
    sys.exit(main())
