// Reads the game's screenshots (8-bit RGBA or RGB PNGs, as its own encoder
// writes them) and compares two of them as tests/e2e/png-diff does: the
// largest difference of any channel and the share of pixels whose every
// channel is within a limit.
import zlib from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// { width, height, rgba: Buffer } for a PNG, or throws saying why not.
export function decodePng(buffer) {
  if (buffer.length < 8 || !buffer.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG');
  let width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const data = [];
  for (let at = 8; at + 8 <= buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, colour] = [body[8], body[9]];
      interlace = body[12];
    } else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  const channels = { 6: 4, 2: 3 }[colour];
  if (depth !== 8 || !channels || interlace !== 0) throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data cut short');
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

// { largest, share, sameSize } of two decoded pictures: share is the
// fraction of pixels whose every channel differs by at most maxDiff.
export function comparePictures(a, b, maxDiff) {
  if (a.width !== b.width || a.height !== b.height) return { sameSize: false, largest: 255, share: 0 };
  let largest = 0, within = 0;
  for (let p = 0; p < a.rgba.length; p += 4) {
    let d = 0;
    for (let k = 0; k < 4; ++k) d = Math.max(d, Math.abs(a.rgba[p + k] - b.rgba[p + k]));
    if (d > largest) largest = d;
    if (d <= maxDiff) ++within;
  }
  return { sameSize: true, largest, share: within / (a.width * a.height) };
}

// The share of pixels that changed by more than `threshold` between two
// pictures of the same size within the box [x0, x1) x [y0, y1).
export function changedShare(a, b, threshold, box = { x0: 0, y0: 0, x1: a.width, y1: a.height }) {
  let changed = 0, total = 0;
  for (let y = box.y0; y < box.y1; ++y) {
    for (let x = box.x0; x < box.x1; ++x) {
      const p = (y * a.width + x) * 4;
      let d = 0;
      for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(a.rgba[p + k] - b.rgba[p + k]));
      if (d > threshold) ++changed;
      ++total;
    }
  }
  return total ? changed / total : 0;
}
