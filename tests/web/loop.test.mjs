// One child's whole loop in the page, as natively: the full-loop scripts
// with seed 1 make the same toy, earn the same coins in play and are paid
// the sale's price once; a second visit finds the coins and no toy.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { serve, launchBrowser, openGame, scriptEnds, readRepoFile, kTinyPhone, kFrame60 } from './harness.mjs';

// What a loop script itself expects, read as tests/e2e/full-loop.sh reads
// it: its seed, the toy it makes, the coins after play and after the sale.
function loopExpectations(script) {
  const lines = script.split('\n').map((l) => l.trim().split(/\s+/));
  const seed = script.match(/^# seed (\d+)$/m)?.[1];
  const toy = lines.find((w) => w[0] === 'expect-file')?.[1];
  const coins = lines.filter((w) => w[0] === 'expect-pref' && w[1] === 'Coin').map((w) => w[2]);
  return { seed, toy, played: coins[0], sold: coins.at(-1) };
}

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.close(); });

describe('the whole loop', { concurrency: true }, () => {
  for (const category of ['plastic', 'squishy']) {
    test(`${category}: the toy made, played, sold once, and the coins kept`, async () => {
      const text = readRepoFile(`tests/e2e/full-loop-${category}.script`);
      const expected = loopExpectations(text);
      assert.ok(expected.seed && expected.toy && expected.played && expected.sold, 'the script names its seed, toy and coins');
      const { context } = await launchBrowser({ viewport: kTinyPhone });
      try {
        const game = await openGame(context, server.url, {
          query: `?consent&seed=${expected.seed}&ads=fill&fixed-dt=${kFrame60}&draw-when-asked&width=${kTinyPhone.width}&height=${kTinyPhone.height}`,
          script: { name: `full-loop-${category}.script`, text },
        });
        // The script checks the toy's file and both coin figures itself. It
        // reads no frame but its screenshots, so only those are drawn and the
        // loop is not held to the display's rate, as its native run is not.
        await scriptEnds(game, { seconds: 900 });
        assert.equal(game.count(/^Toy sold:/), 1, 'one sale logged');
        assert.ok(!game.has(/^script line \d+: /));
        await game.page.close();

        const again = await openGame(context, server.url, {
          query: `?ads=no-fill&fixed-dt=${kFrame60}`,
          script: {
            name: 'again.script',
            text: `wait-scene MainMenu 30\nexpect-pref Coin ${expected.sold}\nexpect-no-file ${expected.toy}\nquit\n`,
          },
        });
        await scriptEnds(again, { seconds: 120 });
      } finally {
        await context.close();
      }
    });
  }
});
