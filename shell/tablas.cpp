#include "shell/tablas.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

// The settings both views share; `fila` follows the highlighted row.
void Preparar(QTableView* v, QAbstractItemModel* model, bool cabeceras, int* fila)
{
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setShowGrid(true);
    v->verticalHeader()->setVisible(cabeceras);
    v->horizontalHeader()->setVisible(cabeceras);
    v->setAlternatingRowColors(true);
    v->setModel(model);
    if (QItemSelectionModel* s = v->selectionModel()) {
        // The highlighted row is the current row once it is selected: keyboard moves and the
        // owner's selectRow() select it, while a current cell set alone (as on focus) is no
        // choice. The selection may follow the current index, so both changes are watched.
        auto seguir = [v, fila]() {
            const QModelIndex actual = v->selectionModel()->currentIndex();
            if (!actual.isValid())
                *fila = -1;
            else if (v->selectionModel()->isRowSelected(actual.row(), actual.parent()))
                *fila = actual.row();
        };
        QObject::connect(s, &QItemSelectionModel::currentRowChanged, v, seguir);
        QObject::connect(s, &QItemSelectionModel::selectionChanged, v, seguir);
    }
}

} // namespace

abrirTabla::abrirTabla(QAbstractItemModel* model)
    : QTableView(nullptr)
{
    Preparar(this, model, false, &fila_elegida);
    connect(this, &QAbstractItemView::clicked, this, &abrirTabla::cliq1);
    connect(this, &QAbstractItemView::activated, this, &abrirTabla::cliq1);
}

void abrirTabla::cliq1(QModelIndex index)
{
    if (index.isValid())
        fila_elegida = index.row();
}

void abrirTabla::mouseDoubleClickEvent(QMouseEvent*)
{
    if (boton_abrir)
        emit boton_abrir->pressed();
}

abrirImplantes::abrirImplantes(QAbstractItemModel* model)
    : QTableView(nullptr)
{
    Preparar(this, model, true, &fila_elegida);
    connect(this, &QAbstractItemView::clicked, this, &abrirImplantes::cliq1);
    connect(this, &QAbstractItemView::activated, this, &abrirImplantes::cliq1);
}

void abrirImplantes::cliq1(QModelIndex index)
{
    if (index.isValid())
        fila_elegida = index.row();
}
