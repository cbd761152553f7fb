// Another PC on the same share, as far as the database's files go: a
// second Wine server with a prefix of its own beside the slot's (a copy of
// the prepared one), so that its process ids and share modes are its own,
// as another machine's are, while the file system (and its locks) is the
// same. It runs the real qelvo.exe from a folder of its own. Its windows
// are out of the driver's reach (they belong to another server), so a
// scenario follows it by its file moments (QELVO_FILE_MARKS) and ends it
// with its server.
#pragma once

#include <fstream>
#include <string>

#include "e2e/E2eDriver.h"

namespace qelvo::e2e {

class TSecondPc {
public:
    // Prepares the prefix; Folder (a scenario's folder) holds the scripts.
    explicit TSecondPc(const std::string& folder) : FFolder(folder) {
        FPrefix = UnixCommandOutput("printf %s $WINEPREFIX-pc2");
        if (FPrefix.size() <= 4) return;
        // The slot's prefix is a copy of the prepared one (<prepared>-slots/K).
        FReady = Run("prepare",
                     "base=${WINEPREFIX%-slots/*}\n"
                     "WINEPREFIX='" + FPrefix + "' wineserver -k >/dev/null 2>&1\n"
                     "rm -rf '" + FPrefix + "'\n"
                     "cp -al \"$base\" '" + FPrefix + "' || exit 1\n"
                     // What Wine writes is the copy's own; the libraries stay shared.
                     "find '" + FPrefix + "' -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' "
                     "! -iname '*.sys' ! -iname '*.nls' ! -iname '*.tt[fc]' ! -iname '*.fon' | "
                     "while IFS= read -r f; do cp -p \"$f\" \"$f.pc2\" && mv -f \"$f.pc2\" \"$f\"; done\n"
                     "echo ready\n",
                     60000) == "ready\n";
    }
    ~TSecondPc() {
        if (FPrefix.size() > 4) Run("remove", "WINEPREFIX='" + FPrefix + "' wineserver -k >/dev/null 2>&1\nrm -rf '" + FPrefix + "'\necho gone\n");
    }
    TSecondPc(const TSecondPc&) = delete;
    TSecondPc& operator=(const TSecondPc&) = delete;

    bool Ready() const { return FReady; }
    // Starts the program at Program (a Windows path) in its own folder,
    // with Environment ("NAME='value' ..." for the shell) set, on the
    // slot's display.
    void Start(const std::string& program, const std::string& environment) {
        const std::string unixProgram = UnixPathOf(program);
        Run("start", "cd \"$(dirname '" + unixProgram + "')\" || exit 1\n"
                     "WINEPREFIX='" + FPrefix + "' " + environment + " nohup wine '" + program +
                     "' >/dev/null 2>&1 </dev/null &\necho started\n");
    }
    // Ends everything that runs there, as a machine switched off.
    void End() { Run("end", "WINEPREFIX='" + FPrefix + "' wineserver -k >/dev/null 2>&1\necho ended\n"); }

private:
    std::string Run(const std::string& name, const std::string& script, unsigned boundMs = WaitBound) {
        const std::string path = FFolder + "\\second-pc-" + name + ".sh";
        {
            std::ofstream out(path, std::ios::binary);
            out << script;
        }
        return UnixCommandOutput("sh '" + UnixPathOf(path) + "'", boundMs);
    }

    std::string FFolder, FPrefix;
    bool FReady = false;
};

} // namespace qelvo::e2e
