// The generated map sources include block.h by its bare name; it lives in puzzle/.
#pragma once

#include "puzzle/block.h"
