#include "registration/acople.h"
