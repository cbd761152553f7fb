// Captions, auto-save, saving and the close/exit/hot-key decisions.
#include "app/logic/MainShell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/logic/AppMessages.h"
#include "app/logic/LayoutSettings.h"
#include "app/logic/WriteFailure.h"
#include "data/uDataMan.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Jobs.h"
#include "gcl/rtl/Streams.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

TuData* Database = nullptr;
bool SaveOnExit = false;

namespace {
class TNoFileMoments final : public IFileMoments {
public:
    void Reached(TFileMoment, const std::string&) override {}
};
TNoFileMoments NoFileMoments;
} // namespace

gcl::ServiceSlot<IFileMoments> FileMoments(&NoFileMoments);

const char* FileMomentName(TFileMoment moment) {
    switch (moment) {
    case TFileMoment::LoadStarted: return "load-started";
    case TFileMoment::LoadWaits: return "load-waits";
    case TFileMoment::SaveWaits: return "save-waits";
    case TFileMoment::SaveInPlace: return "save-in-place";
    case TFileMoment::LoadRead: return "load-read";
    case TFileMoment::SaveStarted: return "save-started";
    case TFileMoment::SaveTempWritten: return "save-temp-written";
    case TFileMoment::SaveClosed: return "save-closed";
    case TFileMoment::SaveBeforeReplace: return "save-before-replace";
    case TFileMoment::SaveMovedAside: return "save-moved-aside";
    case TFileMoment::SaveReplacing: return "save-replacing";
    case TFileMoment::SaveWritten: return "save-written";
    case TFileMoment::SaveNotWritten: return "save-not-written";
    }
    return "";
}

std::string FileCaption(const std::string& fileName) {
    // A database away from the program's folder (another drive, the folder
    // a copied program came from) is named in full, so that the user sees
    // which one the tasks go to.
    const bool away = !fileName.empty() && !InAppDir(fileName);
    return std::string(msg::MainCaption) + " - " + (away ? fileName : gcl::ExtractFileName(fileName));
}

std::string WaitingCaption(const std::string& fileName) {
    return FileCaption(fileName) + msg::WaitingSaveHead + fileName + msg::WaitingTail;
}

std::string LastSaveCaption(const std::string& fileName, double now) {
    return FileCaption(fileName) + msg::LastSaveHead + gcl::FormatDateTime("hh:mm", now) + "]";
}

std::string CountdownCaption(const std::string& fileName, int seconds) {
    return FileCaption(fileName) + msg::CountdownHead + gcl::IntToStr(seconds) + msg::CountdownTail;
}

bool CaptionHasCountdown(const std::string& caption) {
    return caption.size() > 1 && caption.find(msg::CountdownMarker, 1) != std::string::npos;
}

void ApplyProgramDateFormats() {
    gcl::FormatSettings().ShortDateFormat = "dd/MM/yyyy";
    gcl::FormatSettings().LongDateFormat = "dd/MM/yyyy";
}

std::string MissingDatabaseMessage(const std::string& fileName) {
    return std::string(msg::FileMissingHead) + fileName + msg::FileMissingTail;
}

std::string NotAFileMessage(const std::string& fileName) {
    return fileName + msg::NotAFileTail;
}

bool NamesNoFile(const std::string& fileName) {
    const gcl::TPathKind kind = gcl::PathKindOf(fileName);
    return kind == gcl::TPathKind::Device || kind == gcl::TPathKind::Folder;
}

bool NoDatabaseFileThere(const std::string& fileName) {
    return gcl::PathKindOf(fileName) == gcl::TPathKind::Missing && !gcl::HasFileMovedAside(fileName);
}

bool FileOpensForReading(const std::string& fileName) {
    try {
        gcl::TFileStream stream(fileName, gcl::fmOpenRead | gcl::fmShareDenyNone);
        return true;
    } catch (const gcl::Exception&) {
        return false;
    }
}

std::string FreeCopyName(const std::string& fileName) {
    const std::string ext = gcl::ExtractFileExt(fileName);
    const std::string stem = fileName.substr(0, fileName.size() - ext.size());
    for (int n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
        if (!gcl::FileExists(candidate) && !gcl::DirectoryExists(candidate)) return candidate;
    }
}

TAutoSaveHold AutoSaveHoldOf(const TOptions& options, const std::string& openFileName, bool unread,
                             bool changedElsewhere, bool notWritten) {
    // A save of the open file that failed stays told until one succeeds,
    // whatever auto-save does.
    const bool runs = AutoSaveRuns(options) && IsDefaultDatabase(options, openFileName);
    if (runs && unread) return TAutoSaveHold::Unread;
    if (runs && changedElsewhere) return TAutoSaveHold::ChangedElsewhere;
    if (notWritten) return TAutoSaveHold::NotWritten;
    if (AutoSaveRuns(options) && !runs) return TAutoSaveHold::NotDefault;
    return TAutoSaveHold::None;
}

std::string CaptionWithHold(const std::string& caption, TAutoSaveHold hold, const std::string& notWritten) {
    std::string text = caption;
    bool found = false;
    for (const char* note : {msg::NotDefaultNote, msg::UnreadNote, msg::ChangedElsewhereNote, msg::NotWrittenNote}) {
        const std::string_view n(note);
        if (text.size() >= n.size() && text.compare(text.size() - n.size(), n.size(), n) == 0) {
            text.erase(text.size() - n.size());
            found = true;
            break;
        }
    }
    // A note that names why the file cannot be written.
    if (const size_t at = text.rfind(msg::NotWrittenHead);
        !found && at != std::string::npos && !text.empty() && text.back() == ']')
        text.erase(at);
    switch (hold) {
    case TAutoSaveHold::None: break;
    case TAutoSaveHold::NotDefault: text += msg::NotDefaultNote; break;
    case TAutoSaveHold::Unread: text += msg::UnreadNote; break;
    case TAutoSaveHold::ChangedElsewhere: text += msg::ChangedElsewhereNote; break;
    case TAutoSaveHold::NotWritten: text += notWritten; break;
    }
    return text;
}

std::string MissingDefaultDatabaseMessage(const std::string& defaultDatabase, const std::string& opened) {
    return msg::DefaultMissingHead + defaultDatabase + msg::DefaultMissingOpenedMiddle + opened +
           msg::DefaultMissingOpenedTail;
}

std::string MissingDefaultDatabaseQuestion(const std::string& defaultDatabase, const std::string& opensInstead) {
    return msg::DefaultMissingHead + defaultDatabase + msg::DefaultMissingOpensMiddle + opensInstead +
           msg::DefaultMissingOpensTail;
}

namespace {

// The hash of a file stamp, fed the bytes in pieces of any size. The bytes
// go in 64-byte stripes into eight 64-bit lanes: each lane adds the
// product of the two halves of its word (mixed with a key and with a value
// that moves on every stripe, so that stripes swapped stamp differently)
// and its neighbour's word as it is (so that no change is lost in a
// product that happens to be zero); every 16 stripes each lane is
// scrambled. With SSE2 a stripe is four vectors of two lanes, so a 10 MB
// file is hashed in about a millisecond even by a 32-bit processor.
class TStampHasher {
public:
    void Add(const char* p, size_t n) noexcept {
        FSize += n;
        if (FCarried) {
            const size_t take = std::min(n, sizeof FCarry - FCarried);
            std::memcpy(FCarry + FCarried, p, take);
            FCarried += take;
            p += take;
            n -= take;
            if (FCarried < sizeof FCarry) return;
            Stripes(FCarry, 1);
            FCarried = 0;
        }
        Stripes(p, n / StripeBytes);
        p += n / StripeBytes * StripeBytes;
        n %= StripeBytes;
        std::memcpy(FCarry, p, n);
        FCarried = n;
    }

    TFileStamp Result() const noexcept {
        TStampHasher last = *this;
        if (FCarried) {
            char padded[StripeBytes] = {};
            std::memcpy(padded, FCarry, FCarried);
            last.Stripes(padded, 1);
        }
        std::uint64_t h = Mix(FSize ^ 0x27d4eb2f165667c5ull);
        for (const std::uint64_t lane : last.FLanes) h = Mix(h + lane);
        return TFileStamp{true, FSize, h};
    }

private:
    static constexpr size_t StripeBytes = 64;
    static constexpr unsigned ScrambledEvery = 16;  // stripes
    static constexpr std::uint64_t Step = 0x9e3779b97f4a7c15ull;
    static constexpr std::uint32_t Scrambler = 0x9e3779b1u;
    alignas(16) static constexpr std::uint64_t Keys[8] = {
        0xbe4ba423396cfeb8ull, 0x1cad21f72c81017cull, 0xdb979083e96dd4deull, 0x1f67b3b7a4a44072ull,
        0x78e5c0cc4ee679cbull, 0x2172ffcc7dd05a82ull, 0x8e2443f7744608b8ull, 0x4c263a81e69035e0ull};
    alignas(16) static constexpr std::uint64_t Scrambles[8] = {
        0xcb00c391bb52283cull, 0xa32e531b8b65d088ull, 0x4ef90da297486471ull, 0xd8acdea946ef1938ull,
        0x3f349ce33f76faa8ull, 0x1d4f0bc7c7bbdcf9ull, 0x3159b4cd4be0518aull, 0x647378d9c97e9fc8ull};

    static std::uint64_t Mix(std::uint64_t x) noexcept {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }

#ifdef __SSE2__
    void Stripes(const char* p, size_t count) noexcept {
        __m128i lanes[4];
        for (int v = 0; v < 4; ++v) lanes[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FLanes + 2 * v));
        __m128i moving = _mm_set1_epi64x(static_cast<long long>(FMoving));
        const __m128i step = _mm_set1_epi64x(static_cast<long long>(Step));
        const __m128i scrambler = _mm_set1_epi32(static_cast<int>(Scrambler));
        unsigned stripe = FStripe;
        for (; count; --count, p += StripeBytes) {
            for (int v = 0; v < 4; ++v) {
                const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
                const __m128i key = _mm_load_si128(reinterpret_cast<const __m128i*>(Keys + 2 * v));
                const __m128i keyed = _mm_xor_si128(word, _mm_xor_si128(key, moving));
                const __m128i product = _mm_mul_epu32(keyed, _mm_shuffle_epi32(keyed, _MM_SHUFFLE(3, 3, 1, 1)));
                lanes[v] = _mm_add_epi64(lanes[v], _mm_add_epi64(product, _mm_shuffle_epi32(word, _MM_SHUFFLE(1, 0, 3, 2))));
            }
            moving = _mm_add_epi64(moving, step);
            if (++stripe < ScrambledEvery) continue;
            stripe = 0;
            for (int v = 0; v < 4; ++v) {
                const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(Scrambles + 2 * v));
                const __m128i x = _mm_xor_si128(_mm_xor_si128(lanes[v], _mm_srli_epi64(lanes[v], 47)), s);
                const __m128i low = _mm_mul_epu32(x, scrambler);
                const __m128i high = _mm_mul_epu32(_mm_srli_epi64(x, 32), scrambler);
                lanes[v] = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
            }
        }
        for (int v = 0; v < 4; ++v) _mm_storeu_si128(reinterpret_cast<__m128i*>(FLanes + 2 * v), lanes[v]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&FMoving), moving);
        FStripe = stripe;
    }
#else
    void Stripes(const char* p, size_t count) noexcept {
        for (; count; --count, p += StripeBytes) {
            std::uint64_t words[8];
            std::memcpy(words, p, StripeBytes);
            for (int l = 0; l < 8; ++l) {
                const std::uint64_t keyed = words[l] ^ Keys[l] ^ FMoving;
                FLanes[l] += (keyed & 0xffffffffu) * (keyed >> 32) + words[l ^ 1];
            }
            FMoving += Step;
            if (++FStripe < ScrambledEvery) continue;
            FStripe = 0;
            for (int l = 0; l < 8; ++l) {
                const std::uint64_t x = FLanes[l] ^ (FLanes[l] >> 47) ^ Scrambles[l];
                FLanes[l] = x * Scrambler;
            }
        }
    }
#endif

    std::uint64_t FLanes[8] = {};
    std::uint64_t FMoving = 0x165667b19e3779f9ull;
    unsigned FStripe = 0;
    std::uint64_t FSize = 0;
    char FCarry[StripeBytes] = {};
    size_t FCarried = 0;
};

} // namespace

gcl::TAsideRecovery RecoverDatabaseFile(const std::string& fileName, TFileMoment waits, bool tellName,
                                        TStaleTemps temps) {
    // The same look at the folder removes the temporary files of saves
    // long gone.
    gcl::TAsideRecovery recovery;
    if (temps == TStaleTemps::Leave && !tellName)
        recovery = gcl::RecoverCutShortSave(fileName, 0, true);
    else
        gcl::RemoveStaleTempFiles(fileName, 0, recovery, tellName);
    if (!recovery.Held) return recovery;
    FileMoments->Reached(waits, fileName);
    gcl::TAsideRecovery waited = gcl::RecoverCutShortSave(fileName);
    waited.PutBack = waited.PutBack || recovery.PutBack;
    waited.Kept.insert(waited.Kept.begin(), recovery.Kept.begin(), recovery.Kept.end());
    return waited;
}

std::string HeldDatabaseMessage(const std::string& fileName) {
    return std::string(msg::SaveHeldHead) + fileName + msg::SaveHeldTail;
}

std::string RecoveredCopiesNote() {
    // The copies by database, in the order they were kept.
    std::vector<std::pair<std::string, std::vector<std::string>>> kept;
    for (gcl::TRecoveredCopy& copy : gcl::TakeRecoveredCopies()) {
        auto group = std::find_if(kept.begin(), kept.end(), [&copy](const auto& g) { return g.first == copy.FileName; });
        if (group == kept.end()) group = kept.insert(kept.end(), {copy.FileName, {}});
        group->second.push_back(std::move(copy.Copy));
    }
    std::string note;
    for (size_t i = 0; i < kept.size() && i < RecoveredDatabasesListed; ++i) {
        const auto& [database, copies] = kept[i];
        if (!note.empty()) note += "\r\n\r\n";
        if (copies.size() == 1) {
            note += msg::RecoveredHead + database + msg::RecoveredMiddle + copies.front() + msg::RecoveredTail;
            continue;
        }
        note += msg::RecoveredManyHead + database + msg::RecoveredManyMiddle + std::to_string(copies.size()) +
                msg::RecoveredManyCount;
        // One more name takes the line "and 1 more" would.
        const size_t named = copies.size() <= RecoveredNamesListed + 1 ? copies.size() : RecoveredNamesListed;
        for (size_t c = 0; c < named; ++c) note += "\r\n" + gcl::ExtractFileName(copies[c]);
        if (named < copies.size())
            note += "\r\n" + (msg::RecoveredMoreHead + std::to_string(copies.size() - named)) +
                    msg::RecoveredMoreMiddle + gcl::ExtractFileDir(copies[named]);
        note += msg::RecoveredManyTail;
    }
    if (kept.size() > RecoveredDatabasesListed)
        note += "\r\n\r\n" + gcl::Format(msg::RecoveredOtherDatabases, {int(kept.size() - RecoveredDatabasesListed)});
    return note;
}

std::string LeftAsideMessage(const std::string& fileName, const std::string& aside) {
    return msg::LeftAsideHead + fileName + msg::LeftAsideMiddle + aside + msg::LeftAsideTail;
}

std::string TooLargeMessage(const std::string& fileName) {
    return std::string(msg::LoadFailedHead) + fileName + msg::LoadTooLargeTail;
}

TLoadResult LoadDatabaseFile(TuData& data, const std::string& fileName, bool fileSeen) {
    TLoadResult result;
    FileMoments->Reached(TFileMoment::LoadStarted, fileName);
    // Stamped from the bytes the load read, not from another read after it:
    // a version another writer puts in place meanwhile is a change.
    TStampHasher read;
    const auto load = [&] {
        try {
            return data.LoadFromFile(
                fileName, [&read](std::string_view bytes) { read.Add(bytes.data(), bytes.size()); }, true);
        } catch (const std::bad_alloc&) {
            result.TooLarge = true;
            return false;
        }
    };
    // A file another program holds for a moment, sharing no reading (a
    // save removing the temporary name of the file it has just put in
    // place, a rename), is read once it lets go, within a second: only
    // one still held then is told of. One that opens and still fails is
    // damaged, which no wait mends.
    const auto loadSettled = [&] {
        bool loadedNow = load();
        for (int look = 0; !loadedNow && !result.TooLarge && look < UnreadableLooks && gcl::FileExists(fileName);
             ++look) {
            if (FileOpensForReading(fileName)) {
                read = TStampHasher();
                loadedNow = load();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return loadedNow;
    };
    // A file the start has just found, its folder looked at for what a
    // save cut short left, is read at once: on a share each look is a
    // round trip. One gone since (another PC's save moves it aside for a
    // moment) is looked for as any other.
    bool held = false;
    gcl::TPathKind kind = gcl::TPathKind::File;
    bool loaded = false;
    if (fileSeen) {
        loaded = loadSettled();
        if (!loaded && !result.TooLarge) kind = gcl::PathKindOf(fileName);
    }
    if (!fileSeen || kind == gcl::TPathKind::Missing) {
        read = TStampHasher();
        const gcl::TAsideRecovery recovery = RecoverDatabaseFile(fileName, TFileMoment::LoadWaits, true);
        held = recovery.Held;
        // (The recovery never takes a file from its name.)
        kind = recovery.Name == gcl::TPathKind::Unknown || gcl::IsDeviceName(fileName) ? gcl::PathKindOf(fileName)
                                                                                      : recovery.Name;
        if (!held && kind == gcl::TPathKind::File) loaded = loadSettled();
    }
    if (held) {
        result.Held = true;
        result.Message = HeldDatabaseMessage(fileName);
    } else if (kind == gcl::TPathKind::Missing) {
        result.Message = MissingDatabaseMessage(fileName);
    } else if (kind == gcl::TPathKind::Device || kind == gcl::TPathKind::Folder) {
        result.Message = NotAFileMessage(fileName);
    } else if (kind == gcl::TPathKind::Unknown) {
        result.Message = std::string(msg::LoadFailedHead) + fileName + msg::LoadFileInUseTail;
    } else if (result.TooLarge) {
        result.Message = TooLargeMessage(fileName);
    } else if (!loaded) {
        // A file that cannot even be opened (another program holds it with
        // no sharing, or it may not be read) is not a damaged one.
        result.Message = std::string(msg::LoadFailedHead) + fileName +
                         (FileOpensForReading(fileName) ? msg::LoadFailedTail : msg::LoadFileInUseTail);
    } else {
        result.Loaded = true;
        result.Caption = FileCaption(fileName);
        FileMoments->Reached(TFileMoment::LoadRead, fileName);
        result.Stamp = read.Result();
    }
    return result;
}

bool IsDefaultDatabase(const TOptions& options, const std::string& openFileName) {
    return options.DefaultDatabase == openFileName;
}

bool AutoSaveDue(int minutes, const TOptions& options, const std::string& openFileName) {
    if (!options.AutoSave) return false;
    if (options.DefaultDatabase != openFileName) return false;
    if (options.AutoSaveInterval <= 0) return false;
    return minutes % options.AutoSaveInterval == 0;
}

bool AutoSaveDue(int minutes) {
    return Database != nullptr && AutoSaveDue(minutes, Options, Database->FileName);
}

TAutoSaveClock::TTick TAutoSaveClock::Tick(double now, const TOptions& options, const std::string& openFileName) {
    TTick tick;
    int h = 0, m = 0, s = 0, ms = 0;
    gcl::DecodeTime(now, h, m, s, ms);
    if (AutoSaveDue(FMinutes + 1, options, openFileName) && s > 44) {
        tick.Countdown = true;
        tick.Seconds = 60 - s;
    }
    const long long minute = static_cast<long long>(std::floor(now * 1440.0 + 1e-7));
    if (FLastMinute >= 0 && minute != FLastMinute) {
        ++FMinutes;
        if (AutoSaveDue(FMinutes, options, openFileName)) {
            tick.SaveNow = true;
            FMinutes = 0;
        }
    }
    FLastMinute = minute;
    return tick;
}

namespace {

// How a save writes its file: hands every byte to Written as it reaches
// the file, and puts the file in place as Guard says; true when it did.
using TDatabaseWriter = std::function<bool(const TuData::TWrittenBytes& written, const gcl::TCommitGuard& guard)>;

// RecoverLate: the look at the folder waits until the file under the
// name is first read or replaced (see SaveDatabaseText).
TSaveResult SaveDatabaseWith(const std::string& fileName, double now, const TFileStamp* expected, bool keepSameFile,
                             const TDatabaseWriter& write, const TFileStamp* sameAs, bool recoverLate) {
    TSaveResult result;
    FileMoments->Reached(TFileMoment::SaveStarted, fileName);
    const auto held = [&] {
        FileMoments->Reached(TFileMoment::SaveNotWritten, fileName);
        result = TSaveResult();
        result.Held = true;
        result.Message = std::string(msg::SaveFailedHead) + fileName + "\r\n" + HeldDatabaseMessage(fileName) +
                         msg::SaveFailedTail;
        return result;
    };
    // What a save of the name cut short left goes back before the file
    // under the name is read or replaced; one still held means nothing is
    // written under the name. Held: the recovery found it so.
    bool recovered = false, recoveryHeld = false;
    // A file put back that is read-only now (the flag set while that save
    // ran) is refused as the writer refuses one it finds.
    bool putBackReadOnly = false;
    const auto recover = [&]() noexcept {
        if (recovered) return !recoveryHeld;
        recovered = true;
        try {
            // (Late, the folder holds this save's own temporary file, which
            // is no leftover to ask about.)
            const gcl::TAsideRecovery recovery = RecoverDatabaseFile(
                fileName, TFileMoment::SaveWaits, false, recoverLate ? TStaleTemps::Leave : TStaleTemps::Remove);
            recoveryHeld = recovery.Held;
            putBackReadOnly = recovery.PutBack && recoverLate && gcl::detail::IsReadOnlyFile(fileName);
        } catch (...) {
        }
        return !recoveryHeld;
    };
    if (!recoverLate && !recover()) return held();
    // Stamped from the bytes written rather than read back.
    TStampHasher written;
    bool firstWritten = true;
    // A save reads the file once, since each read is a round trip on a
    // share: the commit reads it after it has moved it aside (below). The
    // check reads it where the file is only to be left alone: a save of
    // the bytes it held when this run last read or wrote it, and a save
    // that failed, whose message says first that another writer changed
    // the file. A check that fails leaves the file as one that cannot be
    // read does.
    TDiskState state = TDiskState::Unchanged;
    gcl::TFileVersion seen;  // of the file the check read
    bool answered = !expected;
    const auto answer = [&]() noexcept {
        if (!answered) {
            answered = true;
            recover();
            try {
                state = SettledDiskStateOf(*expected, fileName, &seen);
            } catch (...) {
                state = TDiskState::Unreadable;
            }
        }
        return state;
    };
    // The file is never replaced in one step: the commit moves the file
    // there aside and asks whether it holds the bytes the check found as
    // this run left them; only then the new file takes the name, by a
    // rename that a file put there meanwhile refuses. Its version (the
    // same file, size and last-write time) proves nothing: another
    // program may have written it in place since the check, within the
    // time's resolution or setting the time back. So its bytes are read
    // again, through an open that shuts every other writer out while it
    // reads, and that is refused while another program still has the
    // file open for writing (it may write yet: no proof). A tool that
    // wrote the same bytes back replaced nobody's work.
    bool foundAnother = false;
    // A file that holds the very bytes written (an exit with nothing
    // changed) may stay as it is: its time does not move, and a tool that
    // watches it sees no new version.
    bool holdsThem = false;
    gcl::TCommitGuard guard;
    guard.MayReplace = [&] {
        FileMoments->Reached(TFileMoment::SaveClosed, fileName);
        if (!recover() || putBackReadOnly) return false;
        // Bytes the file held already (known only once they are made)
        // leave the file as it is when it still holds them.
        if (keepSameFile && expected && written.Result() == *expected) {
            if (answer() != TDiskState::Unchanged) return false;
            if (seen.Exists) {
                holdsThem = true;
                return false;
            }
        }
        FileMoments->Reached(TFileMoment::SaveBeforeReplace, fileName);
        return true;
    };
    if (expected)
        guard.IsExpected = [&](const std::string& aside, std::intptr_t held) {
            state = held != -1 ? HeldDiskStateOf(*expected, held)
                               : SettledDiskStateOf(*expected, aside, nullptr, true, true);
            return state == TDiskState::Unchanged;
        };
    guard.Reached = [&fileName](gcl::TCommitStep step) {
        if (step == gcl::TCommitStep::MovedAside) FileMoments->Reached(TFileMoment::SaveMovedAside, fileName);
        if (step == gcl::TCommitStep::Checked) FileMoments->Reached(TFileMoment::SaveReplacing, fileName);
        if (step == gcl::TCommitStep::InPlace) FileMoments->Reached(TFileMoment::SaveInPlace, fileName);
    };
    guard.FoundAnother = &foundAnother;
    guard.LeftAside = &result.LeftAside;
    guard.Error = &result.Error;
    bool saved = false;
    if (keepSameFile && expected && sameAs && *sameAs == *expected) {
        // The very bytes the file held when this run last read or wrote it:
        // nothing is written when it still holds them.
        if (!recover()) return held();
        if (answer() == TDiskState::Unchanged && seen.Exists) holdsThem = true;
    } else {
        saved = write(
            [&](std::string_view piece) {
                if (firstWritten) {
                    firstWritten = false;
                    FileMoments->Reached(TFileMoment::SaveTempWritten, fileName);
                }
                written.Add(piece.data(), piece.size());
            },
            guard);
    }
    if (holdsThem) {
        saved = true;
        result.Stamp = *expected;
    }
    // A save that failed before it looked at the folder looks now, as
    // every save does, before the file under the name is read.
    if (!saved && !recover()) return held();
    FileMoments->Reached(saved ? TFileMoment::SaveWritten : TFileMoment::SaveNotWritten, fileName);
    if (!saved && putBackReadOnly) {
        result.Failure = gcl::TWriteFailure::ReadOnly;
        result.Message = std::string(msg::SaveFailedHead) + fileName + "\r\n" +
                         WriteFailureReason(gcl::TWriteFailure::ReadOnly, 0) + msg::SaveFailedTail;
        return result;
    }
    // Another file that took the name while the new one was put in place
    // is another writer's change as well.
    if (foundAnother && state == TDiskState::Unchanged) state = TDiskState::Changed;
    // A save that failed before the commit read the file still takes the
    // check's answer: a file another writer changed comes first.
    if (!saved && state == TDiskState::Unchanged) answer();
    result.Conflict = state == TDiskState::Changed;
    if (saved) {
        result.Saved = true;
        result.Written = !holdsThem;
        if (!holdsThem) result.Stamp = written.Result();
        result.Caption = LastSaveCaption(fileName, now);
    } else if (!result.Conflict) {
        if (state == TDiskState::Unreadable) {
            result.Message = std::string(msg::SaveFailedHead) + fileName + msg::SaveFileInUse + msg::SaveFailedTail;
        } else {
            result.Failure = gcl::WriteFailureOf(fileName, result.Error);
            result.Message = SaveFailedMessage(fileName, result.Error);
        }
    }
    return result;
}

} // namespace

std::string SaveFailedMessage(const std::string& fileName, unsigned long code, const std::string& tail) {
    std::string text = msg::SaveFailedHead + fileName;
    // A commit another writer's file refused is told as a change, not here.
    if (code != 0 && code != gcl::detail::CancelledError())
        text += "\r\n" + WriteFailureReason(gcl::WriteFailureOf(fileName, code), code);
    return text + tail;
}

std::string NotWrittenNote(gcl::TWriteFailure failure) {
    const char* why = nullptr;
    switch (failure) {
    case gcl::TWriteFailure::ReadOnly: why = msg::NotWrittenReadOnly; break;
    case gcl::TWriteFailure::ReadOnlyDrive: why = msg::NotWrittenReadOnlyDrive; break;
    case gcl::TWriteFailure::InUse: why = msg::NotWrittenInUse; break;
    case gcl::TWriteFailure::FolderMissing: why = msg::NotWrittenFolderMissing; break;
    case gcl::TWriteFailure::NotAFile: why = msg::NotWrittenNotAFile; break;
    case gcl::TWriteFailure::DiskFull: why = msg::NotWrittenDiskFull; break;
    case gcl::TWriteFailure::NoAccess: why = msg::NotWrittenNoAccess; break;
    case gcl::TWriteFailure::Other: return msg::NotWrittenNote;
    }
    return msg::NotWrittenHead + std::string(why) + msg::NotWrittenTail;
}

TSaveResult SaveDatabase(TuData& data, const std::string& fileName, double now, const TFileStamp* expected,
                         bool keepSameFile) {
    const TDatabaseWriter write = [&data, &fileName](const TuData::TWrittenBytes& written,
                                                     const gcl::TCommitGuard& guard) {
        return data.SaveToFile(fileName, written, guard);
    };
    // Whether the file would get the bytes it holds is known only once
    // they are made: the writer's check decides then.
    TSaveResult result = SaveDatabaseWith(fileName, now, expected, keepSameFile, write, nullptr, false);
    if (result.Saved) data.Modified.Saved();
    return result;
}

TSaveResult SaveDatabaseText(const std::string& text, const std::string& fileName, double now,
                             const TFileStamp* expected, bool keepSameFile) {
    const TDatabaseWriter write = [&text, &fileName](const TuData::TWrittenBytes& written,
                                                     const gcl::TCommitGuard& guard) {
        // The new file is made and written before the look at the folder
        // for what a save cut short left (SaveDatabaseWith runs it before
        // the commit): under Wine a folder listing holds every other
        // listing of the process, the Save As dialog's too, and a share
        // that stalls as the save starts then holds the save at its
        // file's name or its first bytes instead, with nothing else held.
        // The temporary files of saves killed in other processes go at
        // the next load.
        gcl::TAtomicFileWriter file(fileName);
        if (guard.Error) *guard.Error = 0;
        if (!file.IsOpen() || !file.Write(text.data(), text.size())) {
            if (guard.Error) *guard.Error = file.Error();
            return false;
        }
        written(text);
        const bool done = file.Commit(guard);
        if (!done && guard.Error) *guard.Error = file.Error();
        return done;
    };
    const TFileStamp same = StampBytes(text);
    return SaveDatabaseWith(fileName, now, expected, keepSameFile, write, &same, true);
}

TFileStamp StampBytes(std::string_view bytes) {
    TStampHasher hasher;
    hasher.Add(bytes.data(), bytes.size());
    return hasher.Result();
}

namespace {

// The stamp of a file open as Stream, read from its start, as ReadStamp
// tells it.
TFileStamp StampOfStream(gcl::THandleStream& stream, std::int64_t sizeWanted, gcl::TFileVersion* seen,
                         bool writersShutOut) {
    try {
        if (seen) *seen = gcl::FileVersionOfHandle(stream.GetHandle());
        const std::int64_t size = stream.GetSize();
        if (sizeWanted >= 0 && size != sizeWanted) return TFileStamp{true, static_cast<std::uint64_t>(size), 0};
        // Read a block at a time: the whole file is never held. The read
        // that reaches the size is the last (no read more to find the end:
        // a round trip to a share, where a read asked for more than there
        // is goes as two under Wine).
        std::vector<char> block(256 * 1024);
        TStampHasher hasher;
        std::int64_t left = size;
        for (;;) {
            const std::int64_t want =
                left > 0 ? std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())) : block.size();
            const std::int32_t n = stream.Read(block.data(), static_cast<std::int32_t>(want));
            if (n <= 0) break;
            hasher.Add(block.data(), static_cast<size_t>(n));
            left -= n;
            if (n < want || (left <= 0 && want < static_cast<std::int64_t>(block.size()))) break;
        }
        // A read that failed part way (or a file growing under it) is no
        // stamp of the file; where writers are shut out the size stays.
        const TFileStamp stamp = hasher.Result();
        if (static_cast<std::int64_t>(stamp.Size) != (writersShutOut ? size : stream.GetSize())) return TFileStamp{};
        return stamp;
    } catch (const gcl::Exception&) {
        return TFileStamp{};
    }
}

// The stamp of the file as it is now; when the file's size is not
// SizeWanted (-1: any), only its size is read (a stamp with that size).
// Unreadable (when given) tells a file that could not be opened; Seen
// (when given) receives the version of the file opened, taken before its
// bytes are read, so that a write during the read shows as a change of it.
// With WritersShutOut, the file is opened denying writing (Windows): no
// other program may write it while it is read, and the open is refused
// (Unreadable) while one has it open for writing. KnownFile: the caller
// has just found a plain file under the name, so it is opened without
// another look (a round trip to a share); should the open fail, the look
// tells a file gone meanwhile (no file, as before) from an unreadable one.
TFileStamp ReadStamp(const std::string& fileName, std::int64_t sizeWanted, bool* unreadable = nullptr,
                     gcl::TFileVersion* seen = nullptr, bool writersShutOut = false, bool knownFile = false) {
    if (!knownFile && !gcl::FileExists(fileName)) return TFileStamp{};
    try {
        std::unique_ptr<gcl::TFileStream> opened;
        try {
            opened = std::make_unique<gcl::TFileStream>(
                fileName, gcl::fmOpenRead | (writersShutOut ? gcl::fmShareDenyWrite : gcl::fmShareDenyNone));
        } catch (const gcl::Exception&) {
            if (knownFile && !gcl::FileExists(fileName)) return TFileStamp{};
            if (unreadable) *unreadable = true;
            return TFileStamp{};
        }
        return StampOfStream(*opened, sizeWanted, seen, writersShutOut);
    } catch (const gcl::Exception&) {
        return TFileStamp{};
    }
}

// The size a file must have to hold Stamp's bytes, for ReadStamp (-1:
// any, when Stamp is of no file).
std::int64_t SizeWanted(const TFileStamp& stamp) {
    return stamp.Exists ? static_cast<std::int64_t>(stamp.Size) : -1;
}

// The state of a file read as Now against Stamp: a file that exists but
// was not read whole (it grew or shrank under the reading) is not taken
// for unchanged.
TDiskState StateAgainst(const TFileStamp& stamp, const TFileStamp& now) {
    if (!now.Exists) return TDiskState::Changed;
    return now == stamp ? TDiskState::Unchanged : TDiskState::Changed;
}

} // namespace

TFileStamp StampFile(const std::string& fileName) {
    return ReadStamp(fileName, -1);
}

TDiskState DiskStateOf(const TFileStamp& stamp, const std::string& fileName, gcl::TFileVersion* seen,
                       bool writersShutOut, bool knownFile) {
    if (seen) *seen = gcl::TFileVersion{};
    switch (knownFile ? gcl::TPathKind::File : gcl::PathKindOf(fileName)) {
    // A name without its file while a save of it has the file aside: no
    // proof of anything.
    case gcl::TPathKind::Missing:
        return gcl::HasFileMovedAside(fileName) ? TDiskState::Unreadable : TDiskState::Unchanged;
    case gcl::TPathKind::File: break;
    // The writer refuses a folder itself, and says so.
    case gcl::TPathKind::Folder: return TDiskState::Unchanged;
    case gcl::TPathKind::Device:
    case gcl::TPathKind::Unknown: return TDiskState::Unreadable;
    }
    // Another size is a change, seen without reading the file. The same
    // size (and the same last-write time) is no proof of the same bytes:
    // another writer may put other bytes of that size within the time's
    // resolution (two seconds on some disks and shares) or set the time
    // back, as copying and synchronising tools do; so then the bytes are
    // compared.
    bool unreadable = false;
    const TFileStamp now = ReadStamp(fileName, SizeWanted(stamp), &unreadable, seen, writersShutOut, true);
    if (unreadable) return TDiskState::Unreadable;
    return StateAgainst(stamp, now);
}

TDiskState HeldDiskStateOf(const TFileStamp& stamp, std::intptr_t held) {
    gcl::THandleStream stream(held);
    try {
        stream.Seek(0, gcl::soBeginning);
    } catch (const gcl::Exception&) {
        return TDiskState::Unreadable;
    }
    return StateAgainst(stamp, StampOfStream(stream, SizeWanted(stamp), nullptr, true));
}

TDiskState SettledDiskStateOf(const TFileStamp& stamp, const std::string& fileName, gcl::TFileVersion* seen,
                              bool writersShutOut, bool knownFile) {
    TDiskState state = DiskStateOf(stamp, fileName, seen, writersShutOut, knownFile);
    for (int look = 0; state == TDiskState::Unreadable && look < UnreadableLooks; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = DiskStateOf(stamp, fileName, seen, writersShutOut, knownFile);
    }
    return state;
}

bool ChangedOnDisk(const TFileStamp& stamp, const std::string& fileName) {
    return DiskStateOf(stamp, fileName) != TDiskState::Unchanged;
}

bool TSaveGuard::NeedsConfirmation(const std::string& fileName) const {
    return !FBlocked.empty() && gcl::SameText(FBlocked, fileName);
}

TCloseDecision CloseDecision(bool modified, bool saveOnExit, TAnswer answer) {
    TCloseDecision d;
    d.SaveOnExit = saveOnExit;
    if (!modified) return d;
    d.Ask = true;
    switch (answer) {
    case TAnswer::Yes: d.SaveOnExit = true; break;
    case TAnswer::No: d.SaveOnExit = false; break;
    case TAnswer::Cancel: d.Close = false; break;
    }
    return d;
}

TExitDecision ExitWithoutSavingDecision(bool saveOnExit, TAnswer answer) {
    TExitDecision d;
    d.SaveOnExit = saveOnExit;
    if (answer == TAnswer::Yes) {
        d.Exit = true;
        d.SaveOnExit = false;
    }
    return d;
}

bool ClearDatabaseProceeds(TAnswer answer, bool copySaved) {
    switch (answer) {
    case TAnswer::Yes: return copySaved;
    case TAnswer::No: return true;
    case TAnswer::Cancel: return false;
    }
    return false;
}

THotKeyAction HotKeyDecision(bool trayActive, bool applicationActive, bool applicationVisible) {
    if (!trayActive) return applicationActive ? THotKeyAction::Minimize : THotKeyAction::RestoreAndFocus;
    return applicationVisible ? THotKeyAction::HideToTray : THotKeyAction::ShowFromTray;
}

THotKeyAction MinimizeItemDecision(bool trayActive) {
    return trayActive ? THotKeyAction::HideToTray : THotKeyAction::Minimize;
}

} // namespace qelvo
