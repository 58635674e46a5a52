// Clearance between the placed objects. The distance computation comes with the clearance
// checks; until then no pair is near: every distance is 1000000.
#include "shell/window.h"

namespace {

constexpr float kLejos = 1000000.0f;

template <int N>
void SinPares(float (*a)[3], float (*b)[3], float* dist)
{
    for (int j = 0; j < N; ++j) {
        dist[j] = kLejos;
        for (int k = 0; k < 3; ++k)
            a[j][k] = b[j][k] = 0.0f;
    }
}

} // namespace

void Window::DistanciasImplanteImplantes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    SinPares<CTD_IMPLANTES>(a, b, dist);
}

void Window::DistanciasClipImplantes(float a[CTD_CLIPS][3], float b[CTD_CLIPS][3], float dist[CTD_CLIPS])
{
    SinPares<CTD_CLIPS>(a, b, dist);
}

void Window::DistanciasImplanteClips(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    SinPares<CTD_IMPLANTES>(a, b, dist);
}

void Window::DistanciasBujeBujes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    SinPares<CTD_IMPLANTES>(a, b, dist);
}

float Window::DistanciaImplanteNervio(float*, float*)
{
    return kLejos;
}

float Window::DistanciaClipNervio(float*, float*)
{
    return kLejos;
}
