// House ads in the page: the list and its pictures come over the browser's
// fetch from the page's own server (the fixture under /promo), are kept in
// the data folder as natively, and a press on a game's picture opens its
// store page in a new tab once a grown-up has held the parent gate.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, plantFile, readRepoBytes, readRepoFile, scriptEnds, kTinyPhone, kFrame60 } from './harness.mjs';

const kCache = '/data/CrossPromotionData/GooglePlay';
const kStore = 'https://play.google.com/store/apps/details?id=com.maker.bubblepop';

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

test('house ads come over fetch, are kept, and open their store page in a new tab', async () => {
  const { context } = await launchBrowser({ viewport: kTinyPhone });
  try {
    // The script goes home from a toy, so a first page plants one the
    // gallery has, and goes before the game proper opens the toys again.
    const planter = await openGame(context, server.url, {
      query: '?ads=no-fill',
      script: { name: 'plant.script', text: 'wait-scene MainMenu 30\nsay ready to plant\nwait 600\n' },
    });
    await planter.waitFor('ready to plant', { seconds: 300 });
    await plantFile(planter, '/data/WaterGun.png', readRepoBytes('docs/showcase.png'));
    await planter.page.close();

    // No store is reachable from here: the new tab is answered by the harness.
    const opened = [];
    await context.route('https://play.google.com/**', (route) => route.fulfill({ contentType: 'text/plain', body: 'the store' }));
    const asked = [];
    context.on('request', (r) => { if (new URL(r.url()).pathname.startsWith('/promo/')) asked.push(new URL(r.url()).pathname); });

    const game = await openGame(context, server.url, {
      query: `?ads=no-fill&fixed-dt=${kFrame60}&width=${kTinyPhone.width}&height=${kTinyPhone.height}` +
             `&cross-promo=${encodeURIComponent(`${server.url}promo/list.json`)}` +
             `&installed-packages=${encodeURIComponent('com.maker.toystore,com.maker.other')}`,
      script: { name: 'cross-promo-first.script', text: readRepoFile('tests/e2e/cross-promo-first.script') },
    });
    // The store's tab comes to the front and hides the game's, which pauses
    // as it does whenever its tab is hidden; the child closes the store and
    // is back in the game.
    context.on('page', async (page) => {
      const loaded = page.waitForLoadState().then(() => page.url());
      opened.push(loaded);
      await loaded;
      await page.close();
      await game.page.bringToFront();
    });
    await scriptEnds(game, { seconds: 300 });
    assert.deepEqual(game.errors, []);

    assert.equal(game.count('Links: opening market://details?id=com.maker.bubblepop'), 1, 'the press opened one store page');
    assert.equal(game.count('Links: opening'), 1, 'a close opened a link');
    assert.deepEqual(await Promise.all(opened), [kStore], 'the store page in a new tab');

    assert.equal(asked.filter((p) => p === '/promo/list.json').length, 1, `the list asked for once: ${asked.join(' ')}`);
    assert.ok(!asked.some((p) => /\/(own|installed)\.png$/.test(p)), `a left-out game's picture was asked for: ${asked.join(' ')}`);
    for (const file of ['CommonLink.save', 'Interstitial2.png', 'Banner0.png', 'Banner1.png'])
      assert.ok(await game.fileExists(`${kCache}/${file}`), `${file} kept`);
    for (const file of ['Interstitial0.png', 'Interstitial1.png'])
      assert.ok(!(await game.fileExists(`${kCache}/${file}`)), `${file} written for a game that is left out`);
  } finally {
    await context.close();
  }
});
