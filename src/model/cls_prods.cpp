#include "model/cls_prods.h"

// clsProds is header-only; this unit keeps the header compiled on its own.
