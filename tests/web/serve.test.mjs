// The local host: what a browser needs from it to run the game (types,
// compression, the isolation headers) and what it must refuse.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { request } from 'node:http';

import { startServer, pickEncoding, parseArgs } from '../../web/serve.mjs';
import { tempDir } from './harness.mjs';

// A tiny site: a page, a program, a picture, a folder with its index, a
// secret beside the served folder, a link out of it, and a fixture list.
let site, secret, fixture, isolated, plain, sentLog;
before(async () => {
  const top = tempDir('serve');
  site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><p>toy</p>'.repeat(50));
  fs.writeFileSync(path.join(site, 'game.wasm'), Buffer.alloc(20000, 7));
  fs.writeFileSync(path.join(site, 'pic.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]));
  fs.writeFileSync(path.join(site, 'sub', 'index.html'), 'sub page');
  fs.writeFileSync(path.join(site, 'name with space.txt'), 'spaced');
  secret = path.join(top, 'secret.txt');
  fs.writeFileSync(secret, 'do not serve');
  fs.symlinkSync(secret, path.join(site, 'leak.txt'));
  fixture = path.join(top, 'promo');
  fs.mkdirSync(fixture);
  fs.writeFileSync(path.join(fixture, 'list.json'), '{"picture": "{{BASE}}/pictures/a.png"}');
  sentLog = [];
  isolated = await startServer({ dir: site, port: 0, fixtures: [{ prefix: '/promo', dir: fixture }], onSent: (s) => sentLog.push(s) });
  plain = await startServer({ dir: site, port: 0, isolation: false });
});
after(async () => {
  await isolated?.close();
  await plain?.close();
});

// A raw GET (no client-side decoding, no path clean-up), resolving to
// { status, headers, body }.
function get(base, rawPath, headers = {}) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, path: rawPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files come with the types a browser insists on', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8'],
    ['/game.wasm', 'application/wasm'],
    ['/pic.png', 'image/png'],
    ['/sub/', 'text/html; charset=utf-8'],
    ['/name%20with%20space.txt', 'text/plain; charset=utf-8'],
  ];
  for (const [p, type] of cases) {
    const r = await get(isolated.url, p);
    assert.equal(r.status, 200, p);
    assert.equal(r.headers['content-type'], type, p);
  }
  const sub = await get(isolated.url, '/sub');
  assert.equal(sub.status, 301);
  assert.equal(sub.headers.location, '/sub/');
});

test('bodies are compressed as the browser asks, and decode to the file', async () => {
  const wasm = fs.readFileSync(path.join(site, 'game.wasm'));
  const cases = [
    ['gzip, deflate, br', 'br', (b) => zlib.brotliDecompressSync(b)],
    ['gzip', 'gzip', (b) => zlib.gunzipSync(b)],
    ['br;q=0, gzip;q=0.5', 'gzip', (b) => zlib.gunzipSync(b)],
    ['identity', undefined, (b) => b],
    ['', undefined, (b) => b],
  ];
  for (const [accept, encoding, decode] of cases) {
    const r = await get(isolated.url, '/game.wasm', { 'accept-encoding': accept });
    assert.equal(r.headers['content-encoding'], encoding, accept);
    assert.equal(Number(r.headers['content-length']), r.body.length, accept);
    assert.deepEqual(decode(r.body), wasm, accept);
    assert.match(r.headers.vary ?? '', /Accept-Encoding/, accept);
  }
  // A PNG is compressed already.
  const png = await get(isolated.url, '/pic.png', { 'accept-encoding': 'br, gzip' });
  assert.equal(png.headers['content-encoding'], undefined);
  // What the server reports as sent is the compressed body.
  // (The server hears its answer finish a moment after the client has it.)
  sentLog.length = 0;
  const sent = await get(isolated.url, '/game.wasm?sent', { 'accept-encoding': 'br' });
  const mine = () => sentLog.filter((s) => s.path === '/game.wasm?sent');
  for (let i = 0; i < 100 && mine().length === 0; ++i) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(mine().map((s) => [s.bytes, s.encoding]), [[sent.body.length, 'br']]);
  assert.ok(sent.body.length < wasm.length / 10);
});

test('a copy compressed ahead is sent when it is no older than its file, and else left alone', async () => {
  const text = 'let toy = 1;\n'.repeat(200);
  const ahead = zlib.brotliCompressSync(Buffer.from('compressed ahead'));
  for (const name of ['ahead.js', 'stale.js']) {
    fs.writeFileSync(path.join(site, name), text);
    fs.writeFileSync(path.join(site, `${name}.br`), ahead);
  }
  // A rebuild that left its old copy behind.
  const past = new Date(Date.now() - 60000);
  fs.utimesSync(path.join(site, 'stale.js.br'), past, past);
  const fresh = await get(isolated.url, '/ahead.js', { 'accept-encoding': 'br' });
  assert.equal(zlib.brotliDecompressSync(fresh.body).toString(), 'compressed ahead');
  const stale = await get(isolated.url, '/stale.js', { 'accept-encoding': 'br' });
  assert.equal(zlib.brotliDecompressSync(stale.body).toString(), text);
  // No gzip copy lies beside either: compressed here.
  const gz = await get(isolated.url, '/ahead.js', { 'accept-encoding': 'gzip' });
  assert.equal(zlib.gunzipSync(gz.body).toString(), text);
});

test('the isolation headers are sent unless asked not to', async () => {
  for (const p of ['/', '/game.wasm', '/missing']) {
    const on = await get(isolated.url, p);
    assert.equal(on.headers['cross-origin-opener-policy'], 'same-origin', p);
    assert.equal(on.headers['cross-origin-embedder-policy'], 'require-corp', p);
    const off = await get(plain.url, p);
    assert.equal(off.headers['cross-origin-opener-policy'], undefined, p);
    assert.equal(off.headers['cross-origin-embedder-policy'], undefined, p);
  }
});

test('nothing outside the served folder is reachable', async () => {
  const refused = ['/../secret.txt', '/%2e%2e/secret.txt', '/sub/..%2f..%2fsecret.txt', '/..%5csecret.txt',
                   '/%2e%2e%2fsecret.txt', '/leak.txt', '/%00index.html', '/%E0%A4%A'];
  for (const p of refused) {
    const r = await get(isolated.url, p);
    assert.ok(r.status === 403 || r.status === 400 || r.status === 404, `${p}: ${r.status}`);
    assert.ok(!r.body.toString().includes('do not serve'), p);
  }
  assert.equal((await get(isolated.url, '/nothing-here.js')).status, 404);
  const post = await new Promise((resolve) => {
    const u = new URL(isolated.url);
    const req = request({ host: u.hostname, port: u.port, path: '/', method: 'POST' }, (res) => { res.resume(); resolve(res.statusCode); });
    req.end('x');
  });
  assert.equal(post, 405);
});

test('a reload is answered with 304 for what it has', async () => {
  const first = await get(isolated.url, '/game.wasm', { 'accept-encoding': 'br' });
  const again = await get(isolated.url, '/game.wasm', { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  // Another encoding is another body, so another tag.
  const gz = await get(isolated.url, '/game.wasm', { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag });
  assert.equal(gz.status, 200);
});

test('a fixture list names its pictures at its own address', async () => {
  const r = await get(isolated.url, '/promo/list.json');
  assert.equal(r.status, 200);
  const u = new URL(isolated.url);
  assert.deepEqual(JSON.parse(r.body.toString()), { picture: `http://${u.host}/promo/pictures/a.png` });
  assert.equal((await get(isolated.url, '/promo/../secret.txt')).status, 403);
});

test('the command line is read strictly', () => {
  assert.deepEqual(parseArgs(['--dir', 'b', '--port', '0', '--no-isolation', '--fixture', '/promo=x']),
    { dir: 'b', port: 0, host: '127.0.0.1', isolation: false, fixtures: [{ prefix: '/promo', dir: 'x' }] });
  for (const bad of [[], ['--dir'], ['--dir', '--port'], ['--dir', 'b', '--port', 'eighty'], ['--dir', 'b', '--port', '70000'],
                     ['--dir', 'b', '--fixture', 'nodir'], ['--dir', 'b', '--wat']]) {
    assert.throws(() => parseArgs(bad), undefined, bad.join(' '));
  }
  assert.equal(pickEncoding('*'), 'br');
  assert.equal(pickEncoding('br;q=0, *;q=0'), null);
});
