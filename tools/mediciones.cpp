#include "tools/mediciones.h"
