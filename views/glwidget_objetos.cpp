// Placed implants and pins, the guide label digits, the implant-centred mode and the
// clearance display.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::DibujarImplante(int) {}
void GLWidget::DibujarImplantes() {}
void GLWidget::DibujarPin(int) {}
void GLWidget::DibujarPines() {}
void GLWidget::DibujarNumero(const char*) {}
void GLWidget::ControlarDistancias() {}
void GLWidget::VisualizarCentradoEnImplante() {}

void GLWidget::DatosNervioActualizados(int ctd_pcn, float* datos)
{
    if (!datos || ctd_pcn < 0 || ctd_pcn > CTD_MARCAS_NERVIO)
        return;
    const int n = nervio_der_activo ? 1 : 0;
    for (int i = 0; i < CTD_MARCAS_NERVIO; ++i)
        for (int k = 0; k < 3; ++k)
            marcas_nervio[n][i][k] = datos[3 * i + k];
    ctd_marcas_nervio[n] = ctd_pcn;
    update();
}

