/*
 * Numbers published lines in sequence and keeps the newest, while each reader's cursor holds its
 * own place.
 */
#include "live/event_feed.h"

#include "live/event_record.h"

namespace tw {

void EventFeed::Publish(std::string line, std::string isoTime) {
  kept_.push_back(Entry{std::move(line), std::move(isoTime)});
  if (kept_.size() > kKept) kept_.pop_front();
  ++next_;
}

std::optional<std::string> EventFeed::Next(FeedCursor& c) const {
  if (c.next >= next_) return std::nullopt;
  // With next_ at 3000 and 1024 lines kept, first is 1976: a cursor at 1970 is told of 6 lost
  // lines, then continues at 1976.
  const uint64_t first = next_ - kept_.size();
  if (c.next < first) {
    const uint64_t lost = first - c.next;
    c.next = first;
    return LostJsonLine(lost, kept_.front().time);
  }
  return kept_[static_cast<size_t>(c.next++ - first)].line;
}

}  // namespace tw
