#!/usr/bin/env node
// precompress.mjs FILE...: writes FILE.br and FILE.gz beside each FILE, each
// at its encoding's best, for hosts that send files compressed ahead; the
// local server (serve.mjs) sends them too, rather than compressing the game's
// .wasm for seconds on the first request after each start.
import fs from 'node:fs/promises';

import { compress, precompressedName } from './serve.mjs';

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node web/precompress.mjs FILE...');
  process.exit(2);
}
await Promise.all(files.flatMap((file) => ['br', 'gzip'].map(async (encoding) => {
  const body = await compress(await fs.readFile(file), encoding);
  // Whole or not at all: a host must never send half a program.
  const name = precompressedName(file, encoding);
  await fs.writeFile(`${name}.part`, body);
  await fs.rename(`${name}.part`, name);
})));
