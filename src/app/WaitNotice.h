// A small window that says what the program waits for, when a step on
// the window's own thread (the start's load, an open) takes longer than
// a moment: a share that answers slowly or not at all. It is shown and
// run by a thread of its own, since the thread that waits takes no
// messages meanwhile.
#pragma once

#include <string>

#include "gcl/rtl/WinApi.h"

namespace qelvo {

class TWaitNotice {
public:
    // Shows Text after WaitToldAfterMs, unless the notice has ended by
    // then. A notice that cannot have its thread shows nothing.
    explicit TWaitNotice(const std::string& text) noexcept;
    // Takes the window away (if it came) and ends the thread.
    ~TWaitNotice();
    TWaitNotice(const TWaitNotice&) = delete;
    TWaitNotice& operator=(const TWaitNotice&) = delete;

private:
    static DWORD WINAPI Run(void* self) noexcept;
    std::string FText;
    HANDLE FEnded = nullptr;
    HANDLE FThread = nullptr;
};

} // namespace qelvo
