#pragma once

#include <QByteArray>

// The seven preference values, the text of "preferencias.txt" and the grey <-> Hounsfield
// conversions of the thresholds. No widgets.

struct ValoresPreferencias
{
    float distancia_critica = 10.0f;     // mm between implants, sleeves and nerves
    float espesor_pared_buje = 2.0f;     // mm, wall of the cylinder that seats a sleeve
    int umbral_marcas = 150;             // grey 0..255 of the radiographic markers
    float espesor_guia = 3.0f;           // mm
    float espacio_buje_implante = 0.0f;  // mm, implant sleeve to guide
    float espacio_buje_clip = 0.0f;      // mm, pin sleeve to guide
    bool mostrar_ayuda_implante = true;  // option of the implant dialog
};

// Reads the file text over `v`. Items 1 to 6 first take their defaults; item 1 is read, then
// items 2 to 6 while the previous one did not end the text. Item 7 takes the value read; only
// when the text holds no seventh value is it true. A negative length is refused (the default
// stays) and the marker threshold is held within 0..255.
void LeerTextoPreferencias(const QByteArray& texto, ValoresPreferencias* v);
// The seven lines "%f", "%f", "%d", "%f", "%f", "%f", "%d" in the "C" locale.
QByteArray EscribirTextoPreferencias(const ValoresPreferencias& v);

// Grey g (0..255) to HU with the volume's clamp range: round(g * r / 255) + uh_minimo,
// r = uh_maximo - uh_minimo.
int GrisAUH(int gris, int uh_minimo, int uh_maximo);
// HU to grey: round((h - uh_minimo) * 255 / r), held within 0..255. False, with `gris`
// untouched, when r is 0 (no volume). Both round to the nearest, so that the HU of a grey
// converts back to a grey of that same HU (to the grey itself when r >= 255): a threshold
// shown and typed back is the threshold kept.
bool UHAGris(int uh, int uh_minimo, int uh_maximo, int* gris);
