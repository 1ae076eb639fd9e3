// The page's settings and kept matches against a storage that can fill up or refuse,
// without a browser: node tests/web/storage_test.js web/storage.js
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const store = require(path.resolve(process.argv[2]));

// localStorage's methods over a Map, with a limit on the characters held and a fault to inject.
class FakeStorage {
  constructor(limit = Infinity) {
    this.items = new Map();
    this.limit = limit;
    this.refuse = undefined;  // the name of an error every read and write throws
  }
  get length() { return this.items.size; }
  key(i) { return [...this.items.keys()][i] ?? null; }
  getItem(name) { this.check(); return this.items.has(name) ? this.items.get(name) : null; }
  removeItem(name) { this.items.delete(name); }
  setItem(name, value) {
    this.check();
    let used = [...this.items].reduce((sum, [k, v]) => sum + (k === name ? 0 : k.length + v.length), 0);
    if (used + name.length + value.length > this.limit) throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
    this.items.set(name, String(value));
  }
  check() { if (this.refuse) throw Object.assign(new Error(this.refuse), { name: this.refuse }); }
}

let failures = 0;
function test(name, body) {
  try {
    body();
  } catch (error) {
    ++failures;
    console.error(`FAIL ${name}: ${error.message}`);
  }
}

test('settings round trip and a partial text', () => {
  const chosen = { keys: ['KeyA', 'Space'], palette: 'colour-blind', keep: false, sound: false };
  assert.deepEqual(store.parseSettings(store.formatSettings(chosen)), { settings: chosen, error: '' });
  const partial = store.parseSettings('palette colour-blind\r\n\n# a comment\n');
  assert.equal(partial.error, '');
  assert.deepEqual(partial.settings, { ...store.defaultSettings(), palette: 'colour-blind' });
});

test('bad stored settings: named in one line, the defaults used', () => {
  const cases = [
    ['', 'empty'],
    ['\u0000\u0001\u00ff\u0002garbage', 'not text'],
    ['palette classic\nvolume 11\n', 'line 2: no setting is called volume'],
    ['palette classic\npalette colour-blind\n', 'line 2: palette is given twice'],
    ['player-1-key KeyA\nplayer-2-key KeyA\n', 'both players have the key KeyA'],
    ['player-1-key Enter\n', 'both players have the key Enter'],
    ['player-1-key Escape\n', 'Escape ends the game'],
    ['player-2-key KeyP\n', 'P pauses the game'],
    ['player-1-key KeyH\n', 'H shows the status overlay'],
    ['player-2-key KeyM\n', 'M turns the sound on and off'],
    ['player-2-key F11\n', 'function keys'],
    ['player-1-key <script>\n', 'it is not a key'],
    ['palette sepia\n', 'the palette is one of classic, colour-blind'],
    ['keep-matches maybe\n', 'keep-matches is yes or no'],
    ['sound loud\n', 'sound is yes or no'],
    ['palette classic extra\n', 'a name and one value'],
  ];
  for (const [text, why] of cases) {
    const storage = new FakeStorage();
    storage.setItem(store.settingsItem, text);
    const read = store.loadSettings(storage);
    assert.deepEqual(read.settings, store.defaultSettings(), JSON.stringify(text));
    assert.ok(read.error.includes(why) && !read.error.includes('\n'), `${JSON.stringify(text)}: ${read.error}`);
    // Reading never writes: the faulty text stays until the player changes a setting.
    assert.equal(storage.getItem(store.settingsItem), text);
  }
  const unreadable = new FakeStorage();
  unreadable.refuse = 'SecurityError';
  const read = store.loadSettings(unreadable);
  assert.deepEqual(read.settings, store.defaultSettings());
  assert.ok(read.error.includes('SecurityError'), read.error);
  assert.deepEqual(store.loadSettings(new FakeStorage()), { settings: store.defaultSettings(), error: '' });
});

test('saving settings into a full or refusing storage says so', () => {
  const full = new FakeStorage(10);
  assert.match(store.saveSettings(full, store.defaultSettings()), /could not be kept \(QuotaExceededError\)/);
  assert.equal(full.getItem(store.settingsItem), null);
  assert.match(store.saveSettings(null, store.defaultSettings()), /keeps nothing/);
});

function match(minute, frames = 900) {
  const recording = `# ringmote recording\n# seed ${minute}\n100 1\n# frames ${frames}\n`;
  return { date: new Date(Date.UTC(2026, 0, 1, 12, minute)).toISOString(), computer: [], score: [1, 0], frames,
    recording };
}

test('the newest matches are kept, the oldest let go beyond the limit', () => {
  const storage = new FakeStorage();
  for (let minute = 0; minute < store.keptLimit + 5; ++minute) assert.equal(store.keepMatch(storage, match(minute)), '');
  const { matches, unreadable } = store.listKeptMatches(storage);
  assert.equal(matches.length, store.keptLimit);
  assert.deepEqual(unreadable, []);
  assert.equal(matches[0].recording, match(store.keptLimit + 4).recording);
  assert.equal(matches.at(-1).recording, match(5).recording);
});

test('the same game kept again is replaced, not listed twice', () => {
  const storage = new FakeStorage();
  const early = { ...match(1, 300), id: 'game-1' };
  assert.equal(store.keepMatch(storage, early), '');
  assert.equal(store.keepMatch(storage, { ...early, frames: 900 }), '');
  const { matches } = store.listKeptMatches(storage);
  assert.equal(matches.length, 1);
  assert.equal(matches[0].frames, 900);
});

test('storage faults leave every kept match whole', () => {
  const storage = new FakeStorage(1200);
  for (let minute = 0; minute < 3; ++minute) assert.equal(store.keepMatch(storage, match(minute)), '');
  const before = new Map(storage.items);
  const long = match(10);
  long.recording += '200 R\n'.repeat(200);
  assert.match(store.keepMatch(storage, long), /storage for this page is full/);
  assert.deepEqual(storage.items, before);
  storage.refuse = 'SecurityError';
  assert.match(store.keepMatch(storage, match(11)), /refused to store it \(SecurityError\)/);
  storage.refuse = undefined;
  assert.deepEqual(storage.items, before);
  assert.equal(store.listKeptMatches(storage).matches.length, 3);
  // A damaged item is named and skipped; the others are listed.
  storage.items.set(store.matchPrefix + 'broken', '{"id": "broken", "date": ');
  const listed = store.listKeptMatches(storage);
  assert.equal(listed.matches.length, 3);
  assert.deepEqual(listed.unreadable, [store.matchPrefix + 'broken']);
});

if (failures > 0) process.exit(1);
console.log('storage: settings and kept matches hold');
