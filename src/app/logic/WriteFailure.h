// Why a file could not be written, in words a user can act on: the one
// place every "could not be written" message of the program takes them.
#pragma once

#include <string>

#include "gcl/rtl/Files.h"

namespace qelvo {

// The sentence that tells why (Failure as gcl::WriteFailureOf tells it),
// ending in what the user can do; for a failure of no known kind, the
// system's own text for Code.
std::string WriteFailureReason(gcl::TWriteFailure failure, unsigned long code);
// "The file could not be written: " + FileName, then on a line of its own
// why, for a write of FileName that failed with the system's error Code
// (read right after the failure).
std::string WriteFailedMessage(const std::string& fileName, unsigned long code);

} // namespace qelvo
