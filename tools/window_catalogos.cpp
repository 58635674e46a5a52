// The compiled-in catalogues and digit glyphs of the workspace, and the reset of its model table.
#include "shell/window.h"

void Window::LeerTablaImplantes()
{
    LeerCatalogoImplantes(QStringLiteral(":/recursos/stl/Tabla_Implantes.txt"), tabla_implantes);
}

void Window::LeerTablaClips()
{
    LeerCatalogoClips(QStringLiteral(":/recursos/stl/Tabla_Clips.txt"), tabla_clips);
}

void Window::LeerModelosDigitos()
{
    LeerGlifosDigitos(QStringLiteral(":/recursos/stl/"), vertices_digitos, ctd_vertices_digitos);
}

void Window::VaciarModelosSTL()
{
    VaciarTablaSTL(stl, &ctd_stls);
}
