// A case series scored by the page in Chromium against vardolen-batch on
// the same file, with as many threads as the page has workers (one per
// core): the wall time of each (the page's from "Calcola la serie" to its
// download), their ratio, the browser's memory at its peak above what it
// held before, and the rows whose printed numbers differ.
//
// Usage: node bench/page_series_bench.js VARDOLEN_BATCH [VARDOLEN_HTML [ROWS [RUNS [WORKERS]]]]
//   (defaults: build-web/page/vardolen.html, 100000 rows, 3 runs each, one
//   worker and thread per core up to 8; the page is told the machine has
//   WORKERS cores; Playwright from tests/web/node_modules, Debian's Chromium)

'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'playwright-core'));
const typicalSeries = require('./typicalSeries.js');

const root = path.resolve(__dirname, '..');
const batch = path.resolve(process.argv[2] || path.join(root, 'build', 'vardolen-batch'));
const html = path.resolve(process.argv[3] || path.join(root, 'build-web', 'page', 'vardolen.html'));
const rows = Number(process.argv[4] || 100000);
const runs = Number(process.argv[5] || 3);

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// The resident memory of this process's descendants (the browser and its
// helpers), in bytes.
function browserResident() {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (error) {
      // Gone meanwhile.
    }
  }
  let total = 0;
  for (const queue = [...(children.get(process.pid) || [])]; queue.length;) {
    const next = queue.pop();
    try {
      const status = fs.readFileSync(`/proc/${next}/status`, 'utf8');
      total += 1024 * Number((/VmRSS:\s+(\d+)/.exec(status) || [0, 0])[1]);
    } catch (error) {
      // Gone meanwhile.
    }
    queue.push(...(children.get(next) || []));
  }
  return total;
}

// The rows that differ between two outputs, and the largest relative
// difference between their numbers.
function compared(page, native) {
  const a = page.toString().split('\n'), b = native.toString().split('\n');
  let rowsDiffering = 0, worst = 0;
  a.forEach((line, k) => {
    if (line === b[k]) return;
    ++rowsDiffering;
    const x = line.split(','), y = (b[k] || '').split(',');
    x.forEach((field, j) => {
      if (field !== y[j]) worst = Math.max(worst, Math.abs(Number(field) - Number(y[j])) / Math.abs(Number(y[j])));
    });
  });
  return { rowsDiffering, worst, sameLines: a.length === b.length };
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vardolen-bench-'));
  const input = path.join(scratch, `series-${rows}.csv`);
  fs.writeFileSync(input, typicalSeries(rows));
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          args: ['--no-sandbox'] });
  const workers = Number(process.argv[6]) || Math.max(1, Math.min(os.cpus().length, 8));
  console.log(`${rows} typical rows, ${workers} workers and threads, ${runs} runs each (medians)`);
  try {
    for (const reportDigits of [true, false]) {
      const flags = reportDigits ? ['--report-digits'] : [];
      const nativeTimes = [];
      const pageTimes = [];
      const peaks = [];
      let native = null;
      let output = null;
      // One run of each in turn, so that a change in the machine's load
      // falls on both.
      for (let run = 0; run < runs; ++run) {
        const out = path.join(scratch, 'native.csv');
        let start = process.hrtime.bigint();
        execFileSync(batch, [...flags, '--threads', String(workers), '--force', '-o', out, input], { stdio: 'ignore' });
        nativeTimes.push(Number(process.hrtime.bigint() - start) / 1e9);
        native = fs.readFileSync(out);

        const context = await browser.newContext({ acceptDownloads: true });
        // The page takes one worker per core it is told of.
        await context.addInitScript((cores) => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => cores }),
                                    workers);
        const page = await context.newPage();
        await page.goto('file://' + html);
        await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
        await page.setInputFiles('#series-file', input);
        await page.setChecked('#report-digits', reportDigits);
        const before = browserResident();
        let peak = before;
        const sampler = setInterval(() => { peak = Math.max(peak, browserResident()); }, 250);
        start = process.hrtime.bigint();
        const [download] = await Promise.all([page.waitForEvent('download', { timeout: 0 }), page.click('#score-series')]);
        const file = await download.path();
        pageTimes.push(Number(process.hrtime.bigint() - start) / 1e9);
        clearInterval(sampler);
        peaks.push((peak - before) / 1048576);
        output = fs.readFileSync(file);
        await context.close();
      }
      const { rowsDiffering, worst, sameLines } = compared(output, native);
      const what = reportDigits ? 'with the report\'s digits' : 'ten significant digits';
      console.log(`${what}: page ${median(pageTimes).toFixed(1)} s (${pageTimes.map((t) => t.toFixed(1)).join(', ')}), ` +
                  `vardolen-batch ${median(nativeTimes).toFixed(2)} s (${nativeTimes.map((t) => t.toFixed(2)).join(', ')}): ` +
                  `ratio ${(median(pageTimes) / median(nativeTimes)).toFixed(1)}`);
      console.log(`  browser memory at its peak: +${median(peaks).toFixed(0)} MB (${peaks.map((p) => p.toFixed(0)).join(', ')})`);
      console.log(`  rows differing: ${rowsDiffering} of ${rows}${rowsDiffering ? `, largest relative difference ${worst.toExponential(2)}` : ''}` +
                  (sameLines ? '' : '; NOT AS MANY LINES'));
    }
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
