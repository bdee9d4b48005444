// The data folder in a browser page (linked as --pre-js): /data in the
// program's file system, kept in the page's IndexedDB through IDBFS, so toys,
// coins, purchases and a sale in progress survive a reload and a closed tab.
//
// - Before main runs, the stored folder is loaded (syncfs from IndexedDB).
// - One tab at a time: a Web Lock named "toybrew-data" is held for the page's
//   life; a second tab says so and does not start the game, so two copies never
//   write over each other's store.
// - Without IndexedDB (a private window) the game says so once and plays on a
//   folder in memory that is not kept.
// - After a write that matters the game asks for Module.tbSyncData(). Stores run
//   one at a time; asks made while one runs are covered by one more after it,
//   and the log lines printed after an ask reach the console once it is stored.
//   IDBFS reads every file of the folder in one go and stores them in one
//   IndexedDB transaction, so what is stored is the folder as it stood between
//   two frames, whole: never half of one sync and half of the next.
(function () {
  'use strict';
  // The threaded build's workers load this script too; the page's thread alone
  // owns the data folder.
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;
  var kDataDir = '/data';
  var kLockName = 'toybrew-data';

  function notice(text) {
    console.log(text);
    if (typeof Module.showNotice === 'function') Module.showNotice(text);
  }

  // The game's data folder is /data unless the page names another.
  var args = Module.arguments || [];
  if (args.indexOf('--data-dir') < 0) Module.arguments = ['--data-dir', kDataDir].concat(args);

  var kept = false;  // true once /data is backed by IndexedDB
  // Stores asked for and stores done, counted: the log lines the game prints
  // after asking wait until a store begun after that ask is done, so a line that
  // says a purchase or a sale is done is never seen before it is kept.
  var asked = 0;
  var stored = 0;
  var syncing = false;
  var held = [];
  function holdable(name, fallback) {
    var print = Module[name] || fallback;
    Module[name] = function (text) {
      if (asked > stored && failures < kFailuresBeforeWarning) held.push({ask: asked, print: print, text: text});
      else print(text);
    };
  }
  holdable('print', console.log.bind(console));
  holdable('printErr', console.warn.bind(console));
  // Prints the held lines whose store is done, or every held line when `all`.
  function release(all) {
    while (held.length && (all || held[0].ask <= stored)) {
      var line = held.shift();
      line.print(line.text);
    }
  }
  // A store that fails is tried again at once (a file renamed between the
  // folder's listing and its reading fails it, and the next one, on the folder
  // as it is then, stores it); one that keeps failing (the browser's storage
  // full or taken away) is tried less and less often, up to every half
  // minute, and from the third failure on the game's log is let through
  // rather than held behind a store that may never come.
  var kRetryFirstMs = 500, kRetryLongestMs = 30000, kFailuresBeforeWarning = 3;
  var failures = 0;
  var retryTimer = null;
  function store() {
    syncing = true;
    var covers = asked;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (!error) {
        if (failures >= kFailuresBeforeWarning) console.log('Toy Brew: toys and coins are stored again');
        failures = 0;
        stored = covers;
        release();
        if (asked > stored) store();
        return;
      }
      failures++;
      if (failures === kFailuresBeforeWarning) {
        console.warn('Toy Brew: toys and coins cannot be stored in this browser just now (' + error +
                     '); trying again');
      }
      if (failures >= kFailuresBeforeWarning) release(true);
      if (failures === 1) {
        store();
        return;
      }
      var wait = Math.min(kRetryLongestMs, kRetryFirstMs * Math.pow(2, failures - 2));
      retryTimer = setTimeout(function () {
        retryTimer = null;
        store();
      }, wait);
    });
  }
  // Called by the game after a write that matters (DataSyncWeb.cpp). One store
  // runs at a time; asks made while it runs are covered by one more after it.
  Module.tbSyncData = function () {
    if (!kept) return;
    asked++;
    if (!syncing && retryTimer === null) store();
  };

  function mountMemory(reason) {
    notice(reason);
    FS.mkdir(kDataDir);
  }

  function mountStored(done) {
    try {
      FS.mkdir(kDataDir);
      FS.mount(IDBFS, {}, kDataDir);
    } catch (e) {
      mountMemory('Toys and coins cannot be kept in this browser window: they last until the page is closed.');
      done();
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) {
        // Private windows refuse IndexedDB here: play on, keeping nothing.
        FS.unmount(kDataDir);
        FS.rmdir(kDataDir);
        mountMemory('Toys and coins cannot be kept in this browser window: they last until the page is closed.');
      } else {
        kept = true;
        // A tab being hidden is often a tab about to be closed: store what is there.
        document.addEventListener('visibilitychange', function () {
          if (document.visibilityState === 'hidden') Module.tbSyncData();
        });
      }
      done();
    });
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    addRunDependency('toybrew-data');
    var done = function () { removeRunDependency('toybrew-data'); };
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      mountMemory('Toys and coins cannot be kept in this browser window: they last until the page is closed.');
      done();
      return;
    }
    if (typeof navigator === 'undefined' || !navigator.locks) {
      // Without Web Locks a second tab cannot be told apart: keep the data anyway.
      mountStored(done);
      return;
    }
    navigator.locks.request(kLockName, {ifAvailable: true}, function (lock) {
      if (!lock) {
        notice('Toy Brew is already open in another tab or window: play there, or close it and reload this page.');
        return undefined;  // the run dependency stays: this tab never starts the game
      }
      mountStored(done);
      // Held until the page goes away.
      return new Promise(function () {});
    });
  });
})();
