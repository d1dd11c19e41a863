#pragma once
// Reading forward to a token: the block commands find their "{" with it, the clickable areas
// their labels.
#include <string>

class CTokenReader;

// Reads tokens until one equals token (true) or the script ends (false). At most the script's
// token count is read, so a reader that never gives "EOF" cannot hold the step.
bool SeekToken(CTokenReader& reader, const std::string& token);
