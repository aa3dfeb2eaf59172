#include "device/DeviceImage.h"
