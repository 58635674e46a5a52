/*
 * Both methods show the one shared message dialog and return the answer it holds afterwards.
 */
#include "shell/mensaje.h"
#include "shell/window.h"

int Window::MostrarMensaje(QString titulo, QString texto)
{
    mensaje->Mostrar(titulo, texto, 1);
    return mensaje->respuesta;
}

int Window::PreguntarMensaje(QString titulo, QString texto, int tipo)
{
    mensaje->Mostrar(titulo, texto, tipo);
    return mensaje->respuesta;
}
