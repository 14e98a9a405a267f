// The browser page driven as its users drive it, in Debian's Chromium
// (headless) through Playwright, as it is handed on (web/assemble.js, run
// here on the page's current files): the single vardolen.html copied alone
// into an empty folder and opened from disk, and the zip's folder served by
// a local web server. Typed into with the keyboard alone, its reports held
// to the desktop's (the native program, run here), its case series to
// vardolen-batch's, its print to the PDF Chromium makes, its layout checked
// at three window sizes, its policy tried.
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
// The page as handed on, made afresh for this run.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vardolen-page-'));
const assembled = path.join(scratch, 'page');
const web = path.join(assembled, 'vardolen');
const alone = path.join(scratch, 'alone');
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const desktopReport = path.join(build, 'tests', 'desktop_report');
const batch = path.join(build, 'vardolen-batch');
const fixtures = path.join(root, 'tests', 'batch');
const shots = path.join(build, 'web-screenshots');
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

// A page opened and ready. Its questions are answered by page.onDialog when
// set; otherwise a question before leaving is answered "leave" (a test
// that reloads means to) and any other is declined.
async function opened(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('dialog', (dialog) => {
    if (page.onDialog) return page.onDialog(dialog);
    return dialog.type() === 'beforeunload' ? dialog.accept() : dialog.dismiss();
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return page;
}

// The reports as the results show them, one after another.
function reportsText(page) {
  return page.$$eval('#reports .report', (reports) => reports.map((report) => report.textContent).join('\n'));
}

async function reportCount(page) {
  return page.$$eval('#reports .report', (reports) => reports.length);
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
  const computeByKeyboard = async (texts) => {
    await typeCase(page, texts);
    check(await page.evaluate(() => document.activeElement.id) === 'comment', 'Tab goes from the score to the comment');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(comment);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'compute', 'Tab goes on to "Calcola"');
    await page.keyboard.press('Enter');
  };
  // The focus ring as the keyboard shows it, against the page's ground: at
  // least 3:1, as a control's boundary must be.
  await page.focus('#field0');
  await page.keyboard.press('Tab');
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    const ground = getComputedStyle(document.body).backgroundColor;
    const luminance = (colour) => {
      const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
        const v = Number(c) / 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [a, b] = [luminance(style.outlineColor), luminance(ground)].sort((x, y) => y - x);
    return { width: parseFloat(style.outlineWidth), style: style.outlineStyle, contrast: (a + 0.05) / (b + 0.05) };
  });
  check(ring.style !== 'none' && ring.width >= 2 && ring.contrast >= 3, 'the focus ring: ' + JSON.stringify(ring));
  for (const texts of cases) {
    await computeByKeyboard(texts);
    // The next subject starts at the score, its text selected.
    await page.waitForFunction(() => {
      const field = document.activeElement;
      return field.id === 'field3' && field.selectionStart === 0 && field.selectionEnd === field.value.length;
    });
  }
  const reports = await reportsText(page);
  sameBytes(Buffer.from(reports), desktop(',', 'text', cases, comment), 'the reports');
  // A second Enter computes again, and saves nothing.
  let downloaded = false;
  page.on('download', () => { downloaded = true; });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 3);
  check(!downloaded, 'Enter after "Calcola" downloaded a file');
  await page.click('#clear-results');  // declined: the reports stay
  check(await reportCount(page) === 3, 'declining "Cancella i Risultati" keeps the reports');
  page.onDialog = (dialog) => dialog.accept();
  await page.click('#clear-results');
  page.onDialog = null;
  for (const texts of cases) await computeByKeyboard(texts);
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 2);
  const saved = await download(page, () => page.click('#save-output'));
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
  const lines = (await reportsText(page)).split('\n');
  const tValues = lines.filter((line) => line.includes(' t = '));
  check(tValues.length === 2 && tValues[0] === tValues[1], 'comma and point give the same t: ' + tValues.join(' / '));
};

// A value that reads as two numbers (1.100: eleven hundred with thousands
// points, one point one with a decimal point) is asked about beside its
// field, and no report is made; one that reads one way only is computed.
tests.aValueReadTwoWaysIsAsked = async (context, url) => {
  const page = await opened(context, url);
  const cases = [
    [['1.100', '150', '20', '1400'], 0, '1.100: scrivere 1100 oppure 1,1'],
    [['1100', '150', '20', '1.400'], 3, '1.400: scrivere 1400 oppure 1,4'],
    [['50', '2.500', '20', '65'], 1, '2.500: scrivere'],
    [['-12.500', '10', '20', '65'], 0, '-12.500: scrivere'],
    [['0.125', '10', '20', '65'], null],
    [['1.1000', '10', '20', '65'], null],
    [['1100', '150', '20', '1400'], null],
  ];
  for (const [texts, field, words] of cases) {
    const before = await reportCount(page);
    await typeCase(page, texts);
    await page.click('#compute');
    if (field === null) {
      await page.waitForFunction((count) => document.querySelectorAll('#reports .report').length === count + 1, before);
      check(!(await page.isVisible('.field .message:not(:empty)')), texts + ': a message beside a field');
      continue;
    }
    const message = await page.textContent('#message' + field);
    check(message.includes(words), `${texts}: the message beside field ${field} is "${message}"`);
    check(await page.evaluate(() => document.activeElement.id) === 'field' + field, texts + ': the field has the focus');
    check(await reportCount(page) === before, texts + ': a report was made');
  }
  // The last case, 1100 and 1400, as a clinician meant 1.100 and 1.400.
  const last = (await reportsText(page)).split('\n').filter((line) => line.includes(' t = ')).pop();
  check(last.includes('1,952'), 'the case of 1100 and 1400: ' + last);
};

// The control sample survives a reload; "Cancella Dati" asks first and
// clears it.
tests.theControlSampleIsRemembered = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['100', '15', '30', '85']);
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length > 0);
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

// Reports are kept nowhere else: reloading the page with reports asks
// first, and declined, the reports stay; with none, it does not ask.
tests.aReloadWithReportsAsks = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1);
  const asked = [];
  page.onDialog = (dialog) => { asked.push(dialog.type()); dialog.dismiss(); };
  // Declined, the reload does not happen: the navigation is refused.
  await page.reload({ timeout: 5000 }).catch(() => {});
  check(asked.includes('beforeunload'), 'the reload did not ask: ' + asked);
  check(await reportCount(page) === 1, 'the report is gone after the declined reload');
  page.onDialog = (dialog) => dialog.accept();
  await page.click('#clear-results');
  asked.length = 0;
  page.onDialog = (dialog) => { asked.push(dialog.type()); dialog.dismiss(); };
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  check(asked.length === 0, 'a reload with no reports asked: ' + asked);
};

// Nothing stays behind: clearing the results, or the data, takes the last
// subject's picture with it, and its title (the comment, often a name);
// saving and printing are offered only when there is something to save or
// print.
tests.clearingLeavesNothingBehind = async (context, url) => {
  const page = await opened(context, url);
  const disabled = () => page.$$eval('#save-output, #print', (buttons) => buttons.map((button) => button.disabled));
  check(JSON.stringify(await disabled()) === '[true,true]', 'save and print offered with no results');
  page.onDialog = (dialog) => dialog.accept();
  for (const clear of ['#clear-data', '#clear-results']) {
    await typeCase(page, ['50', '10', '20', '65']);
    await page.fill('#comment', 'Rossi Mario');
    await page.click('#compute');
    await page.waitForSelector('#picture svg');
    check((await page.textContent('#picture')).includes('Rossi Mario'), 'the picture has the comment as its title');
    check(JSON.stringify(await disabled()) === '[false,false]', 'save and print not offered with results');
    await page.click(clear);
    check(!(await page.isVisible('#picture-section')), clear + ': the picture section is still shown');
    check(await page.$('#picture svg') === null, clear + ': the picture is still there');
    // Once the results are gone too, the name is nowhere in the page.
    const left = clear === '#clear-results' ? await page.content() : await page.innerHTML('#picture-section');
    check(!left.includes('Rossi Mario'), clear + ': the comment is still in the page');
  }
  check(JSON.stringify(await disabled()) === '[true,true]', 'save and print offered after clearing');
  await page.click('#save-output', { force: true });
  check(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
};

// "Stampa" prints a heading (the program, the date and time), the reports,
// each whole on one page, and the last subject's picture; not the
// worksheet. Read from the PDF Chromium makes of the print style, page by
// page.
tests.thePrintKeepsEachReportWhole = async (context, url) => {
  const page = await opened(context, url);
  // Enough reports for several pages, so that some would be cut across two.
  // A comparison of two tests among them, from its own form.
  const cases = [['50', '10', '20', '65'], ['100', '15', '5', '40'], ['20', '4', '200', '21'], referencePairs[0],
                 ['7.5', '1.2', '12', '3'], ['50', '10', '20', '72.5'], ['100', '15', '30', '85']];
  const comment = 'Paziente R. M., seconda visita';
  for (const item of cases) {
    const pair = !Array.isArray(item);
    await page.check(pair ? '#analysis-pair' : '#analysis-single');
    if (pair) await typePair(page, item); else await typeCase(page, item);
    await page.fill(pair ? '#pair-comment' : '#comment', comment);
    await page.click(pair ? '#pair-compute' : '#compute');
  }
  await page.waitForFunction((count) => document.querySelectorAll('#reports .report').length === count, cases.length);
  await page.waitForSelector('#picture svg');
  const pdf = path.join(scratch, 'print.pdf');
  await page.emulateMedia({ media: 'print' });
  await page.pdf({ path: pdf, format: 'A4' });
  const pageCount = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);
  const pages = [];
  for (let k = 1; k <= pageCount; ++k) {
    pages.push(execFileSync('pdftotext', ['-layout', '-f', String(k), '-l', String(k), pdf, '-']).toString());
  }
  check(pageCount > 1, 'the reports fit on one page: nothing to keep whole');
  // Compared with white space collapsed: a long line may wrap on paper.
  const collapsed = (text) => text.replace(/\s+/g, ' ').trim();
  const printed = pages.map(collapsed);
  printed.forEach((text, k) => {
    check(/^VARDOLEN\.EXE: [^\u2014]+ \u2014 .*\b\d{4}\b/.test(text.slice(0, 200)),
          `page ${k + 1} does not start with the heading: ${text.slice(0, 200)}`);
  });
  const desktopCases = cases.map((item) => (Array.isArray(item) ? item : desktopPair(item)));
  const reports = desktop(',', 'text', desktopCases, comment).toString().split(/^-{10,}$/m).map(collapsed);
  check(reports.length === cases.length, 'the desktop gave ' + reports.length + ' reports');
  reports.forEach((report, k) => {
    check(printed.some((text) => text.includes(report)), `report ${k + 1} is not whole on any one page`);
  });
  const picture = desktop(',', 'picture', [cases[cases.length - 1]], comment).toString().split('\n').filter(Boolean);
  for (const line of picture.slice(2, 5)) {
    check(printed[printed.length - 1].includes(collapsed(line)), `the last page lacks the picture's "${line}"`);
  }
  const all = pages.join('\n');
  check(!all.includes('Foglio di lavoro') && !all.includes('Calcola'), 'the worksheet is printed');
};

// The comparison of two tests. A pair as the tests give it: its eight texts
// in the form's order and whether each test's high scores are the deficit.
const pairCase = (texts, highX = false, highY = false) => ({ texts: texts, high: [highX, highY] });

// A pair as desktop_report takes it, after the word "coppia".
function desktopPair(pair) {
  return ['coppia', ...pair.texts, ...pair.high.map((high) => (high ? 'alto' : 'basso'))];
}

// The desktop worksheet's warning for a refused pair, as the page shows a
// message box's text (its carriage returns as line breaks).
function desktopWarning(pair) {
  try {
    execFileSync(desktopReport, [',', 'text', ...desktopPair(pair)], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    if (error.status === 1) return error.stderr.toString().replace(/\r/g, '\n').replace(/\n{2,}/g, '\n').trim();
    throw error;
  }
  throw new Error(pair.texts + ': the desktop accepted it');
}

// The comparison's eight fields typed with Tab between them, then the two
// "Deficit se alto" boxes, which come next, ticked or cleared with Space;
// the focus is left on the comment.
async function typePair(page, pair) {
  await page.focus('#pair-field0');
  for (let k = 0; k < 8; ++k) {
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(pair.texts[k]);
    await page.keyboard.press('Tab');
  }
  for (const [id, high] of [['pair-high-x', pair.high[0]], ['pair-high-y', pair.high[1]]]) {
    check(await page.evaluate(() => document.activeElement.id) === id, 'Tab after the scores goes on to ' + id);
    if ((await page.isChecked('#' + id)) !== high) await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
  }
}

async function pairFieldValues(page) {
  return page.$$eval('#pair-worksheet input', (inputs) => inputs.map((input) => (
    input.type === 'checkbox' ? input.checked : input.value)));
}

// Two of the reference's pairs (tests/reference/pair_exact.txt): a time
// (high is the deficit) against an ordinary test, a classical dissociation;
// and two tests both scored as times with a negative correlation.
const referencePairs = [
  pairCase(['20', '400', '80', '50', '10', '.5', '800', '49'], true, false),
  pairCase(['40', '30', '5', '20', '4', '-.2', '29', '31'], true, true),
];

// A single test's report, then "Analisi" by the keyboard (from the first
// field back to the choice, an arrow onto "Due test", Tab into its fields),
// two pairs typed and computed with Enter: after each, the first score is
// focused and selected, and the next subject's score typed over it with
// Enter makes a third; the reports are the desktop's for the same texts,
// byte for byte, each after the one before; "Salva l'Output" saves what
// the desktop saves (Windows-1252, CR LF), and the picture is the last
// pair's, with the desktop picture's texts.
tests.aPairIsReportedAsTheDesktopDoes = async (context, url) => {
  const page = await opened(context, url);
  const comment = 'paziente C, prova €';
  const single = ['50', '10', '20', '65'];
  await typeCase(page, single);
  await page.fill('#comment', comment);
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1);
  await page.focus('#field0');
  await page.keyboard.press('Shift+Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'analysis-single', 'Shift+Tab reaches "Analisi"');
  await page.keyboard.press('ArrowDown');
  check(await page.isVisible('#pair-worksheet') && !(await page.isVisible('#worksheet')),
        'an arrow on "Analisi" does not show the comparison alone');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'pair-field0', 'Tab goes on to the sample size');
  for (const pair of referencePairs) {
    await typePair(page, pair);
    check(await page.evaluate(() => document.activeElement.id) === 'pair-comment', 'the boxes, then the comment');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(comment);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'pair-compute', 'then "Calcola"');
    const before = await reportCount(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction((count) => document.querySelectorAll('#reports .report').length === count + 1, before);
    await page.waitForFunction(() => {
      const field = document.activeElement;
      return field.id === 'pair-field6' && field.selectionStart === 0 && field.selectionEnd === field.value.length;
    });
  }
  // The next subject: a first score typed over the selected one, Enter.
  await page.keyboard.type('35');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 4);
  const next = pairCase([...referencePairs[1].texts.slice(0, 6), '35', referencePairs[1].texts[7]], true, true);
  const cases = [single, ...referencePairs.map(desktopPair), desktopPair(next)];
  sameBytes(Buffer.from(await reportsText(page)), desktop(',', 'text', cases, comment), 'the reports');
  const saved = await download(page, () => page.click('#save-output'));
  sameBytes(saved, desktop(',', 'saved', cases, comment), 'the saved results');
  check(saved.includes(Buffer.from('paziente C, prova \x80\r\n', 'latin1')), 'the comment saved in Windows-1252, CR LF');
  await page.waitForSelector('#picture svg');
  const shown = await page.$$eval('#picture svg text', (texts) => texts.map((t) => t.textContent));
  const svg = (await download(page, () => page.click('#save-svg'))).toString();
  for (const line of desktop(',', 'picture', cases, comment).toString().split('\n').filter(Boolean)) {
    check(shown.includes(line), 'the picture lacks: ' + line);
    check(svg.includes('>' + line + '<'), 'the saved SVG lacks: ' + line);
  }
  check(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
};

// A refused value is named beside its field in the desktop's words, the
// field focused and its text selected; nothing is computed or kept, and
// every field keeps what was typed. A value that reads as two numbers
// (1.100) is asked about, never guessed.
tests.aRefusedPairValueIsNamedBesideItsField = async (context, url) => {
  const page = await opened(context, url);
  await page.check('#analysis-pair');
  const good = ['20', '50', '10', '100', '15', '.6', '25', '98'];
  const refused = [[5, '1'], [5, '-1'], [2, '0'], [4, '-3'], [0, '2'], [0, '12.5'], [7, '']];
  for (const [field, text] of refused) {
    const pair = pairCase(good.map((value, k) => (k === field ? text : value)), false, true);
    await typePair(page, pair);
    await page.click('#pair-compute');
    const message = await page.textContent('#pair-message' + field);
    const words = desktopWarning(pair);
    check(message === words, `${pair.texts}: the message beside field ${field} is "${message}", the desktop's "${words}"`);
    check(await page.evaluate(() => document.activeElement.id) === 'pair-field' + field, `${pair.texts}: the focus`);
    check(await page.evaluate(() => document.activeElement.selectionStart === 0 &&
      document.activeElement.selectionEnd === document.activeElement.value.length), `${pair.texts}: not selected`);
    check(await page.getAttribute('#pair-field' + field, 'aria-invalid') === 'true', `${pair.texts}: not marked`);
    check(await reportCount(page) === 0, `${pair.texts}: a report was made`);
    check(JSON.stringify(await pairFieldValues(page)) === JSON.stringify([...pair.texts, false, true]),
          `${pair.texts}: the fields are now ${await pairFieldValues(page)}`);
    check(await page.evaluate(() => localStorage.getItem('vardolen.pairSample')) === null,
          `${pair.texts}: the sample was kept`);
  }
  await typePair(page, pairCase(['20', '1.100', '150', '100', '15', '.6', '1400', '98']));
  await page.click('#pair-compute');
  check((await page.textContent('#pair-message1')).includes('1.100: scrivere 1100 oppure 1,1'),
        'the question beside the mean: ' + (await page.textContent('#pair-message1')));
  check(await reportCount(page) === 0, '1.100: a report was made');
  await typePair(page, pairCase(good));
  await page.click('#pair-compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1);
  check(!(await page.isVisible('#pair-worksheet .field .message:not(:empty)')), 'a message is left beside a field');
};

// Each form keeps its own values while the other is shown, and each its own
// control sample in the browser's storage: the pair's six values and its two
// boxes, not the scores, come back after a reload (which opens on the form
// last shown); the pair's "Cancella Dati" clears the pair's alone, and the
// last subject's picture with it.
tests.eachFormKeepsItsOwnValues = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['100', '15', '30', '85']);
  await page.fill('#comment', 'uno');
  await page.check('#analysis-pair');
  const pair = pairCase(['20', '50', '10', '100', '15', '.6', '25', '98'], false, true);
  await typePair(page, pair);
  await page.fill('#pair-comment', 'due');
  await page.check('#analysis-single');
  check(!(await page.isVisible('#pair-worksheet')), 'the comparison is still shown');
  const single = await page.$$eval('#worksheet input, #worksheet textarea', (inputs) => inputs.map((i) => i.value));
  check(JSON.stringify(single) === JSON.stringify(['100', '15', '30', '85', 'uno']), 'the single test: ' + single);
  await page.click('#compute');
  await page.check('#analysis-pair');
  check(JSON.stringify(await pairFieldValues(page)) === JSON.stringify([...pair.texts, false, true]),
        'the comparison: ' + (await pairFieldValues(page)));
  check(await page.inputValue('#pair-comment') === 'due', 'the comparison\'s comment');
  await page.click('#pair-compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 2);
  page.onDialog = (dialog) => dialog.accept();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  check(await page.isVisible('#pair-worksheet') && await page.isChecked('#analysis-pair'),
        'a reload does not open on the comparison');
  check(await page.evaluate(() => document.activeElement.id) === 'pair-field0', 'the focus after the reload');
  check(JSON.stringify(await pairFieldValues(page)) === JSON.stringify([...pair.texts.slice(0, 6), '', '', false, true]),
        'the comparison after a reload: ' + (await pairFieldValues(page)));
  const kept = await page.$$eval('#worksheet input', (inputs) => inputs.map((input) => input.value));
  check(JSON.stringify(kept) === JSON.stringify(['100', '15', '30', '']), 'the single test after a reload: ' + kept);
  await typePair(page, pair);
  await page.click('#pair-compute');
  await page.waitForSelector('#picture svg');
  await page.click('#pair-clear-data');
  check(JSON.stringify(await pairFieldValues(page)) === JSON.stringify(['', '', '', '', '', '', '', '', false, false]),
        'the comparison after "Cancella Dati": ' + (await pairFieldValues(page)));
  check(await page.$('#picture svg') === null, '"Cancella Dati" left the picture');
  check(await page.evaluate(() => document.activeElement.id) === 'pair-field0', 'the focus after "Cancella Dati"');
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  check((await pairFieldValues(page)).every((value) => value === '' || value === false), 'the comparison came back');
  await page.check('#analysis-single');
  check(await page.inputValue('#field0') === '100', 'the single test\'s sample went with the comparison\'s');
  check(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
};

// Every field of two outputs the same text, or the same number to 1e-9
// relative (ten significant digits on either side).
function agreeToTenDigits(pageText, nativeText, delimiter, what) {
  const fieldsOf = (text) => text.split(/\r?\n/).flatMap((line) => line.split(delimiter));
  const pageFields = fieldsOf(pageText);
  const nativeFields = fieldsOf(nativeText);
  check(pageFields.length === nativeFields.length, what + ': as many fields');
  pageFields.forEach((field, k) => {
    const other = nativeFields[k];
    if (field === other) return;
    const a = Number(field.replace(',', '.')), b = Number(other.replace(',', '.'));
    check(Number.isFinite(a) && Math.abs(a - b) <= 1e-9 * Math.abs(b), `${what}: ${field} against ${other}`);
  });
}

// A file of pairs in the page's case series is scored as vardolen-batch
// scores it: byte for byte with the report's digits, to ten significant
// digits without; the refused rows say why.
tests.aPairFileIsScoredAsTheBatchDoes = async (context, url) => {
  await context.addInitScript(() => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => 2 }));
  const page = await opened(context, url);
  const fixture = path.join(fixtures, 'pairs_italian.csv');
  await page.setInputFiles('#series-file', fixture);
  await page.setChecked('#report-digits', true);
  const rounded = await download(page, () => page.click('#score-series'));
  sameBytes(rounded, batchOutput(['--report-digits', fixture]), 'pairs_italian.csv');
  check(rounded.toString().includes(';dissociation;deficit_test;error\r\n'), 'the pair columns: ' + rounded.toString().split('\n')[0]);
  await page.waitForFunction(() => !document.getElementById('score-series').disabled);
  await page.setChecked('#report-digits', false);
  const full = (await download(page, () => page.click('#score-series'))).toString('latin1');
  agreeToTenDigits(full, batchOutput([fixture]).toString('latin1'), ';', 'pairs_italian.csv');
  await page.waitForFunction(() => /righe/.test(document.getElementById('series-status').textContent));
  check((await page.textContent('#series-status')).includes('10 con risultato, 2 senza'),
        'the status: ' + (await page.textContent('#series-status')));
};

// The same pair typed in the page's form and given to vardolen-batch gives
// the same numbers and verdict: each number of the report against the
// batch's column with the report's digits (decimal commas typed, as an
// Italian file has them).
tests.thePageAndTheBatchAgreeOnAPair = async (context, url) => {
  const page = await opened(context, url);
  await page.check('#analysis-pair');
  const pairs = [pairCase(['20', '50', '10', '100', '15', '0,6', '25', '98']),
                 pairCase(['20', '50', '10', '50', '10', '0,5', '0', '28']),
                 pairCase(['40', '30', '5', '20', '4', '-0,2', '29', '31'], true, true)];
  const file = path.join(scratch, 'pairs-agree.csv');
  fs.writeFileSync(file, 'n;media_x;ds_x;media_y;ds_y;r;punteggio_x;punteggio_y;deficit_se_x;deficit_se_y\n' +
    pairs.map((pair) => [...pair.texts, ...pair.high.map((high) => (high ? 'alto' : 'basso'))].join(';')).join('\n') + '\n');
  const rows = batchOutput(['--report-digits', file]).toString().trim().split('\n').map((line) => line.split(';'));
  const column = (row, name) => row[rows[0].indexOf(name)];
  // Where each number is in the report, in its order, and its column.
  const alone = (x) => [[/t = (\S+), gradi/, ['t_' + x]], [/tra i controlli = (\S+): (deficit|nessun deficit)/, ['p_' + x, null]],
                        [/inferiore = (\S+)%/, ['percent_below_' + x]],
                        [/95%: (\S+)% ; (\S+)%\)/, ['percent_below_' + x + '_lower', 'percent_below_' + x + '_upper']]];
  const places = [...alone('x'), ...alone('y'),
    [/t = (\S+), gradi/, ['udt_t']], [/ad una coda = (\S+), a due code = (\S+)\n/, ['udt_p_one_tailed', 'udt_p_two_tailed']],
    [/minore del soggetto = (\S+)%/, ['udt_percent_below']],
    [/95%: (\S+)% ; (\S+)%\)/, ['udt_percent_below_lower', 'udt_percent_below_upper']],
    [/effetto = (\S+) \(intervallo di fiducia del 95%: (\S+) ; (\S+)\)/, ['udt_effect', 'udt_effect_lower', 'udt_effect_upper']],
    [/t = (\S+), gradi di libertà = \d+, probabilità a due code = (\S+)\n/, ['rsdt_t', 'rsdt_p_two_tailed']],
    [/stessa direzione = (\S+)%/, ['rsdt_percent_more_extreme']], [/\(z_DCC\) = (\S+)\n/, ['z_dcc']]];
  const verdicts = { 'dissociazione classica': 'classica', 'dissociazione forte': 'forte', 'nessuna dissociazione': 'nessuna' };
  for (const [k, pair] of pairs.entries()) {
    await typePair(page, pair);
    await page.click('#pair-compute');
    await page.waitForFunction((count) => document.querySelectorAll('#reports .report').length === count, k + 1);
    const report = await page.$$eval('#reports .report', (reports) => reports[reports.length - 1].textContent);
    const row = rows[k + 1];
    let rest = report.slice(report.indexOf('OUTPUTS:'));
    const deficits = [];
    for (const [pattern, names] of places) {
      const found = pattern.exec(rest);
      check(found, `${pair.texts}: no ${pattern} in the report`);
      names.forEach((name, j) => {
        if (name === null) return deficits.push(found[j + 1] === 'deficit');
        check(found[j + 1] === column(row, name), `${pair.texts}: ${name} is ${found[j + 1]} in the page, ${column(row, name)} in the batch`);
      });
      rest = rest.slice(found.index + found[0].length);
    }
    const verdict = /Esito: (dissociazione classica|dissociazione forte|nessuna dissociazione)/.exec(rest);
    check(verdict && verdicts[verdict[1]] === column(row, 'dissociation'), `${pair.texts}: the verdict`);
    const tests = deficits[0] && deficits[1] ? 'entrambi' : deficits[0] ? 'x' : deficits[1] ? 'y' : '';
    check(tests === column(row, 'deficit_test'), `${pair.texts}: the tests with a deficit`);
  }
  check(JSON.stringify(rows.slice(1).map((row) => column(row, 'dissociation'))) === '["classica","forte","nessuna"]',
        'the pairs chosen do not cover the verdicts');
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

// Tails below a double's range: the page's core computes in double and
// carries them as logarithms, and prints what vardolen-batch prints, byte
// for byte, with and without the report's digits (p to 1e-633, the limits'
// percentages to 1e-4099).
tests.tailsBelowADoubleAreTheBatchs = async (context, url) => {
  await context.addInitScript(() => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => 2 }));
  const page = await opened(context, url);
  const fixture = path.join(__dirname, 'deep_tails.csv');
  await page.setInputFiles('#series-file', fixture);
  for (const digits of [false, true]) {
    await page.setChecked('#report-digits', digits);
    const output = await download(page, () => page.click('#score-series'));
    await page.waitForFunction(() => !document.getElementById('score-series').disabled);
    sameBytes(output, batchOutput(digits ? ['--report-digits', fixture] : [fixture]),
              'deep_tails.csv' + (digits ? ' with the report digits' : ''));
    if (!digits) {
      const text = output.toString('latin1');
      check(text.includes('1.909816388e-633') && text.includes('3.483192276e-4099'), 'the deep tails are printed');
    }
  }
};

// Control samples of 300 to 5000 (typical scores, within 4 SD): the page
// takes their Student t tails in its long double by the host's own form, and
// prints vardolen-batch's bytes with and without the report's digits (in
// double the tail's ln Gamma terms moved a tenth digit in one row in a
// hundred).
tests.largeSamplesAreTheBatchsToTheLastDigit = async (context, url) => {
  await context.addInitScript(() => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => 2 }));
  const page = await opened(context, url);
  const fixture = path.join(__dirname, 'large_samples.csv');
  await page.setInputFiles('#series-file', fixture);
  for (const digits of [false, true]) {
    await page.setChecked('#report-digits', digits);
    const output = await download(page, () => page.click('#score-series'));
    await page.waitForFunction(() => !document.getElementById('score-series').disabled);
    sameBytes(output, batchOutput(digits ? ['--report-digits', fixture] : [fixture]),
              'large_samples.csv' + (digits ? ' with the report digits' : ''));
  }
};

// A series of typical rows (N from 5 to 200, scores within 4 SD), as the
// benchmark makes them.
function typicalSeries(rows) {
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
  return lines.join('\n') + '\n';
}

// A long series shows the rows done and the time left, and "Annulla" stops
// it half-way: nothing is downloaded, then or later, and the page goes on
// working (a case, and a series to its end).
tests.aSeriesCancelledHalfWayLeavesNothing = async (context, url) => {
  await context.addInitScript(() => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => 2 }));
  const page = await opened(context, url);
  const file = path.join(scratch, 'series-10000.csv');
  if (!fs.existsSync(file)) fs.writeFileSync(file, typicalSeries(10000));
  const downloads = [];
  page.on('download', (download) => downloads.push(download.suggestedFilename()));
  await page.setInputFiles('#series-file', file);
  // Pressed from the page the moment the run is seen half-way, so that a
  // fast machine cannot finish first.
  await page.evaluate(() => {
    const progress = document.getElementById('series-progress');
    new MutationObserver((changes, observer) => {
      if (progress.value < 0.4) return;
      window.progressSeen = document.getElementById('series-status').textContent;
      observer.disconnect();
      document.getElementById('cancel-series').click();
    }).observe(document.getElementById('series-status'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('#score-series');
  check(await page.evaluate(() => document.activeElement.id) === 'cancel-series', '"Annulla" has the focus');
  await page.waitForFunction(() => /annullato/.test(document.getElementById('series-status').textContent));
  const seen = await page.evaluate(() => window.progressSeen);
  check(/\d+ righe calcolate \(\d+%\)/.test(seen), 'the progress says no rows done: ' + seen);
  check(!(await page.isVisible('#series-progress')) && !(await page.isVisible('#cancel-series')),
        'the progress bar or "Annulla" stays after cancelling');
  // A case, then a whole series: the only download is the latter's.
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1);
  await page.setInputFiles('#series-file', path.join(fixtures, 'italian_export.csv'));
  await download(page, () => page.click('#score-series'));
  check(JSON.stringify(downloads) === JSON.stringify(['italian_export-risultati.csv']), 'downloads: ' + downloads);
  check(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
};

// A workbook that cannot be read says why, with no progress bar beside it.
tests.aRefusedSeriesLeavesNoProgress = async (context, url) => {
  const page = await opened(context, url);
  const broken = path.join(scratch, 'broken.xlsx');
  fs.writeFileSync(broken, Buffer.concat([Buffer.from('PK\x03\x04'), Buffer.alloc(200, 7)]));
  await page.setInputFiles('#series-file', broken);
  await page.click('#score-series');
  await page.waitForFunction(() => !document.getElementById('score-series').disabled);
  const status = await page.textContent('#series-status');
  check(status.startsWith('broken.xlsx: ') && status.length > 'broken.xlsx: '.length, 'the status: ' + status);
  check(!(await page.isVisible('#series-progress')), 'the progress bar is shown beside the error');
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
  // The watch itself sees a request when there is one (the page's policy
  // refuses all others: a navigation).
  await page.goto(url + '?watched');
  check(requests.some((url) => url.includes('?watched')), 'the watch saw no request at all');
};

// The page's policy, and not only its code, keeps it to itself: a script
// slipped into it does not run, and a request it makes is refused before
// it leaves (the server sees none).
tests.thePolicyRefusesScriptsAndRequests = async (context, url, place, server) => {
  const page = await opened(context, url);
  const blocked = await page.evaluate(async (probe) => {
    const violations = window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
    const script = document.createElement('script');
    script.textContent = 'window.injected = true;';
    document.body.appendChild(script);
    const handler = document.createElement('div');
    handler.innerHTML = '<img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" onload="window.injected = true">';
    document.body.appendChild(handler);
    let fetched = true;
    try {
      await fetch(probe);
    } catch (error) {
      fetched = false;
    }
    return { injected: window.injected === true, fetched: fetched };
  }, `http://127.0.0.1:${server.address().port}/probe`);
  check(!blocked.injected, 'an injected script ran');
  check(!blocked.fetched, 'a fetch went through');
  // Both refused by the policy, not by chance.
  await page.waitForFunction(() => window.violations.includes('script-src-elem') &&
                                   window.violations.includes('connect-src'));
  check(!server.requests.some((request) => request.startsWith('/probe')), 'the server was asked for /probe');
};

// The single file needs nothing beside it: alone in its folder, opened
// from disk, it loads, computes, draws and saves without asking for any
// other file.
tests.theSingleFileNeedsNothingBesideIt = async (context, url, place) => {
  if (place !== 'single') return 'only for the single file';
  check(JSON.stringify(fs.readdirSync(alone)) === '["vardolen.html"]', 'the folder holds ' + fs.readdirSync(alone));
  const requests = [];
  context.on('request', (request) => {
    if (!/^(blob|data):/.test(request.url())) requests.push(request.url());
  });
  const page = await opened(context, url);
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.waitForSelector('#picture svg');
  const saved = await download(page, () => page.click('#save-output'));
  sameBytes(saved, desktop(',', 'saved', [['50', '10', '20', '65']]), 'the saved results');
  check(JSON.stringify(requests) === JSON.stringify([url]), 'requests: ' + requests.join(', '));
};

// The zip for a web server holds the page's files, the same bytes as the
// folder the other tests serve.
tests.theZipHoldsThePage = async (context, url, place) => {
  if (place !== 'http') return 'once';
  const zip = fs.readFileSync(path.join(assembled, 'vardolen-web.zip'));
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const entries = {};
  for (let at = zip.readUInt32LE(end + 16), k = 0; k < zip.readUInt16LE(end + 10); ++k) {
    const name = zip.subarray(at + 46, at + 46 + zip.readUInt16LE(at + 28)).toString();
    const local = zip.readUInt32LE(at + 42);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entries[name] = require('zlib').inflateRawSync(zip.subarray(start, start + zip.readUInt32LE(at + 20)));
    at += 46 + zip.readUInt16LE(at + 28) + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  const files = fs.readdirSync(web).sort();
  check(JSON.stringify(Object.keys(entries).sort()) === JSON.stringify(files.map((name) => 'vardolen/' + name)),
        'the zip holds ' + Object.keys(entries));
  for (const name of files) sameBytes(entries['vardolen/' + name], fs.readFileSync(path.join(web, name)), name);
  for (const name of ['index.html', 'app.js', 'vardolen-core.js', 'icon.svg']) {
    check(files.includes(name), 'the page lacks ' + name);
  }
  check(!files.some((name) => /\.(cpp|txt)$/.test(name)), 'the page holds its sources: ' + files);
  const sums = fs.readFileSync(path.join(assembled, 'SHA256SUMS')).toString();
  for (const name of ['vardolen.html', 'vardolen-web.zip']) {
    const sum = require('crypto').createHash('sha256').update(fs.readFileSync(path.join(assembled, name))).digest('hex');
    check(sums.includes(`${sum}  ${name}\n`), 'SHA256SUMS lacks ' + name);
  }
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

// What does not fit the window: anything wider than it, the results
// scrolling sideways, the picture's text under 11 pixels, a control over
// another.
function layoutProblems(page) {
  return page.evaluate(() => {
    const found = [];
    if (document.documentElement.scrollWidth > window.innerWidth) {
      found.push(`page ${document.documentElement.scrollWidth} wider than ${window.innerWidth}`);
    }
    // The results read without sideways scrolling.
    for (const element of document.querySelectorAll('#results-section, #results-section *')) {
      if (element.getBoundingClientRect().right > window.innerWidth + 0.5) {
        found.push(`${element.id || element.className || element.tagName} of the results past the right edge`);
      }
      if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'visible') {
        found.push(`${element.id || element.className || element.tagName} scrolls sideways`);
      }
    }
    // The picture's smallest text, in CSS pixels as shown.
    const sizes = [...document.querySelectorAll('#picture svg text')]
      .map((text) => Number(text.getAttribute('font-size')) * text.getScreenCTM().a);
    if (!sizes.length || Math.min(...sizes) < 11) found.push(`picture text of ${Math.min(...sizes)} px`);
    const controls = [...document.querySelectorAll('label, input, textarea, button, .message, #reports, progress, h1, h2, p, figure')]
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
}

// At a laptop's size, a phone's, and a laptop's at 200% zoom: nothing wider
// than the window, no control over another, with either form shown;
// screenshots to look at.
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
    const problems = await layoutProblems(page);
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, `${name}-${width}x${height}.png`), fullPage: true });
    check(problems.length === 0, `${width}x${height}: ${problems.join('; ')}`);
    // The comparison: its report and picture, and a message beside a field.
    await page.check('#analysis-pair');
    await typePair(page, referencePairs[0]);
    await page.click('#pair-compute');
    await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 2);
    await page.waitForFunction(() => /Dissociazione/.test(document.getElementById('picture').textContent));
    await typePair(page, pairCase(['20', '400', '80', '50', '10', '1', '800', '49']));
    await page.click('#pair-compute');
    const pairProblems = await layoutProblems(page);
    await page.screenshot({ path: path.join(shots, `${name}-pair-${width}x${height}.png`), fullPage: true });
    check(pairProblems.length === 0, `the comparison at ${width}x${height}: ${pairProblems.join('; ')}`);
    await page.close();
  }
};

// The battery: the page's third form, held to the desktop's window through
// desktop_report's "batteria" (the same Qt-free functions the window uses).
const batteryFixtures = path.join(root, 'tests', 'battery');

function desktopBattery(mode, norms, decimal, correlations, sitting) {
  return execFileSync(desktopReport, [',', 'batteria', mode, norms, decimal, correlations, sitting.group, sitting.code,
                                      sitting.date, sitting.note, ...sitting.scores.flat()]);
}

async function showBattery(page) {
  await page.check('#analysis-battery');
  await page.waitForSelector('#battery-rows tr');
}

async function retype(page, selector, text) {
  await page.focus(selector);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// The sitting typed by keyboard: the group chosen, the code, the date and
// the note, then from the first score cell each test's score (or none),
// Enter moving to the next; after the last, Enter is on "Calcola".
async function typeSitting(page, sitting) {
  await page.selectOption('#battery-group', sitting.group);
  await retype(page, '#battery-code', sitting.code);
  await retype(page, '#battery-date', sitting.date);
  await retype(page, '#battery-note', sitting.note);
  const tests = await page.$$eval('#battery-rows tr', (rows) => rows.map((row) => row.dataset.test));
  for (const [test] of sitting.scores) check(tests.includes(test), `the table has no row for ${test}`);
  await page.focus('#battery-score1');
  for (const test of tests) {
    const given = sitting.scores.find(([name]) => name === test);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    if (given && given[1]) await page.keyboard.type(given[1]);
    await page.keyboard.press('Enter');
  }
  check(await page.evaluate(() => document.activeElement.id) === 'battery-compute',
        'Enter after the last score is not on "Calcola"');
}

async function computeBattery(page) {
  const before = await reportCount(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => document.querySelectorAll('#reports .report').length > n, before,
                             { timeout: 60000 });
  await page.waitForSelector('#picture svg');
}

const exampleSitting = {
  group: '8 anni', code: 'P-07', date: '03/01/2027', note: 'Seduta di prova',
  scores: [['Memoria di cifre avanti', '4'], ['Memoria di cifre indietro', '2,5'], ['Vocabolario', '31'],
           ['Tempo di lettura', '160'], ['Errori di lettura', '9'], ['Fluenza semantica', '12']],
};

// The example set (with its correlations), six tests typed, one refused:
// the report, its saving, the picture and the report's CSV are the
// desktop's to the byte; the refused score is marked in its row with the
// worksheet's reason and the others are scored; the picture has a point
// per test scored.
tests.aBatteryIsReportedAsTheDesktopDoes = async (context, url) => {
  const page = await opened(context, url);
  await showBattery(page);
  check(/inventati/.test(await page.$eval('#battery-set', (select) => select.selectedOptions[0].textContent)),
        'the example set is not named as invented numbers');
  await typeSitting(page, exampleSitting);
  const started = Date.now();
  await computeBattery(page);
  console.log(`     the example's six tests with their correlations scored in ${Date.now() - started} ms`);
  sameBytes(await reportsText(page), desktopBattery('text', 'esempio', '', '', exampleSitting), 'the report');
  const saved = await download(page, () => page.click('#save-output'));
  sameBytes(saved, desktopBattery('saved', 'esempio', '', '', exampleSitting), 'the saved results');
  const marks = await page.$$eval('#battery-rows tr', (rows) => rows.map((row) => [row.dataset.test,
    row.querySelector('.outcome').textContent, row.classList.contains('refused')]));
  const refused = marks.filter((mark) => mark[2]);
  check(refused.length === 1 && refused[0][0] === 'Memoria di cifre indietro' &&
        /Inserire solo dati numerici/.test(refused[0][1]), `the refused score's row: ${JSON.stringify(refused)}`);
  const scoredRows = marks.filter((mark) => /deficit/.test(mark[1]) && !mark[2]);
  check(scoredRows.length === 5, `rows scored: ${JSON.stringify(marks)}`);
  const svg = await download(page, () => page.click('#save-svg'));
  sameBytes(svg, desktopBattery('svg', 'esempio', '', '', exampleSitting), 'the profile picture');
  const points = (svg.toString().match(/<circle /g) || []).length;
  check(points === 5, `the profile has ${points} points for 5 tests scored`);
  const csv = await download(page, () => page.click('#battery-csv'));
  sameBytes(csv, desktopBattery('csv', 'esempio', '', '', exampleSitting), 'the report\'s CSV');
  check(page.errors.length === 0, page.errors.join('; '));
};

// A set from a spreadsheet's Italian export (decimal commas, a two-line
// note, a row without its mean, a test whose high scores are the deficit):
// imported, its unused row named, scored as the desktop scores it; its
// correlations imported, the healthy people's figures and the profile's
// D² as the desktop's; kept after a reload, exported, removed.
tests.anItalianNormsFileIsImportedAndKept = async (context, url) => {
  const page = await opened(context, url);
  await showBattery(page);
  await page.click('#battery-manage');
  await page.setInputFiles('#battery-import', path.join(batteryFixtures, 'norme.csv'));
  await page.waitForFunction(() => /Importato/.test(document.getElementById('battery-norms-status').textContent));
  const status = await page.textContent('#battery-norms-status');
  check(/riga 6: media/.test(status), `the row without its mean is not named: ${status}`);
  check(await page.$eval('#battery-set', (select) => select.selectedOptions[0].textContent) === 'norme',
        'the imported set is not the one chosen');
  const sitting = { group: '8 anni', code: 'B-12', date: '02/01/2027', note: 'Prima riga\nseconda riga',
                    scores: [['Memoria di prosa', '7'], ['Tempo di lettura', '181'], ['Vocabolario', '1010']] };
  await typeSitting(page, sitting);
  await computeBattery(page);
  const norms = path.join(batteryFixtures, 'norme.csv');
  sameBytes(await reportsText(page), desktopBattery('text', norms, '', '', sitting), 'the report');
  const deficits = await page.$$eval('#battery-rows tr.deficit', (rows) => rows.map((row) => row.dataset.test));
  check(deficits.includes('Tempo di lettura'), `a high time is no deficit: ${deficits}`);
  // A matrix that cannot hold is refused, in words naming its tests.
  const impossible = '\ufeff;Memoria di prosa;Tempo di lettura;Vocabolario\r\nMemoria di prosa;1;;\r\n' +
    'Tempo di lettura;0,9;1;\r\nVocabolario;0,9;-0,9;1\r\n';
  await page.setInputFiles('#battery-correlations', { name: 'impossibili.csv', mimeType: 'text/csv',
                                                      buffer: Buffer.from(impossible) });
  await page.waitForFunction(() => /impossibili\.csv/.test(document.getElementById('battery-norms-status').textContent));
  const refusal = await page.textContent('#battery-norms-status');
  check(/Vocabolario/.test(refusal), `the impossible matrix's refusal: ${refusal}`);
  await page.setInputFiles('#battery-correlations', path.join(batteryFixtures, 'correlazioni.csv'));
  await page.waitForFunction(() => /Correlazioni importate/.test(document.getElementById('battery-norms-status').textContent));
  await page.focus('#battery-compute');
  await computeBattery(page);
  const correlations = path.join(batteryFixtures, 'correlazioni.csv');
  const withMatrix = desktopBattery('text', norms, '', correlations, sitting).toString();
  const reports = (await reportsText(page)).split('\n').slice(-withMatrix.split('\n').length).join('\n');
  sameBytes(reports, withMatrix, 'the report with the correlations');
  check(/D²|D2/.test(withMatrix), 'the desktop\'s report has no D²: the comparison proves nothing');
  // Kept: after a reload the set is there with its correlations.
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await showBattery(page);
  const names = await page.$$eval('#battery-set option', (options) => options.map((option) => option.textContent));
  check(names.includes('norme') && names.some((name) => /inventati/.test(name)), `kept sets: ${names}`);
  await page.selectOption('#battery-set', { label: 'norme' });
  check(/correlazioni tra i test/.test(await page.textContent('#battery-set-note')) &&
        !/Senza/.test(await page.textContent('#battery-set-note')), 'the kept set lost its correlations');
  await page.click('#battery-manage');
  const exported = await download(page, () => page.click('#battery-export'));
  check(/^test;gruppo;media;ds;n;deficit_se;nota\r\n/.test(exported.toString('latin1')) &&
        /12,5;3,2;40;basso/.test(exported.toString('latin1')), `the export: ${exported.toString('latin1').slice(0, 200)}`);
  page.onDialog = (dialog) => dialog.accept();
  await page.click('#battery-remove');
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  const left = await page.$$eval('#battery-set option', (options) => options.map((option) => option.textContent));
  check(!left.includes('norme'), `the removed set is still kept: ${left}`);
  check(page.errors.length === 0, page.errors.join('; '));
};

// A norms file whose numbers read two ways (1.100) is asked about, the
// choice beside the import; answered, it is imported with that mark.
tests.aNormsFileOfUndecidedDecimalsIsAsked = async (context, url) => {
  const page = await opened(context, url);
  await showBattery(page);
  await page.click('#battery-manage');
  const file = { name: 'dubbie.csv', mimeType: 'text/csv',
                 buffer: Buffer.from('test;media;ds;n\r\nLettura;1.100;2.250;30\r\n') };
  await page.setInputFiles('#battery-import', file);
  await page.waitForFunction(() => /dubbie\.csv/.test(document.getElementById('battery-norms-status').textContent));
  check(/Separatore decimale/.test(await page.textContent('#battery-norms-status')) &&
        await page.evaluate(() => document.activeElement.id) === 'battery-decimal',
        `the question: ${await page.textContent('#battery-norms-status')}`);
  await page.selectOption('#battery-decimal', '.');
  await page.setInputFiles('#battery-import', file);
  await page.waitForFunction(() => /Importato/.test(document.getElementById('battery-norms-status').textContent));
  const row = await page.$$eval('#battery-rows tr td', (cells) => cells.slice(0, 4).map((cell) => cell.textContent));
  check(JSON.stringify(row) === JSON.stringify(['Lettura', '1,1', '2,25', '30']), `the row read: ${row}`);
};

// A set whose tests all come from one control sample offers two of them
// compared with the two-test analysis: the report is the desktop's
// "Confronta due test..."; a pair without a correlation is refused in
// words. The example set, of no one sample, does not offer it.
tests.twoTestsOfOneSampleAreComparedAsTheDesktopDoes = async (context, url) => {
  const folder = fs.mkdtempSync(path.join(scratch, 'pair-'));
  const norms = path.join(folder, 'un-campione.csv');
  const correlations = path.join(folder, 'un-campione-correlazioni.csv');
  fs.writeFileSync(norms, 'test;media;ds;n;deficit_se;campione_unico\r\nA;50;10;30;basso;30\r\n' +
                          'B;100;15;30;alto;30\r\nC;20;4;30;basso;30\r\n');
  fs.writeFileSync(correlations, ';A;B\r\nA;1;\r\nB;-0.45;1\r\n');
  const page = await opened(context, url);
  await showBattery(page);
  check(await page.$eval('#battery-pair', (element) => element.hidden), 'the example set offers a comparison');
  await page.click('#battery-manage');
  await page.selectOption('#battery-decimal', '.');
  await page.setInputFiles('#battery-import', norms);
  await page.waitForFunction(() => /Importato/.test(document.getElementById('battery-norms-status').textContent));
  await page.setInputFiles('#battery-correlations', correlations);
  await page.waitForFunction(() => /Correlazioni importate/.test(document.getElementById('battery-norms-status').textContent));
  const sitting = { group: '', code: 'C-3', date: '03/01/2027', note: '', scores: [['A', '30'], ['B', '120'], ['C', '19']] };
  await typeSitting(page, sitting);
  await page.selectOption('#battery-pair-x', 'A');
  await page.selectOption('#battery-pair-y', 'B');
  await page.click('#battery-pair-compare');
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1);
  sameBytes(await reportsText(page), desktopBattery('confronto:A:B', norms, '.', correlations, sitting),
            'the comparison of A and B');
  await page.waitForSelector('#picture svg');
  await page.selectOption('#battery-pair-y', 'C');
  await page.click('#battery-pair-compare');
  await page.waitForFunction(() => /non comprendono A e C/.test(document.getElementById('battery-message').textContent));
  check(await reportCount(page) === 1, 'a refused comparison was reported');
  check(page.errors.length === 0, page.errors.join('; '));
};

// A browser that keeps nothing (a private window, its storage full): an
// imported set is used all the same, and the user is told it will not be
// kept.
tests.aSetTheBrowserWillNotKeepIsToldAndUsed = async (context, url) => {
  await context.addInitScript(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  const page = await opened(context, url);
  await showBattery(page);
  await page.click('#battery-manage');
  await page.setInputFiles('#battery-import', path.join(batteryFixtures, 'norme.csv'));
  await page.waitForFunction(() => /Importato/.test(document.getElementById('battery-norms-status').textContent));
  check(/non conserva/.test(await page.textContent('#battery-norms-status')), 'the user is not told');
  const sitting = { group: '9 anni', code: 'N-1', date: '02/01/2027', note: '', scores: [['Memoria di prosa', '10']] };
  await typeSitting(page, sitting);
  await computeBattery(page);
  sameBytes(await reportsText(page), desktopBattery('text', path.join(batteryFixtures, 'norme.csv'), '', '', sitting),
            'the report from the set not kept');
};

// A sitting saved (the desktop's file, to the byte) and reopened in a fresh
// page gives the same report; one whose norms changed since says which; a
// file that is no sitting is told.
tests.aSittingSavedAndReopenedGivesTheSameReport = async (context, url) => {
  const page = await opened(context, url);
  await showBattery(page);
  await typeSitting(page, exampleSitting);
  await computeBattery(page);
  const first = await reportsText(page);
  const file = await download(page, () => page.click('#battery-save-sitting'));
  sameBytes(file, desktopBattery('seduta', 'esempio', '', '', exampleSitting), 'the sitting\'s file');
  await page.close();
  const again = await opened(context, url);
  await showBattery(again);
  await again.setInputFiles('#battery-open-sitting', { name: 'P-07.seduta', mimeType: 'text/plain', buffer: file });
  await again.waitForFunction(() => document.getElementById('battery-code').value === 'P-07');
  check(await again.textContent('#battery-status') === '', 'unchanged norms said to have changed');
  await again.focus('#battery-compute');
  await computeBattery(again);
  sameBytes(await reportsText(again), first, 'the reopened sitting\'s report');
  const changed = Buffer.from(file.toString('latin1').replace(/(test=Vocabolario\t31\t)[^\t]+/, '$1 99'), 'latin1');
  check(!changed.equals(file), 'the sitting file has no Vocabolario to change');
  await again.setInputFiles('#battery-open-sitting', { name: 'P-07.seduta', mimeType: 'text/plain', buffer: changed });
  await again.waitForFunction(() => /cambiate/.test(document.getElementById('battery-status').textContent));
  check(/Vocabolario: media/.test(await again.textContent('#battery-status')), 'the changed test is not named');
  await again.setInputFiles('#battery-open-sitting', { name: 'x.seduta', mimeType: 'text/plain', buffer: Buffer.from('niente') });
  await again.waitForFunction(() => /non si apre come seduta/.test(document.getElementById('battery-message').textContent));
  check(again.errors.length === 0, again.errors.join('; '));
};

// Twenty tests whose correlations differ (0.6 to the power of how far
// apart they stand): the healthy people's figures are simulated, in the
// page's worker, while the page goes on answering (a script run and a Tab
// taken before the report comes); the report is the desktop's.
tests.twentyCorrelatedTestsAreScoredWhileThePageAnswers = async (context, url) => {
  const names = Array.from({ length: 20 }, (_, k) => `Prova ${String(k + 1).padStart(2, '0')}`);
  const comma = (value) => String(value).replace('.', ',');
  const norms = 'test;media;ds;n;deficit_se\r\n' + names.map((name, k) =>
    `${name};${comma(50 + k / 2)};${comma(10 - k / 10)};${30 + k};${k % 7 === 3 ? 'alto' : 'basso'}\r\n`).join('');
  const matrix = ';' + names.join(';') + '\r\n' + names.map((name, i) => name + names.map((_, j) =>
    ';' + (j <= i ? comma(Number((0.6 ** (i - j)).toFixed(6))) : '')).join('') + '\r\n').join('');
  const folder = fs.mkdtempSync(path.join(scratch, 'twenty-'));
  fs.writeFileSync(path.join(folder, 'venti.csv'), norms);
  fs.writeFileSync(path.join(folder, 'venti-correlazioni.csv'), matrix);
  const sitting = { group: '', code: 'V-20', date: '03/01/2027', note: '',
                    scores: names.map((name, k) => [name, String(k % 5 === 0 ? 25 + k : 48 + k / 2)]) };
  const page = await opened(context, url);
  await showBattery(page);
  await page.click('#battery-manage');
  await page.selectOption('#battery-decimal', ',');
  await page.setInputFiles('#battery-import', path.join(folder, 'venti.csv'));
  await page.waitForFunction(() => /Importato/.test(document.getElementById('battery-norms-status').textContent));
  await page.setInputFiles('#battery-correlations', path.join(folder, 'venti-correlazioni.csv'));
  await page.waitForFunction(() => /Correlazioni importate/.test(document.getElementById('battery-norms-status').textContent));
  await typeSitting(page, sitting);
  const started = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#battery-worksheet[aria-busy="true"]');
  await page.keyboard.press('Tab');
  const answered = await page.evaluate(() => [document.getElementById('battery-worksheet').getAttribute('aria-busy'),
                                               document.activeElement.id]);
  check(answered[0] === 'true' && answered[1] === 'battery-csv',
        `the page did not answer while scoring: ${JSON.stringify(answered)}`);
  await page.waitForFunction(() => document.querySelectorAll('#reports .report').length === 1, null,
                             { timeout: 120000 });
  console.log(`     twenty correlated tests scored in the worker in ${Date.now() - started} ms`);
  // The focus stays where the user left it while the page scored.
  check(await page.evaluate(() => document.activeElement.id) === 'battery-csv', 'the focus was lost while scoring');
  const desktopText = desktopBattery('text', path.join(folder, 'venti.csv'), ',',
                                     path.join(folder, 'venti-correlazioni.csv'), sitting);
  check(/simulazione/.test(desktopText.toString()), 'the desktop\'s figures are not simulated: the case proves nothing');
  sameBytes(await reportsText(page), desktopText, 'the report of twenty tests');
  check(page.errors.length === 0, page.errors.join('; '));
};

// Printed after a single test's report, the battery's report is whole on
// one page and its profile follows; the form is not printed.
tests.theBatteryPrintsWithTheResults = async (context, url) => {
  const page = await opened(context, url);
  await typeCase(page, ['50', '10', '20', '65']);
  await page.click('#compute');
  await page.waitForSelector('#picture svg');
  await showBattery(page);
  await typeSitting(page, exampleSitting);
  await computeBattery(page);
  await page.waitForFunction(() => /Profilo di P-07/.test(document.getElementById('picture').textContent));
  const pdf = path.join(scratch, 'battery-print.pdf');
  await page.emulateMedia({ media: 'print' });
  await page.pdf({ path: pdf, format: 'A4' });
  const pageCount = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);
  const collapsed = (text) => text.replace(/\s+/g, ' ').trim();
  const printed = [];
  for (let k = 1; k <= pageCount; ++k) {
    printed.push(collapsed(execFileSync('pdftotext', ['-layout', '-f', String(k), '-l', String(k), pdf, '-']).toString()));
  }
  const report = collapsed(desktopBattery('text', 'esempio', '', '', exampleSitting).toString());
  check(printed.some((text) => text.includes(report)), 'the battery\'s report is not whole on any one page');
  check(/Profilo di P-07/.test(printed[printed.length - 1]), 'the last page lacks the profile');
  const all = printed.join(' ');
  check(!all.includes('Gestisci le norme') && !all.includes('Apri una seduta'), 'the battery\'s form is printed');
};

// At a phone's width, a laptop's and a laptop's at 200% zoom, the
// battery's form, report and profile: nothing wider than the window (the
// picture scrolls inside its frame, as the others do), no control over
// another; screenshots to look at.
tests.theBatteryFitsAPhone = async (context, url, name) => {
  for (const [width, height] of [[390, 844], [1366, 768], [683, 384]]) {
    const page = await opened(context, url);
    await page.setViewportSize({ width, height });
    await showBattery(page);
    await typeSitting(page, exampleSitting);
    await computeBattery(page);
    const problems = await layoutProblems(page);
    const wide = await page.$$eval('#results-section *, #picture-section *, #battery-worksheet *',
      (elements) => elements.filter((element) => element.offsetParent !== null &&
        element.getBoundingClientRect().right > window.innerWidth + 0.5 &&
        !element.closest('#picture')).map((element) => element.id || element.tagName));
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, `${name}-battery-${width}x${height}.png`), fullPage: true });
    check(problems.length === 0, `${width}x${height}: ${problems.join('; ')}`);
    check(wide.length === 0, `${width}x${height}: wider than the window: ${wide.join(', ')}`);
    await page.close();
  }
};

async function main() {
  // The page as it is handed on: the single file alone in a folder of its
  // own, and the zip's folder on a web server.
  execFileSync(process.execPath, [path.join(root, 'web', 'assemble.js'), assembled], { stdio: ['ignore', 'ignore', 'inherit'] });
  fs.mkdirSync(alone);
  fs.copyFileSync(path.join(assembled, 'vardolen.html'), path.join(alone, 'vardolen.html'));
  const server = await serve();
  const places = [
    ['single', 'file://' + path.join(alone, 'vardolen.html')],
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
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
