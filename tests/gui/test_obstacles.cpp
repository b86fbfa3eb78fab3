// The obstacle editor in both windows.
#include "windowtest.h"
int placeholderObstacles;
