// GET /feed: the event feed as Server-Sent Events, one "data:" event per
// feed line (the JSON object of an event). A page that does not read loses
// the oldest lines as a socket reader does, and learns how many.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "live/event_feed.h"

#if TW_HAVE_WEB
#include <microhttpd.h>
#endif

namespace tw {

#if TW_HAVE_WEB

struct FeedStreams;

// One page that follows the feed.
struct FeedStream {
  FeedStreams* owner;
  const EventFeed* feed;
  MHD_Connection* conn;
  FeedCursor cursor;
  std::string unsent;  // the rest of the event begun, or a comment
  int64_t lastSent = 0;
  bool suspended = false;
};

// The mirror's open feed streams.
struct FeedStreams {
  std::list<FeedStream> open;
};

// Answers a GET /feed with the stream; the page gets the events from now on.
MHD_Result OpenFeedStream(FeedStreams& s, const EventFeed& feed, MHD_Connection* c, int64_t now);
// Wakes the streams that have new lines, and gives a quiet one a comment
// now and then, so that proxies keep it open.
void PushFeed(FeedStreams& s, const EventFeed& feed, int64_t now);
// Resumes every resting stream (before the library stops).
void ResumeFeedStreams(FeedStreams& s);
// The streams open now.
size_t FeedStreamCount(const FeedStreams& s);

#endif

}  // namespace tw
