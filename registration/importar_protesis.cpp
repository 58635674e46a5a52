#include "registration/importar_protesis.h"
