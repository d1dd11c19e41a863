#pragma once
// The installer's self-removal batch ("del_me.bat"), carried out by our own small interpreter,
// never by a shell: a line "DEL name" deletes the plain file name in the current folder. Names
// with a separator, a drive, a wildcard or a quote, folders and every other command are skipped
// (and reported on standard error), so the batch can remove nothing outside that folder.
#include <string>

namespace platform {

// Runs the batch file of that name in the current folder; answers the number of files
// deleted, or -1 when the batch cannot be read.
int RunDeleteBatch(const std::string& batchName);

}  // namespace platform
