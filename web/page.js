// The page around the game: keys, buttons, the side panel, seeds, recordings
// and the test mode. The game itself is ringmote.js / ringmote.wasm.
'use strict';

const byId = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);

// The game's key codes (as SDL numbers them) for the keys it reads.
const gameKeys = { Digit1: 49, Enter: 13, Escape: 27 };
// Keys that would scroll or activate something on the page instead of playing.
const pageKeys = new Set(['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
  'Home', 'End', 'NumpadEnter', 'Tab']);

// The panel's layout in memory: 14 32-bit integers (see ringmote_panel).
const Panel = { mode: 0, state: 1, winner: 2, frame: 3, damage: 4, followers: 6, charged: 8, alive: 10, wins: 12 };
const Mode = { idle: 0, playing: 1, watching: 2, testing: 3, ended: 4 };
const State = { exit: -1, matchOver: 0, playing: 1, winner: 2 };

const page = {
  seed: undefined,        // the seed of the game being played or watched
  fixedSeed: undefined,   // ?seed=N
  seedRefused: false,     // ?seed= was given but is no seed: said in every status while it matters
  watched: undefined,     // { name, contents } of the recording being or last watched, if it is the latest run
  endedBy: '',            // what the status says when the run ends
  firstFrameAt: undefined,
  framesShown: 0,
};

function panel() {
  return Module.HEAP32.subarray(Module._ringmote_panel() >> 2, (Module._ringmote_panel() >> 2) + 14);
}

function text(pointer) {
  return Module.UTF8ToString(pointer);
}

function setStatus(message) {
  byId('status').textContent = message;
}

// A decimal unsigned 32-bit number, or undefined when the text is anything else.
function parseUnsigned(value, limit) {
  if (value === null || !/^[0-9]{1,10}$/.test(value)) return undefined;
  const number = Number(value);
  return number <= limit ? number : undefined;
}

function clockSeed() {
  return Math.floor(Date.now() / 1000) >>> 0;
}

// Writes text into the game's in-memory files and returns its path.
function writeFile(path, contents) {
  Module.FS.writeFile(path, contents);
  return path;
}

function withString(value, use) {
  const size = Module.lengthBytesUTF8(value) + 1;
  const pointer = Module._malloc(size);
  Module.stringToUTF8(value, pointer, size);
  try { return use(pointer); } finally { Module._free(pointer); }
}

function showButtons(mode) {
  const ended = mode === Mode.ended || mode === Mode.idle;
  byId('new-match').disabled = mode !== Mode.playing;
  byId('play-again').hidden = !ended;
}

const seedRule = 'The seed in the address must be a number from 0 to 4294967295';

// What the status says while a game is played.
function playingStatus() {
  return page.seedRefused ? `${seedRule}: playing from the clock, seed ${page.seed}.` : `Playing, seed ${page.seed}.`;
}

function play() {
  page.seed = page.fixedSeed !== undefined ? page.fixedSeed : clockSeed();
  page.watched = undefined;
  page.endedBy = 'The game has ended (Escape). Play again, or download its recording.';
  if (!Module._ringmote_play(page.seed, params.get('trace') === '1' ? 1 : 0)) {
    setStatus('Cannot start the game: ' + text(Module._ringmote_error()));
    return;
  }
  setStatus(playingStatus());
  showButtons(Mode.playing);
}

function watch(name, contents) {
  // Under its own name, so that what the reader says about it names the file.
  const path = writeFile('/' + (name.split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_') || 'recording'), contents);
  const hasSeed = page.fixedSeed !== undefined;
  const watching = withString(path, (pointer) => Module._ringmote_watch(pointer, hasSeed ? 1 : 0,
    hasSeed ? page.fixedSeed : 0, params.get('trace') === '1' ? 1 : 0));
  if (!watching) {
    setStatus(`Cannot watch ${name}: ` + text(Module._ringmote_error()));
    showButtons(Mode.ended);
    return;
  }
  page.watched = { name: name.split('/').pop() || 'recording.rec', contents };
  page.endedBy = `The recording ${name} has ended. Play again to play.`;
  setStatus((page.seedRefused ? `${seedRule}: watching with the recording's own seed. ` : '') +
    `Watching ${name}. Escape stops it.`);
  showButtons(Mode.watching);
}

// ?watch=URL: a recording served beside the page.
async function watchFromAddress(address) {
  const response = await fetch(address).catch(() => undefined);
  if (!response || !response.ok) {
    setStatus(`Cannot fetch ${address}.`);
    showButtons(Mode.ended);
    return;
  }
  watch(address, new Uint8Array(await response.arrayBuffer()));
}

// The recording "Download recording" offers: the one being or last watched, else the game played.
function recordingToOffer() {
  if (page.watched) return { name: page.watched.name, contents: page.watched.contents };
  const recording = text(Module._ringmote_recording());
  return recording === '' ? undefined : { name: `ringmote-${page.seed}.rec`, contents: recording };
}

function download() {
  const offered = recordingToOffer();
  if (!offered) {
    setStatus('No game has been recorded yet.');
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([offered.contents], { type: 'text/plain' }));
  link.download = offered.name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function updateTiming() {
  const times = Module._malloc(16);
  const count = Module._ringmote_frame_times(times);
  const median = Module.HEAPF64[times >> 3];
  const p99 = Module.HEAPF64[(times >> 3) + 1];
  Module._free(times);
  const first = page.firstFrameAt !== undefined ? `first frame ${page.firstFrameAt.toFixed(0)} ms after load; ` : '';
  byId('timing').textContent = count > 0
    ? `${first}a frame's work: median ${median.toFixed(2)} ms, 99th percentile ${p99.toFixed(2)} ms (${count} frames)`
    : first;
  byId('timing').dataset.median = median;
  byId('timing').dataset.p99 = p99;
  byId('timing').dataset.frames = count;
  if (page.firstFrameAt !== undefined) byId('timing').dataset.firstFrame = page.firstFrameAt;
}

// After every frame: the side panel from the game's state; at the end, what happens next.
function afterFrame() {
  const values = panel();
  if (page.firstFrameAt === undefined) page.firstFrameAt = performance.now();
  for (let i = 0; i < 2; ++i) {
    byId('damage' + i).textContent = values[Panel.damage + i];
    byId('followers' + i).textContent = values[Panel.followers + i];
    byId('charged' + i).textContent = values[Panel.charged + i] ? 'charged' : '';
    byId('wins' + i).textContent = values[Panel.wins + i];
  }
  if (++page.framesShown % 30 === 0) updateTiming();
  if (values[Panel.mode] === Mode.ended) {
    updateTiming();
    if (page.onEnded) {
      page.onEnded();
      return;
    }
    showButtons(Mode.ended);
    const error = text(Module._ringmote_error());
    setStatus((error ? error + ' ' : '') + page.endedBy);
  } else if (values[Panel.state] === State.winner && values[Panel.mode] === Mode.playing) {
    setStatus((page.seedRefused ? `${seedRule}: playing from the clock, seed ${page.seed}. ` : '') +
      `Player ${values[Panel.winner] + 1} wins. Either player's key starts the next match.`);
  } else if (values[Panel.mode] === Mode.playing) {
    setStatus(playingStatus());
  }
}

function onKey(event, held) {
  const tag = event.target && event.target.tagName;
  if (tag === 'INPUT') return;
  const code = gameKeys[event.code];
  if (code !== undefined) {
    event.preventDefault();
    if (code === 27 && held && panel()[Panel.mode] === Mode.watching) {
      Module._ringmote_stop();
      return;
    }
    Module._ringmote_key(code, held ? 1 : 0);
  } else if (pageKeys.has(event.code)) {
    event.preventDefault();
  }
}

function releaseKeys() {
  for (const code of Object.values(gameKeys)) Module._ringmote_key(code, 0);
}

// A test run that cannot go on: the title says so, #trace and the status say why.
function failTest(why) {
  const trace = byId('trace');
  trace.textContent = 'error: ' + why;
  trace.hidden = false;
  document.title = 'failed';
  setStatus('The test run failed: ' + why);
}

// The test mode: ?frames=F[&seed=N][&script=URL][&summary=1] runs unpaced and then shows the trace.
async function runTest() {
  const trace = byId('trace');
  const fail = failTest;
  if (page.seedRefused) return fail('seed must be a number from 0 to 4294967295');
  const frames = parseUnsigned(params.get('frames'), 2147483647);
  if (frames === undefined) return fail('frames must be a number from 0 to 2147483647');
  let path = '';
  if (params.has('script')) {
    const address = params.get('script');
    // A fetch that fails outright (nothing listening, an address it refuses) rejects.
    const response = await fetch(address).catch((error) => error);
    if (response instanceof Error) return fail(`cannot fetch ${address}: ${response.message}`);
    if (!response.ok) return fail(`cannot fetch ${address}: ${response.status}`);
    path = writeFile('/test.keys', new Uint8Array(await response.arrayBuffer()));
  }
  const hasSeed = page.fixedSeed !== undefined;
  const started = performance.now();
  page.onEnded = () => {
    byId('timing').dataset.runMs = performance.now() - started;
    trace.textContent = text(Module._ringmote_trace());
    trace.hidden = false;
    document.title = 'done';
    setStatus('The test run is done.');
  };
  setStatus('Running the test…');
  const running = withString(path, (pointer) => Module._ringmote_test(pointer, hasSeed ? 1 : 0,
    hasSeed ? page.fixedSeed : 0, frames, params.get('summary') === '1' ? 1 : 0));
  if (!running) fail(text(Module._ringmote_error()));
}

function start() {
  window.addEventListener('keydown', (event) => onKey(event, true), true);
  window.addEventListener('keyup', (event) => onKey(event, false), true);
  window.addEventListener('blur', releaseKeys);
  // Buttons never keep the focus: Return belongs to the second player.
  for (const id of ['new-match', 'play-again', 'download']) {
    byId(id).addEventListener('mousedown', (event) => event.preventDefault());
  }
  byId('new-match').addEventListener('click', () => { Module._ringmote_close_request(); byId('canvas').focus(); });
  byId('play-again').addEventListener('click', () => { play(); byId('canvas').focus(); });
  byId('download').addEventListener('click', download);
  byId('watch').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    byId('canvas').focus();
    if (file) watch(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  if (params.has('frames')) {
    runTest().catch((error) => failTest(String(error)));
  } else if (params.has('watch')) {
    watchFromAddress(params.get('watch'));
  } else {
    byId('canvas').focus();
    play();
  }
}

var Module = {
  canvas: byId('canvas'),
  afterFrame: afterFrame,
  onRuntimeInitialized: start,
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
};

if (params.has('seed')) {
  page.fixedSeed = parseUnsigned(params.get('seed'), 4294967295);
  page.seedRefused = page.fixedSeed === undefined;
  if (page.seedRefused) setStatus(`${seedRule}.`);
}
