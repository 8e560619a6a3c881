// Cutting the head off a shared file in place, so that a kill or a power
// cut at any moment costs nothing once the next start has finished it.
//
// The part to keep goes first into a journal file, whole and flushed,
// together with what the cut is for: the file, its size then and how much
// of its head goes. Only then is the kept part copied over the start of
// the file, which is flushed, truncated behind it and flushed again; then
// the caller's last step runs (what must follow the cut, such as a saved
// place in the file), and the journal goes last. A journal found later is
// finished from the copy on: the file becomes the kept part followed by
// whatever was appended to it after the cut began. A file that was cut
// already gets only the caller's last step; one that no longer fits its
// journal (another file by now) is left as it is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace tw {

struct HeadCut {
  std::string name;     // the file as its owner names it, for the screen
  std::string path;     // its Linux path
  int owner = 0;        // two numbers of the caller's own, kept with the
  int kind = 0;         // journal (whose file it is, what kind of file)
  int64_t removed = 0;  // the bytes cut off its head
  // Two more numbers of the caller's own, for its last step (0 in the
  // journal of an older version).
  std::array<int32_t, 2> note{};
};

// Which file failed a cut, and why.
struct CutError {
  std::string path;  // the file cut, or the journal
  int err = 0;       // the errno
};

// The caller's last step of a cut, once the file is cut and flushed and
// before the journal goes. A kill before the journal's removal has it run
// again at the next start, so it must give the same result run twice.
// False fails the cut (err says why); the journal stays for a later try.
using CutLastStep = std::function<bool(const HeadCut& cut, CutError& err)>;

// The points of a cut at which a test may break it off (as a kill would):
// 1 journal written, 2 first block copied, 3 all copied and flushed,
// 4 truncated and flushed, 5 the caller's last step done.
using CutStepHook = std::function<void(int step)>;

enum class CutEnd {
  Done,
  Unread,  // the kept part could not be read: nothing was changed
  Failed,  // the journal or the file failed (err); a journal may be left
};

// Keeps the bytes of f (open deny-all at cut.path) from cut.removed on.
// kept, sized by the caller to the length of the part kept, takes that
// part; the copy goes in blocks of block bytes; journal is the journal's
// path; last is the caller's last step.
CutEnd CutFileHead(SharedFile& f, const HeadCut& cut, std::string& kept, const std::string& journal, size_t block,
                   const CutLastStep& last, CutError& err, const CutStepHook& step = {});

enum class PendingCut {
  None,       // no journal (or none that can be read), or one whose file
              // is another by now (the journal is deleted)
  Finished,   // the broken-off cut of cut.name has been finished
  Truncated,  // its file had been cut already: only the last step was left
  Failed,     // it could not be (err); the journal stays for a later try
  Refused,    // it names a file that is none of those the caller cuts; it is deleted
};

// Finishes the cut that journal holds, if one was broken off, with the
// caller's last step; cut gets what the journal says. The file is held
// deny-all, waiting as retry says. mayCut, when given, tells the files a
// cut may be for: whoever can write the journal must not get any other
// file cut.
PendingCut FinishPendingCut(const std::string& journal, const FileRetry& retry, const CutLastStep& last, HeadCut& cut,
                            CutError& err, const std::function<bool(const HeadCut&)>& mayCut = {});

}  // namespace tw
