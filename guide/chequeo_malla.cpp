#include "guide/chequeo_malla.h"
