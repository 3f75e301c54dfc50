// The generated map sources include gameMapGeneral.h by its bare name; it lives in puzzle/.
#pragma once

#include "puzzle/gameMapGeneral.h"
