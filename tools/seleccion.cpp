#include "tools/seleccion.h"
