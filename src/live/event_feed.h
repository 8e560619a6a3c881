// The event feed: the newest lines in one bounded ring that every reader
// follows at its own pace. A reader that falls behind the ring loses the
// oldest lines and is told how many; the monitor never waits for one.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace tw {

// Where one reader stands in the feed: the sequence number of the next
// line it is to get.
struct FeedCursor {
  uint64_t next = 0;
};

class EventFeed {
 public:
  // Lines kept for the readers that lag; older ones are lost to them.
  static constexpr size_t kKept = 1024;

  // A cursor for a new reader: it gets the lines published from now on.
  FeedCursor Join() const { return FeedCursor{next_}; }
  // Adds one whole line (with its line end) and the ISO time of its event.
  void Publish(std::string line, std::string isoTime);
  // The reader's next line, and moves its cursor past it: first a line that
  // counts the lines it lost, when it fell behind; nullopt when it is up to
  // date.
  std::optional<std::string> Next(FeedCursor& c) const;
  // Whether the reader has a line to get.
  bool Ahead(const FeedCursor& c) const { return c.next < next_; }

 private:
  struct Entry {
    std::string line;
    std::string time;
  };
  std::deque<Entry> kept_;
  uint64_t next_ = 0;  // the sequence number the next line gets
};

}  // namespace tw
