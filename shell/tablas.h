#pragma once

#include <QModelIndex>
#include <QTableView>

class QAbstractButton;
class QAbstractItemModel;

// Read-only table views on a caller's model. `fila_elegida` is the highlighted row: it starts
// at -1, follows the view's current row while that row is selected, and takes the row of a
// clicked or activated cell.
class abrirTabla : public QTableView
{
    Q_OBJECT
public:
    explicit abrirTabla(QAbstractItemModel* model);

    int fila_elegida = -1;
    QAbstractButton* boton_abrir = nullptr;  // pressed by a double click; not owned

public slots:
    void cliq1(QModelIndex index);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class abrirImplantes : public QTableView
{
    Q_OBJECT
public:
    explicit abrirImplantes(QAbstractItemModel* model);

    int fila_elegida = -1;

public slots:
    void cliq1(QModelIndex index);
};
