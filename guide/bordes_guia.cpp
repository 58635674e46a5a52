#include "guide/bordes_guia.h"
