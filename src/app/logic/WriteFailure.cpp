// The words for a write that failed.
#include "app/logic/WriteFailure.h"

#include "app/logic/AppMessages.h"

namespace qelvo {

// Each known kind maps to a fixed message. Other, and any value the switch does not list, falls
// through to the system's own text for code with a full stop added.
std::string WriteFailureReason(gcl::TWriteFailure failure, unsigned long code) {
    switch (failure) {
    case gcl::TWriteFailure::ReadOnly: return msg::WriteFailedReadOnly;
    case gcl::TWriteFailure::ReadOnlyDrive: return msg::WriteFailedReadOnlyDrive;
    case gcl::TWriteFailure::InUse: return msg::WriteFailedInUse;
    case gcl::TWriteFailure::FolderMissing: return msg::WriteFailedFolderMissing;
    case gcl::TWriteFailure::NotAFile: return msg::WriteFailedNotAFile;
    case gcl::TWriteFailure::DiskFull: return msg::WriteFailedDiskFull;
    case gcl::TWriteFailure::NoAccess: return msg::WriteFailedNoAccess;
    case gcl::TWriteFailure::Other: break;
    }
    return gcl::detail::SystemErrorMessage(code) + ".";
}

// The head, the file name and CR LF come first, then the reason; the kind is worked out by
// gcl::WriteFailureOf from the same name and code.
std::string WriteFailedMessage(const std::string& fileName, unsigned long code) {
    return msg::ExportWriteFailedHead + fileName + "\r\n" +
           WriteFailureReason(gcl::WriteFailureOf(fileName, code), code);
}

} // namespace qelvo
