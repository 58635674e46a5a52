#include "registration/volumenes_marcado.h"
