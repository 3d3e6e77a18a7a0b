#include "combat/bodies/NetTurretLayer.h"
