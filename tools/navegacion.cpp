#include "tools/navegacion.h"
