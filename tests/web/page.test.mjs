// The page itself: it reaches the main menu without a console error, picks
// the threaded build where the page is cross-origin isolated and the
// one-thread build where it is not, fetches a script from beside it, passes
// a failed step's line on as the game wrote it, and keeps the canvas the
// window's size at a capped pixel ratio as the window turns; its progress
// bar follows a slow download; sound waits
// for the first touch, and a window without IndexedDB plays, keeping nothing.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, scriptEnds, screenshotOf, Fingers, GamePage, kSmallPhone, kTinyPhone, kFrame60 } from './harness.mjs';

let isolated, plain;
before(async () => {
  isolated = await serve();
  plain = await serve({ isolation: false });
});
after(async () => {
  await isolated?.close();
  await plain?.close();
});

describe('the page', { concurrency: true }, () => {
  const builds = [
    { name: 'isolated: threads', server: () => isolated, build: 'toybrew-mt', isolatedPage: true, says: /^Toy Brew: toybrew-mt, on threads/ },
    { name: 'not isolated: one thread', server: () => plain, build: 'toybrew-st', isolatedPage: false, says: /^Toy Brew: toybrew-st, on one thread/ },
  ];
  for (const c of builds) {
    test(`${c.name}: the launch script reaches the main menu with no console error`, async () => {
      const { context } = await launchBrowser({ viewport: kSmallPhone });
      try {
        const fetched = [];
        context.on('request', (r) => fetched.push(new URL(r.url()).pathname));
        const game = await openGame(context, c.server().url, { query: '?script=e2e/launch.script' });
        await scriptEnds(game, { seconds: 300 });
        assert.deepEqual(game.errors, []);
        assert.ok(game.has(c.says), `the console says which build runs:\n${game.tail()}`);
        assert.equal(await game.page.evaluate(() => self.crossOriginIsolated), c.isolatedPage);
        assert.ok(fetched.includes(`/${c.build}.wasm`), `${c.build}.wasm fetched: ${fetched.join(' ')}`);
        const other = c.build === 'toybrew-mt' ? 'toybrew-st' : 'toybrew-mt';
        assert.ok(!fetched.some((p) => p.startsWith(`/${other}`)), `nothing of ${other} fetched`);
        assert.ok(await game.fileExists('/data/screenshots/launch-loading.png'));
        // The progress bar has run full and is put away.
        assert.deepEqual(await game.page.evaluate(() => {
          const l = document.getElementById('loading');
          return [l.getAttribute('aria-valuenow'), l.classList.contains('done')];
        }), ['100', true]);
      } finally {
        await context.close();
      }
    });
  }

  test('a failed step logs its script line as natively', async () => {
    const { context } = await launchBrowser({ viewport: kSmallPhone });
    try {
      const game = await openGame(context, isolated.url, {
        query: `?ads=no-fill&fixed-dt=${kFrame60}`,
        script: { name: 'fails.script', text: 'wait-scene MainMenu 30\nexpect-pref Coin 12345\nsay never\n' },
      });
      const { text } = await game.waitFor(/^script line 2: /, { seconds: 300, failOn: null });
      assert.match(text, /^script line 2: expect-pref Coin/);
      assert.ok(game.errors.some((e) => e.text === text), 'the failed step is a console error');
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.ok(!game.has('never'));
    } finally {
      await context.close();
    }
  });

  test('a slow download moves the progress bar as the program arrives', async () => {
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      // Every step the bar takes, as the page sets it.
      await context.addInitScript(() => {
        self.progressSeen = [];
        document.addEventListener('DOMContentLoaded', () => {
          const loading = document.getElementById('loading');
          const status = document.getElementById('status');
          new MutationObserver(() => self.progressSeen.push([Number(loading.getAttribute('aria-valuenow')), status.textContent]))
            .observe(loading, { attributes: true, attributeFilter: ['aria-valuenow'] });
        });
      });
      const page = await context.newPage();
      // A phone on a slow line: a megabyte a second, so the program takes two.
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1e6, uploadThroughput: 1e6 });
      const game = new GamePage(page);
      await page.goto(`${isolated.url}?ads=no-fill`, { waitUntil: 'load' });
      await game.waitFor(/^Coins shown: /, { seconds: 300 });
      const seen = await page.evaluate(() => self.progressSeen);
      const downloading = seen.filter(([, text]) => text === 'Downloading the game…').map(([v]) => v);
      assert.ok(new Set(downloading).size >= 10, `the bar moved in steps while downloading: ${downloading.join(' ')}`);
      assert.ok(downloading.every((v) => v >= 5 && v <= 90), `the download is the bar's 5 % to 90 %: ${downloading.join(' ')}`);
      const values = seen.map(([v]) => v);
      assert.ok(values.every((v, i) => i === 0 || v >= values[i - 1]), `the bar never went back: ${values.join(' ')}`);
      assert.equal(values.at(-1), 100);
      assert.ok(await page.evaluate(() => document.getElementById('loading').classList.contains('done')), 'the bar is put away');
    } finally {
      await context.close();
    }
  });

  test('sound is silent until the first touch, without an error, and plays from it', async () => {
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      const game = await openGame(context, isolated.url, { query: '?ads=no-fill' });
      await game.waitFor(/^Coins shown: /, { seconds: 300 });
      const states = () => game.page.evaluate(() => Object.values(self.AL?.contexts ?? {}).map((c) => c.audioCtx.state));
      assert.deepEqual(await states(), ['suspended'], 'one sound context, waiting for a gesture');
      // The corner above the title, where no button is.
      await new Fingers(game.page).tap([4, 4]);
      await game.page.waitForFunction(() => Object.values(self.AL.contexts).every((c) => c.audioCtx.state === 'running'),
        null, { timeout: 10000 }).catch(() => {});
      assert.deepEqual(await states(), ['running'], 'the touch started the sound');
      // The ad network's no-fill answers are the game's own error lines.
      assert.deepEqual(game.errors.filter((e) => !/ failed to load an ad with error : Code: 3, /.test(e.text)), []);
    } finally {
      await context.close();
    }
  });

  test('without IndexedDB (a private window) the game says so once, plays, and keeps nothing', async () => {
    const kNotice = 'Toys and coins cannot be kept in this browser window: they last until the page is closed.';
    const { context } = await launchBrowser({ viewport: kTinyPhone });
    try {
      // As a private window refuses it: the store cannot even be opened.
      await context.addInitScript(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('The operation is insecure.', 'SecurityError'); };
      });
      const query = `?ads=no-fill&fixed-dt=${kFrame60}`;
      const played = await openGame(context, isolated.url, {
        query,
        script: { name: 'private.script', text: 'wait-scene MainMenu 30\nset-pref Coin 77\nwait 1\nexpect-pref Coin 77\nquit\n' },
      });
      await scriptEnds(played, { seconds: 300 });
      assert.equal(played.count(kNotice), 1, 'said once');
      assert.equal(await played.page.textContent('#notice-text'), kNotice, 'said in the page');
      await played.page.close();
      const again = await openGame(context, isolated.url, {
        query,
        script: { name: 'again.script', text: 'wait-scene MainMenu 30\nexpect-pref Coin 0\nquit\n' },
      });
      await scriptEnds(again, { seconds: 300 });
    } finally {
      await context.close();
    }
  });

  test('the canvas fills the window upright at a capped pixel ratio, and follows it turning', async () => {
    // A 3x phone: the canvas is drawn at 2x.
    const { context } = await launchBrowser({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    try {
      const script = 'wait-scene MainMenu 30\nwait 0.5\nscreenshot upright.png\nsay turn the phone\nwait 1.5\nscreenshot turned.png\n';
      const game = await openGame(context, isolated.url, { query: '?ads=no-fill', script: { name: 'turn.script', text: script } });
      await game.waitFor('turn the phone', { seconds: 300 });
      const size = () => game.page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
      });
      assert.deepEqual(await size(), { width: 780, height: 1688, cssWidth: 390, cssHeight: 844 });
      await game.page.setViewportSize({ width: 844, height: 390 });
      // The page hears of the turn in its own time (a resize event on a later
      // frame), so it is given a few seconds to follow.
      await game.page.waitForFunction(() => document.getElementById('canvas').height !== 1688, null, { timeout: 10000 })
        .catch(() => {});
      // Turned, the game stands in an upright column as tall as the window.
      assert.deepEqual(await size(), { width: 584, height: 780, cssWidth: 292, cssHeight: 390 });
      await scriptEnds(game, { seconds: 60 });
      const upright = await screenshotOf(game, 'upright.png');
      const turned = await screenshotOf(game, 'turned.png');
      assert.deepEqual([upright.width, upright.height], [780, 1688], 'the game drew at the canvas size');
      assert.deepEqual([turned.width, turned.height], [584, 780], 'the game followed the canvas');
    } finally {
      await context.close();
    }
  });
});
