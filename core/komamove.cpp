#include "komamove.h"
