// The browser tests' harness: the page served by web/serve.mjs, opened in
// Debian's Chromium (headless, WebGL 2 through SwiftShader) driven by
// playwright-core; the game's console lines, real touches through the
// browser's input path, the game's files read from its file system, and the
// same run played by the native game headless for comparison.
//
//   TB_WEB_DIR   the web build (toybrew-mt/-st .js/.wasm, index.html)
//   TB_TOYBREW   the native game (build/bin/toybrew), for the native halves
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

import { startServer } from '../../web/serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(repo, 'web/package.json'));
const { chromium } = require('playwright-core');

export const webDir = path.resolve(process.env.TB_WEB_DIR ?? path.join(repo, 'build-web'));
export const toybrew = path.resolve(process.env.TB_TOYBREW ?? path.join(repo, 'build/bin/toybrew'));

// Chromium from PATH; Debian's is /usr/bin/chromium.
export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH ?? '').split(':')) {
      const candidate = path.join(dir || '.', name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh --web installs it)');
}

export function tempDir(label) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `toybrew-web-${label}-`));
}

// Headless has no GPU, so WebGL 2 is drawn in software, by one of two:
//   llvmpipe     ANGLE over EGL on Mesa's llvmpipe, the rasteriser the native
//                game draws with headless: the screens can be held close to
//                the native ones, and it is the faster of the two here;
//   swiftshader  ANGLE on SwiftShader, the Vulkan driver Chromium ships,
//                which needs nothing of the machine.
// TB_WEB_GL picks one (llvmpipe unless it says swiftshader).
export const kRenderers = {
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
export const kRenderer = process.env.TB_WEB_GL === 'swiftshader' ? 'swiftshader' : 'llvmpipe';

export function browserArgs(renderer = kRenderer) {
  return [
    ...kRenderers[renderer],
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    // A page the harness does not look at must keep its frames coming.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
}

// A phone held upright: 540 x 1170 pixels at a pixel ratio of 1, so the
// canvas, the page's pixels and the native screenshots line up one to one.
// Runs of many frames play on a smaller screen of the same shape: a
// software renderer's frame costs by the pixel.
export const kPhone = { width: 540, height: 1170 };
export const kSmallPhone = { width: 270, height: 585 };
export const kTinyPhone = { width: 180, height: 390 };

// A browser over a user-data folder of its own (IndexedDB lives there, so a
// second launch over the same folder is a reopened browser).
export async function launchBrowser({ userDataDir = tempDir('profile'), viewport = kPhone, deviceScaleFactor = 1, hasTouch = true,
                                     renderer = kRenderer } = {}) {
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    // Chromium's sandbox needs user namespaces that root does not get here.
    chromiumSandbox: process.getuid?.() !== 0,
    args: browserArgs(renderer),
    viewport,
    deviceScaleFactor,
    hasTouch,
    isMobile: false,
  });
  // A page's load and the browser's own answers take many times longer on a
  // machine of two busy cores than on an idle one; the tests' own waits on
  // the game say how long the game may take.
  context.setDefaultNavigationTimeout(180000);
  context.setDefaultTimeout(120000);
  return { context, userDataDir };
}

// Serves the web build, with the house-ads fixture under /promo and the
// native game's scripts under /e2e (so ?script=e2e/NAME is served beside the page).
export async function serve({ isolation = true, onSent } = {}) {
  if (!fs.existsSync(path.join(webDir, 'index.html'))) throw new Error(`no web build in ${webDir} (index.html missing)`);
  return startServer({
    dir: webDir,
    port: 0,
    isolation,
    onSent,
    fixtures: [
      { prefix: '/promo', dir: path.join(repo, 'tests/e2e/data/cross-promo') },
      { prefix: '/e2e', dir: path.join(repo, 'tests/e2e') },
    ],
  });
}

// A page of the game with its console kept line by line: `lines` holds
// { type, text } in order; errors collects console errors, page errors and
// failed requests, which no test expects.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => this.#add(m.type(), m.text()));
    page.on('pageerror', (e) => this.#add('pageerror', String(e?.stack ?? e)));
    page.on('requestfailed', (r) => {
      // A page closed or navigated away cancels what is still in flight.
      if (!/ERR_ABORTED/.test(r.failure()?.errorText ?? '')) this.#add('requestfailed', `${r.url()}: ${r.failure()?.errorText}`);
    });
    page.on('response', (r) => {
      if (r.status() >= 400) this.#add('requestfailed', `${r.url()}: ${r.status()}`);
    });
  }

  #add(type, text) {
    // A console call with several lines is as many log lines.
    for (const line of String(text).split('\n')) {
      const entry = { type, text: line };
      this.lines.push(entry);
      if (type === 'error' || type === 'pageerror' || type === 'requestfailed') this.errors.push(entry);
      if (process.env.TB_WEB_VERBOSE) console.log(`  [${type}] ${line}`);
    }
    this.waiters = this.waiters.filter((w) => !w.check());
  }

  // Resolves to the first line (from line `from` on) that matches; rejects
  // after `seconds` with the end of the log, or at once on a failed script step.
  waitFor(pattern, { seconds = 60, from = 0, failOn = /^script line \d+: / } = {}) {
    const matches = typeof pattern === 'string' ? (t) => t.includes(pattern) : (t) => pattern.test(t);
    return new Promise((resolve, reject) => {
      let timer;
      const check = () => {
        for (let i = from; i < this.lines.length; ++i) {
          const { text } = this.lines[i];
          if (matches(text)) {
            clearTimeout(timer);
            resolve({ index: i, text });
            return true;
          }
          if (failOn && failOn.test(text)) {
            clearTimeout(timer);
            reject(new Error(`the game failed a script step: ${text}\n${this.tail()}`));
            return true;
          }
        }
        return false;
      };
      if (check()) return;
      const waiter = { check };
      timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no line matching ${pattern} within ${seconds} s; the log ends:\n${this.tail()}`));
      }, seconds * 1000);
      this.waiters.push(waiter);
    });
  }

  has(pattern) {
    return this.lines.some(({ text }) => (typeof pattern === 'string' ? text.includes(pattern) : pattern.test(text)));
  }

  count(pattern) {
    return this.lines.filter(({ text }) => (typeof pattern === 'string' ? text.includes(pattern) : pattern.test(text))).length;
  }

  tail(n = 25) {
    return this.lines.slice(-n).map(({ type, text }) => `    [${type}] ${text}`).join('\n');
  }

  // A file of the game's file system, as a Buffer.
  async readFile(file) {
    const bytes = await this.page.evaluate((p) => Array.from(self.toybrew.readFile(p)), file);
    return Buffer.from(bytes);
  }

  async fileExists(file) {
    return this.page.evaluate((p) => {
      try {
        (self.Module.FS || self.FS).stat(p);
        return true;
      } catch {
        return false;
      }
    }, file);
  }
}

// Opens the game at `query` (e.g. '?seed=1&fixed-dt=0.02'), a script handed
// in before load when `script` is { name, text }.
export async function openGame(context, url, { query = '', script = null } = {}) {
  const page = await context.newPage();
  if (script) await page.addInitScript((s) => { self.toybrewScript = s; }, script);
  const game = new GamePage(page);
  await page.goto(url + query, { waitUntil: 'load' });
  return game;
}

// Real touches through the browser's own input path (the DevTools protocol's
// touch events reach the page as a phone's would). Points are in the
// canvas's pixels, origin top left; `fingers` maps an id to a point.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
    this.session = null;
  }

  async #send(type) {
    this.session ??= await this.page.context().newCDPSession(this.page);
    const box = await this.page.locator('#canvas').boundingBox();
    const size = await this.page.evaluate(() => [self.Module.canvas.width, self.Module.canvas.height]);
    const touchPoints = [...this.down].map(([id, [x, y]]) => ({
      id,
      x: box.x + (x + 0.5) * (box.width / size[0]),
      y: box.y + (y + 0.5) * (box.height / size[1]),
      radiusX: 4,
      radiusY: 4,
      force: 1,
    }));
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async press(fingers) {
    for (const [id, point] of Object.entries(fingers)) this.down.set(Number(id), point);
    await this.#send('touchStart');
  }

  async move(fingers) {
    for (const [id, point] of Object.entries(fingers)) this.down.set(Number(id), point);
    await this.#send('touchMove');
  }

  async release(ids = [...this.down.keys()]) {
    // The protocol lifts the fingers left out of the list.
    for (const id of ids) this.down.delete(id);
    await this.#send('touchEnd');
  }

  async tap(point, holdMs = 80) {
    await this.press({ 9: point });
    await sleep(holdMs);
    await this.release([9]);
  }

  async hold(point, ms) {
    await this.press({ 9: point });
    const end = Date.now() + ms;
    // A finger on glass never keeps perfectly still.
    for (let i = 0; Date.now() < end; ++i) {
      await sleep(Math.min(100, Math.max(0, end - Date.now())));
      await this.move({ 9: [point[0] + (i % 2), point[1]] });
    }
    await this.release([9]);
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The native game headless over a fresh data folder with `args`; resolves to
// { code, log, data }. It runs beside the browsers, drawing every frame: on
// two busy cores a run of half a minute of game time at phone size has taken
// over four minutes.
export function runNative(args, { data = tempDir('native'), timeoutMs = 900000 } = {}) {
  if (!fs.existsSync(toybrew)) throw new Error(`no native game at ${toybrew} (build the Release tree: build/bin/toybrew)`);
  return new Promise((resolve, reject) => {
    const child = spawn(toybrew, ['--headless', '--data-dir', data, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    child.stdout.on('data', (d) => { log += d; });
    child.stderr.on('data', (d) => { log += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(timer);
      resolve({ code, log, data });
    });
  });
}

export function readRepoFile(relative) {
  return fs.readFileSync(path.join(repo, relative), 'utf8');
}

export function readRepoBytes(relative) {
  return fs.readFileSync(path.join(repo, relative));
}

// Fixed frames of 1/60 s, the native headless default, written so that it
// reads back as the same float the native game steps by.
export const kFrame60 = '0.0166666667';

// Plays `scripts` in turn in one page, a script per load: the first on the
// first load, the next after each reload (the harness hands them in through
// the tab's session storage, which a reload keeps).
export async function openGameWithScripts(context, url, query, scripts) {
  const page = await context.newPage();
  await page.addInitScript((list) => {
    const n = Number(sessionStorage.getItem('toybrewLoads') || 0);
    sessionStorage.setItem('toybrewLoads', String(n + 1));
    self.toybrewScript = list[Math.min(n, list.length - 1)];
  }, scripts);
  const game = new GamePage(page);
  await page.goto(url + query, { waitUntil: 'load' });
  return game;
}

// Waits for the end of the game's script: "Script ended", or the failed
// step's "script line N: ..." as an error.
export async function scriptEnds(game, { seconds = 600, from = 0 } = {}) {
  return game.waitFor('Script ended', { seconds, from });
}

// The screenshot the game wrote as /data/screenshots/NAME, decoded.
export async function screenshotOf(game, name) {
  const { decodePng } = await import('./png.mjs');
  return decodePng(await game.readFile(`/data/screenshots/${name}`));
}

// A mesh dump ("pose ...", then "x y z" per vertex) as { pose, vertices }.
export function parseMeshDump(text) {
  const lines = text.trim().split('\n');
  const pose = lines[0].split(/\s+/).slice(1).map(Number);
  return { pose, vertices: lines.slice(1).map((l) => l.split(/\s+/).map(Number)) };
}

// The furthest any vertex of `b` lies from its place in `a`, per quarter of
// the toy's front (z < 0): [-x +y, +x +y, -x -y, +x -y], as the native
// squishy check reads its dumps.
export function dentsByQuarter(a, b) {
  const quarter = [0, 0, 0, 0];
  a.vertices.forEach(([x, y, z], i) => {
    if (z >= 0) return;
    const [bx, by, bz] = b.vertices[i];
    const d = Math.hypot(bx - x, by - y, bz - z);
    const q = (x < 0 ? 0 : 1) + (y > 0 ? 0 : 2);
    quarter[q] = Math.max(quarter[q], d);
  });
  return quarter;
}

// A script for the native game, in a file of its own.
export function writeScript(text, name = 'native.script') {
  const file = path.join(tempDir('script'), name);
  fs.writeFileSync(file, text);
  return file;
}

// A screenshot a native run wrote into its data folder, decoded.
export async function nativeScreenshot(data, name) {
  const { decodePng } = await import('./png.mjs');
  return decodePng(fs.readFileSync(path.join(data, 'screenshots', name)));
}

// Puts a file into the game's data folder and stores it in IndexedDB, as a
// test folder is planted natively before the game starts: the next load of
// the page finds it there.
export async function plantFile(game, file, bytes) {
  await game.page.evaluate(async ([p, data]) => {
    const FS = self.Module.FS || self.FS;
    FS.writeFile(p, new Uint8Array(data));
    await new Promise((resolve, reject) => FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
  }, [file, Array.from(bytes)]);
}
