// The map editor's control window as a panel of the page: the desktop window's controls in their
// places, queueing the player's clicks for the game (taken after each frame) and showing what the
// game tells it; after a save it offers the two map sources as downloads. It fills the page's
// #velmora-editor beside the canvas, or floats over the page, draggable, where there is none.
(function () {
  'use strict';

  // The control ids the game's command handler knows; -1 asks to close the game.
  var CONTROL = { NAME: 0, ADD: 1, MAP_LIST: 2, BLOCK_LIST: 3, OBJECT_LIST: 4, BLOCK_MODE: 5,
                  OBJECT_MODE: 6, VIEW_SIZE: 7, CLOSE: -1 };

  // Client coordinates and sizes of the desktop window, so the panel reads the same.
  var WIDTH = 540, HEIGHT = 640;
  var LABELS = [['MAP ADD', 2, 2], ['MAP SELECT', 3, 200], ['SET BLOCK', 3, 300],
                ['SET OBJECT', 3, 330], ['SET MODE', 3, 360]];

  var W = '.velmora-editor-window';
  var STYLE =
    '#velmora-editor[hidden]{display:none}' +
    '#velmora-editor.velmora-editor-floating{position:fixed;left:10px;top:10px;z-index:10}' +
    // Beside the canvas the window runs down the page's whole height, as one column.
    '#velmora-editor:not(.velmora-editor-floating) ' + W + '{height:100%;min-height:' + HEIGHT + 'px}' +
    W + '{position:relative;width:' + WIDTH + 'px;height:' + HEIGHT + 'px;box-sizing:border-box;' +
    'border:1px solid #6d6a60;background:#d4d1c7;color:#111;font:12px/20px sans-serif;' +
    'user-select:none;cursor:default;outline:none}' +
    W + '>*{position:absolute;box-sizing:border-box;margin:0;height:20px}' +
    W + ' .velmora-editor-label{white-space:nowrap;line-height:16px}' +
    W + ' input[type=text],' + W + ' select{font:12px sans-serif;padding:0 3px}' +
    W + ' button{font:12px sans-serif;padding:0}' +
    W + ' label{display:flex;align-items:center;gap:4px;white-space:nowrap}' +
    W + ' label input{margin:0}' +
    W + ' .velmora-editor-saved{white-space:nowrap;display:none}' +
    W + ' .velmora-editor-saved a{margin-left:12px;color:#1d4fa8}';

  var panel = {
    // The player's clicks not yet taken by the game: {control, value, text}, oldest first.
    queue: [],
    // The bytes of the last save, by file name, exactly as the game wrote them.
    saved: {},
  };
  var container = null;
  var root = null;
  var nameField = null;
  var lists = [];
  var checks = [];
  var savedRow = null;
  var savedUrls = [];

  function push(control, value, text) {
    var last = panel.queue[panel.queue.length - 1];
    // Typing only changes the field's text: one entry stands for all the keys of a frame.
    if (control === CONTROL.NAME && last && last.control === CONTROL.NAME) {
      last.text = text;
      return;
    }
    panel.queue.push({ control: control, value: value | 0, text: text || '' });
  }

  function place(element, x, y, w, h) {
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    if (w) element.style.width = w + 'px';
    if (h) element.style.height = h + 'px';
    root.appendChild(element);
    return element;
  }

  function labelAt(text, x, y) {
    var label = document.createElement('div');
    label.className = 'velmora-editor-label';
    label.textContent = text;
    place(label, x, y);
  }

  function listAt(control, x, y) {
    var select = document.createElement('select');
    select.addEventListener('change', function () { push(control, select.selectedIndex); });
    lists.push(place(select, x, y, 300, 20));
  }

  function choiceAt(type, group, text, control, x, y) {
    var label = document.createElement('label');
    var input = document.createElement('input');
    input.type = type;
    if (group) input.name = group;
    // A click on a mode reports itself even when it was already on, as the desktop's buttons do.
    input.addEventListener('click', function () { push(control, input.checked ? 1 : 0); });
    label.appendChild(input);
    label.appendChild(document.createTextNode(text));
    checks.push(input);
    place(label, x, y, 100, 20);
  }

  // A free point of the panel takes the keyboard (Escape then asks to close); floating, it also drags
  // the panel, as the captionless desktop window is dragged.
  function dragFrom(event) {
    if (event.button !== 0 || (event.target !== root && event.target.className !== 'velmora-editor-label')) return;
    event.preventDefault();
    root.focus();
    if (!container.classList.contains('velmora-editor-floating')) return;
    var startX = event.clientX - container.offsetLeft;
    var startY = event.clientY - container.offsetTop;
    function move(e) {
      container.style.left = Math.max(0, e.clientX - startX) + 'px';
      container.style.top = Math.max(0, e.clientY - startY) + 'px';
    }
    function stop() {
      window.removeEventListener('mousemove', move, true);
      window.removeEventListener('mouseup', stop, true);
    }
    window.addEventListener('mousemove', move, true);
    window.addEventListener('mouseup', stop, true);
  }

  function build() {
    if (root) return;
    var style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);

    container = document.getElementById('velmora-editor');
    if (!container) {
      container = document.createElement('div');
      container.id = 'velmora-editor';
      container.className = 'velmora-editor-floating';
      container.hidden = true;
      document.body.appendChild(container);
    }
    root = document.createElement('div');
    root.className = 'velmora-editor-window';
    root.tabIndex = -1;
    LABELS.forEach(function (l) { labelAt(l[0], l[1], l[2]); });

    nameField = document.createElement('input');
    nameField.type = 'text';
    nameField.spellcheck = false;
    nameField.autocomplete = 'off';
    nameField.addEventListener('input', function () { push(CONTROL.NAME, 0, nameField.value); });
    place(nameField, 200, 2, 300, 20);

    var add = document.createElement('button');
    add.textContent = 'ADD';
    add.addEventListener('click', function () {
      push(CONTROL.NAME, 0, nameField.value);
      push(CONTROL.ADD, 0);
    });
    place(add, 440, 25, 60, 20);

    listAt(CONTROL.MAP_LIST, 200, 200);
    listAt(CONTROL.BLOCK_LIST, 200, 300);
    listAt(CONTROL.OBJECT_LIST, 200, 330);
    choiceAt('radio', 'velmora-editor-mode', 'BLOCK', CONTROL.BLOCK_MODE, 200, 360);
    choiceAt('radio', 'velmora-editor-mode', 'OBJECT', CONTROL.OBJECT_MODE, 300, 360);
    choiceAt('checkbox', null, 'VIEW SIZE', CONTROL.VIEW_SIZE, 3, 500);
    checks[0].checked = true;

    savedRow = document.createElement('div');
    savedRow.className = 'velmora-editor-saved';
    place(savedRow, 3, 540, WIDTH - 8, 20);

    // The panel is the editor's own window: its keys and clicks are not the game window's.
    root.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        push(CONTROL.CLOSE, 0);
      }
    });
    root.addEventListener('mousedown', dragFrom);
    ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'click', 'dblclick', 'mousemove', 'wheel',
     'contextmenu', 'pointerdown', 'pointerup', 'pointermove', 'touchstart', 'touchend', 'touchmove']
      .forEach(function (type) { container.addEventListener(type, function (e) { e.stopPropagation(); }); });
    container.appendChild(root);
    // A press anywhere else is the player going back to the game window: the panel lets go of the
    // keyboard, as the desktop window does when the game's is clicked (the canvas keeps its presses
    // from moving the focus).
    document.addEventListener('mousedown', function (event) {
      var active = document.activeElement;
      if (!container.contains(event.target) && active && container.contains(active)) active.blur();
    }, true);
  }

  panel.show = function (visible) {
    build();
    container.hidden = !visible;
  };

  panel.listClear = function (list) {
    build();
    lists[list].length = 0;
  };

  panel.listAdd = function (list, text) {
    build();
    var option = document.createElement('option');
    option.textContent = text;
    lists[list].appendChild(option);
    lists[list].selectedIndex = -1;
  };

  // -1 shows no choice.
  panel.listSelect = function (list, selected) {
    build();
    lists[list].selectedIndex = selected;
  };

  panel.checkSet = function (check, checked) {
    build();
    checks[check].checked = checked;
  };

  // A saved map source: kept for the page's tests, linked in the panel, and downloaded when asked.
  panel.offer = function (name, bytes, download) {
    build();
    var copy = new Uint8Array(bytes);
    panel.saved[name] = copy;
    // Both files of one save share the row; a file the row already has starts the next save's.
    var again = Array.prototype.some.call(savedRow.querySelectorAll('a'), function (a) { return a.download === name; });
    if (again || savedRow.childNodes.length === 0) {
      savedUrls.forEach(function (url) { URL.revokeObjectURL(url); });
      savedUrls = [];
      savedRow.textContent = 'SAVED';
    }
    // Octet-stream, so that no browser turns the CR LF lines or the code page 932 comments into anything else.
    var url = URL.createObjectURL(new Blob([copy], { type: 'application/octet-stream' }));
    savedUrls.push(url);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = name;
    savedRow.appendChild(link);
    savedRow.style.display = 'block';
    if (download) link.click();
  };

  window.velmoraEditor = panel;

  // The last save's file as base64 (null when there was none), for the page's tests.
  window.velmoraEditorSavedBase64 = function (name) {
    var bytes = panel.saved[name];
    if (!bytes) return null;
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
})();
