#pragma once
// Every command family's rows, added to the interpreter's table when the engine is put together.
#include "adv/script/CommandTable.h"

void AddCommandFamilies(CCommandTable& table);
