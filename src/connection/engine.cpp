#include "connection/engine.h"
