// The page draws what the native game draws: the menu, the cauldron and a
// toy in play, from the same script at the same size and the same fixed
// frames, against the native headless screenshots.
//
// The two sides draw on different software renderers: the browser on
// SwiftShader (WebGL 2 through ANGLE on its Vulkan driver), the native game
// on Mesa's llvmpipe. Both are exact about geometry, but they round blends,
// filtered texels and the sRGB steps of the gradients each their own way
// (a step or two), and they rasterise anti-aliased edges and text from the
// same coverage with different sample rounding, which moves an edge pixel by
// up to a full channel's worth. So: every channel within 8 on 99 % of the
// pixels (the native window and GLES checks allow 2 on 99 %, one renderer
// against itself), and the largest difference not asked about. A missing
// object, a wrong colour or a screen out of step fails by far more: a
// button alone is 2 % of the screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, runNative, scriptEnds, screenshotOf, nativeScreenshot, writeScript, kPhone,
         kFrame60 } from './harness.mjs';
import { comparePictures } from './png.mjs';

const kMaxDiff = 8, kMinShare = 0.99;

const kScript = [
  'wait-scene MainMenu 30', 'wait 1', 'screenshot screen-menu.png',
  'tap PlayBtn', 'wait-scene Brewlorn 10', 'wait 1.5', 'screenshot screen-cauldron.png',
  'play-toy Cube', 'wait-scene toys 10', 'wait 1', 'screenshot screen-toy.png',
].join('\n') + '\n';
const kScreens = ['screen-menu.png', 'screen-cauldron.png', 'screen-toy.png'];

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

test('the menu, the cauldron and a toy look as they do natively', async () => {
  const size = ['--width', String(kPhone.width), '--height', String(kPhone.height)];
  const native = runNative([...size, '--seed', '1', '--ads', 'no-fill', '--fixed-dt', kFrame60, '--script', writeScript(kScript)]);
  const { context } = await launchBrowser();
  try {
    const game = await openGame(context, server.url, {
      query: `?seed=1&ads=no-fill&width=${kPhone.width}&height=${kPhone.height}&fixed-dt=${kFrame60}`,
      script: { name: 'screens.script', text: kScript },
    });
    await scriptEnds(game, { seconds: 180 });
    const ran = await native;
    assert.equal(ran.code, 0, `the native run failed:\n${ran.log.slice(-2000)}`);
    const failures = [];
    for (const name of kScreens) {
      const c = comparePictures(await screenshotOf(game, name), await nativeScreenshot(ran.data, name), kMaxDiff);
      const line = `${name}: ${(c.share * 100).toFixed(3)} % of pixels within ${kMaxDiff}, largest difference ${c.largest}`;
      if (process.env.TB_WEB_VERBOSE) console.log(`  ${line}`);
      if (!c.sameSize || c.share < kMinShare) failures.push(line + (c.sameSize ? '' : ' (not the same size)'));
    }
    assert.deepEqual(failures, []);
  } finally {
    await context.close();
  }
});
