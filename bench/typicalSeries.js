// A deterministic case series of typical rows, as the benchmarks score it:
// N from 5 to 200, scores within 4 SD, two decimals.
'use strict';

module.exports = function typicalSeries(rows) {
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const lines = ['mean,sd,n,score'];
  for (let k = 0; k < rows; ++k) {
    const mean = (50 + 50 * random()).toFixed(2);
    const sd = (1 + 20 * random()).toFixed(2);
    const n = 5 + Math.floor(195 * random());
    const score = (Number(mean) + (8 * random() - 4) * Number(sd)).toFixed(2);
    lines.push([mean, sd, n, score].join(','));
  }
  return Buffer.from(lines.join('\n') + '\n');
};
