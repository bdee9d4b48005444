// The page draws what the native game draws: the menu, the cauldron and a
// toy in play, from the same script at the same size and the same fixed
// frames, against the native headless screenshots.
//
// The browser draws on one of two software renderers (see harness.mjs):
// the native game draws on Mesa's llvmpipe.
//   llvmpipe against llvmpipe: the same rasteriser behind ANGLE's GL ES over
//     EGL. The geometry, the shaders and their inputs are the same; ANGLE
//     translates the shaders, which can reorder a sum and move a channel by
//     a step: every channel within 2 on 99 % of the pixels, as the native
//     window and GLES checks allow.
//   SwiftShader against llvmpipe: both exact about geometry, but they round
//     blends, filtered texels and the gradients' steps each their own way (a
//     step or two), and they cover anti-aliased edges and text with
//     different sample rounding, which moves an edge pixel by a full
//     channel's worth: every channel within 8 on 99 % of the pixels.
// Neither asks about the largest difference. A missing object, a wrong
// colour or a screen out of step fails by far more: a button alone is 2 %
// of the screen.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, runNative, scriptEnds, screenshotOf, nativeScreenshot, writeScript, kPhone,
         kFrame60, kRenderers } from './harness.mjs';
import { comparePictures } from './png.mjs';

const kTolerance = { llvmpipe: { maxDiff: 2, minShare: 0.99 }, swiftshader: { maxDiff: 8, minShare: 0.99 } };

const kScript = [
  'wait-scene MainMenu 30', 'wait 1', 'screenshot screen-menu.png',
  'tap PlayBtn', 'wait-scene Brewlorn 10', 'wait 1.5', 'screenshot screen-cauldron.png',
  'play-toy Cube', 'wait-scene toys 10', 'wait 1', 'screenshot screen-toy.png',
].join('\n') + '\n';
const kScreens = ['screen-menu.png', 'screen-cauldron.png', 'screen-toy.png'];

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

describe('screens against the native game', { concurrency: true }, () => {
  for (const renderer of Object.keys(kRenderers)) {
    test(`${renderer}: the menu, the cauldron and a toy look as they do natively`, async () => {
      const { maxDiff, minShare } = kTolerance[renderer];
      const size = ['--width', String(kPhone.width), '--height', String(kPhone.height)];
      const native = runNative([...size, '--seed', '1', '--ads', 'no-fill', '--fixed-dt', kFrame60, '--script', writeScript(kScript)]);
      const { context } = await launchBrowser({ renderer });
      try {
        const game = await openGame(context, server.url, {
          query: `?seed=1&ads=no-fill&width=${kPhone.width}&height=${kPhone.height}&fixed-dt=${kFrame60}`,
          script: { name: 'screens.script', text: kScript },
        });
        await scriptEnds(game, { seconds: 300 });
        const ran = await native;
        assert.equal(ran.code, 0, `the native run failed:\n${ran.log.slice(-2000)}`);
        const failures = [];
        for (const name of kScreens) {
          const c = comparePictures(await screenshotOf(game, name), await nativeScreenshot(ran.data, name), maxDiff);
          const line = `${name}: ${(c.share * 100).toFixed(3)} % of pixels within ${maxDiff}, largest difference ${c.largest}`;
          if (process.env.TB_WEB_VERBOSE) console.log(`  ${renderer}: ${line}`);
          if (!c.sameSize || c.share < minShare) failures.push(line + (c.sameSize ? '' : ' (not the same size)'));
        }
        assert.deepEqual(failures, []);
      } finally {
        await context.close();
      }
    });
  }
});
