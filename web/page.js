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
const Mode = { idle: 0, playing: 1, watching: 2, testing: 3, ended: 4, online: 5 };
// How ringmote_online is asked to play through the server of rooms that serves this page.
const OnlineKind = { create: 0, join: 1, anyone: 2, watch: 3 };
const State = { exit: -1, matchOver: 0, playing: 1, winner: 2 };

const page = {
  seed: undefined,        // the seed of the game being played or watched
  fixedSeed: undefined,   // ?seed=N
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
  byId('new-match').disabled = mode !== Mode.playing && !(mode === Mode.online && page.onlinePlayer);
  byId('play-again').hidden = !ended;
  byId('play-online').disabled = mode === Mode.online;
  byId('play-anyone').disabled = mode === Mode.online;
}

// The server of rooms is the one that served this page, over WebSocket (wss: behind https).
function serverAddress() {
  return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/';
}

function onlineStatus() {
  return JSON.parse(text(Module._ringmote_online_status()));
}

// A game through the server: kind from OnlineKind, the room's code for join and watch; with a
// script (test mode) the page's side plays from it and leaves after `frames` confirmed frames.
function playOnline(kind, code, script = '', frames = 0, traced = false) {
  page.endedBy = '';
  page.onlinePlayer = kind !== OnlineKind.watch;
  byId('room').hidden = true;
  const started = withString(code || '', (codePointer) => withString(serverAddress(), (url) =>
    withString(script, (scriptPointer) => Module._ringmote_online(kind, codePointer,
      page.fixedSeed !== undefined ? 1 : 0, page.fixedSeed || 0, url, scriptPointer, frames, traced ? 1 : 0))));
  if (!started) {
    setStatus('Cannot play online: ' + text(Module._ringmote_error()));
    showButtons(Mode.ended);
    return false;
  }
  setStatus(kind === OnlineKind.watch ? `Connecting to watch room ${code}…` : 'Connecting to the server…');
  showButtons(Mode.online);
  return true;
}

// The room's code and link, with the number of people watching, as the server tells them.
function showRoom(status) {
  if (!status.code) return;
  const link = `${location.origin}${location.pathname}?room=${status.code}`;
  byId('room').hidden = false;
  byId('room-code').textContent = status.code;
  byId('room-link').href = link;
  byId('room-link').textContent = link;
  byId('room').dataset.code = status.code;
  byId('watchers').textContent = status.watchers === 1 ? '1 watching' : `${status.watchers} watching`;
}

function showOnline() {
  const status = onlineStatus();
  showRoom(status);
  if (status.stage === 'waiting') {
    setStatus('Waiting for a player: send them the link below.');
  } else if (status.stage === 'playing') {
    setStatus(`Playing online as player ${status.player + 1} (${status.player === 0 ? 'red, left' : 'green, right'}), ` +
      `seed ${status.seed}. Space, 1 or Return is your key.`);
  } else if (status.stage === 'watching') {
    setStatus(`Watching room ${status.code}. Escape stops watching.`);
  }
  return status;
}

function play() {
  page.seed = page.fixedSeed !== undefined ? page.fixedSeed : clockSeed();
  page.endedBy = 'The game has ended (Escape). Play again, or download its recording.';
  if (!Module._ringmote_play(page.seed, params.get('trace') === '1' ? 1 : 0)) {
    setStatus('Cannot start the game: ' + text(Module._ringmote_error()));
    return;
  }
  setStatus(`Playing, seed ${page.seed}.`);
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
  page.endedBy = `The recording ${name} has ended. Play again to play.`;
  setStatus(`Watching ${name}. Escape stops it.`);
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

function download() {
  const recording = text(Module._ringmote_recording());
  if (recording === '') {
    setStatus('No game has been recorded yet.');
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([recording], { type: 'text/plain' }));
  link.download = `ringmote-${page.seed}.rec`;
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
  if (values[Panel.mode] === Mode.online) {
    showOnline();
  } else if (values[Panel.mode] === Mode.ended && page.onlinePlayer !== undefined) {
    const status = showOnline();
    if (page.onEnded) {
      page.onEnded(status);
      return;
    }
    showButtons(Mode.ended);
    setStatus(status.message + (status.stage === 'failed' ? '' : ' Download its recording, or play again.'));
    page.onlinePlayer = undefined;
  } else if (values[Panel.mode] === Mode.ended) {
    updateTiming();
    if (page.onEnded) {
      page.onEnded();
      return;
    }
    showButtons(Mode.ended);
    const error = text(Module._ringmote_error());
    setStatus((error ? error + ' ' : '') + page.endedBy);
  } else if (values[Panel.state] === State.winner && values[Panel.mode] === Mode.playing) {
    setStatus(`Player ${values[Panel.winner] + 1} wins. Either player's key starts the next match.`);
  } else if (values[Panel.mode] === Mode.playing) {
    setStatus(`Playing, seed ${page.seed}.`);
  }
}

function onKey(event, held) {
  const tag = event.target && event.target.tagName;
  if (tag === 'INPUT') return;
  const code = gameKeys[event.code];
  if (code !== undefined) {
    event.preventDefault();
    if (code === 27 && held && (panel()[Panel.mode] === Mode.watching ||
      (panel()[Panel.mode] === Mode.online && !page.onlinePlayer))) {
      Module._ringmote_stop();
      return;
    }
    Module._ringmote_key(code, held ? 1 : 0);
  } else if (event.code === 'Space' && panel()[Panel.mode] === Mode.online) {
    // Online, Space is your key too, as in the window.
    event.preventDefault();
    Module._ringmote_key(gameKeys.Digit1, held ? 1 : 0);
  } else if (pageKeys.has(event.code)) {
    event.preventDefault();
  }
}

function releaseKeys() {
  for (const code of Object.values(gameKeys)) Module._ringmote_key(code, 0);
}

// The test mode: ?frames=F[&seed=N][&script=URL][&summary=1] runs unpaced and then shows the trace.
async function runTest() {
  const trace = byId('trace');
  const fail = (why) => {
    trace.textContent = 'error: ' + why;
    trace.hidden = false;
    document.title = 'failed';
  };
  if (params.has('seed') && page.fixedSeed === undefined) return fail('seed must be a number from 0 to 4294967295');
  const frames = parseUnsigned(params.get('frames'), 2147483647);
  if (frames === undefined) return fail('frames must be a number from 0 to 2147483647');
  let path = '';
  if (params.has('script')) {
    const response = await fetch(params.get('script'));
    if (!response.ok) return fail(`cannot fetch ${params.get('script')}: ${response.status}`);
    path = writeFile('/test.keys', new Uint8Array(await response.arrayBuffer()));
  }
  const hasSeed = page.fixedSeed !== undefined;
  const started = performance.now();
  page.onEnded = () => {
    byId('timing').dataset.runMs = performance.now() - started;
    trace.textContent = text(Module._ringmote_trace());
    trace.hidden = false;
    document.title = 'done';
  };
  setStatus('Running the test…');
  const running = withString(path, (pointer) => Module._ringmote_test(pointer, hasSeed ? 1 : 0,
    hasSeed ? page.fixedSeed : 0, frames, params.get('summary') === '1' ? 1 : 0));
  if (!running) fail(text(Module._ringmote_error()));
}

// ?room=CODE joins a room (?room=new makes one), &watch=1 watches it; with &frames=F[&script=URL] the
// page's side plays from the key script and the trace is shown when the game ends, as in the test mode.
async function runOnline() {
  const room = params.get('room');
  const watching = params.get('watch') === '1';
  const testing = params.has('frames');
  const trace = byId('trace');
  const fail = (why) => {
    trace.textContent = 'error: ' + why;
    trace.hidden = false;
    document.title = 'failed';
  };
  if (room !== 'new' && room !== 'any' && !/^[0-9A-Za-z]{8}$/.test(room)) {
    setStatus(`"${room}" is no room's code: a code is eight letters and digits.`);
    if (testing) fail('bad room code');
    return;
  }
  const kind = watching ? OnlineKind.watch : room === 'new' ? OnlineKind.create
    : room === 'any' ? OnlineKind.anyone : OnlineKind.join;
  let path = '';
  let frames = 0;
  if (testing) {
    frames = parseUnsigned(params.get('frames'), 2147483647);
    if (frames === undefined) return fail('frames must be a number from 0 to 2147483647');
    if (params.has('script')) {
      const response = await fetch(params.get('script'));
      if (!response.ok) return fail(`cannot fetch ${params.get('script')}: ${response.status}`);
      path = writeFile('/test.keys', new Uint8Array(await response.arrayBuffer()));
    }
    page.onEnded = (status) => {
      trace.textContent = status.stage === 'failed' ? 'error: ' + status.message : text(Module._ringmote_trace());
      trace.hidden = false;
      setStatus(status.message);
      document.title = status.stage === 'failed' ? 'failed' : 'done';
    };
  }
  if (!playOnline(kind, room.length === 8 ? room.toUpperCase() : '', path, frames, testing) && testing) {
    fail(text(Module._ringmote_error()));
  }
}

function copyLink() {
  const link = byId('room-link').href;
  const done = () => { byId('copy-link').textContent = 'Copied'; setTimeout(() => { byId('copy-link').textContent = 'Copy link'; }, 2000); };
  if (navigator.clipboard) {
    navigator.clipboard.writeText(link).then(done, () => setStatus('Copy the link by hand: ' + link));
  } else {
    setStatus('Copy the link by hand: ' + link);
  }
}

function start() {
  window.addEventListener('keydown', (event) => onKey(event, true), true);
  window.addEventListener('keyup', (event) => onKey(event, false), true);
  window.addEventListener('blur', releaseKeys);
  // Buttons never keep the focus: Return belongs to the second player.
  for (const id of ['new-match', 'play-again', 'download', 'play-online', 'play-anyone', 'copy-link']) {
    byId(id).addEventListener('mousedown', (event) => event.preventDefault());
  }
  byId('new-match').addEventListener('click', () => { Module._ringmote_close_request(); byId('canvas').focus(); });
  byId('play-again').addEventListener('click', () => { play(); byId('canvas').focus(); });
  byId('download').addEventListener('click', download);
  byId('play-online').addEventListener('click', () => { playOnline(OnlineKind.create); byId('canvas').focus(); });
  byId('play-anyone').addEventListener('click', () => { playOnline(OnlineKind.anyone); byId('canvas').focus(); });
  byId('copy-link').addEventListener('click', copyLink);
  byId('watch').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    byId('canvas').focus();
    if (file) watch(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  if (params.has('room')) {
    byId('canvas').focus();
    runOnline();
  } else if (params.has('frames')) {
    runTest();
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
  if (page.fixedSeed === undefined) {
    setStatus('The seed must be a number from 0 to 4294967295; playing from the clock instead.');
  }
}
