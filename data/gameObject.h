// The generated map sources include gameObject.h by its bare name; it lives in objects/.
#pragma once

#include "objects/gameObject.h"
