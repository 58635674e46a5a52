#include "guide/suavizado.h"
