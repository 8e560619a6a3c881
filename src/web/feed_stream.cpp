/*
 * Streams the event feed to web pages through libmicrohttpd. The library pulls: ReadFeed hands it
 * the next line and suspends the connection when there is none, and PushFeed, which has to be
 * called regularly, resumes it on new lines or for a keep-alive. The list in FeedStreams owns the
 * streams, and FreeFeed takes one out when its response ends.
 */
#include "web/feed_stream.h"

#if TW_HAVE_WEB

#include <cstring>

namespace tw {

namespace {

constexpr int64_t kKeepAliveSeconds = 15;  // a quiet stream gets a comment this often

}  // namespace

namespace {

// The library asks for more when the page has taken what went before: a
// page that stops reading is asked nothing, and its cursor falls behind.
ssize_t ReadFeed(void* cls, uint64_t, char* buf, size_t max) {
  FeedStream& s = *static_cast<FeedStream*>(cls);
  if (s.unsent.empty()) {
    std::optional<std::string> line = s.feed->Next(s.cursor);
    if (!line) {
      MHD_suspend_connection(s.conn);
      s.suspended = true;
      return 0;
    }
    line->pop_back();  // its line end
    s.unsent = "data: " + *line + "\n\n";
  }
  const size_t n = std::min(max, s.unsent.size());
  std::memcpy(buf, s.unsent.data(), n);
  // What does not fit stays for the next call: of 5000 bytes with max 4096, 904 remain.
  s.unsent.erase(0, n);
  return static_cast<ssize_t>(n);
}

void FreeFeed(void* cls) {
  FeedStream* s = static_cast<FeedStream*>(cls);
  s->owner->open.remove_if([s](const FeedStream& x) { return &x == s; });
}

void Resume(FeedStream& s) {
  if (!s.suspended) return;
  s.suspended = false;
  MHD_resume_connection(s.conn);
}

}  // namespace

MHD_Result OpenFeedStream(FeedStreams& s, const EventFeed& feed, MHD_Connection* c, int64_t now) {
  // The library keeps a pointer to this element, which a std::list never moves. The first text
  // sent tells the browser to reconnect after 3 seconds.
  s.open.push_back(FeedStream{&s, &feed, c, feed.Join(), "retry: 3000\n\n", now});
  FeedStream& f = s.open.back();
  MHD_Response* r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &ReadFeed, &f, &FreeFeed);
  if (r == nullptr) {
    s.open.pop_back();
    return MHD_NO;
  }
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream; charset=utf-8");
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  const MHD_Result ok = MHD_queue_response(c, MHD_HTTP_OK, r);
  // This gives up only our own reference; a queued response lives on in the library until the
  // connection is done with it.
  MHD_destroy_response(r);
  return ok;
}

void PushFeed(FeedStreams& s, const EventFeed& feed, int64_t now) {
  for (FeedStream& f : s.open) {
    if (!f.suspended) continue;
    if (feed.Ahead(f.cursor)) {
      f.lastSent = now;
      Resume(f);
    } else if (now - f.lastSent >= kKeepAliveSeconds) {
      f.lastSent = now;
      f.unsent = ":\n\n";
      Resume(f);
    }
  }
}

void ResumeFeedStreams(FeedStreams& s) {
  for (FeedStream& f : s.open) Resume(f);
}

size_t FeedStreamCount(const FeedStreams& s) { return s.open.size(); }

}  // namespace tw

#endif
