#pragma once
// Taking a choice's target: a "*label" of the running script, or the name of another script.
// Either way script play goes back to running the script.
#include <string>

#include "adv/AdvState.h"

class CTokenReader;

void TakeChoiceTarget(const std::string& target, CTokenReader& reader, AdvState& state);
