#include "GXPDFBorderEffectDesc.h"
