// The page as it is handed on, from the page's files in web/ (the module
// built by scripts/web):
//
//   vardolen.html      one file that holds everything (styles, scripts,
//                      the WebAssembly, the icon): opened from a download
//                      folder, a USB stick or a saved attachment, it needs
//                      nothing beside it and no network;
//   vardolen-web.zip   the page's files in a folder vardolen/, for a web
//                      server (over http(s) it also works offline after the
//                      first visit and can be installed as an app), and
//   vardolen/          the same folder unpacked;
//   SHA256SUMS         the two files' SHA-256, as sha256sum writes them,
//                      also printed, so that a copy can be checked.
//
// Usage: node web/assemble.js OUTPUT_FOLDER

'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const web = __dirname;
const pageFiles = ['index.html', 'app.js', 'pair.js', 'battery.js', 'style.css', 'vardolen-core.js', 'icon.svg',
                   'manifest.webmanifest', 'service-worker.js'];
// The page's scripts in the order index.html loads them.
const scriptFiles = ['vardolen-core.js', 'pair.js', 'battery.js', 'app.js'];

function read(name) {
  const file = path.join(web, name);
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: build the module first (bash scripts/web)`);
  return fs.readFileSync(file);
}

function sha256(data, encoding) {
  return crypto.createHash('sha256').update(data).digest(encoding);
}

// Replaces the one occurrence of pattern in text, or fails: a page whose
// markup changed must not be assembled half-way.
function replaceOnce(text, pattern, replacement) {
  const found = text.match(new RegExp(pattern.source, 'g')) || [];
  if (found.length !== 1) throw new Error(`index.html: expected one ${pattern}, found ${found.length}`);
  return text.replace(pattern, () => replacement);
}

// Text that can stand inside a <script> or <style> element as it is.
function inlined(text, what) {
  if (/<\/(script|style)|<!--/i.test(text)) throw new Error(`${what} holds text that would end its element`);
  return text;
}

function singleFile() {
  let html = read('index.html').toString();
  const style = inlined(read('style.css').toString(), 'style.css');
  const scripts = scriptFiles.map((name) => inlined(read(name).toString(), name));
  const hash = (text) => `'sha256-${sha256(Buffer.from(text), 'base64')}'`;
  // Opened from disk the page has no origin of its own: its styles and
  // scripts are allowed by their hashes, and it may make no request at all.
  const policy = ["default-src 'none'", `script-src ${scripts.map(hash).join(' ')} 'wasm-unsafe-eval'`,
                  'worker-src blob:', `style-src ${hash(style)}`, 'img-src data: blob:', "connect-src 'none'",
                  "object-src 'none'", "base-uri 'none'", "form-action 'none'"].join('; ');
  html = replaceOnce(html, /<!--[^]*?-->\s*<meta http-equiv="Content-Security-Policy"[^>]*>/,
                     `<meta http-equiv="Content-Security-Policy"\n        content="${policy}">`);
  html = replaceOnce(html, /<link rel="stylesheet" href="style.css">/, `<style>${style}</style>`);
  html = replaceOnce(html, /<link rel="icon" href="icon.svg"/,
                     `<link rel="icon" href="data:image/svg+xml;base64,${read('icon.svg').toString('base64')}"`);
  // An app's manifest and its service worker need a web server.
  html = replaceOnce(html, /\s*<link rel="manifest"[^>]*>/, '');
  scriptFiles.forEach((name, k) => {
    html = replaceOnce(html, new RegExp(`<script src="${name.replace(/\./g, '\\.')}"><\\/script>`),
                       `<script>${scripts[k]}</script>`);
  });
  return Buffer.from(html);
}

// CRC-32 as zip files use it.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(data) {
  let crc = 0xffffffff;
  for (const byte of data) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// A zip of entries [name, data], deflated, with a fixed time stamp (1 January
// 2000): the same files give the same bytes, and so the same SHA-256.
function zip(entries) {
  const local = [];
  const central = [];
  let offset = 0;
  const dosTime = 0, dosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
  for (const [name, data] of entries) {
    const packed = zlib.deflateRawSync(data, { level: 9 });
    const nameBytes = Buffer.from(name);
    const crc = crc32(data);
    const header = Buffer.alloc(30);
    header.writeUInt32LE(0x04034b50, 0);
    header.writeUInt16LE(20, 4);  // version needed: deflate
    header.writeUInt16LE(0x0800, 6);  // names in UTF-8
    header.writeUInt16LE(8, 8);  // deflated
    header.writeUInt16LE(dosTime, 10);
    header.writeUInt16LE(dosDate, 12);
    header.writeUInt32LE(crc, 14);
    header.writeUInt32LE(packed.length, 18);
    header.writeUInt32LE(data.length, 22);
    header.writeUInt16LE(nameBytes.length, 26);
    local.push(header, nameBytes, packed);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE((3 << 8) | 20, 4);  // made on Unix
    entry.writeUInt16LE(20, 6);
    entry.writeUInt16LE(0x0800, 8);
    entry.writeUInt16LE(8, 10);
    entry.writeUInt16LE(dosTime, 12);
    entry.writeUInt16LE(dosDate, 14);
    entry.writeUInt32LE(crc, 16);
    entry.writeUInt32LE(packed.length, 20);
    entry.writeUInt32LE(data.length, 24);
    entry.writeUInt16LE(nameBytes.length, 28);
    entry.writeUInt32LE((0o100644 << 16) >>> 0, 38);  // a regular file, rw-r--r--
    entry.writeUInt32LE(offset, 42);
    central.push(entry, nameBytes);
    offset += header.length + nameBytes.length + packed.length;
  }
  const centralSize = central.reduce((sum, part) => sum + part.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(centralSize, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...local, ...central, end]);
}

// Written under a temporary name and renamed: a file is there whole or not
// at all.
function writeWhole(file, data) {
  const temporary = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, data);
  fs.renameSync(temporary, file);
}

function main() {
  const out = process.argv[2];
  if (!out) throw new Error('usage: node web/assemble.js OUTPUT_FOLDER');
  fs.mkdirSync(out, { recursive: true });
  const made = [
    ['vardolen.html', singleFile()],
    ['vardolen-web.zip', zip(pageFiles.map((name) => [`vardolen/${name}`, read(name)]))],
  ];
  const sums = made.map(([name, data]) => `${sha256(data, 'hex')}  ${name}\n`).join('');
  const folder = path.join(out, 'vardolen');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder);
  for (const name of pageFiles) fs.writeFileSync(path.join(folder, name), read(name));
  for (const [name, data] of made) writeWhole(path.join(out, name), data);
  writeWhole(path.join(out, 'SHA256SUMS'), sums);
  process.stdout.write(`The page, in ${path.resolve(out)} (SHA-256):\n${sums}`);
}

try {
  main();
} catch (error) {
  process.stderr.write(`assemble: ${error.message}\n`);
  process.exit(1);
}
