// A drive of the scenario's own, as a USB stick or a share is to a user: a
// small file system mounted from the Unix side (a tmpfs, or a FAT32 or
// exFAT image through FUSE) and given a drive letter in the slot's prefix.
// The scenario fills it, makes it read-only, pulls it out and puts it back
// while the program has its database there.
//
// Mounting needs root (as CI has). Elsewhere Available() is false, and the
// scenario says so (GTEST_SKIP) rather than passing without its drive.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/E2eDriver.h"

namespace qelvo::e2e {

enum class TDriveKind { Tmpfs, Fat32, Exfat };

class TMountedDrive {
public:
    // Mounts a new file system of Kind (Kb kilobytes for a tmpfs; an image
    // of its kind's least size otherwise) as drive Letter of the slot's
    // prefix. Name tells the scenario's drives apart.
    TMountedDrive(const std::string& name, TDriveKind kind, char letter = 'Q', unsigned kb = 512)
        : FKind(kind), FLetter(letter), FKb(kb) {
        const std::string slot = Shell("printf %s $WINEPREFIX");
        if (slot.empty()) return;
        FMount = slot + "-mnt-" + name;
        FLink = slot + "/dosdevices/" + std::string(1, char(FLetter | 0x20)) + ":";
        // What a scenario cut short left there.
        Shell("umount -l " + FMount + " 2>/dev/null; rm -rf " + FMount + " " + FMount + ".img; mkdir -p " + FMount);
        std::string make;
        switch (FKind) {
        case TDriveKind::Tmpfs: break;
        case TDriveKind::Fat32: make = "/sbin/mkfs.fat -F 32 -C " + FMount + ".img 40000 >/dev/null"; break;
        case TDriveKind::Exfat: make = "truncate -s 8M " + FMount + ".img && /sbin/mkfs.exfat " + FMount + ".img >/dev/null"; break;
        }
        if (!make.empty() && Shell(make + " && echo made") != "made\n") return;
        FMounted = Mount();
    }
    ~TMountedDrive() {
        if (FMount.empty()) return;
        Shell("rm -f " + FLink + "; " + Unmount() + "; rm -rf " + FMount + " " + FMount + ".img " + FMount + ".loop");
    }
    TMountedDrive(const TMountedDrive&) = delete;
    TMountedDrive& operator=(const TMountedDrive&) = delete;

    bool Available() const { return FMounted; }
    // "Q:\" + Relative.
    std::string PathOf(const std::string& relative) const { return std::string(1, FLetter) + ":\\" + relative; }

    // Takes every byte left (a file of its own), or gives them back.
    void Fill() const { Shell("dd if=/dev/zero of=" + FMount + "/.fill bs=4k 2>/dev/null; sync; echo full"); }
    void Unfill() const { Shell("rm -f " + FMount + "/.fill; echo room"); }
    // Remounted read-only, or writable again.
    bool SetReadOnly(bool readOnly) const {
        if (FKind == TDriveKind::Tmpfs)
            return Shell("mount -o remount," + std::string(readOnly ? "ro" : "rw") + " " + FMount + " && echo ok") == "ok\n";
        // A FUSE file system is mounted anew to change.
        Shell(Unmount() + "; echo gone");
        return WhenEnded() && Mount(readOnly);
    }
    // Pulled out: unmounted at once (what the program holds open goes with
    // it) and the drive letter gone; put back as it was.
    void Pull() { Shell("rm -f " + FLink + "; " + Unmount() + "; echo pulled"); }
    bool PutBack() { return FKind != TDriveKind::Tmpfs && WhenEnded() && Mount(); }

private:
    static std::string Shell(const std::string& command) { return UnixCommandOutput(command); }
    // Unmounted at once, even with files still open there (they go with
    // it, and its loop device once they are closed).
    std::string Unmount() const {
        return "umount -l " + FMount + " 2>/dev/null; [ -f " + FMount + ".loop ] && losetup -d $(cat " + FMount +
               ".loop) 2>/dev/null; rm -f " + FMount + ".loop";
    }
    // Waits until the image pulled out is free (its file system ends once
    // nothing is open there any more: the program let go when its step
    // ended), so that it is never mounted twice at once.
    bool WhenEnded() const {
        if (FKind != TDriveKind::Exfat) return true;
        const std::string attached = "losetup -j " + FMount + ".img | grep -q .";
        return Shell("i=0; while " + attached + " && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; " + attached +
                     " || echo ended") == "ended\n";
    }
    bool Mount(bool readOnly = false) const {
        const std::string ro = readOnly ? "ro" : "rw";
        std::string mount;
        switch (FKind) {
        case TDriveKind::Tmpfs:
            mount = "mount -t tmpfs -o size=" + std::to_string(FKb) + "k," + ro + " tmpfs " + FMount;
            break;
        case TDriveKind::Fat32:
            mount = "/usr/bin/fusefat -o " + std::string(readOnly ? "ro" : "rw+") + " " + FMount + ".img " + FMount;
            break;
        // (exfat-fuse run by root asks for a block device: a loop device
        // over the image.)
        case TDriveKind::Exfat:
            mount = "loop=$(losetup -f --show " + FMount + ".img) && echo $loop >" + FMount +
                    ".loop && /sbin/mount.exfat-fuse -o " + ro + " $loop " + FMount;
            break;
        }
        return Shell(mount + " >/dev/null 2>&1 && ln -sfn " + FMount + " " + FLink + " && echo mounted") == "mounted\n";
    }

    TDriveKind FKind;
    char FLetter;
    unsigned FKb;
    std::string FMount, FLink;
    bool FMounted = false;
};

// A folder made read-only for as long as the guard lives (bound read-only
// over itself), as a program folder the user may not write is; false
// Available() without root.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const std::string& folder) : FFolder(UnixPathOf(folder)) {
        FDone = !FFolder.empty() &&
                UnixCommandOutput("mount --bind '" + FFolder + "' '" + FFolder + "' && mount -o remount,ro,bind '" +
                                  FFolder + "' && echo ro") == "ro\n";
    }
    ~TReadOnlyFolder() {
        if (FDone) UnixCommandOutput("umount -l '" + FFolder + "'; echo rw");
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
    bool Available() const { return FDone; }

private:
    std::string FFolder;
    bool FDone = false;
};

// Skips the scenario, saying why, when its drive could not be mounted.
#define QELVO_NEEDS_DRIVE(drive)                                                                                     \
    if (!(drive).Available())                                                                                        \
    GTEST_SKIP() << "no drive of its own: mounting a file system needs root (as CI has) and the packages "          \
                    "scripts/setup installs; nothing was tried"

} // namespace qelvo::e2e
