// A slow share as a drive of the scenario's Wine prefix: the tests' own
// FUSE file system (tests/tools/slowfs.c) over a folder of the scenario,
// mounted on a Unix folder of its own and linked as a drive letter
// (dosdevices). Its switches (the delay of each operation, a stall, a
// share gone) and its count of operations are reached through the file
// ".slowfs" at the drive's root.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/E2eDriver.h"

namespace qelvo::e2e {

class TSlowShare {
public:
    // Mounts Backing (a folder of the scenario, made when missing) as
    // Letter:. False, with Why set, when the machine does not allow it
    // (no slowfs built, no FUSE, not root).
    bool Mount(const std::string& backing, char letter) {
        const char* program = std::getenv("QELVO_E2E_SLOWFS");
        const char* prefix = std::getenv("WINEPREFIX");
        if (!program || !*program) return Refuse("QELVO_E2E_SLOWFS names no slowfs program");
        if (!prefix || !*prefix) return Refuse("WINEPREFIX is not set");
        CreateDirectoryA(backing.c_str(), nullptr);
        const std::string unixBacking = UnixFolderOf(backing);
        FMountPoint = "/tmp/qelvo-slowfs-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(letter);
        FLink = std::string(prefix) + "/dosdevices/" + static_cast<char>(tolower(letter)) + ":";
        FDrive = std::string(1, letter) + ":\\";
        // The commands go through a script: the shell's line takes no quotes.
        const std::string script = backing + ".sh";
        WriteFile(script, "if [ \"$(id -u)\" != 0 ]; then echo not root; exit; fi\n"
                          "test -x '" + std::string(program) + "' || { echo no slowfs built; exit; }\n"
                          "test -e /dev/fuse || { echo no /dev/fuse; exit; }\n"
                          "fusermount3 -u '" + FMountPoint + "' 2>/dev/null\n"
                          "mkdir -p '" + FMountPoint + "' && '" + program + "' '" + unixBacking + "' '" +
                              FMountPoint + "' && ln -sfn '" + FMountPoint + "' '" + FLink + "' && echo mounted\n");
        const std::string out = UnixCommandOutput("/bin/sh " + UnixFolderOf(script));
        if (out.find("mounted") == std::string::npos) return Refuse("could not mount the slow share: " + out);
        FMounted = true;
        FScript = script;
        return WaitUntil([this] { return GetFileAttributesA(ControlFile().c_str()) != INVALID_FILE_ATTRIBUTES; }) ||
               Refuse("the drive " + FDrive + " does not show the slow share");
    }
    ~TSlowShare() {
        if (!FMounted) return;
        Control("run");
        // Lazily: a program of the prefix may hold a file there a while yet.
        WriteFile(FScript, "rm -f '" + FLink + "'\nfusermount3 -uz '" + FMountPoint + "'\nrmdir '" +
                               FMountPoint + "'\necho done\n");
        UnixCommandOutput("/bin/sh " + UnixFolderOf(FScript));
    }
    const std::string& Why() const { return FWhy; }
    // "X:\" + Name.
    std::string PathOf(const std::string& name) const { return FDrive + name; }
    // "delay MS", "stall" (until "run" or "gone"), "stall MS" (at most MS),
    // "run", "gone", "reset".
    void Control(const std::string& command) const {
        HANDLE h = CreateFileA(ControlFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << "the slow share's switches cannot be reached";
        DWORD written = 0;
        ::WriteFile(h, command.data(), static_cast<DWORD>(command.size()), &written, nullptr);
        CloseHandle(h);
    }
    // The operations the share served since the last "reset".
    long Operations() const {
        const std::string text = ReadFile(ControlFile());
        return text.rfind("ops ", 0) == 0 ? std::atol(text.c_str() + 4) : -1;
    }

private:
    std::string ControlFile() const { return FDrive + ".slowfs"; }
    bool Refuse(const std::string& why) {
        FWhy = why;
        return false;
    }
    static std::string UnixFolderOf(std::string path) {
        if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path = path.substr(2);
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    }
    std::string FMountPoint, FLink, FDrive, FWhy, FScript;
    bool FMounted = false;
};

} // namespace qelvo::e2e
