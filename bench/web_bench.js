// The page's module timed under Node.js: one analysis (typed case, report
// included) and its picture, one comparison of two tests, and 10 000 rows of
// a case series scored as the page's workers score them, one per core.
// Given vardolen-batch, it also counts the rows whose numbers differ in a
// printed digit between the page (whose core computes in double) and the
// native build (80-bit extended) without --report-digits.
//
// Usage: node --no-experimental-fetch bench/web_bench.js [build/vardolen-batch]

'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const createVardolenCore = require(path.join(__dirname, '..', 'web', 'vardolen-core.js'));

const series = require('./typicalSeries.js');

// One share of the series scored in a worker thread, as a page's worker
// does: the file read in slices, the output handed over a block at a time
// (gathered here into the pieces and their lengths).
function scoreShare(input, reportDigits, shares, share) {
  const { Worker } = require('worker_threads');
  const code = `
    const { parentPort, workerData } = require('worker_threads');
    require(workerData.module)().then((core) => {
      const input = workerData.input;
      const file = { size: input.length, read: (at, length) => input.subarray(at, at + length) };
      const blocks = [];
      const lengths = [];
      const outcome = core.scoreCaseSeries(file, workerData.reportDigits, '', workerData.shares, workerData.share,
        (bytes, pieces) => { blocks.push(Buffer.from(bytes.buffer)); lengths.push(...pieces); });
      outcome.output = Buffer.concat(blocks);
      outcome.lengths = lengths;
      parentPort.postMessage(outcome);
    });`;
  const module = path.join(__dirname, '..', 'web', 'vardolen-core.js');
  return new Promise((resolve, reject) => {
    const worker = new Worker(code, { eval: true, workerData: { module, input, reportDigits, shares, share } });
    worker.once('message', (outcome) => { resolve(outcome); worker.terminate(); });
    worker.once('error', reject);
  });
}

// The workers' pieces in the file's order, as the page merges them.
function merged(outcomes) {
  const pieces = outcomes.map((outcome) => {
    const list = [];
    let at = 0;
    for (const length of outcome.lengths) list.push(outcome.output.subarray(at, at + length)), (at += length);
    return list;
  });
  const parts = [pieces[0][0]];
  const next = outcomes.map(() => 1);
  for (let row = 0; row < outcomes[0].rows; ++row) parts.push(pieces[row % outcomes.length][next[row % outcomes.length]++]);
  return Buffer.concat(outcomes.length === 1 ? pieces[0] : parts);
}

createVardolenCore().then(async (core) => {
  const cases = [['50', '10', '20', '65'], ['100', '15', '5', '40'], ['20', '4', '200', '21'], ['7.5', '1.2', '12', '3']];
  core.computeCase(cases[0], [], ',', false).picture.delete();  // warm-up
  const times = [];
  for (let round = 0; round < 25; ++round) {
    for (const texts of cases) {
      const start = process.hrtime.bigint();
      const outcome = core.computeCase(texts, [], ',', false);
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
      outcome.picture.delete();
    }
  }
  times.sort((a, b) => a - b);
  console.log(`one analysis: median ${times[times.length >> 1].toFixed(2)} ms, slowest ${times[times.length - 1].toFixed(2)} ms`);
  // The comparison of two tests, report included, against the single-test
  // analysis of its test X alone: three searches for limits against one.
  const pairs = [['20', '50', '10', '100', '15', '0,6', '25', '98'], ['20', '400', '80', '50', '10', '0,5', '800', '49'],
                 ['40', '30', '5', '20', '4', '-0,2', '29', '31'], ['5', '50', '10', '50', '10', '0', '20', '48']];
  const pairTimes = [];
  const xTimes = [];
  for (let round = 0; round < 25; ++round) {
    for (const texts of pairs) {
      let start = process.hrtime.bigint();
      const pair = core.computePair(texts, false, false, [], ',', false);
      pairTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
      start = process.hrtime.bigint();
      const x = core.computeCase([texts[1], texts[2], texts[0], texts[6]], [], ',', false);
      xTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
      // The pictures the computes kept, not drawn here.
      pair.picture.delete();
      x.picture.delete();
    }
  }
  const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
  console.log(`one comparison of two tests: median ${median(pairTimes).toFixed(2)} ms, ` +
              `${(median(pairTimes) / median(xTimes)).toFixed(1)} times its test X alone`);
  const pictures = [];
  for (let round = 0; round < 5; ++round) {
    for (const texts of cases) {
      // As the page draws it: after the case's report, from what its
      // compute kept.
      const picture = core.computeCase(texts, [], ',', false).picture;
      const start = process.hrtime.bigint();
      picture.svg();
      pictures.push(Number(process.hrtime.bigint() - start) / 1e6);
      picture.delete();
    }
  }
  pictures.sort((a, b) => a - b);
  console.log(`its picture (after the report): median ${pictures[pictures.length >> 1].toFixed(1)} ms`);

  const input = series(10000);
  const shares = os.cpus().length;
  for (const reportDigits of [true, false]) {
    const start = process.hrtime.bigint();
    const outcomes = await Promise.all([...Array(shares).keys()].map((share) => scoreShare(input, reportDigits, shares, share)));
    const output = merged(outcomes);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(`10 000 rows on ${shares} workers${reportDigits ? ' (report digits)' : ''}: ${seconds.toFixed(1)} s`);
    const batch = process.argv[2];
    if (!batch) continue;
    const file = path.join(os.tmpdir(), `vardolen-bench-${process.pid}.csv`);
    fs.writeFileSync(file, input);
    const native = execFileSync(batch, reportDigits ? ['--report-digits', file] : [file],
                                { stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
    fs.unlinkSync(file);
    const pageRows = output.toString().split('\n');
    const nativeRows = native.toString().split('\n');
    const differing = pageRows.filter((row, k) => row !== nativeRows[k]);
    console.log(`  rows differing from vardolen-batch's: ${differing.length} of ${pageRows.length - 2}`);
    let worst = 0;
    differing.forEach((row) => {
      const k = pageRows.indexOf(row);
      const a = row.split(','), b = nativeRows[k].split(',');
      a.forEach((field, j) => {
        if (field !== b[j]) worst = Math.max(worst, Math.abs(Number(field) - Number(b[j])) / Math.abs(Number(b[j])));
      });
    });
    if (differing.length) console.log(`  largest relative difference: ${worst.toExponential(2)}`);
  }
});
