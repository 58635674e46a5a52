#include "guide/triangulador.h"
