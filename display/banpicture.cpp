#include "banpicture.h"
