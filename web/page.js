// The page around the game: keys, touch, pause, buttons, the side panel, seeds,
// recordings, kept matches and the test mode. The title screen's menu is title.js,
// what the browser keeps between visits storage.js; the game itself is ringmote.js
// / ringmote.wasm.
'use strict';

const byId = (id) => document.getElementById(id);
// Names read whatever their case: the window shows a room's link in capitals, and a link typed
// from it (HTTP://HOST:PORT/?ROOM=CODE) must open the room.
const params = new URLSearchParams([...new URLSearchParams(location.search)].map(([name, value]) => [name.toLowerCase(), value]));

// The game's key codes (as SDL numbers them) for the keys it reads.
const gameKeys = { Digit1: 49, Enter: 13, Escape: 27 };
const playerCodes = [49, 13];
// The keys that work a watched recording, numbered as the game's media library numbers them
// (see platform/web/web_platform.h): Space pauses, the arrows jump and change the speed.
const watchKeys = { Escape: 27, Space: 32, ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276, Home: 278 };
// Keys that would scroll or activate something on the page instead of playing.
const pageKeys = new Set(['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
  'Home', 'End', 'NumpadEnter', 'Tab']);

// The panel's layout in memory: 18 32-bit integers (see ringmote_panel).
const Panel = { mode: 0, state: 1, winner: 2, frame: 3, damage: 4, followers: 6, charged: 8, alive: 10, wins: 12,
  computer: 14, paused: 15, holding: 16, muted: 17 };
const panelLength = 18;
const Mode = { idle: 0, playing: 1, watching: 2, testing: 3, ended: 4, attract: 5, online: 6 };
// How ringmote_online is asked to play through the server of rooms that serves this page.
const OnlineKind = { create: 0, join: 1, anyone: 2, watch: 3 };
const State = { exit: -1, matchOver: 0, playing: 1, winner: 2 };

// Frames a game must last to be kept: a second.
const shortestKept = 30;

const page = {
  seed: undefined,        // the seed of the game being played or watched
  fixedSeed: undefined,   // ?seed=N
  computer: params.getAll('computer'),  // whom the computer plays: values of --computer ("2:hard")
  keys: {},               // the keys of the game being played, by the key's code
  run: '',                // what the page runs: 'play', 'watch', 'attract' or 'test'
  game: undefined,        // the game being played: whom the computer plays, when it began, from where
  storage: null,          // the browser's storage for the page, or null where it keeps nothing
  settings: defaultSettings(),
  seedRefused: false,     // ?seed= was given but is no seed: said in every status while it matters
  watched: undefined,     // { name, contents } of the recording being or last watched, if it is the latest run
  endedBy: '',            // what the status says when the run ends
  firstFrameAt: undefined,
  framesShown: 0,
};

function panel() {
  return Module.HEAP32.subarray(Module._ringmote_panel() >> 2, (Module._ringmote_panel() >> 2) + panelLength);
}

function text(pointer) {
  return Module.UTF8ToString(pointer);
}

function setStatus(message) {
  byId('status').textContent = message;
}

// A line about the page itself (its storage, its settings), shown until replaced.
function setNotice(message) {
  byId('notice').textContent = message;
  byId('notice').hidden = message === '';
  if (message) console.warn(message);
}

// The browser's storage for the page, or null where it keeps nothing (turned off, or refused).
function openStorage() {
  try {
    const storage = window.localStorage;
    storage.getItem(settingsItem);
    return storage;
  } catch (error) {
    setNotice(`The browser keeps nothing for this page (${error.name}): settings and matches last until it closes.`);
    return null;
  }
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
  byId('pause').hidden = mode !== Mode.playing && mode !== Mode.watching;
  byId('watch-controls').hidden = byId('watch-keys').hidden = mode !== Mode.watching;
  byId('keys').hidden = mode === Mode.watching;
  if (mode !== Mode.playing) byId('paused').hidden = true;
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
  releaseKeys();
  hideTitle();
  page.run = 'online';
  page.keys = {};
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

// Tells the game whom the computer plays in the next game or test; false, with the
// reason in ringmote_error(), for a value that --computer would refuse.
function chooseComputer(values) {
  withString('', (pointer) => Module._ringmote_computer(pointer));
  return values.every((value) => withString(value, (pointer) => Module._ringmote_computer(pointer)));
}

// The players the computer plays in the game being played, as the panel's bits.
function computerSides() {
  return panel()[Panel.computer];
}

// The keys of a game: each player's own (the settings'), and with one person against the
// computer, Space and either player's key all play that person's side.
function keysFor(sides) {
  const keys = { Escape: 27 };
  // H shows and hides the status overlay and M mutes the sound, unless either is a player's key.
  keys.KeyH = 104;
  keys.KeyM = 109;
  keys[page.settings.keys[0]] = playerCodes[0];
  keys[page.settings.keys[1]] = playerCodes[1];
  if (sides === 1 || sides === 2) {
    const person = playerCodes[sides === 1 ? 1 : 0];
    keys[page.settings.keys[0]] = keys[page.settings.keys[1]] = keys.Space = person;
  }
  return keys;
}

// A key's name as a player knows it, from its code.
function keyName(code) {
  const names = { Enter: 'Return', Space: 'Space', ShiftLeft: 'Left Shift', ShiftRight: 'Right Shift',
    ControlLeft: 'Left Ctrl', ControlRight: 'Right Ctrl', AltLeft: 'Left Alt', AltRight: 'Right Alt',
    ArrowLeft: '←', ArrowRight: '→', ArrowUp: '↑', ArrowDown: '↓', NumpadEnter: 'Enter (keypad)' };
  if (names[code]) return names[code];
  const simple = /^(?:Key|Digit)(.)$/.exec(code);
  if (simple) return simple[1];
  return code.replace(/^Numpad(.+)$/, 'keypad $1').replace(/([a-z])([A-Z])/g, '$1 $2');
}

// A key's name in the game's own font, which has capitals and no arrows.
function keyHint(code) {
  const names = { Enter: 'RETURN', ArrowLeft: 'LEFT ARROW', ArrowRight: 'RIGHT ARROW', ArrowUp: 'UP ARROW',
    ArrowDown: 'DOWN ARROW' };
  return names[code] || keyName(code).toUpperCase();
}

// How the next run is shown over the game's picture: the palette (?palette= or the settings'),
// and, from the title screen or when the address asks (?markers=1, ?result-screen=1), the
// head markers and the result screen. False, the reason in ringmote_error(), for a bad palette.
function chooseLook(fromTitle, computer) {
  const palette = params.get('palette') || page.settings.palette;
  const markers = fromTitle || params.get('markers') === '1';
  const results = fromTitle || params.get('result-screen') === '1';
  const sides = computer.map((value) => value.split(':')[0]);
  const keys = sides.includes('1') ? [page.settings.keys[1], 'Space']
    : sides.includes('2') ? [page.settings.keys[0], 'Space'] : page.settings.keys;
  const hint = `PRESS ${keys.map(keyHint).join(' OR ')} OR TOUCH THE SCREEN FOR THE NEXT MATCH`;
  return withString(palette, (name) => withString(hint, (words) =>
    Module._ringmote_show(name, markers ? 1 : 0, results ? 1 : 0, words))) !== 0;
}

// Starts a game: the computer playing whom `computer` names (values of --computer); from
// the title screen, Escape comes back to it.
function startGame(computer, fromTitle) {
  releaseKeys();
  hideTitle();
  page.seed = page.fixedSeed !== undefined ? page.fixedSeed : clockSeed();
  page.watched = undefined;
  page.endedBy = 'The game has ended (Escape). Play again, or download its recording.';
  page.resultScreen = fromTitle || params.get('result-screen') === '1';
  if (!chooseComputer(computer) || !chooseLook(fromTitle, computer) || !Module._ringmote_play(page.seed, params.get('trace') === '1' ? 1 : 0)) {
    setStatus('Cannot start the game: ' + text(Module._ringmote_error()));
    page.run = '';
    return;
  }
  const values = panel();
  page.run = 'play';
  page.game = { computer: [...computer], fromTitle, date: new Date(),
    winsAtStart: [values[Panel.wins], values[Panel.wins + 1]] };
  page.keys = keysFor(computerSides());
  setStatus(playingStatus());
  showButtons(Mode.playing);
  byId('canvas').focus();
}

const seedRule = 'The seed in the address must be a number from 0 to 4294967295';

// What the status says while a game is played.
function playingStatus() {
  return page.seedRefused ? `${seedRule}: playing from the clock, seed ${page.seed}.` : `Playing, seed ${page.seed}.`;
}

function play() {
  startGame(page.computer, false);
}

// The game being played as a kept match: its recording so far and what the list shows.
function currentMatch() {
  const values = panel();
  const recording = text(Module._ringmote_recording());
  return { id: `${page.game.date.getTime()}-${page.seed}`, date: page.game.date.toISOString(),
    computer: page.game.computer, seed: page.seed, frames: values[Panel.frame],
    score: [values[Panel.wins] - page.game.winsAtStart[0], values[Panel.wins + 1] - page.game.winsAtStart[1]],
    recording };
}

// Keeps the game played (unless the settings say not to, or it lasted less than a second);
// returns what to tell the player.
function keepGame() {
  if (!page.game || !page.settings.keep || panel()[Panel.frame] < shortestKept) return '';
  const why = keepMatch(page.storage, currentMatch());
  if (why) setNotice(why);
  return why ? '' : 'The game is kept: the title screen\'s "Watch a kept match" lists it.';
}

function watch(name, contents, fromTitle = false) {
  releaseKeys();
  hideTitle();
  // Under its own name, so that what the reader says about it names the file.
  const path = writeFile('/' + (name.split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_') || 'recording'), contents);
  const hasSeed = page.fixedSeed !== undefined;
  const watching = chooseLook(fromTitle, []) && withString(path, (pointer) => Module._ringmote_watch(pointer, hasSeed ? 1 : 0,
    hasSeed ? page.fixedSeed : 0, params.get('trace') === '1' ? 1 : 0));
  if (!watching) {
    const why = `Cannot watch ${name}: ` + text(Module._ringmote_error());
    page.run = '';
    if (fromTitle) {
      showTitle(why);
      return;
    }
    setStatus(why);
    showButtons(Mode.ended);
    return;
  }
  page.run = 'watch';
  page.game = { fromTitle, name };
  page.keys = { ...watchKeys, KeyH: 104, KeyM: 109 };
  page.watched = { name: name.split('/').pop() || 'recording.rec', contents };
  page.endedBy = `The recording ${name} has ended. Play again to play.`;
  setStatus((page.seedRefused ? `${seedRule}: watching with the recording's own seed. ` : '') +
    `Watching ${name}. Escape stops it.`);
  showButtons(Mode.watching);
  byId('canvas').focus();
}

// Where the watching is, from the game's caption: "frame 120, paused, 2x".
function watchedPlace() {
  return text(Module._ringmote_caption()).split(' - ').slice(1).join(', ');
}

// The title screen, with the computer playing itself behind it; `message` says what just happened.
function showTitle(message = '') {
  releaseKeys();
  page.keys = {};
  page.game = undefined;
  page.run = 'attract';
  chooseLook(true, ['both']);
  Module._ringmote_attract(clockSeed());
  showButtons(Mode.attract);
  byId('game').hidden = true;
  byId('title').hidden = false;
  byId('attract').hidden = false;
  document.title = 'Ringmote';
  showTitleMenu(message);
}

function hideTitle() {
  byId('title').hidden = true;
  byId('attract').hidden = true;
  byId('game').hidden = false;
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

// The Sound button as the game's sound stands: on, or muted (by M or the button).
function showSound() {
  const muted = panel()[Panel.muted] !== 0;
  const button = byId('mute');
  button.textContent = muted ? 'Sound off' : 'Sound on';
  button.setAttribute('aria-pressed', muted ? 'true' : 'false');
  // The settings keep the choice, as the title screen's do: written only when it changes.
  if (page.settings.sound === muted) {
    page.settings = { ...page.settings, sound: !muted };
    const why = saveSettings(page.storage, page.settings);
    if (why) setNotice(why);
  }
}

function toggleSound() {
  Module._ringmote_mute(panel()[Panel.muted] !== 0 ? 0 : 1);
  showSound();
}

// The browser lets the page make a sound only after a key or a touch: the first one opens the sound.
function startSound() {
  if (Module._ringmote_start_sound()) {
    for (const type of ['keydown', 'pointerdown']) window.removeEventListener(type, startSound, true);
  }
}

// After every frame: the side panel from the game's state; at the end, what happens next.
function afterFrame() {
  const values = panel();
  if ((values[Panel.muted] !== 0) === page.settings.sound) showSound();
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
    if (page.run === 'watch' && values[Panel.holding]) {
      setStatus(`The recording ${page.game.name} has ended (${watchedPlace()}). ← or Home shows it again; ` +
        'Escape stops watching.');
      return;
    }
    const error = text(Module._ringmote_error());
    const kept = page.run === 'play' ? keepGame() : '';
    const fromTitle = page.game && page.game.fromTitle;
    page.run = '';
    if (fromTitle) {
      showTitle([error, kept].filter((line) => line).join(' '));
      return;
    }
    showButtons(Mode.ended);
    setStatus((error ? error + ' ' : '') + page.endedBy + (kept ? ' ' + kept : ''));
  } else if (values[Panel.state] === State.winner && values[Panel.mode] === Mode.playing) {
    setStatus((page.seedRefused ? `${seedRule}: playing from the clock, seed ${page.seed}. ` : '') +
      `Player ${values[Panel.winner] + 1} wins. ` + (page.resultScreen
      ? "After two seconds a fresh press of a player's key starts the next match."
      : "Either player's key starts the next match."));
  } else if (values[Panel.mode] === Mode.playing) {
    setStatus(playingStatus());
  } else if (values[Panel.mode] === Mode.watching) {
    setStatus(`Watching ${page.game.name}: ${watchedPlace()}. Escape stops it.`);
  }
}

// Who holds each of the game's keys (a key of the keyboard, a finger): the game hears
// a key go down with its first holder and up with its last.
const holders = new Map();

function hold(code, holder) {
  if (!holders.has(code)) holders.set(code, new Set());
  const holding = holders.get(code);
  if (holding.size === 0) Module._ringmote_key(code, 1);
  holding.add(holder);
}

function letGo(code, holder) {
  const holding = holders.get(code);
  if (holding && holding.delete(holder) && holding.size === 0) Module._ringmote_key(code, 0);
}

function releaseKeys() {
  for (const [code, holding] of holders) {
    if (holding.size > 0) Module._ringmote_key(code, 0);
  }
  holders.clear();
}

// A key pressed and let go at once, as the pause notice's "End the game" presses Escape.
function tapKey(code) {
  Module._ringmote_key(code, 1);
  Module._ringmote_key(code, 0);
}

function isPaused() {
  return panel()[Panel.paused] !== 0;
}

// Pauses or resumes a game being played: no frame runs meanwhile, so the game and its
// recording are those of the same keys without the pause.
function setPaused(paused) {
  if (panel()[Panel.mode] !== Mode.playing || paused === isPaused()) return;
  Module._ringmote_pause(paused ? 1 : 0);
  byId('paused').hidden = !paused;
  document.title = paused ? 'Ringmote (paused)' : 'Ringmote';
  if (paused) {
    setStatus('Paused. P, the ❚❚ button or Resume carries on.');
    byId('resume').focus();
  } else {
    setStatus(playingStatus());
    byId('canvas').focus();
  }
}

function togglePause() {
  if (page.run === 'watch') tapKey(watchKeys.Space);
  else if (panel()[Panel.mode] === Mode.playing) setPaused(!isPaused());
}

// Online, 1, Return and Space alike are your key, as in the window; Escape leaves, and stops watching.
function onlineKey(event, held) {
  const code = event.code === 'Space' ? gameKeys.Digit1 : gameKeys[event.code];
  if (code === undefined) {
    if (pageKeys.has(event.code)) event.preventDefault();
    return;
  }
  event.preventDefault();
  if (code === 27 && held && !page.onlinePlayer) {
    Module._ringmote_stop();
    return;
  }
  Module._ringmote_key(code, held ? 1 : 0);
}

function onKey(event, held) {
  const tag = event.target && event.target.tagName;
  // The title screen's menu takes its own keys (title.js).
  if (tag === 'INPUT' || !byId('title').hidden) return;
  if (event.code === 'KeyP' && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    if (!held || event.repeat) return;
    // A game online does not pause: the other side plays on.
    if (panel()[Panel.mode] === Mode.online) setStatus('A game online does not pause.');
    else togglePause();
    return;
  }
  if (panel()[Panel.mode] === Mode.online) {
    onlineKey(event, held);
    return;
  }
  const code = page.keys[event.code];
  if (code !== undefined) {
    if (!held) {
      event.preventDefault();
      letGo(code, event.code);
      return;
    }
    // While paused the keys work the notice's buttons; Escape ends the game, the next
    // frame running to read it.
    if (isPaused() && code !== 27) return;
    event.preventDefault();
    setPaused(false);
    hold(code, event.code);
  } else if (pageKeys.has(event.code) && !isPaused()) {
    event.preventDefault();
  }
}

// The player a finger on the screen plays, as a key code: in a game of two, the half it
// touches; against the computer, the one person's side; none in any other mode.
function touchedKey(event) {
  if (panel()[Panel.mode] !== Mode.playing || isPaused()) return undefined;
  const sides = computerSides();
  if (sides === 3) return undefined;
  if (sides !== 0) return playerCodes[sides === 1 ? 1 : 0];
  const box = byId('canvas').getBoundingClientRect();
  return playerCodes[event.clientX < box.left + box.width / 2 ? 0 : 1];
}

function onTouchDown(event) {
  const code = touchedKey(event);
  if (code === undefined) return;
  event.preventDefault();
  byId('canvas').setPointerCapture(event.pointerId);
  hold(code, event.pointerId);
}

function onTouchUp(event) {
  for (const code of playerCodes) letGo(code, event.pointerId);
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
  if (!chooseComputer(page.computer)) return fail(text(Module._ringmote_error()));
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

// Leaves the current game or recording for the title screen: a game ends as on Escape.
function toTitle() {
  if (page.run === 'play') {
    setPaused(false);
    tapKey(27);
    page.game.fromTitle = true;
  } else {
    if (page.run === 'watch' || page.run === 'online') Module._ringmote_stop();
    showTitle();
  }
}

function start() {
  page.storage = openStorage();
  const loaded = loadSettings(page.storage);
  page.settings = loaded.settings;
  if (loaded.error) setNotice(loaded.error);
  Module._ringmote_mute(page.settings.sound ? 0 : 1);
  showSound();
  for (const type of ['keydown', 'pointerdown']) window.addEventListener(type, startSound, true);
  window.addEventListener('keydown', (event) => onKey(event, true), true);
  window.addEventListener('keyup', (event) => onKey(event, false), true);
  // Losing the focus or being hidden pauses the game.
  window.addEventListener('blur', () => { releaseKeys(); setPaused(true); });
  document.addEventListener('visibilitychange', () => { if (document.hidden) setPaused(true); });
  const canvas = byId('canvas');
  canvas.addEventListener('pointerdown', onTouchDown);
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) canvas.addEventListener(type, onTouchUp);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  byId('pause').addEventListener('click', togglePause);
  byId('resume').addEventListener('click', () => setPaused(false));
  byId('leave').addEventListener('click', () => { setPaused(false); tapKey(27); });
  // Buttons never keep the focus: Return belongs to the second player.
  for (const id of ['new-match', 'play-again', 'download', 'pause', 'resume', 'leave', 'to-title', 'play-online',
    'play-anyone', 'copy-link', 'mute']) {
    byId(id).addEventListener('mousedown', (event) => event.preventDefault());
  }
  byId('new-match').addEventListener('click', () => { Module._ringmote_close_request(); byId('canvas').focus(); });
  byId('play-again').addEventListener('click', () => { play(); byId('canvas').focus(); });
  byId('download').addEventListener('click', download);
  byId('play-online').addEventListener('click', () => { playOnline(OnlineKind.create); byId('canvas').focus(); });
  byId('play-anyone').addEventListener('click', () => { playOnline(OnlineKind.anyone); byId('canvas').focus(); });
  byId('copy-link').addEventListener('click', copyLink);
  byId('mute').addEventListener('click', () => { toggleSound(); byId('canvas').focus(); });
  byId('to-title').addEventListener('click', toTitle);
  for (const button of byId('watch-controls').querySelectorAll('button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => tapKey(watchKeys[button.dataset.key]));
  }
  // A game left by closing the page is kept as far as it went.
  window.addEventListener('pagehide', () => { if (page.run === 'play') keepGame(); });
  startTitle();
  byId('watch').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    byId('canvas').focus();
    if (file) watch(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  // Installed to a home screen, or after one visit, the page plays without the network.
  if ('serviceWorker' in navigator && !params.has('frames')) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn(
      `The page cannot be kept for playing offline: ${error.message}`));
  }
  if (params.has('room')) {
    hideTitle();
    byId('canvas').focus();
    runOnline();
  } else if (params.has('frames')) {
    runTest().catch((error) => failTest(String(error)));
  } else if (params.has('watch')) {
    watchFromAddress(params.get('watch'));
  } else if (params.has('seed') || params.has('computer') || params.get('play') === '1') {
    play();
  } else {
    showTitle();
  }
}

var Module = {
  canvas: byId('canvas'),
  // Emscripten's sound keeps 50 ms and this many 21 ms buffers ahead of the speakers (5 unless told).
  SDL_numSimultaneouslyQueuedBuffers: 2,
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
