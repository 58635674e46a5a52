#pragma once

#include <QKeyEvent>

// Return, Enter and Escape never close the workspace's dialogs: only their buttons do.
// Consumes such a key and returns true; any other key is left to the caller.
inline bool ConsumirTeclaDeCierre(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        return true;
    default:
        return false;
    }
}
