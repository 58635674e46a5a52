// Stand-ins for the two new-project form operations the DICOM import calls, until the form
// itself is built: the form's fields and its area-of-interest window do not exist yet.

#include <QLineEdit>
#include <QPushButton>

#include "shell/window.h"

bool Window::CargarDatosPaciente(const char*, const char*, char, const char*, const char*, float, float, float)
{
    // No area-of-interest view to load the volume into yet.
    return false;
}

void Window::marca_Grabar()
{
    if (!boton_crear)
        return;
    const bool completo = campo_clinica && campo_direccion && !campo_clinica->text().trimmed().isEmpty()
        && !campo_direccion->text().trimmed().isEmpty();
    boton_crear->setEnabled(completo);
}
