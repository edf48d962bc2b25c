#include "StandaloneXErrors.h"
