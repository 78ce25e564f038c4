#include "GXPDFAPObject.h"
