// The report's page: the data as JSON in a script element the page's own
// script reads, so that nothing the trace holds is ever parsed as HTML or
// script; the script draws the thumbnails, the chosen frame's calls and
// chart, and the chosen call's picture and state, chosen by the address's
// fragment (#frame=F, #call=N) so that a link names a call.
#include "report_page.h"

#include <stdio.h>

namespace r3dtrace {
namespace {

// A JSON string; '<', '>' and '&' escaped too, so that no text can close
// the script element holding it.
void Quoted(std::string &out, const std::string &text) {
    out += '"';
    // Taken as unsigned char, since a signed one would make bytes from 0x80 up negative, and they
    // would then pass the test for control characters. They go through unchanged, which keeps
    // UTF-8 sequences whole for a page that declares that encoding.
    for (unsigned char c : text) {
        // Either character would end or alter the JSON string if left bare, so a"b is written as
        // a\"b.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// The comma goes before each element but the first, as JSON allows none at the end: 3 and 5 give
// [3,5], and an empty vector gives []. The script reads the values as doubles, exact up to 2 to
// the 53rd, which is about 104 days in nanoseconds.
void Numbers(std::string &out, const std::vector<uint64_t> &values) {
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

// Order must be kept, because the script reaches the kinds, snapshots and states by their position
// in these arrays.
void Strings(std::string &out, const std::vector<std::string> &values) {
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        Quoted(out, values[i]);
    }
    out += ']';
}

// Builds the object that the script in kTail parses into T. The keys and positions written here
// are the ones it reads, so a change on one side needs the same change on the other. Strings go
// through Quoted; numbers and true or false are written bare.
std::string Json(const ReportData &data) {
    std::string out = "{\"title\":";
    Quoted(out, data.title);
    out += ",\"kinds\":";
    Strings(out, data.kindNames);
    out += ",\"frames\":[";
    for (size_t i = 0; i < data.frames.size(); ++i) {
        const ReportFrame &f = data.frames[i];
        if (i > 0) out += ',';
        // This number is only shown. The script finds a frame by its position in the array, and
        // #frame=F in the address means that position too, so the order of the frames decides what
        // a link opens.
        out += "{\"frame\":" + std::to_string(f.frame) + ",\"name\":";
        Quoted(out, f.name);
        out += ",\"thumb\":";
        Quoted(out, f.thumbnail);
        // Both ends belong to the frame: the script gives a call to the first frame with first <=
        // index <= mark, and walks the same range to list the rows. When listed is false it puts
        // one line in place of the rows, while the thumbnail and the chart still work.
        out += ",\"first\":" + std::to_string(f.firstCall) + ",\"mark\":" + std::to_string(f.mark) +
               ",\"listed\":" + (f.listed ? "true" : "false") + ",\"time\":";
        // The time and count arrays run parallel to kinds: for position k the script reads
        // f.time[k], f.count[k] and T.kinds[k]. A kind with a count of 0 gets no bar.
        Numbers(out, f.timeByKind);
        out += ",\"count\":";
        Numbers(out, f.countByKind);
        out += '}';
    }
    out += "],\"calls\":[";
    for (size_t i = 0; i < data.calls.size(); ++i) {
        const ReportCall &c = data.calls[i];
        if (i > 0) out += ',';
        // Each call is an array, not an object, which saves repeating the keys for every call. The
        // script depends on the positions: 0 index, 1 frame, 2 slot, 3 text, 4 nanoseconds, 5
        // snapshot, 6 state. The slot is a uint8_t, which to_string takes as an int, so 7 is
        // written as a digit and not as a control character.
        out += '[' + std::to_string(c.index) + ',' + std::to_string(c.frame) + ',' +
               std::to_string(c.slot) + ',';
        Quoted(out, c.text);
        // Snapshot and state are signed, and -1 goes out as it is: the script tests for >= 0
        // before it indexes, and otherwise shows a sentence in place of the picture or the state.
        out += ',' + std::to_string(c.nanoseconds) + ',' + std::to_string(c.snapshot) + ',' +
               std::to_string(c.state) + ']';
    }
    out += "],\"snapshots\":";
    // Calls refer to these by position, so calls after which the state is the same can share one
    // text.
    Strings(out, data.snapshots);
    out += ",\"states\":";
    Strings(out, data.states);
    out += ",\"statistics\":[";
    for (size_t i = 0; i < data.statistics.size(); ++i) {
        if (i > 0) out += ',';
        // Each pair becomes a two-element array, whose parts the script puts in the two cells of a
        // table row.
        out += '[';
        Quoted(out, data.statistics[i].first);
        out += ',';
        Quoted(out, data.statistics[i].second);
        out += ']';
    }
    out += "],\"notes\":";
    Strings(out, data.notes);
    return out + "}";
}

// Ends just after the opening tag of the data element, so the JSON must follow at once. That
// element's type is application/json, which the browser keeps as text and does not run. The ids
// given here are the ones the script looks up, and data-errors starts at 0 for it to count from. A
// closing parenthesis followed by a double quote would end the raw string, so the page's text must
// not hold the two together.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>r3dtrace report</title>
<style>
body { font: 14px/1.4 sans-serif; margin: 0; color: #222; background: #f4f4f4; }
header { background: #263238; color: #eee; padding: 8px 16px; }
header h1 { font-size: 18px; margin: 0; }
main { display: grid; grid-template-columns: 1fr 1fr; gap: 12px; padding: 12px 16px; }
section { background: #fff; border: 1px solid #ccc; padding: 8px; min-width: 0; }
section.wide { grid-column: 1 / 3; }
h2 { font-size: 15px; margin: 0 0 6px; }
#thumbs { display: flex; flex-wrap: wrap; gap: 6px; max-height: 260px; overflow-y: auto; }
#thumbs figure { margin: 0; padding: 2px; border: 2px solid transparent; cursor: pointer;
  font-size: 11px; text-align: center; }
#thumbs figure.selected { border-color: #e65100; }
#thumbs img { display: block; image-rendering: pixelated; }
#calls { max-height: 420px; overflow-y: auto; font: 12px monospace; }
#calls div { padding: 1px 4px; cursor: pointer; white-space: nowrap; }
#calls div.selected { background: #ffe0b2; }
#calls span.time { color: #777; display: inline-block; width: 80px; text-align: right;
  margin-right: 8px; }
#chart div.row { display: flex; align-items: center; font-size: 12px; margin: 1px 0; }
#chart span.label { width: 260px; flex: none; }
#chart span.bar { background: #4fc3f7; height: 12px; display: inline-block; }
#calls { overflow-x: auto; margin-top: 6px; border-top: 1px solid #ddd; }
#snapshot { width: 100%; max-width: 640px; image-rendering: pixelated; border: 1px solid #999; }
pre { margin: 4px 0; white-space: pre-wrap; word-break: break-all; font-size: 12px; }
table { border-collapse: collapse; font-size: 12px; }
td { padding: 1px 8px 1px 0; }
</style>
</head>
<body data-errors="0">
<header><h1 id="title">r3dtrace report</h1></header>
<main>
<section class="wide"><h2>Frames</h2><div id="thumbs"></div></section>
<section><h2 id="frame-title">Frame</h2><div id="chart"></div><div id="calls"></div></section>
<section><h2 id="call-title">Call</h2><pre id="call-text"></pre>
<div id="picture"></div><h2>State after the call</h2><pre id="state"></pre></section>
<section><h2>Statistics</h2><table id="stats"></table></section>
<section><h2>Notes</h2><ul id="notes"></ul></section>
</main>
<script type="application/json" id="trace-data">)";

// Closes the data element first, so the data is in the document when the script parses it. Clicks
// only set the address's fragment; route then picks what to show, on load and at each hashchange.
// A call there wins over a frame, and showFrame runs before showCall because it makes the row that
// showCall marks. Text from the data goes in as text nodes or attributes, never as HTML. The error
// listener captures, since an image's failed load does not bubble, and is registered before the
// parsing so that a failure there counts too. The ready mark is set last, once route has returned.
const char kTail[] = R"(</script>
<script>
'use strict';
window.addEventListener('error', function () {
  document.body.dataset.errors = String(Number(document.body.dataset.errors) + 1);
}, true);
(function () {
  const T = JSON.parse(document.getElementById('trace-data').textContent);
  const $ = function (id) { return document.getElementById(id); };
  function el(tag, attrs, text) {
    const e = document.createElement(tag);
    for (const k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function ms(ns) { return (ns / 1e6).toFixed(3) + ' ms'; }
  const callAt = new Map();
  T.calls.forEach(function (c, i) { callAt.set(c[0], i); });
  function frameOfCall(index) {
    return T.frames.findIndex(function (f) { return index >= f.first && index <= f.mark; });
  }
  $('title').textContent = 'r3dtrace report: ' + T.title;
  T.statistics.forEach(function (s) {
    const row = el('tr');
    row.appendChild(el('td', {}, s[0]));
    row.appendChild(el('td', {}, s[1]));
    $('stats').appendChild(row);
  });
  T.notes.forEach(function (n) { $('notes').appendChild(el('li', {}, n)); });
  const figures = T.frames.map(function (f, i) {
    const fig = el('figure', {'data-frame': String(i)});
    fig.appendChild(el('img', {'class': 'thumb', src: f.thumb, alt: f.name}));
    fig.appendChild(el('figcaption', {}, f.frame + ': ' + f.name));
    fig.addEventListener('click', function () { location.hash = 'frame=' + i; });
    $('thumbs').appendChild(fig);
    return fig;
  });
  let shownFrame = -1;
  function showFrame(i) {
    figures.forEach(function (fig, j) { fig.classList.toggle('selected', i === j); });
    if (i === shownFrame) return;
    shownFrame = i;
    const f = T.frames[i];
    $('frame-title').textContent = 'Frame ' + f.frame + ' (' + f.name + '): calls ' + f.first +
        ' to ' + f.mark;
    const chart = $('chart'), calls = $('calls');
    chart.textContent = '';
    calls.textContent = '';
    let most = 1;
    f.time.forEach(function (t) { most = Math.max(most, t); });
    f.time.map(function (t, k) { return [t, k]; })
        .filter(function (p) { return f.count[p[1]] > 0; })
        .sort(function (a, b) { return b[0] - a[0]; })
        .forEach(function (p) {
          const row = el('div', {'class': 'row'});
          row.appendChild(el('span', {'class': 'label'}, T.kinds[p[1]] + ': ' + ms(p[0]) +
              ', ' + f.count[p[1]] + ' calls'));
          const bar = el('span', {'class': 'bar'});
          bar.style.width = Math.max(1, Math.round(60 * p[0] / most)) + '%';
          row.appendChild(bar);
          chart.appendChild(row);
        });
    if (!f.listed) {
      calls.appendChild(el('div', {}, 'This frame\'s calls are not in the report (see the notes).'));
      return;
    }
    for (let index = f.first; index <= f.mark; ++index) {
      const at = callAt.get(index);
      if (at === undefined) continue;
      const c = T.calls[at];
      const row = el('div', {'data-call': String(index)});
      row.appendChild(el('span', {'class': 'time'}, (c[4] / 1e3).toFixed(1) + ' us'));
      row.appendChild(document.createTextNode(index + ' ' + c[3].split('\n')[0]));
      row.addEventListener('click', function () { location.hash = 'call=' + index; });
      calls.appendChild(row);
    }
  }
  function showCall(index) {
    const at = callAt.get(index);
    const picture = $('picture');
    picture.textContent = '';
    document.querySelectorAll('#calls div.selected').forEach(function (d) {
      d.classList.remove('selected');
    });
    if (at === undefined) {
      $('call-title').textContent = 'Call ' + index;
      $('call-text').textContent = 'This call is not in the report.';
      $('state').textContent = '';
      return;
    }
    const c = T.calls[at];
    const row = document.querySelector('#calls div[data-call="' + index + '"]');
    // Scrolled within the list alone, so the page itself stays where it is.
    if (row) {
      row.classList.add('selected');
      const list = $('calls');
      list.scrollTop = row.offsetTop - list.offsetTop - list.clientHeight / 2;
    }
    $('call-title').textContent = 'Call ' + index + ' (frame ' + c[1] + ', ' + ms(c[4]) + ')';
    $('call-text').textContent = c[3];
    if (c[5] >= 0) {
      const img = el('img', {id: 'snapshot', src: T.snapshots[c[5]], 'data-call': String(index),
                             alt: 'after call ' + index});
      img.addEventListener('load', function () { img.dataset.loaded = '1'; });
      picture.appendChild(img);
    } else
      picture.appendChild(el('p', {id: 'no-snapshot'}, 'No picture after this call (see the notes).'));
    $('state').textContent = c[6] >= 0 ? T.states[c[6]] : 'The call names no open context.';
  }
  function route() {
    const wanted = {};
    location.hash.replace(/^#/, '').split('&').forEach(function (part) {
      const kv = part.split('=');
      if (kv.length === 2) wanted[kv[0]] = Number(kv[1]);
    });
    let frame = 0;
    if (Number.isInteger(wanted.call)) {
      const f = frameOfCall(wanted.call);
      if (f >= 0) frame = f;
    } else if (Number.isInteger(wanted.frame) && wanted.frame >= 0 &&
               wanted.frame < T.frames.length) {
      frame = wanted.frame;
    }
    if (T.frames.length > 0) showFrame(frame);
    if (Number.isInteger(wanted.call)) showCall(wanted.call);
    else if (T.frames.length > 0) showCall(T.frames[frame].mark);
  }
  window.addEventListener('hashchange', route);
  route();
  document.body.dataset.ready = '1';
})();
</script>
</body>
</html>
)";

} // namespace

// The order is fixed: the head leaves the data element open and the tail closes it, so the JSON
// between them is the element's whole text. The page is built in memory and returned as one
// string.
std::string ReportPage(const ReportData &data) { return std::string(kHead) + Json(data) + kTail; }

} // namespace r3dtrace
