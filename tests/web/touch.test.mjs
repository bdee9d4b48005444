// Real touches in the page: the browser's own touch events, not the script
// runner's, on the menu's Play button, a stirring stick, the jug, the first
// shelf's item and the pot (poured and stirred), and four fingers on the
// squishy bun; and a mouse, whose clicks are finger 0's. The game's script
// only waits and takes pictures, and says when each finger is due, so the
// touches keep to the game's clock.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, openGameWithScripts, plantFile, readRepoBytes, Fingers, runNative, scriptEnds, screenshotOf, nativeScreenshot, writeScript,
         parseMeshDump, dentsByQuarter, kSmallPhone, kTinyPhone, kFrame60 } from './harness.mjs';
import { comparePictures, changedShare } from './png.mjs';

// Where things are on the screen, as fractions of it from the top left (the
// layout follows the screen's size): read off the native screenshots at
// 540 x 1170, and proven by the native run below, which touches the same
// pixels and must reach the same screens.
const kAt = {
  play: [0.5, 0.79],
  firstStick: [0.268, 0.342],
  pot: [0.472, 0.667],
  firstItem: [0.272, 0.333],
};

// The way through the stick, the jug and the first shelf, timed as the full
// loop times it: a tap, or a hold of so many seconds, then a wait.
const kSteps = [
  ['wait-scene MainMenu 30', 'wait 1'],
  { tap: 'play' },
  ['wait-scene Brewlorn 10', 'wait 1.5', 'screenshot touch-sticks.png'],
  { tap: 'firstStick' },
  ['wait 3.5'],
  { hold: 'pot', seconds: 7 },
  ['wait 5', 'screenshot touch-shelf1.png'],
  { tap: 'firstItem' },
  ['wait 3'],
  { hold: 'pot', seconds: 4 },
  ['wait 4.5'],
  { hold: 'pot', seconds: 6.5 },
  ['wait 4.5', 'screenshot touch-shelf2.png'],
];
const kScreens = ['touch-sticks.png', 'touch-shelf1.png', 'touch-shelf2.png'];

const pixel = ([fx, fy]) => [Math.round(fx * kSmallPhone.width), Math.round(fy * kSmallPhone.height)];

// The native run: the script runner's own touches at the same pixels
// (its y counts from the bottom).
function nativeScript() {
  const out = [];
  for (const step of kSteps) {
    if (Array.isArray(step)) { out.push(...step); continue; }
    const [x, y] = pixel(kAt[step.tap ?? step.hold]);
    const at = `${x} ${kSmallPhone.height - y}`;
    out.push(`touch 0 down ${at}`, `wait ${step.seconds ?? 0.1}`, `touch 0 up ${at}`);
  }
  return out.join('\n') + '\n';
}

// The page's script: a line where each finger goes down and comes up.
function pageScript() {
  const out = [];
  kSteps.forEach((step, i) => {
    if (Array.isArray(step)) { out.push(...step); return; }
    out.push(`say finger ${i} down`, `wait ${step.seconds ?? 0.1}`, `say finger ${i} up`);
  });
  return out.join('\n') + '\n';
}

// Fixed frames on both sides so the same touch falls at the same game time;
// the page's fingers come a frame or two late (the console line travels to
// the harness and the touch back), which no screen here shows.
const kQuery = `?seed=1&ads=no-fill&width=${kSmallPhone.width}&height=${kSmallPhone.height}&fixed-dt=${kFrame60}`;

// SwiftShader (the browser's) against llvmpipe (the native game's): see
// screens.test.mjs. Moving art (bubbles, steam, the hint hand) is at rest
// in none of these moments, so a screen can differ a little more.
const kMaxDiff = 24, kMinShare = 0.97;

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

describe('real touches', { concurrency: true }, () => {
  test('taps and holds make the first ingredient as the native game does', async () => {
    const native = runNative(['--width', String(kSmallPhone.width), '--height', String(kSmallPhone.height), '--seed', '1',
                              '--ads', 'no-fill', '--script', writeScript(nativeScript())]);
    const { context } = await launchBrowser({ viewport: kSmallPhone });
    try {
      const game = await openGame(context, server.url, { query: kQuery, script: { name: 'touch-tour.script', text: pageScript() } });
      const fingers = new Fingers(game.page);
      let from = 0;
      for (const [i, step] of kSteps.entries()) {
        if (Array.isArray(step)) continue;
        ({ index: from } = await game.waitFor(`finger ${i} down`, { from, seconds: 300 }));
        await fingers.press({ 0: pixel(kAt[step.tap ?? step.hold]) });
        ({ index: from } = await game.waitFor(`finger ${i} up`, { from, seconds: 60 }));
        await fingers.release();
      }
      await scriptEnds(game, { from, seconds: 60 });
      const ran = await native;
      assert.equal(ran.code, 0, `the native run failed:\n${ran.log.slice(-2000)}`);
      for (const name of kScreens) {
        const web = await screenshotOf(game, name);
        const own = await nativeScreenshot(ran.data, name);
        const c = comparePictures(web, own, kMaxDiff);
        assert.ok(c.sameSize && c.share >= kMinShare,
          `${name}: ${(c.share * 100).toFixed(2)} % of pixels within ${kMaxDiff} (largest ${c.largest}), want ${kMinShare * 100} %`);
      }
      // And the touches did something: the stick shelf, the first and the
      // second shelf are three different screens.
      const [sticks, shelf1, shelf2] = await Promise.all(kScreens.map((n) => screenshotOf(game, n)));
      assert.ok(changedShare(sticks, shelf1, 40) > 0.02, 'the stick shelf is still up');
      assert.ok(changedShare(shelf1, shelf2, 40) > 0.005, 'the first shelf is still up');
    } finally {
      await context.close();
    }
  });

  test('a mouse is finger 0: a click on Play opens the cauldron', async () => {
    const { context } = await launchBrowser({ viewport: kSmallPhone, hasTouch: false });
    try {
      const script = 'wait-scene MainMenu 30\nwait 1\nsay click Play\nwait-scene Brewlorn 30\nquit\n';
      const game = await openGame(context, server.url, { query: kQuery, script: { name: 'click.script', text: script } });
      await game.waitFor('click Play', { seconds: 300 });
      const box = await game.page.locator('#canvas').boundingBox();
      await game.page.mouse.click(box.x + kAt.play[0] * box.width, box.y + kAt.play[1] * box.height, { delay: 80 });
      await scriptEnds(game, { seconds: 120 });
    } finally {
      await context.close();
    }
  });

  test('four fingers dent the squishy bun in four places', async () => {
    const script = [
      'wait-scene MainMenu 30', 'wait 0.5', 'play-toy SquishyBun', 'wait-scene toys 10', 'wait 0.5',
      'dump-mesh SquishyBun rest.txt', 'screenshot bun-rest.png',
      'say fingers down', 'wait 1', 'dump-mesh SquishyBun four.txt', 'screenshot bun-four.png', 'say fingers up',
      'wait 0.5',
    ].join('\n') + '\n';
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      // The play scene shows a toy the gallery has: a first load plants its
      // picture in the data folder, the second plays with it.
      const game = await openGameWithScripts(context, server.url,
        `?ads=no-fill&width=${kTinyPhone.width}&height=${kTinyPhone.height}&fixed-dt=0.02`, [
          { name: 'plant.script', text: 'wait-scene MainMenu 30\nsay ready to plant\nwait 60\n' },
          { name: 'bun.script', text: script },
        ]);
      const { index } = await game.waitFor('ready to plant', { seconds: 300 });
      await plantFile(game, '/data/SquishyBun.png', readRepoBytes('docs/showcase.png'));
      await game.page.reload({ waitUntil: 'load' });
      const fingers = new Fingers(game.page);
      // The bun's middle is the screen's middle; a finger on each quarter of
      // it, where the native squishy check puts them on this screen.
      const spots = { 0: [60, 175], 1: [120, 175], 2: [60, 215], 3: [120, 215] };
      await game.waitFor('fingers down', { seconds: 300, from: index });
      await fingers.press(spots);
      // A finger on glass is never quite still.
      for (let k = 1; k <= 3; ++k) {
        await new Promise((resolve) => setTimeout(resolve, 60));
        await fingers.move(Object.fromEntries(Object.entries(spots).map(([id, [x, y]]) => [id, [x + k, y - k]])));
      }
      await game.waitFor('fingers up', { seconds: 60, from: index });
      await fingers.release();
      await scriptEnds(game, { seconds: 30, from: index });
      const rest = parseMeshDump((await game.readFile('/data/screenshots/rest.txt')).toString());
      const four = parseMeshDump((await game.readFile('/data/screenshots/four.txt')).toString());
      assert.equal(four.vertices.length, rest.vertices.length);
      const quarters = dentsByQuarter(rest, four);
      assert.ok(quarters.every((d) => d >= 0.1), `a dent 0.1 deep in every quarter of the front, got ${quarters.map((d) => d.toFixed(3))}`);
      const before = await screenshotOf(game, 'bun-rest.png');
      const held = await screenshotOf(game, 'bun-four.png');
      for (const [id, [x, y]] of Object.entries(spots)) {
        const box = { x0: x - 12, x1: x + 12, y0: y - 12, y1: y + 12 };
        assert.ok(changedShare(before, held, 12, box) > 0.1, `nothing changed under finger ${id}`);
      }
    } finally {
      await context.close();
    }
  });
});
