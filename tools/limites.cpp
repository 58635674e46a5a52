#include "tools/limites.h"
