// Sound in a browser page (linked as --pre-js). A browser lets a page's audio
// start only from a user's gesture; until then the game's sound plays into a
// suspended context, silent and without errors. Emscripten's OpenAL resumes on
// a touchstart or mousedown, which phones' browsers do not count as a gesture
// (a touch counts once it ends), so every context is also resumed on the
// events that do count. The first touch that ends starts the sound.
(function () {
  'use strict';
  function resumeAll() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  // The threaded build's workers load this script too; only the page hears gestures.
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;
  if (typeof document === 'undefined') return;
  ['pointerup', 'touchend', 'mouseup', 'keyup', 'click'].forEach(function (name) {
    document.addEventListener(name, resumeAll, {capture: true, passive: true});
  });
})();
