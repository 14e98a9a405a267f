// The browser page driven as its users drive it, in Debian's Chromium
// (headless) through Playwright: opened from disk and from a local web
// server, typed into with the keyboard alone, its reports held to the
// desktop's (the native program, run here), its case series to
// vardolen-batch's, its print to the PDF Chromium makes, its layout checked
// at three window sizes.
//
// Usage: node run.js BUILD_DIR   (the native build: desktop_report, vardolen-batch)

'use strict';

const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
const web = path.join(root, 'web');
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const desktopReport = path.join(build, 'tests', 'desktop_report');
const batch = path.join(build, 'vardolen-batch');
const fixtures = path.join(root, 'tests', 'batch');
const shots = path.join(root, 'build-web', 'screenshots');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

let failures = 0;
const results = [];

function check(condition, what) {
  if (!condition) throw new Error(what);
}

function sameBytes(actual, expected, what) {
  if (Buffer.compare(Buffer.from(actual), Buffer.from(expected)) !== 0) {
    const a = Buffer.from(actual).toString('latin1').split('\n');
    const e = Buffer.from(expected).toString('latin1').split('\n');
    const line = a.findIndex((text, k) => text !== e[k]);
    throw new Error(`${what}: differs at line ${line + 1}:\n  page:    ${JSON.stringify(a[line])}\n  desktop: ${JSON.stringify(e[line])}`);
  }
}

// A static server for the page's folder that counts what it is asked.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
                  '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    server.requests.push(request.url);
    if (server.refusing) {
      // As a network that is gone: no answer at all.
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(web, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(web) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.requests = [];
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function opened(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('dialog', (dialog) => (page.onDialog ? page.onDialog(dialog) : dialog.dismiss()));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return page;
}

async function typeCase(page, texts) {
  await page.focus('#field0');
  for (let k = 0; k < 4; ++k) {
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(texts[k]);
    await page.keyboard.press('Tab');
  }
}

async function download(page, action) {
  const [file] = await Promise.all([page.waitForEvent('download'), action()]);
  return fs.readFileSync(await file.path());
}

// vardolen-batch's output for these arguments, whatever its exit status (1
// when a row has no result).
function batchOutput(args) {
  try {
    return execFileSync(batch, args, { stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (error) {
    if (error.status !== 1) throw error;
    return error.stdout;
  }
}

function desktop(separator, mode, cases, comment) {
  return execFileSync(desktopReport, [separator, mode, ...(comment ? ['--comment', comment] : []), ...cases.flat()]);
}

const tests = {};

// Tab through the four fields, the comment and onto "Calcola", Enter: the
// report is the desktop's for the same texts, a second one follows it, and
// "Salva l'Output" downloads what the desktop saves (a character outside
// the Windows Western set written as "?", as the desktop does).
tests.aKeyboardSessionReportsAsTheDesktopDoes = async (context, url) => {
  const page = await opened(context, url);
  const cases = [['50', '10', '20', '65'], ['50', '10', '20', '72.5']];
  const comment = 'Paziente ą, prova € “1”';
  for (const texts of cases) {
    await typeCase(page, texts);
    check(await page.evaluate(() => document.activeElement.id) === 'comment', 'Tab goes from the score to the comment');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(comment);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'compute', 'Tab goes on to "Calcola"');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.activeElement.id === 'save-output');
  }
  const reports = await page.textContent('#reports');
  sameBytes(Buffer.from(reports), desktop(',', 'text', cases, comment), 'the reports');
  const saved = await download(page, () => page.keyboard.press('Enter'));
  sameBytes(saved, desktop(',', 'saved', cases, comment), 'the saved results');
  check(saved.includes(Buffer.from('Paziente ?, prova \x80 \x931\x94', 'latin1')), 'the comment saved in Windows-1252');
  // The picture of the last subject, with the desktop picture's texts; saved
  // as the SVG shown and as a PNG at twice its size.
  await page.waitForSelector('#picture svg');
  const shown = await page.$$eval('#picture svg text', (texts) => texts.map((t) => t.textContent).join('\n'));
  const svg = (await download(page, () => page.click('#save-svg'))).toString();
  for (const line of desktop(',', 'picture', cases, comment).toString().split('\n').filter(Boolean)) {
    check(shown.includes(line), 'the picture lacks: ' + line);
    check(svg.includes('>' + line + '<'), 'the saved SVG lacks: ' + line);
  }
  const png = await download(page, () => page.click('#save-png'));
  check(png.subarray(1, 4).toString() === 'PNG' && png.readUInt32BE(16) === 1800 && png.readUInt32BE(20) === 1200,
        'a PNG of 1800 x 1200');
  check(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
};

// A refused value is said beside its field, which gets the focus; "12,5"
// and "12.5" are the same number.
tests.checksSpeakBesideTheField = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['50', '0', '20', '65']);
  await page.click('#compute');
  const message = await page.textContent('#message1');
  check(message.includes('Le deviazioni standard devono avere un valore positivo.'), 'the SD message: ' + message);
  check(await page.evaluate(() => document.activeElement.id) === 'field1', 'the refused field has the focus');
  check(await page.getAttribute('#field1', 'aria-invalid') === 'true', 'the refused field is marked invalid');
  await typeCase(page, ['50', '10', '20', '']);
  await page.click('#compute');
  check((await page.textContent('#message3')).includes('I dati non sono stati inseriti in questo campo.'), 'missing score');
  check(!(await page.isVisible('#message1')), 'the earlier message is gone');
  await typeCase(page, ['50', '10', '20', '12,5']);
  await page.click('#compute');
  await typeCase(page, ['50', '10', '20', '12.5']);
  await page.click('#compute');
  const lines = (await page.textContent('#reports')).split('\n');
  const tValues = lines.filter((line) => line.includes(' t = '));
  check(tValues.length === 2 && tValues[0] === tValues[1], 'comma and point give the same t: ' + tValues.join(' / '));
};

// The control sample survives a reload; "Cancella Dati" asks first and
// clears it.
tests.theControlSampleIsRemembered = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['100', '15', '30', '85']);
  await page.click('#compute');
  await page.waitForFunction(() => document.getElementById('reports').textContent.length > 0);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  const values = await page.$$eval('input[id^="field"]', (inputs) => inputs.map((input) => input.value));
  check(JSON.stringify(values) === JSON.stringify(['100', '15', '30', '']), 'after a reload: ' + values);
  let asked = '';
  page.onDialog = (dialog) => { asked = dialog.message(); dialog.dismiss(); };
  await page.click('#clear-data');
  check(asked !== '' && (await page.inputValue('#field0')) === '100', 'declined: nothing cleared');
  page.onDialog = (dialog) => dialog.accept();
  await page.click('#clear-data');
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  check((await page.inputValue('#field0')) === '', 'cleared for good');
};

// "Stampa" prints the reports alone: the PDF Chromium makes of the print
// style holds the report's lines and not the worksheet.
tests.thePrintHoldsTheReports = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.waitForFunction(() => document.getElementById('reports').textContent.length > 0);
  const pdf = path.join(os.tmpdir(), `vardolen-print-${process.pid}.pdf`);
  await page.emulateMedia({ media: 'print' });
  await page.pdf({ path: pdf, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
  fs.unlinkSync(pdf);
  const report = desktop(',', 'text', [['50', '10', '20', '65']]).toString().split('\n');
  for (const line of report.filter((line) => /Limite|Probabilità/.test(line))) {
    check(text.includes(line.trim()), 'the PDF lacks "' + line.trim() + '":\n' + text);
  }
  check(!text.includes('Foglio di lavoro') && !text.includes('Calcola'), 'the worksheet is not printed');
};

// A case series scored in the page is vardolen-batch's output, byte for
// byte with the report's digits; without them every text field is the same
// and every number agrees to 1e-9 relative.
tests.aCaseSeriesIsScoredAsTheBatchDoes = async (context, url) => {
  // Three workers whatever the machine: the rows are merged from all three.
  await context.addInitScript(() => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => 3 }));
  const page = await opened(context, url);
  // A workbook too: read as stored, written as an Italian spreadsheet opens it.
  for (const name of ['italian_export.csv', 'office_semicolon.csv', 'office_tab.csv',
                      '../workbooks/reaction_times.xlsx']) {
    const fixture = path.join(fixtures, name);
    await page.setInputFiles('#series-file', fixture);
    await page.setChecked('#report-digits', true);
    const rounded = await download(page, () => page.click('#score-series'));
    sameBytes(rounded, batchOutput(['--report-digits', fixture]), name);
    await page.waitForFunction(() => !document.getElementById('score-series').disabled);
    await page.setChecked('#report-digits', false);
    const full = (await download(page, () => page.click('#score-series'))).toString('latin1');
    await page.waitForFunction(() => !document.getElementById('score-series').disabled);
    const native = batchOutput([fixture]).toString('latin1');
    const delimiter = [';', '\t', ','].find((mark) => native.split('\n')[0].includes(mark));
    const fieldsOf = (text) => text.split(/\r?\n/).flatMap((line) => line.split(delimiter));
    const pageFields = fieldsOf(full);
    const nativeFields = fieldsOf(native);
    check(pageFields.length === nativeFields.length, name + ': as many fields');
    pageFields.forEach((field, k) => {
      const other = nativeFields[k];
      if (field === other) return;
      const a = Number(field.replace(',', '.')), b = Number(other.replace(',', '.'));
      check(Number.isFinite(a) && Math.abs(a - b) <= 1e-9 * Math.abs(b), `${name}: ${field} against ${other}`);
    });
  }
  const status = await page.textContent('#series-status');
  check(/righe/.test(status), 'the status says how many rows: ' + status);
};

// A file whose numbers do not say their decimal mark (1.100 in a file
// separated by commas) gets the question, and no file; the choice on the
// page answers it.
tests.anUndecidedDecimalMarkIsAsked = async (context, url) => {
  const page = await opened(context, url);
  const fixture = path.join(fixtures, 'thousands_comma.csv');
  await page.setInputFiles('#series-file', fixture);
  let downloaded = false;
  page.on('download', () => { downloaded = true; });
  await page.click('#score-series');
  await page.waitForFunction(() => /due modi/.test(document.getElementById('series-status').textContent));
  const status = await page.textContent('#series-status');
  check(status.includes('"1.100"') && status.includes('Separatore decimale dei numeri'), 'the question: ' + status);
  check(!downloaded, 'a file was downloaded for an undecided file');
  await page.selectOption('#series-decimal', ',');
  const output = await download(page, () => page.click('#score-series'));
  sameBytes(output, batchOutput(['--decimal', 'virgola', fixture]), 'thousands_comma.csv');
};

// After loading, nothing leaves the page: no request while it computes a
// case and a series (the worker is made from the page's own script).
tests.nothingLeavesThePage = async (context, url) => {
  const page = await opened(context, url);
  const requests = [];
  page.on('request', (request) => {
    if (!/^(blob|data):/.test(request.url())) requests.push(request.url());
  });
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.setInputFiles('#series-file', path.join(fixtures, 'italian_export.csv'));
  await download(page, () => page.click('#score-series'));
  check(requests.length === 0, 'requests made: ' + requests.join(', '));
  // The watch itself sees a request when there is one.
  await page.evaluate(() => new Promise((resolve) => {
    const image = new Image();
    image.onload = image.onerror = resolve;
    image.src = 'icon.svg?watched';
  }));
  check(requests.some((url) => url.includes('icon.svg?watched')), 'the watch saw no request at all');
};

// Over http the page keeps working with the network cut (the server answers
// nothing): the service worker has its files.
tests.offlineAfterTheFirstVisit = async (context, url, place, server) => {
  if (!url.startsWith('http')) return 'only over http';
  const page = await opened(context, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  const asked = server.requests.length;
  server.refusing = true;
  try {
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await typeCase(page, ['50', '10', '20', '65']);
    await page.click('#compute');
    await page.waitForFunction(() => document.getElementById('reports').textContent.includes('OUTPUTS:'));
    check(server.requests.length > asked, 'the reload did try the network');
  } finally {
    server.refusing = false;
  }
};

// At a laptop's size, a phone's, and a laptop's at 200% zoom: nothing wider
// than the window, no control over another; screenshots to look at.
tests.theLayoutFitsEveryWindow = async (context, url, name) => {
  for (const [width, height] of [[1366, 768], [390, 844], [683, 384]]) {
    const page = await opened(context, url);
    await page.setViewportSize({ width, height });
    // A report and its picture shown, and a message beside a field.
    await typeCase(page, ['50', '10', '20', '65']);
    await page.click('#compute');
    await page.waitForSelector('#picture svg');
    await typeCase(page, ['50', '10', '20', '']);
    await page.click('#compute');
    const problems = await page.evaluate(() => {
      const found = [];
      if (document.documentElement.scrollWidth > window.innerWidth) {
        found.push(`page ${document.documentElement.scrollWidth} wider than ${window.innerWidth}`);
      }
      const controls = [...document.querySelectorAll('label, input, textarea, button, .message, pre, progress, h1, h2, p, figure')]
        .filter((element) => element.offsetParent !== null);
      const boxes = controls.map((element) => element.getBoundingClientRect());
      controls.forEach((element, k) => {
        const box = boxes[k];
        if (box.right > window.innerWidth + 0.5) found.push(`${element.id || element.tagName} past the right edge`);
        for (let j = k + 1; j < controls.length; ++j) {
          const other = boxes[j];
          if (element.contains(controls[j]) || controls[j].contains(element)) continue;
          const overlap = Math.min(box.right, other.right) - Math.max(box.left, other.left) > 1 &&
            Math.min(box.bottom, other.bottom) - Math.max(box.top, other.top) > 1;
          if (overlap) found.push(`${element.id || element.tagName} over ${controls[j].id || controls[j].tagName}`);
        }
      });
      return found;
    });
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, `${name}-${width}x${height}.png`), fullPage: true });
    check(problems.length === 0, `${width}x${height}: ${problems.join('; ')}`);
    await page.close();
  }
};

async function main() {
  const server = await serve();
  const places = [
    ['disk', 'file://' + path.join(web, 'index.html')],
    ['http', `http://127.0.0.1:${server.address().port}/index.html`],
  ];
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    for (const [place, url] of places) {
      // VARDOLEN_WEB_TESTS=name,name runs only those.
      const only = (process.env.VARDOLEN_WEB_TESTS || '').split(',').filter(Boolean);
      for (const [name, test] of Object.entries(tests).filter(([name]) => !only.length || only.includes(name))) {
        const context = await browser.newContext({ locale: 'it-IT', acceptDownloads: true });
        try {
          const skipped = await test(context, url, place, server);
          results.push(`${skipped ? 'skip' : 'ok  '} ${place} ${name}${skipped ? ' (' + skipped + ')' : ''}`);
        } catch (error) {
          ++failures;
          results.push(`FAIL ${place} ${name}: ${error.message}`);
        } finally {
          await context.close();
        }
        console.log(results[results.length - 1]);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
