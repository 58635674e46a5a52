#include "registration/flujo_acople.h"
