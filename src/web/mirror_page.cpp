/*
 * Holds the mirror's whole web page as one string: the styles, a 25-row screen and the script that
 * fills it. The script takes the token from the page's own URL and passes it on in the query of
 * /events, because an EventSource cannot set request headers. An event's rows are redrawn one by
 * one, and a row not in it keeps what it shows. Attribute 31, for example, gives the classes f15
 * and b1, white on blue. Text is set through textContent, so a "<" on the screen is shown and not
 * taken as markup.
 */
#include "web/mirror_page.h"

namespace tw {

namespace {

// The 16 colours are the PC's text-mode palette.
constexpr std::string_view kPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Tarnwick</title>
<style>
html,body{margin:0;background:#000;color:#aaa;font-family:sans-serif}
#screen{display:inline-block;margin:4px;font-family:"DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace;
font-size:min(20px,calc((100vw - 8px) / 48.5));line-height:1.2;white-space:pre;background:#000;color:#aaa}
#screen div{height:1.2em;overflow:hidden}
#state{margin:0 4px;font-size:12px;color:#777}
.f0{color:#000000}.f1{color:#0000aa}.f2{color:#00aa00}.f3{color:#00aaaa}.f4{color:#aa0000}.f5{color:#aa00aa}.f6{color:#aa5500}.f7{color:#aaaaaa}.f8{color:#555555}.f9{color:#5555ff}.f10{color:#55ff55}.f11{color:#55ffff}.f12{color:#ff5555}.f13{color:#ff55ff}.f14{color:#ffff55}.f15{color:#ffffff}
.b0{background:#000000}.b1{background:#0000aa}.b2{background:#00aa00}.b3{background:#00aaaa}.b4{background:#aa0000}.b5{background:#aa00aa}.b6{background:#aa5500}.b7{background:#aaaaaa}.b8{background:#555555}.b9{background:#5555ff}.b10{background:#55ff55}.b11{background:#55ffff}.b12{background:#ff5555}.b13{background:#ff55ff}.b14{background:#ffff55}.b15{background:#ffffff}
</style>
</head>
<body>
<div id="screen"></div>
<p id="state">connecting</p>
<script>
(function () {
  "use strict";
  var screen = document.getElementById("screen"), state = document.getElementById("state");
  var rows = [], updates = 0;
  for (var r = 1; r <= 25; r++) {
    var d = document.createElement("div");
    d.id = "r" + r;
    d.textContent = " ";
    screen.appendChild(d);
    rows[r] = d;
  }
  // A row comes as runs of one attribute: [attr, text]; the low four bits
  // are the foreground, the high four the background.
  function draw(row) {
    var d = rows[row.r];
    if (!d) return;
    var f = document.createDocumentFragment();
    row.s.forEach(function (run) {
      var s = document.createElement("span");
      s.className = "f" + (run[0] & 15) + " b" + (run[0] >> 4);
      s.textContent = run[1];
      f.appendChild(s);
    });
    d.textContent = "";
    d.appendChild(f);
  }
  var token = new URLSearchParams(location.search).get("token") || "";
  var events = new EventSource("/events?token=" + encodeURIComponent(token));
  events.onmessage = function (e) {
    JSON.parse(e.data).rows.forEach(draw);
    document.body.setAttribute("data-updates", String(++updates));
    state.textContent = "live, read-only";
  };
  events.onerror = function () { state.textContent = "connection lost, retrying"; };
})();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The view points into a constant that lives as long as the program, so callers may keep it and
// have nothing to free. The text is the same for every request and holds no token.
std::string_view MirrorPage() { return kPage; }

}  // namespace tw
