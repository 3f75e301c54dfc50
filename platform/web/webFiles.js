// The page's files before the game starts: the kept folder mounted from IndexedDB and loaded, the
// player's files linked into the working folder from it, and the input files the command line names
// (given by the page as Module.velmoraInputs: name to bytes) written there.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var kept = "/persist";
  var names = ["highscore.dat", "settings.txt"];
  FS.mkdir(kept);
  FS.mount(IDBFS, {}, kept);
  addRunDependency("velmora-persist");
  FS.syncfs(true, function(error) {
    if (error) console.error("velmora: the kept files could not be loaded: " + error);
    names.forEach(function(name) {
      try { FS.symlink(kept + "/" + name, "/" + name); } catch (e) {}
    });
    removeRunDependency("velmora-persist");
  });
  var inputs = Module.velmoraInputs || {};
  Object.keys(inputs).forEach(function(name) {
    var slash = name.lastIndexOf("/");
    if (slash > 0) FS.mkdirTree("/" + name.substring(0, slash));
    FS.writeFile("/" + name, inputs[name]);
  });
});
