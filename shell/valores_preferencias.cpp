#include "shell/valores_preferencias.h"

#include <algorithm>
#include <cmath>

#include "projects/texto_formato.h"

namespace {

// Reads one "%f" length; true when a value was read (accepted or not).
bool LeerLongitud(LectorFormato* l, float* destino)
{
    float valor = *destino; // stays when the number is not admitted
    if (!l->Real(&valor))
        return false;
    if (valor >= 0.0f)
        *destino = valor;
    return true;
}

} // namespace

void LeerTextoPreferencias(const QByteArray& texto, ValoresPreferencias* v)
{
    const ValoresPreferencias defecto;
    v->distancia_critica = defecto.distancia_critica;
    v->espesor_pared_buje = defecto.espesor_pared_buje;
    v->umbral_marcas = defecto.umbral_marcas;
    v->espesor_guia = defecto.espesor_guia;
    v->espacio_buje_implante = defecto.espacio_buje_implante;
    v->espacio_buje_clip = defecto.espacio_buje_clip;

    LectorFormato l(texto, "preferencias.txt");
    // As scanf on a stream: the end is reached once a value has run up to the last byte, or a
    // read has met nothing but white space.
    auto al_final = [&]() { return l.Posicion() >= texto.size(); };
    bool fin = false;
    auto leer = [&](auto funcion) {
        if (!funcion() && l.AlFinal())
            fin = true;
        else if (al_final())
            fin = true;
    };

    leer([&]() { return LeerLongitud(&l, &v->distancia_critica); });
    if (!fin)
        leer([&]() { return LeerLongitud(&l, &v->espesor_pared_buje); });
    if (!fin)
        leer([&]() {
            int umbral = 0;
            if (!l.Entero(&umbral))
                return false;
            v->umbral_marcas = std::clamp(umbral, 0, 255);
            return true;
        });
    if (!fin)
        leer([&]() { return LeerLongitud(&l, &v->espesor_guia); });
    if (!fin)
        leer([&]() { return LeerLongitud(&l, &v->espacio_buje_implante); });
    if (!fin)
        leer([&]() { return LeerLongitud(&l, &v->espacio_buje_clip); });

    // Item 7: the value read is the value used; true only when there is none.
    int ayuda = 0;
    if (!fin && l.Entero(&ayuda))
        v->mostrar_ayuda_implante = ayuda != 0;
    else
        v->mostrar_ayuda_implante = true;
}

QByteArray EscribirTextoPreferencias(const ValoresPreferencias& v)
{
    EscritorFormato e;
    e.F(v.distancia_critica).T("\n");
    e.F(v.espesor_pared_buje).T("\n");
    e.D(v.umbral_marcas).T("\n");
    e.F(v.espesor_guia).T("\n");
    e.F(v.espacio_buje_implante).T("\n");
    e.F(v.espacio_buje_clip).T("\n");
    e.D(v.mostrar_ayuda_implante ? 1 : 0).T("\n");
    return e.Texto();
}

int GrisAUH(int gris, int uh_minimo, int uh_maximo)
{
    const double r = double(uh_maximo) - double(uh_minimo);
    return int(std::lround(double(gris) * r / 255.0)) + uh_minimo;
}

bool UHAGris(int uh, int uh_minimo, int uh_maximo, int* gris)
{
    const double r = double(uh_maximo) - double(uh_minimo);
    if (r == 0.0)
        return false;
    const double g = std::round((double(uh) - double(uh_minimo)) * 255.0 / r);
    *gris = int(std::clamp(g, 0.0, 255.0));
    return true;
}
