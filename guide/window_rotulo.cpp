// The guide label's dialog: the label text and its size, stored on Exit.
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "guide/entradas_rotulo.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {
constexpr int kAnchoDialogoRotulo = 200;
constexpr int kAltoDialogoRotulo = 100;
} // namespace

void Window::EditarRotulo()
{
    if (dialogo_rotulo) {
        dialogo_rotulo->show();
        dialogo_rotulo->raise();
        dialogo_rotulo->activateWindow();
        return;
    }
    auto* d = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialogo_rotulo = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(textos[67]);
    d->setFixedSize(kAnchoDialogoRotulo, kAltoDialogoRotulo);
    d->move((ancho_area - kAnchoDialogoRotulo) / 2, (alto_area - kAltoDialogoRotulo) / 2);

    auto* rejilla = new QGridLayout(d);
    rejilla->addWidget(new QLabel(textos[69], d), 0, 0);
    rejilla->addWidget(new QLabel(textos[71], d), 0, 1);
    campo_rotulo = new QLineEdit(d);
    campo_rotulo->setInputMask(QStringLiteral("9999"));
    campo_rotulo->setText(QString::fromLatin1(rotulo, int(strnlen(rotulo, 4))));
    rejilla->addWidget(campo_rotulo, 1, 0);
    campo_escala_rotulo = new QLineEdit(d);
    campo_escala_rotulo->setInputMask(QStringLiteral("9.99"));
    campo_escala_rotulo->setText(TextoEscalaRotulo(escala_rotulo));
    escala_rotulo_mostrada = campo_escala_rotulo->text();
    rejilla->addWidget(campo_escala_rotulo, 1, 1);
    auto* salir = new QPushButton(textos[153], d);
    rejilla->addWidget(salir, 2, 0);

    connect(salir, &QPushButton::pressed, this, &Window::SalirDialogoEditarRotulo);
    // Escape hides a dialog without closing it: close it, storing nothing.
    connect(d, &QDialog::rejected, d, &QDialog::close);
    d->show();
}

void Window::SalirDialogoEditarRotulo()
{
    if (!dialogo_rotulo)
        return;
    LeerTextoRotulo(campo_rotulo->text(), rotulo);
    // An untouched field keeps the scale in force: the mask cannot show every stored value.
    const QString escala = campo_escala_rotulo->text();
    if (escala != escala_rotulo_mostrada)
        LeerEscalaRotulo(escala, &escala_rotulo);
    // Deleted once the button's signal has returned; forgotten now.
    QDialog* d = dialogo_rotulo;
    dialogo_rotulo = nullptr;
    d->close();
    ProyectoModificado(true);
    if (glWidgetPrincipal)
        glWidgetPrincipal->update();
}
