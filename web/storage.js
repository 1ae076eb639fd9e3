// What the page keeps in the browser's storage between visits: the settings, and
// the recordings of the matches played (the newest keptLimit). Everything here
// works on any object with the methods of localStorage, so that it can be tried
// without a browser.
'use strict';

const settingsItem = 'ringmote.settings';
const matchPrefix = 'ringmote.match.';
const keptLimit = 20;

// The palettes the page offers, by the names --palette takes.
const paletteNames = ['classic', 'colour-blind'];

function defaultSettings() {
  return { keys: ['Digit1', 'Enter'], palette: 'classic', keep: true, sound: true };
}

// Why the key with this code (KeyboardEvent.code) cannot be a player's key, or ''.
function refusedKey(code) {
  if (typeof code !== 'string' || !/^[A-Za-z][A-Za-z0-9]{0,31}$/.test(code)) return 'it is not a key';
  if (code === 'Escape') return 'Escape ends the game';
  if (code === 'KeyP') return 'P pauses the game';
  if (code === 'KeyH') return 'H shows the status overlay';
  if (code === 'KeyM') return 'M turns the sound on and off';
  if (/^F[0-9]+$/.test(code)) return 'the function keys belong to the browser';
  return '';
}

// The settings as the page stores them: a line per setting.
function formatSettings(settings) {
  return ['# ringmote settings', `player-1-key ${settings.keys[0]}`, `player-2-key ${settings.keys[1]}`,
    `palette ${settings.palette}`, `keep-matches ${settings.keep ? 'yes' : 'no'}`,
    `sound ${settings.sound ? 'yes' : 'no'}`, ''].join('\n');
}

// Reads stored settings. Returns { settings, error }: on any fault error is one line
// saying what is wrong and where, and settings are the defaults; a setting the text
// leaves out keeps its default.
function parseSettings(text) {
  const settings = defaultSettings();
  const refuse = (why) => ({ settings: defaultSettings(), error: why });
  if (text === '') return refuse('the stored settings are empty');
  if (/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f\ufffd]/.test(text)) return refuse('the stored settings are not text');
  const seen = new Set();
  const lines = text.split('\n');
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].replace(/\r$/, '').trim();
    if (line === '' || line.startsWith('#')) continue;
    const where = `line ${i + 1}`;
    const fields = line.split(/[ \t]+/);
    if (fields.length !== 2) return refuse(`${where}: a setting is a name and one value, not "${line.slice(0, 40)}"`);
    const [name, value] = fields;
    if (seen.has(name)) return refuse(`${where}: ${name} is given twice`);
    seen.add(name);
    if (name === 'player-1-key' || name === 'player-2-key') {
      const why = refusedKey(value);
      if (why) return refuse(`${where}: ${value.slice(0, 40)} cannot be a player's key: ${why}`);
      settings.keys[name === 'player-1-key' ? 0 : 1] = value;
    } else if (name === 'palette') {
      if (!paletteNames.includes(value)) return refuse(`${where}: the palette is one of ${paletteNames.join(', ')}`);
      settings.palette = value;
    } else if (name === 'keep-matches') {
      if (value !== 'yes' && value !== 'no') return refuse(`${where}: keep-matches is yes or no`);
      settings.keep = value === 'yes';
    } else if (name === 'sound') {
      if (value !== 'yes' && value !== 'no') return refuse(`${where}: sound is yes or no`);
      settings.sound = value === 'yes';
    } else {
      return refuse(`${where}: no setting is called ${name.slice(0, 40)}`);
    }
  }
  if (settings.keys[0] === settings.keys[1]) return refuse(`both players have the key ${settings.keys[0]}`);
  return { settings, error: '' };
}

// The settings kept in storage (null: the browser keeps nothing for the page). Returns
// { settings, error }; nothing stored yet is the defaults, without an error. A faulty
// item is left as it is: only a change the player makes writes it again.
function loadSettings(storage) {
  if (storage === null) return { settings: defaultSettings(), error: '' };
  let text;
  try {
    text = storage.getItem(settingsItem);
  } catch (error) {
    return { settings: defaultSettings(), error: `The stored settings cannot be read (${error.name}); the game plays with the defaults.` };
  }
  if (text === null) return { settings: defaultSettings(), error: '' };
  const read = parseSettings(text);
  if (read.error) read.error = `The stored settings are not used (${read.error}); the game plays with the defaults.`;
  return read;
}

// Stores the settings whole; returns '' or one line saying why they could not be kept.
function saveSettings(storage, settings) {
  if (storage === null) return 'The browser keeps nothing for this page: the settings last until it closes.';
  try {
    storage.setItem(settingsItem, formatSettings(settings));
    return '';
  } catch (error) {
    return `The settings could not be kept (${error.name}): they last until the page closes.`;
  }
}

// A kept match, as stored: its recording and what the list shows of it.
function isKeptMatch(match) {
  return match !== null && typeof match === 'object' && typeof match.id === 'string' &&
    typeof match.date === 'string' && !Number.isNaN(Date.parse(match.date)) &&
    Array.isArray(match.computer) && match.computer.every((side) => typeof side === 'string') &&
    Array.isArray(match.score) && match.score.length === 2 && match.score.every(Number.isInteger) &&
    Number.isInteger(match.frames) && match.frames >= 0 && typeof match.recording === 'string' &&
    match.recording.startsWith('# ringmote recording\n');
}

// The kept matches, newest first, and the names of stored items that are not readable
// matches (skipped, and left as they are).
function listKeptMatches(storage) {
  const matches = [];
  const unreadable = [];
  if (storage === null) return { matches, unreadable };
  for (const name of storedNames(storage)) {
    let match = null;
    try {
      match = JSON.parse(storage.getItem(name));
    } catch (error) {
      match = null;
    }
    if (isKeptMatch(match) && name === matchPrefix + match.id) matches.push(match);
    else unreadable.push(name);
  }
  matches.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : a.id < b.id ? 1 : -1));
  return { matches, unreadable };
}

function storedNames(storage) {
  const names = [];
  for (let i = 0; i < storage.length; ++i) {
    const name = storage.key(i);
    if (name !== null && name.startsWith(matchPrefix)) names.push(name);
  }
  return names;
}

// Keeps a match and lets the oldest go beyond keptLimit; a match of the same id (the
// same game kept again, further on) is replaced whole. Without an id it gets one. Each
// match is one item written whole, so a failure (the storage full, or refused) leaves
// every kept match as it was; nothing is let go to make room. Returns '' or one line
// saying why the match could not be kept.
function keepMatch(storage, match) {
  if (storage === null) return 'The browser keeps nothing for this page: the match is not kept.';
  const kept = { ...match, id: match.id || `${Date.parse(match.date)}-${Math.random().toString(36).slice(2, 8)}` };
  try {
    storage.setItem(matchPrefix + kept.id, JSON.stringify(kept));
  } catch (error) {
    return error.name === 'QuotaExceededError'
      ? "This match could not be kept: the browser's storage for this page is full (delete kept matches to make room)."
      : `This match could not be kept: the browser refused to store it (${error.name}).`;
  }
  for (const old of listKeptMatches(storage).matches.slice(keptLimit)) storage.removeItem(matchPrefix + old.id);
  return '';
}

// Lets a kept match go.
function forgetMatch(storage, id) {
  if (storage !== null) storage.removeItem(matchPrefix + id);
}

if (typeof module !== 'undefined') {
  module.exports = { settingsItem, matchPrefix, keptLimit, paletteNames, defaultSettings, refusedKey, formatSettings,
    parseSettings, loadSettings, saveSettings, listKeptMatches, keepMatch, forgetMatch };
}
