// The test program's own settings instance, as every program defines one.
#include "star_pool.h"

StarSettings starSettings = {2, 1, 0};
