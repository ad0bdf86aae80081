#include "GridTestSupport.h"
