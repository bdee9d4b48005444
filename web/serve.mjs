#!/usr/bin/env node
// serve.mjs: serves the web build as a real static host would, for playing it
// locally and for the browser tests.
//
//   node web/serve.mjs --dir DIR [--port N] [--host ADDR] [--no-isolation]
//                      [--fixture PREFIX=DIR]...
//
// Files under DIR, with their proper types (a .wasm must be application/wasm or
// the browser will not compile it as it streams in), compressed as the browser
// asks (brotli, else gzip: FILE.br or FILE.gz when one no older than FILE lies
// beside it, as the build leaves them, else compressed here once), with ETags
// so a reload asks again cheaply. Unless --no-isolation, every answer carries
// Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy:
// require-corp: the two headers that make the page cross-origin isolated,
// which a browser asks before it lets a page share memory between threads.
// Without them the page plays on one thread.
//
// --fixture PREFIX=DIR serves DIR under PREFIX as well (e.g. a house-ads list
// for the tests); in its .json files {{BASE}} reads as the absolute address of
// PREFIX, so a list can name its pictures beside it on the same origin.
//
// Port 0 takes a free port. The first line printed is the address served.
import { createServer } from 'node:http';
import { createReadStream, promises as fsp } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
  '.map': 'application/json; charset=utf-8',
};

// PNGs are compressed already; squeezing them again costs time and saves nothing.
const kCompressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.css', '.svg', '.txt', '.script', '.data', '.map', '.ico']);

export function contentType(file) {
  return kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// The encoding to send for an Accept-Encoding header: brotli where the browser
// takes it (every current one does over http to 127.0.0.1 as over https),
// gzip else, none when it asks for neither or refuses both with q=0.
export function pickEncoding(acceptEncoding) {
  const accepted = new Map();
  for (const part of String(acceptEncoding ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  const wants = (name) => (accepted.get(name) ?? accepted.get('*') ?? 0) > 0;
  if (wants('br')) return 'br';
  if (wants('gzip')) return 'gzip';
  return null;
}

// Maps a request path onto a file under root, or null for a path that leaves
// it: "..", an encoded slash or backslash, a NUL byte, or a link out of root.
export async function resolveUnder(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const parts = decoded.split('/').filter((p) => p !== '' && p !== '.');
  if (parts.some((p) => p === '..')) return null;
  if (/%2f|%5c/i.test(urlPath)) return null;
  const realRoot = await fsp.realpath(root);
  let file = path.join(realRoot, ...parts);
  try {
    file = await fsp.realpath(file);
  } catch {
    return { file, missing: true };
  }
  if (file !== realRoot && !file.startsWith(realRoot + path.sep)) return null;
  return { file, missing: false };
}

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

// A body compressed at each encoding's best, off the server's own thread:
// brotli's best takes seconds for the game's .wasm.
export function compress(buffer, encoding) {
  if (encoding === 'br') {
    return brotli(buffer, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: buffer.length,
      },
    });
  }
  return gzip(buffer, { level: 9 });
}

// The file name of FILE compressed ahead at ENCODING, as hosts that send
// precompressed files look for it (scripts/build-web.sh leaves them).
export const precompressedName = (file, encoding) => file + (encoding === 'br' ? '.br' : '.gz');

// FILE compressed ahead, when a copy no older than FILE lies beside it.
async function readPrecompressed(file, encoding, info) {
  const name = precompressedName(file, encoding);
  const ahead = await fsp.stat(name).catch(() => null);
  return ahead?.isFile() && ahead.mtimeMs >= info.mtimeMs ? fsp.readFile(name) : null;
}

// Starts serving. Resolves to { server, url, close } once it listens.
// onSent, when given, hears of every answer: { path, status, bytes, encoding },
// bytes being the body as sent (compressed when it was).
export async function startServer({ dir, port = 8080, host = '127.0.0.1', isolation = true, fixtures = [], quiet = true, onSent = null }) {
  const root = path.resolve(dir);
  const stat = await fsp.stat(root).catch(() => null);
  if (!stat?.isDirectory()) throw new Error(`serve: no folder ${root}`);
  const mounts = fixtures
    .map(({ prefix, dir: fixtureDir }) => ({ prefix: '/' + prefix.replace(/^\/+|\/+$/g, ''), dir: path.resolve(fixtureDir) }))
    .sort((a, b) => b.prefix.length - a.prefix.length);
  // Compressed bodies by file, encoding and version: the game's .wasm takes
  // seconds at brotli's best, which a real host pays once at upload, as the
  // build does for the copies it leaves beside the files.
  const compressed = new Map();

  const server = createServer(async (req, res) => {
    const sent = { bytes: 0, encoding: null };
    if (onSent) res.on('finish', () => onSent({ path: req.url, status: res.statusCode, ...sent }));
    const common = {
      'X-Content-Type-Options': 'nosniff',
      'Cache-Control': 'no-cache',
      'Cross-Origin-Resource-Policy': 'same-origin',
    };
    if (isolation) {
      common['Cross-Origin-Opener-Policy'] = 'same-origin';
      common['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    const fail = (code, text) => {
      res.writeHead(code, { ...common, 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.setHeader('Allow', 'GET, HEAD');
        return fail(405, 'only GET and HEAD');
      }
      const urlPath = (req.url ?? '/').split('?')[0].split('#')[0];
      if (!urlPath.startsWith('/')) return fail(400, 'bad path');
      let base = root;
      let rest = urlPath;
      let mount = null;
      for (const m of mounts) {
        if (urlPath === m.prefix || urlPath.startsWith(m.prefix + '/')) {
          mount = m;
          base = m.dir;
          rest = urlPath.slice(m.prefix.length) || '/';
          break;
        }
      }
      const found = await resolveUnder(base, rest);
      if (!found) return fail(403, 'forbidden');
      let { file } = found;
      if (found.missing) return fail(404, 'not found');
      let info = await fsp.stat(file);
      if (info.isDirectory()) {
        if (!urlPath.endsWith('/')) {
          res.writeHead(301, { ...common, Location: urlPath + '/' });
          return res.end();
        }
        file = path.join(file, 'index.html');
        info = await fsp.stat(file).catch(() => null);
        if (!info?.isFile()) return fail(404, 'not found');
      }
      if (!info.isFile()) return fail(404, 'not found');

      const ext = path.extname(file).toLowerCase();
      const templated = mount && ext === '.json';
      const encoding = kCompressible.has(ext) ? pickEncoding(req.headers['accept-encoding']) : null;
      const version = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}`;
      const etag = `"${version}${encoding ? '-' + encoding : ''}${templated ? '-' + Buffer.from(req.headers.host ?? '').toString('hex') : ''}"`;
      const headers = { ...common, 'Content-Type': contentType(file), ETag: etag, 'Last-Modified': info.mtime.toUTCString() };
      if (kCompressible.has(ext)) headers.Vary = 'Accept-Encoding';
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        return res.end();
      }

      if (!encoding && !templated) {
        headers['Content-Length'] = info.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') return res.end();
        sent.bytes = info.size;
        return createReadStream(file).pipe(res);
      }
      const key = `${file}\n${encoding}\n${version}\n${templated ? req.headers.host : ''}`;
      // A promise, so that the requests that come while a body is being
      // compressed wait for that one rather than each compressing it again.
      let pending = compressed.get(key);
      if (!pending) {
        pending = (async () => {
          const ahead = encoding && !templated ? await readPrecompressed(file, encoding, info) : null;
          if (ahead) return ahead;
          let raw = await fsp.readFile(file);
          if (templated) {
            const baseUrl = `http://${req.headers.host ?? `${host}:${port}`}${mount.prefix}`;
            raw = Buffer.from(raw.toString('utf8').replaceAll('{{BASE}}', baseUrl));
          }
          return encoding ? compress(raw, encoding) : raw;
        })();
        compressed.set(key, pending);
        pending.catch(() => compressed.delete(key));
      }
      const body = await pending;
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      if (req.method !== 'HEAD') Object.assign(sent, { bytes: body.length, encoding });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (err) {
      if (!quiet) console.error(`serve: ${req.url}: ${err.message}`);
      if (!res.headersSent) fail(500, 'server error');
      else res.destroy();
    }
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const { port: actual } = server.address();
  const shownHost = host.includes(':') ? `[${host}]` : host;
  const url = `http://${shownHost}:${actual}/`;
  return {
    server,
    url,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}

export function parseArgs(argv) {
  const o = { dir: null, port: 8080, host: '127.0.0.1', isolation: true, fixtures: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      const v = argv[++i];
      if (v === undefined || v.startsWith('--')) throw new Error(`${a} needs a value`);
      return v;
    };
    if (a === '--dir') o.dir = value();
    else if (a === '--port') {
      const v = value();
      if (!/^\d+$/.test(v) || Number(v) > 65535) throw new Error(`--port: not a port: ${v}`);
      o.port = Number(v);
    } else if (a === '--host') o.host = value();
    else if (a === '--no-isolation') o.isolation = false;
    else if (a === '--fixture') {
      const v = value();
      const eq = v.indexOf('=');
      if (eq <= 0 || eq === v.length - 1) throw new Error(`--fixture wants PREFIX=DIR, not ${v}`);
      o.fixtures.push({ prefix: v.slice(0, eq), dir: v.slice(eq + 1) });
    } else if (a === '--help' || a === '-h') o.help = true;
    else throw new Error(`unknown option ${a}`);
  }
  if (!o.help && !o.dir) throw new Error('--dir DIR is needed');
  return o;
}

const kUsage = 'usage: node web/serve.mjs --dir DIR [--port N] [--host ADDR] [--no-isolation] [--fixture PREFIX=DIR]...';

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`serve: ${err.message}\n${kUsage}`);
    process.exit(2);
  }
  if (options.help) {
    console.log(kUsage);
    process.exit(0);
  }
  try {
    const { url, close } = await startServer({ ...options, quiet: false });
    console.log(url);
    console.log(options.isolation
      ? 'serving with COOP/COEP: the page is cross-origin isolated and plays on threads'
      : 'serving without COOP/COEP: the page plays on one thread');
    const stop = () => close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
  } catch (err) {
    console.error(`serve: ${err.message}`);
    process.exit(1);
  }
}
