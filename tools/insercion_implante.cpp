#include "tools/insercion_implante.h"
