/*
 * Finds and closes windows by talking to the X server directly, apart from the connection Qt
 * holds. Each public call opens its own Conexion, whose destructor closes it on every return path.
 * The search hands that connection to the title and class readers; the close request needs only a
 * window id, which may name a window already gone.
 */
#include "ventanas_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window may vanish between listing and reading it: its errors are not fatal here.
int IgnorarError(Display*, XErrorEvent*) { return 0; }

struct Conexion {
    Conexion()
    {
        // Xlib's default handler ends the process on a protocol error; this replacement applies to
        // the whole process, not just to d.
        XSetErrorHandler(IgnorarError);
        d = XOpenDisplay(nullptr);
    }
    ~Conexion()
    {
        if (d)
            XCloseDisplay(d);
    }
    Display* d = nullptr;
};

QString Titulo(Display* d, Window w)
{
    // The UTF-8 title Qt sets, else the legacy one.
    const Atom nombre = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom tipo = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* datos = nullptr;
    QString t;
    if (XGetWindowProperty(d, w, nombre, 0, 1024, False, utf8, &tipo, &formato, &n, &resto, &datos) == Success &&
        datos && tipo == utf8 && formato == 8)
        t = QString::fromUtf8(reinterpret_cast<const char*>(datos), int(n));
    // Xlib can return a buffer even when the type is not UTF8_STRING, so it is freed whatever the
    // test above gave.
    if (datos)
        XFree(datos);
    char* antiguo = nullptr;
    if (t.isEmpty() && XFetchName(d, w, &antiguo) && antiguo) {
        t = QString::fromLatin1(antiguo);
        XFree(antiguo);
    }
    return t;
}

QString Clase(Display* d, Window w)
{
    XClassHint h{};
    if (!XGetClassHint(d, w, &h))
        return QString();
    const QString c = h.res_class ? QString::fromLatin1(h.res_class) : QString();
    if (h.res_name)
        XFree(h.res_name);
    if (h.res_class)
        XFree(h.res_class);
    return c;
}

} // namespace

unsigned long BuscarVentanaX(const QString& titulo, const QString& clase)
{
    Conexion c;
    if (!c.d)
        return 0;
    Window raiz = 0, padre = 0, *hijos = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(c.d, DefaultRootWindow(c.d), &raiz, &padre, &hijos, &n))
        return 0;
    unsigned long encontrada = 0;
    for (unsigned int i = 0; i < n && !encontrada; ++i) {
        XWindowAttributes a{};
        // The map state is tested first, so hidden windows cost no property reads.
        if (XGetWindowAttributes(c.d, hijos[i], &a) && a.map_state == IsViewable &&
            Titulo(c.d, hijos[i]) == titulo && Clase(c.d, hijos[i]) == clase)
            encontrada = hijos[i];
    }
    if (hijos)
        XFree(hijos);
    return encontrada;
}

bool PedirCierreX(unsigned long ventana)
{
    Conexion c;
    if (!c.d)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ventana;
    e.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // True means only that the event was queued: if the window has vanished, the error arrives
    // during XSync and is ignored.
    const bool enviado = XSendEvent(c.d, ventana, False, NoEventMask, &e) != 0;
    XSync(c.d, False);
    return enviado;
}
