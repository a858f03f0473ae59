// Runs the PDF's page turner (the script file named on the command line)
// against stand-ins of the viewers it meets, on a simulated clock, and checks
// what it does in each: every line names a case and "ok" or what went wrong;
// the exit status is 1 when any case failed.
//   node pageturner_sim.js TURNER.js BLEEDING(0|1)
"use strict";
const fs = require("fs");
const script = fs.readFileSync(process.argv[2], "utf8");
const bleeding = process.argv[3] === "1";

// One run: the viewer's stand-in, reader actions at given times (ms), for
// `seconds`. Returns the pages shown with their start times and who turned.
function run(viewer, actions, seconds) {
  let now = 1000000;
  const RealDate = Date;
  const shown = [{ page: 0, at: 0, by: "open" }];
  let view = 0;  // the page on screen
  let reading = 0;  // what pageNum reads
  let timer = null;
  let stuck = null;  // what pageNum reads after a click, until the reader moves
  const show = (page, by) => {
    view = page;
    reading = stuck !== null && by !== "reader" ? stuck : page;
    if (by === "reader") stuck = null;
    shown.push({ page, at: now - 1000000, by });
  };
  const doc = {
    get pageNum() { return reading; },
    set pageNum(page) { if (viewer.scripted) show(page, "script"); },
  };
  const app = {
    setInterval(code, ms) { timer = { code, ms, next: now + ms }; return timer; },
  };
  if (viewer.fs === "throws") {
    Object.defineProperty(app, "fs", { get() { throw new Error("NotSupportedError"); } });
  } else if (viewer.fs !== undefined) {
    app.fs = { isFullScreen: viewer.fs };
  }
  if (viewer.type) app.viewerType = viewer.type;
  // The pages' times as the script holds them, read where it finds no viewer.
  const waits = new Function(script + "; return pictaviaWaits;").call({});
  globalThis.Date = class extends RealDate { getTime() { return now; } };
  globalThis.app = app;
  try {
    new Function(script).call(doc);
    let pageSince = 0;
    for (let t = 0; t <= seconds * 1000; t += 10) {
      now = 1000000 + t;
      for (const a of actions.filter((a) => a.at === t)) {
        // Chromium's reading after a click: page 1, or the page clicked.
        if (a.kind === "click") reading = stuck = 0;
        else if (a.kind === "click on") stuck = view;
        else show(a.page, "reader");
      }
      // A viewer that plays the pages turns once /Dur (after the fade) is up.
      const last = shown[shown.length - 1];
      if (viewer.plays && waits[view][0] >= 0 &&
          t - last.at >= waits[view][0] + (viewer.afterFade || 0)) {
        show(view + 1, "viewer");
      }
      if (timer && now >= timer.next) {
        timer.next += timer.ms;
        new Function(timer.code)();
      }
    }
    return { shown, waits, end: seconds * 1000 };
  } finally {
    globalThis.Date = RealDate;
    delete globalThis.app;
    delete globalThis.pictaviaTurn;
    delete globalThis.pictaviaTimer;
  }
}

const chromium = { scripted: true, fs: "throws", type: "pdfium" };
let failed = false;
function check(name, result, test) {
  const problem = test(result);
  const timeline = result.shown.map((s) => `${s.page}@${s.at}${s.by[0]}`).join(" ");
  console.log(`${name}: ${problem || "ok"}  [${timeline}]`);
  if (problem) failed = true;
}
const byScript = (r) => r.shown.filter((s) => s.by === "script");
const duration = (r, i) => (i + 1 < r.shown.length ? r.shown[i + 1].at : r.end) - r.shown[i].at;
const isPicture = (r, page) => r.waits[page][2] > 0;
const lastPage = (r) => r.waits.length - 1;

// Chromium: the turner plays every picture for its time, and no background
// page between two stays up longer than 0.5 s; the show ends on the last.
check("chromium plays", run(chromium, [], 60), (r) => {
  for (let i = 0; i < r.shown.length; ++i) {
    const { page } = r.shown[i];
    if (page !== lastPage(r) && !isPicture(r, page) && duration(r, i) > 500) {
      return `background page ${page} for ${duration(r, i)} ms`;
    }
  }
  const pictures = r.waits.filter((w) => w[2] > 0).length;
  const seen = r.shown.filter((s) => isPicture(r, s.page)).length;
  if (seen !== pictures) return `${seen} pictures shown, not ${pictures}`;
  if (r.shown[r.shown.length - 1].page !== lastPage(r)) return "did not end on the last page";
  for (let i = 1; i + 1 < r.shown.length; ++i) {
    const want = r.waits[r.shown[i].page][2];
    if (Math.abs(duration(r, i) - want) > 150) {
      return `page ${r.shown[i].page} for ${duration(r, i)} ms, not ${want}`;
    }
  }
  return "";
});

// A click in the page (the reading falls to page 1) holds the show; it goes
// on from the page shown, neither back to picture 1 nor stopped for good.
check("chromium click", run(chromium, [{ at: 6000, kind: "click" }], 60), (r) => {
  const before = r.shown.filter((s) => s.at <= 6000).pop();
  const after = byScript(r).filter((s) => s.at > 6000);
  if (after.length === 0) return "the show stopped after the click";
  if (after[0].page <= before.page) return `went on to page ${after[0].page} from ${before.page}`;
  if (after[0].at < 6000 + 1500) return `turned ${after[0].at - 6000} ms after the click`;
  return "";
});

// A click that leaves the reading on the page clicked: the show goes on to
// its end, never stepping back.
check("chromium click on the page", run(chromium, [{ at: 6000, kind: "click on" }], 60), (r) => {
  const after = r.shown.filter((s) => s.at > 6000);
  if (after.length === 0 || after[after.length - 1].page !== lastPage(r)) {
    return "the show did not go on to its end";
  }
  for (let i = 1; i < after.length; ++i) {
    if (after[i].page <= after[i - 1].page) return `stepped back to page ${after[i].page}`;
  }
  return "";
});

// A page chosen by the reader (PageDown to the last picture's page) holds
// the show for at least the reader's pause; it goes on from that page.
const chosen = bleeding ? 4 : 2;
check("chromium reader's page", run(chromium, [{ at: 2000, kind: "page", page: chosen }], 60),
  (r) => {
    const after = byScript(r).filter((s) => s.at > 2000);
    if (after.length === 0) return "the show stopped";
    if (after[0].page <= chosen) return `went on to page ${after[0].page}, not past ${chosen}`;
    if (after[0].at - 2000 < r.waits[chosen][2]) return "the reader's page was cut short";
    return "";
  });

// Viewers that turn the pages themselves, counting /Dur before the fade or
// after it: the turner never turns one.
for (const afterFade of [0, 1000]) {
  check(`viewer that plays (fade ${afterFade ? "after" : "in"} /Dur)`,
    run({ scripted: true, plays: true, afterFade, fs: "throws", type: "pdfium" }, [], 40),
    (r) => (byScript(r).length ? `the script turned to page ${byScript(r)[0].page}` : ""));
}

// okular's window after the reader declined its presentation (a viewer that
// says it is Acrobat, without alternate presentations, that does not play)
// and Acrobat out of full screen: the turner leaves the pages to the reader.
check("okular's window", run({ scripted: true, type: "Reader" }, [], 30),
  (r) => (byScript(r).length ? "the script turned a page" : ""));
check("full screen declined", run({ scripted: true, fs: false, type: "pdfium" }, [], 30),
  (r) => (byScript(r).length ? "the script turned a page" : ""));
process.exit(failed ? 1 : 0);
