// Nothing a child earned is lost in the browser: a purchase survives the tab
// closed the moment it shows, a toy made survives a reload, and a second tab
// over the same toys is refused with a message rather than let loose on them;
// a storage that refuses writes for a while loses nothing once it takes them.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, openGameWithScripts, scriptEnds, readRepoFile, sleep, kTinyPhone, kFrame60 } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

describe('the data folder in the browser', { concurrency: true }, () => {
  test('a pot bought is still bought, and the coins unchanged, after the browser closes at once', async () => {
    const buy = ['set-pref Coin 500', 'wait-scene MainMenu 30', 'wait 1', 'tap ShopBtn', 'wait 0.5', 'tap PotCandy/Lock',
                 'wait 0.3', 'tap BuyBtn', 'wait 30'].join('\n') + '\n';
    const first = await launchBrowser({ viewport: kTinyPhone });
    const game = await openGame(first.context, server.url, { query: `?ads=no-fill&fixed-dt=${kFrame60}`, script: { name: 'buy.script', text: buy } });
    await game.waitFor('Coins shown: 500', { seconds: 300 });
    // The moment the menu shows the price paid, the tab and the browser go.
    const { index } = await game.waitFor('Coins shown: 450', { seconds: 60 });
    await game.page.close({ runBeforeUnload: false });
    await first.context.close();
    assert.ok(index > 0);

    const second = await launchBrowser({ userDataDir: first.userDataDir, viewport: kTinyPhone });
    try {
      const check = ['wait-scene MainMenu 30', 'expect-pref KeyPotCandy 1', 'expect-pref Coin 450', 'quit'].join('\n') + '\n';
      const again = await openGame(second.context, server.url, { query: `?ads=no-fill&fixed-dt=${kFrame60}`, script: { name: 'kept.script', text: check } });
      await scriptEnds(again, { seconds: 300 });
    } finally {
      await second.context.close();
    }
  });

  test('after a reload the gallery shows the toy made', async () => {
    // The plastic loop with no ad to show, as far as the cube made and played.
    const loop = readRepoFile('tests/e2e/full-loop-plastic.script').split('\n');
    const made = [];
    for (let i = 0; i < loop.length; ++i) {
      const w = loop[i].trim().split(/\s+/);
      if (w[0] === 'wait-object' && w[1] === 'TestAdClose') { ++i; continue; }
      made.push(loop[i]);
      if (w[0] === 'expect-pref' && w[1] === 'Coin') break;
    }
    made.push('say the cube is made', 'wait 30');
    const reloaded = ['say the page is reloaded', 'wait-scene Splash 5', 'wait 1', 'tap AgeSlider', 'wait 0.3', 'tap ConsentContinue',
                      'wait-scene MainMenu 30', 'wait 1', 'expect-pref Coin 8', 'expect-file Cube.png',
                      'tap GalleryBtn', 'wait 0.7', 'wait-object Cube.png 5', 'screenshot gallery-reloaded.png', 'quit'];
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      const game = await openGameWithScripts(context, server.url, `?consent&seed=1&ads=no-fill&fixed-dt=${kFrame60}&draw-when-asked&width=${kTinyPhone.width}&height=${kTinyPhone.height}`, [
        { name: 'make.script', text: made.join('\n') + '\n' },
        { name: 'gallery.script', text: reloaded.join('\n') + '\n' },
      ]);
      const { index } = await game.waitFor('the cube is made', { seconds: 600 });
      await game.page.reload({ waitUntil: 'load' });
      // The first script may well end before the reload: its own end line
      // is not the second's.
      const second = await game.waitFor('the page is reloaded', { seconds: 120, from: index });
      await scriptEnds(game, { seconds: 120, from: second.index });
      assert.ok(await game.fileExists('/data/screenshots/gallery-reloaded.png'));
    } finally {
      await context.close();
    }
  });

  test('a store that keeps failing is tried less and less often, lets the log through, and stores once it can', async () => {
    const { context, userDataDir } = await launchBrowser({ viewport: kTinyPhone });
    let again;
    try {
      // Every store the page starts, counted; and a switch that makes the
      // browser refuse every write, as a full storage does.
      await context.addInitScript(() => {
        self.storesStarted = 0;
        self.storageFull = false;
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (self.storageFull) throw new DOMException('The storage is full.', 'QuotaExceededError');
          return put.apply(this, args);
        };
        const count = () => {
          const FS = self.Module && (self.Module.FS || self.FS);
          if (!FS?.syncfs) return setTimeout(count, 5);
          const syncfs = FS.syncfs.bind(FS);
          FS.syncfs = (populate, done) => { if (!populate) ++self.storesStarted; return syncfs(populate, done); };
        };
        count();
      });
      const script = ['wait-scene MainMenu 30', 'say fill the storage', 'wait 1', 'set-pref Coin 321', 'say coins set',
                      'wait 600'].join('\n') + '\n';
      const game = await openGame(context, server.url, { query: `?ads=no-fill&fixed-dt=${kFrame60}`, script: { name: 'full.script', text: script } });
      const { index } = await game.waitFor('fill the storage', { seconds: 300 });
      await game.page.evaluate(() => { self.storageFull = true; });
      const startedBefore = await game.page.evaluate(() => self.storesStarted);
      // The line after the write is held while its store fails, then let through.
      await game.waitFor('coins set', { seconds: 60, from: index });
      await game.waitFor(/^Toy Brew: toys and coins cannot be stored in this browser just now/, { seconds: 30, from: index });
      await sleep(4000);
      const tries = (await game.page.evaluate(() => self.storesStarted)) - startedBefore;
      assert.ok(tries >= 3 && tries <= 6, `${tries} stores started in the seconds the storage was full`);
      await game.page.evaluate(() => { self.storageFull = false; });
      await game.waitFor('Toy Brew: toys and coins are stored again', { seconds: 60, from: index });
      await game.page.close();
      await context.close();

      again = await launchBrowser({ userDataDir, viewport: kTinyPhone });
      const kept = await openGame(again.context, server.url, {
        query: `?ads=no-fill&fixed-dt=${kFrame60}`,
        script: { name: 'kept.script', text: 'wait-scene MainMenu 30\nexpect-pref Coin 321\nquit\n' },
      });
      await scriptEnds(kept, { seconds: 300 });
    } finally {
      await context.close();
      await again?.context.close();
    }
  });

  test('a second tab over the same toys is refused with a message', async () => {
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      const first = await openGame(context, server.url, { query: '?ads=no-fill' });
      await first.waitFor(/^Coins shown: /, { seconds: 300 });
      const second = await openGame(context, server.url, { query: '?ads=no-fill' });
      await second.page.waitForSelector('#notice.shown', { timeout: 30000 });
      const text = await second.page.textContent('#notice-text');
      assert.match(text, /\S/, 'the notice says something');
      // It says so on the console too, and never starts the game.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      assert.ok(second.has(text.trim()), `the console has the notice's line "${text}"`);
      assert.ok(!second.has(/^Coins shown: /), 'the second tab started the game');
      // Once the first tab is gone, the toys are free for the next one.
      await first.page.close();
      await second.page.close();
      const third = await openGame(context, server.url, { query: '?ads=no-fill' });
      await third.waitFor(/^Coins shown: /, { seconds: 300 });
    } finally {
      await context.close();
    }
  });
});
