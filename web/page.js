// The page around the game: the command line from the URL fragment, the input files it names fetched
// beside the page, the canvas kept at 16:9 and sharp, fullscreen, and the run's output files for
// whoever drives the page (window.velmoraFile, window.velmoraFileBase64, the "velmora exit N" title).
(function () {
  "use strict";

  // "#--seed 5 --replay replay.txt": words separated by spaces, each URL-encoded where needed.
  function commandLine() {
    var fragment = window.location.hash.replace(/^#/, "");
    return fragment.split(/(?:\s|%20)+/).filter(function (word) { return word.length > 0; })
      .map(function (word) {
        try { return decodeURIComponent(word); } catch (e) { return word; }
      });
  }

  // The options whose value is a file the game reads.
  var INPUT_OPTIONS = ["--replay"];

  // A name the page can write into its working folder: relative, without "..".
  function inputNameUsable(name) {
    return name.length > 0 && name[0] !== "/" && name.split("/").indexOf("..") < 0;
  }

  function inputsFetch(args) {
    var names = [];
    for (var i = 0; i + 1 < args.length; i++) {
      if (INPUT_OPTIONS.indexOf(args[i]) >= 0 && inputNameUsable(args[i + 1])) names.push(args[i + 1]);
    }
    var inputs = {};
    return Promise.all(names.map(function (name) {
      return fetch(name, { cache: "no-store" }).then(function (response) {
        if (!response.ok) throw new Error(response.status + " " + response.statusText);
        return response.arrayBuffer();
      }).then(function (bytes) {
        inputs[name] = new Uint8Array(bytes);
      }).catch(function (error) {
        // The game itself says that the file cannot be read, and ends as on the desktop.
        console.error("velmora: cannot fetch " + name + ": " + error.message);
      });
    })).then(function () { return inputs; });
  }

  var stage = document.getElementById("velmora-stage");
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("velmora-status");

  // The largest 16:9 box in the stage, centred; its drawing buffer in device pixels.
  function canvasFit() {
    var width = stage.clientWidth, height = stage.clientHeight;
    var w = Math.min(width, height * 16 / 9), h = w * 9 / 16;
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    canvas.style.left = Math.floor((width - w) / 2) + "px";
    canvas.style.top = Math.floor((height - h) / 2) + "px";
    var ratio = window.devicePixelRatio || 1;
    var pw = Math.max(1, Math.round(w * ratio)), ph = Math.max(1, Math.round(h * ratio));
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
  }
  window.addEventListener("resize", canvasFit);
  if (window.ResizeObserver) new ResizeObserver(canvasFit).observe(stage);
  canvasFit();

  function fullscreenToggle() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }
  document.getElementById("velmora-fullscreen").addEventListener("click", function () {
    fullscreenToggle();
    canvas.focus();
  });

  var stdout = [], stderr = [];
  window.velmoraStdout = stdout;
  window.velmoraStderr = stderr;

  // An output file's text, or null when there is none.
  window.velmoraFile = function (name) {
    if (!window.Module || !Module.FS) return null;
    try { return Module.FS.readFile(name, { encoding: "utf8" }); } catch (e) { return null; }
  };
  // A binary output file (a screenshot) as base64, or null.
  window.velmoraFileBase64 = function (name) {
    if (!window.Module || !Module.FS) return null;
    var bytes;
    try { bytes = Module.FS.readFile(name); } catch (e) { return null; }
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };

  var args = commandLine();
  inputsFetch(args).then(function (inputs) {
    window.Module = {
      arguments: args,
      canvas: canvas,
      velmoraInputs: inputs,
      print: function (text) { stdout.push(text); console.log(text); },
      printErr: function (text) { stderr.push(text); console.error(text); },
      onRuntimeInitialized: function () { status.hidden = true; canvas.focus(); },
      velmoraEnded: function (code) { window.velmoraExitStatus = code; }
    };
    var script = document.createElement("script");
    script.src = "velmora.js";
    script.onerror = function () { status.textContent = "velmora.js を読み込めませんでした。"; };
    document.body.appendChild(script);
  });
})();
