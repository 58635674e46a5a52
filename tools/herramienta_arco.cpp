#include "tools/herramienta_arco.h"
