// The title screen: a menu of real buttons that reaches every mode (two players,
// against the computer, a kept match, how to play, the settings), worked by the
// arrows, Return, Space and Escape, the mouse or a finger. Behind it page.js has
// the computer play itself on the screen until a choice is made.
'use strict';

// The menu or panel being shown, and the menu button that opened the panel.
const titleState = { panel: null, opener: null, choosingKey: -1 };

function showTitleMenu(message) {
  byId('title-status').textContent = message;
  showPanel(null);
  refreshSettings();
}

// Shows one panel of the title screen (null: the menu) and puts the focus in it.
function showPanel(id) {
  for (const panel of document.querySelectorAll('#title .panel')) panel.hidden = panel.id !== id;
  byId('menu').hidden = id !== null;
  titleState.panel = id;
  stopChoosingKey();
  if (id === 'kept-panel') listKept();
  if (id === null) {
    (titleState.opener || byId('menu-two')).focus();
    titleState.opener = null;
  } else {
    focusables()[0].focus();
  }
}

// The focusable controls of the menu or panel shown, in order.
function focusables() {
  const shown = titleState.panel === null ? byId('menu') : byId(titleState.panel);
  return [...shown.querySelectorAll('button, input, select')].filter((control) => !control.disabled &&
    control.offsetParent !== null && !(control.type === 'radio' && !control.checked) && control.type !== 'file');
}

// Up and Down move between the controls, Left and Right choose within a group of
// choices, Return and Space press; Escape goes back to the menu.
function onTitleKey(event) {
  if (byId('title').hidden || event.defaultPrevented) return;
  if (titleState.choosingKey >= 0) {
    chooseKey(event);
    return;
  }
  if (event.code === 'Escape') {
    event.preventDefault();
    if (titleState.panel !== null) showPanel(null);
    return;
  }
  const step = { ArrowDown: 1, ArrowUp: -1 }[event.code];
  if (step === undefined) return;
  const controls = focusables();
  const at = controls.indexOf(document.activeElement);
  event.preventDefault();
  controls[(at + step + controls.length) % controls.length].focus();
}

function startAgainstComputer() {
  const level = document.querySelector('input[name="level"]:checked').value;
  const person = document.querySelector('input[name="side"]:checked').value;
  startGame([`${person === '1' ? 2 : 1}:${level}`], true);
}

// What a kept match's mode was, in words.
function modeOf(match) {
  if (match.computer.length === 0) return 'Two players';
  const [side, level = 'normal'] = match.computer[0].split(':');
  if (side === 'both') return `The computer against itself (${level})`;
  return `Against the computer (${level}), you player ${side === '2' ? 1 : 2}`;
}

function winnerOf(match) {
  const [first, second] = match.score;
  const score = `${first}–${second}`;
  if (first === second) return first === 0 ? 'No match won' : `Even, ${score}`;
  return `Player ${first > second ? 1 : 2}, ${score}`;
}

function lengthOf(match) {
  const seconds = Math.round(match.frames * 33 / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function downloadText(name, contents) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([contents], { type: 'text/plain' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The kept matches, newest first, each with its buttons.
function listKept() {
  const { matches, unreadable } = listKeptMatches(page.storage);
  if (unreadable.length > 0) setNotice(`${unreadable.length} kept match(es) cannot be read and are not listed.`);
  const body = byId('kept').querySelector('tbody');
  body.replaceChildren();
  byId('kept-none').hidden = matches.length > 0;
  byId('kept').hidden = matches.length === 0;
  for (const match of matches) {
    const row = body.insertRow();
    const date = new Date(match.date);
    for (const [value, className] of [[date.toLocaleString(), 'date'], [modeOf(match), 'mode'],
      [winnerOf(match), 'winner'], [lengthOf(match), 'length']]) {
      const cell = row.insertCell();
      cell.textContent = value;
      cell.className = className;
    }
    const actions = row.insertCell();
    const name = `ringmote-${match.date.replace(/[:.]/g, '-')}.rec`;
    for (const [label, act] of [['Watch', () => watch(name, match.recording, true)],
      ['Download', () => downloadText(name, match.recording)],
      ['Delete', () => { forgetMatch(page.storage, match.id); listKept(); focusables()[0].focus(); }]]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.setAttribute('aria-label', `${label} the match of ${date.toLocaleString()}`);
      button.addEventListener('click', act);
      actions.appendChild(button);
    }
  }
}

// The settings shown as they are, and the keys named wherever the page names them.
function refreshSettings() {
  const settings = page.settings;
  for (let i = 0; i < 2; ++i) {
    byId(`key-${i}`).textContent = keyName(settings.keys[i]);
    for (const key of document.querySelectorAll(`.key-${i}`)) key.textContent = keyName(settings.keys[i]);
  }
  document.querySelector(`input[name="palette"][value="${settings.palette}"]`).checked = true;
  byId('keep').checked = settings.keep;
  const colours = settings.palette === 'colour-blind' ? ['orange', 'blue'] : ['red', 'green'];
  for (let i = 0; i < 2; ++i) {
    for (const name of document.querySelectorAll(`.colour-${i}`)) name.textContent = colours[i];
  }
  document.body.dataset.palette = settings.palette;
}

// A change the player made: used at once and stored whole.
function changeSettings(change) {
  page.settings = { ...page.settings, ...change, keys: [...(change.keys || page.settings.keys)] };
  const why = saveSettings(page.storage, page.settings);
  byId('settings-note').textContent = why || 'Saved.';
  if (why) setNotice(why);
  else if (byId('notice').textContent.startsWith('The stored settings')) setNotice('');
  refreshSettings();
}

function startChoosingKey(player) {
  stopChoosingKey();
  titleState.choosingKey = player;
  byId(`key-${player}`).textContent = 'Press a key…';
  byId('settings-note').textContent = `Press the key for player ${player + 1} (Escape: keep the one it has).`;
}

function stopChoosingKey() {
  if (titleState.choosingKey < 0) return;
  titleState.choosingKey = -1;
  refreshSettings();
}

function chooseKey(event) {
  event.preventDefault();
  const player = titleState.choosingKey;
  if (event.code === 'Escape') {
    stopChoosingKey();
    byId('settings-note').textContent = '';
    return;
  }
  const why = refusedKey(event.code);
  const other = page.settings.keys[1 - player];
  if (why || event.code === other) {
    byId('settings-note').textContent = `${keyName(event.code)} cannot be player ${player + 1}'s key: ` +
      (why || `it is player ${2 - player}'s`) + '. Press another.';
    return;
  }
  titleState.choosingKey = -1;
  const keys = [...page.settings.keys];
  keys[player] = event.code;
  changeSettings({ keys });
  byId(`key-${player}`).focus();
}

// Wires the title screen up, once.
function startTitle() {
  window.addEventListener('keydown', onTitleKey);
  byId('menu-two').addEventListener('click', () => startGame([], true));
  for (const button of document.querySelectorAll('#menu [data-panel]')) {
    button.addEventListener('click', () => {
      titleState.opener = button;
      showPanel(button.dataset.panel);
    });
  }
  for (const back of document.querySelectorAll('#title .back')) back.addEventListener('click', () => showPanel(null));
  byId('start-computer').addEventListener('click', startAgainstComputer);
  for (let i = 0; i < 2; ++i) byId(`key-${i}`).addEventListener('click', () => startChoosingKey(i));
  for (const choice of document.querySelectorAll('input[name="palette"]')) {
    choice.addEventListener('change', () => changeSettings({ palette: choice.value }));
  }
  byId('title-watch-button').addEventListener('click', () => byId('title-watch').click());
  byId('keep').addEventListener('change', () => changeSettings({ keep: byId('keep').checked }));
  byId('title-watch').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) watch(file.name, new Uint8Array(await file.arrayBuffer()), true);
  });
  refreshSettings();
}
