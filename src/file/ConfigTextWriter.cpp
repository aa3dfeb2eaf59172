#include "file/ConfigText.h"
