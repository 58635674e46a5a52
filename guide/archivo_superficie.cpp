#include "guide/archivo_superficie.h"
