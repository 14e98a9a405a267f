// The page's controls and the core's functions: every check, number and
// line of text comes from the core (vardolen-core.js, the desktop's sources
// compiled to WebAssembly); this script only carries them between the two,
// keeps the control sample in the browser's storage and hands files to and
// from the user. A classic script: a page opened from disk may not load
// modules.
(function () {
  'use strict';

  const storageKey = 'vardolen.controlSample';
  const byId = (id) => document.getElementById(id);
  const fields = [0, 1, 2, 3].map((k) => byId('field' + k));
  const messages = [0, 1, 2, 3].map((k) => byId('message' + k));
  let core = null;
  let programTitle = '';
  // Each report's lines, in the order computed; the second and later ones
  // start with the separator the core puts between reports.
  let reports = [];
  let pictureSvg = '';

  // The browser's locale decides the separator of the numbers shown, as the
  // desktop's regional settings do.
  function decimalSeparator() {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  }

  // A message box's carriage returns are the page's line breaks.
  function shown(text) {
    return text.replace(/\r/g, '\n').replace(/\n{2,}/g, '\n').trim();
  }

  function clearMessages() {
    messages.forEach((message, k) => {
      message.textContent = '';
      fields[k].removeAttribute('aria-invalid');
    });
    byId('analysis-message').textContent = '';
  }

  function download(data, name, type) {
    const url = URL.createObjectURL(data instanceof Blob ? data : new Blob([data], { type: type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function rememberControlSample() {
    try {
      localStorage.setItem(storageKey, JSON.stringify(fields.slice(0, 3).map((f) => f.value)));
    } catch (e) {
      // Storage refused (a private window): the sample is simply not kept.
    }
  }

  function restoreControlSample() {
    try {
      const saved = JSON.parse(localStorage.getItem(storageKey) || 'null');
      if (Array.isArray(saved)) saved.slice(0, 3).forEach((text, k) => { fields[k].value = String(text); });
    } catch (e) {
      // Nothing stored.
    }
  }

  // The printed pages' heading: the program and when they were printed
  // (the print style shows it at the top of every page).
  function updatePrintHeading() {
    const now = new Date().toLocaleString(navigator.language, { dateStyle: 'long', timeStyle: 'short' });
    document.documentElement.style.setProperty('--print-heading', JSON.stringify(programTitle + ' \u2014 ' + now));
  }

  // Saving and printing are offered only when there is something to save or
  // print; the picture is of the last subject reported, and goes with it.
  function showResults() {
    const empty = reports.length === 0;
    byId('save-output').disabled = empty;
    byId('print').disabled = empty;
    byId('clear-results').disabled = empty;
    if (empty) showPicture('');
  }

  // The picture is never shown so small that its smallest label falls under
  // 11 CSS pixels: a narrower window scrolls it sideways instead.
  const smallestLabel = 11;

  function showPicture(svg) {
    pictureSvg = svg;
    byId('picture').innerHTML = svg;
    byId('picture-section').hidden = !svg;
    const picture = byId('picture').querySelector('svg');
    if (!picture) return;
    const sizes = [...picture.querySelectorAll('text')].map((text) => Number(text.getAttribute('font-size')));
    const smallest = Math.min(...sizes.filter((size) => size > 0));
    const width = Number(picture.getAttribute('width'));
    if (Number.isFinite(smallest) && width > 0) {
      picture.style.minWidth = Math.ceil(width * smallestLabel / smallest) + 'px';
    }
  }

  function compute(event) {
    event.preventDefault();
    clearMessages();
    const comment = commentLines(byId('comment'));
    const texts = fields.map((f) => f.value);
    const separator = decimalSeparator();
    const outcome = core.computeCase(texts, comment, separator, reports.length > 0);
    if (outcome.field !== undefined) {
      messages[outcome.field].textContent = shown(outcome.message);
      fields[outcome.field].setAttribute('aria-invalid', 'true');
      fields[outcome.field].focus();
      fields[outcome.field].select();
      return;
    }
    if (outcome.error !== undefined) {
      byId('analysis-message').textContent = outcome.error + '.';
      return;
    }
    rememberControlSample();
    byId('analysis-message').textContent = outcome.warnings.join('\n');
    addReport(outcome.lines, drawnOnce(outcome.picture));
    // The next subject starts at the score, as on the desktop, where the
    // results' "Ritorna al foglio di lavoro" brings the user back to it.
    fields[3].focus({ preventScroll: true });
    fields[3].select();
  }

  // The picture a compute kept (a CasePicture of the module), drawn once and
  // then let go.
  function drawnOnce(kept) {
    return () => {
      try {
        return kept.svg();
      } finally {
        kept.delete();
      }
    };
  }

  // A report of either analysis joins the results, and the last subject's
  // picture, drawn by picture() once the report is shown, replaces the one
  // before.
  function addReport(lines, picture) {
    reports.push(lines);
    const report = document.createElement('pre');
    report.className = 'report';
    report.textContent = lines.join('\n');
    byId('reports').appendChild(report);
    showResults();
    updatePrintHeading();
    // The last subject's picture goes until its own is drawn, just after.
    showPicture('');
    setTimeout(() => showPicture(picture()), 0);
    report.scrollIntoView({ block: 'nearest' });
  }

  // The comment's lines as the reports take them: a last empty line is
  // none.
  function commentLines(textarea) {
    return textarea.value.split(/\r?\n/).filter((line, k, all) => line !== '' || k < all.length - 1);
  }

  function clearData() {
    if (!window.confirm('Cancellare i dati del campione di controllo e il punteggio?')) return;
    fields.forEach((f) => { f.value = ''; });
    byId('comment').value = '';
    clearMessages();
    showPicture('');
    try {
      localStorage.removeItem(storageKey);
    } catch (e) {
      // Nothing stored.
    }
    fields[0].focus();
  }

  function saveOutput() {
    if (!reports.length) return;
    download(core.savedResults(reports.flat()), 'risultati.txt', 'text/plain;charset=windows-1252');
  }

  function print() {
    if (!reports.length) return;
    updatePrintHeading();
    window.print();
  }

  function savePictureSvg() {
    download(new TextEncoder().encode(pictureSvg), 'grafico.svg', 'image/svg+xml');
  }

  // The PNG is the SVG drawn at twice its size, as the desktop saves it.
  function savePicturePng() {
    const image = new Image();
    const url = URL.createObjectURL(new Blob([pictureSvg], { type: 'image/svg+xml' }));
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = 2 * image.width;
      canvas.height = 2 * image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(url);
      canvas.toBlob((blob) => download(blob, 'grafico.png', 'image/png'), 'image/png');
    };
    image.src = url;
  }

  function clearResults() {
    if (!reports.length || !window.confirm('Cancellare tutti i risultati?')) return;
    reports = [];
    byId('reports').textContent = '';
    showResults();
  }

  // The series is scored in workers made from the core's own script text,
  // so that it works from disk too, where no worker file may be loaded: one
  // per core, each reading the file in slices and scoring every n-th row,
  // handing its lines over a block of rows at a time.
  function seriesWorkerUrl() {
    const source = 'var _scriptDir = undefined;\nvar createVardolenCore = ' + createVardolenCore.toString() + ';\n' +
      '(' + function () {
        const ready = createVardolenCore();
        self.onmessage = (event) => {
          const job = event.data;
          ready.then((core) => {
            const reader = new FileReaderSync();
            const file = {
              size: job.file.size,
              read: (at, length) => new Uint8Array(reader.readAsArrayBuffer(job.file.slice(at, at + length))),
            };
            const outcome = core.scoreCaseSeries(file, job.reportDigits, job.decimal, job.shares, job.share,
              (bytes, lengths, rows, read) => {
                self.postMessage({ bytes: bytes, lengths: lengths, rows: rows, read: read },
                                 [bytes.buffer, lengths.buffer]);
              });
            self.postMessage({ done: outcome });
          }).catch((error) => {
            self.postMessage({ failed: String(error && error.message || error) });
          });
        };
      }.toString() + ')();';
    return URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  }

  // The run under way: its workers, the blocks each has handed over and not
  // yet merged, the output merged so far (blobs, which the browser may keep
  // out of the page's memory).
  let run = null;

  // The workers' next blocks in the file's order, once every worker has
  // handed its own: the header first, then row k of the file from worker
  // k mod n.
  function mergeBlocks() {
    while (run.queues.every((queue) => queue.length > 0)) {
      const blocks = run.queues.map((queue) => queue.shift());
      if (!run.headerMerged) {
        run.parts.push(new Blob([blocks[0].bytes]));
        run.headerMerged = true;
        continue;
      }
      const pieces = blocks.map((block) => {
        const list = [];
        let at = 0;
        for (const length of block.lengths) {
          list.push(block.bytes.subarray(at, at + length));
          at += length;
        }
        return list;
      });
      const n = blocks.length;
      if (n === 1) {
        run.parts.push(new Blob(pieces[0]));
      } else {
        const next = blocks.map(() => 0);
        const ordered = [];
        for (let row = run.rows; row < blocks[0].rows; ++row) ordered.push(pieces[row % n][next[row % n]++]);
        run.parts.push(new Blob(ordered));
      }
      run.rows = blocks[0].rows;
      run.read = Math.min(...blocks.map((block) => block.read));
    }
    showSeriesProgress();
  }

  function showSeriesProgress() {
    const fraction = run.file.size ? Math.min(1, run.read / run.file.size) : 1;
    const elapsed = (performance.now() - run.started) / 1000;
    // The time left once there is enough behind to judge by.
    const left = fraction > 0.02 && elapsed > 1 ? elapsed * (1 - fraction) / fraction : -1;
    byId('series-progress').value = fraction;
    byId('series-status').textContent = 'Calcolo in corso: ' + core.caseSeriesProgress(run.rows, fraction, left);
  }

  let seriesFile = null;

  function chooseSeries(file) {
    if (run) return;
    seriesFile = file || null;
    byId('score-series').disabled = !seriesFile;
    byId('series-status').textContent = seriesFile ? 'File scelto: ' + seriesFile.name : '';
  }

  // The run over, whichever way: its workers gone, the controls back.
  function endSeries() {
    run.workers.forEach((worker) => worker.terminate());
    URL.revokeObjectURL(run.url);
    run = null;
    byId('series-progress').hidden = true;
    byId('cancel-series').hidden = true;
    byId('score-series').disabled = !seriesFile;
    byId('series-file').disabled = false;
  }

  function cancelSeries() {
    if (!run) return;
    const name = run.file.name;
    endSeries();
    byId('series-status').textContent = name + ': calcolo annullato, nessun file scritto.';
    byId('score-series').focus();
  }

  function scoreSeries() {
    if (!seriesFile || run) return;
    const file = seriesFile;
    const shares = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 8));
    const url = seriesWorkerUrl();
    run = { file: file, url: url, workers: [], queues: [], parts: [], rows: 0, read: 0, headerMerged: false,
            started: performance.now(), outcomes: [] };
    const current = run;
    const progress = byId('series-progress');
    progress.hidden = false;
    progress.value = 0;
    byId('series-status').textContent = 'Calcolo in corso…';
    byId('score-series').disabled = true;
    byId('series-file').disabled = true;
    byId('cancel-series').hidden = false;
    byId('cancel-series').focus();
    const name = file.name.replace(/(\.[^.]*)?$/, '-risultati.csv');
    const job = { file: file, reportDigits: byId('report-digits').checked, decimal: byId('series-decimal').value,
                  shares: shares };
    const failed = (message) => {
      if (run !== current) return;
      endSeries();
      byId('series-status').textContent = file.name + ': il calcolo si è interrotto (' + message + ')';
    };
    const finished = () => {
      if (run !== current || current.outcomes.filter(Boolean).length < shares) return;
      const outcomes = current.outcomes;
      const refused = outcomes.find((outcome) => outcome.error !== undefined);
      endSeries();
      if (refused) {
        byId('series-status').textContent = file.name + ': ' + refused.error;
        if (refused.askDecimal) byId('series-decimal').focus();
        return;
      }
      download(new Blob(current.parts, { type: 'text/csv' }), name, 'text/csv');
      const failedRows = outcomes.reduce((sum, outcome) => sum + outcome.failed, 0);
      const blank = outcomes.reduce((sum, outcome) => sum + outcome.blank, 0);
      byId('series-status').textContent = core.caseSeriesSummary(outcomes[0].rows, failedRows, blank, name);
    };
    for (let share = 0; share < shares; ++share) {
      const worker = new Worker(url);
      current.workers.push(worker);
      current.queues.push([]);
      worker.onerror = (event) => failed(event.message || 'errore del calcolo');
      worker.onmessage = (event) => {
        if (run !== current) return;
        const message = event.data;
        if (message.failed !== undefined) {
          failed(message.failed);
        } else if (message.done !== undefined) {
          current.outcomes[share] = message.done;
          finished();
        } else {
          current.queues[share].push(message);
          mergeBlocks();
        }
      };
      // Each worker reads the file itself: no copy of it is held here.
      worker.postMessage(Object.assign({ share: share }, job));
    }
  }

  function setUp(loaded) {
    core = loaded;
    const texts = core.worksheetTexts();
    programTitle = texts.title;
    byId('title').textContent = texts.title;
    texts.captions.forEach((caption, k) => { byId('label' + k).textContent = caption; });
    byId('comment-label').textContent = texts.commentsCaption;
    byId('comment').maxLength = texts.commentMaxLength;
    restoreControlSample();
    showResults();
    byId('loading').hidden = true;
    byId('worksheet').hidden = false;
    byId('worksheet').addEventListener('submit', compute);
    byId('clear-data').addEventListener('click', clearData);
    byId('save-output').addEventListener('click', saveOutput);
    byId('print').addEventListener('click', print);
    byId('clear-results').addEventListener('click', clearResults);
    byId('save-svg').addEventListener('click', savePictureSvg);
    byId('save-png').addEventListener('click', savePicturePng);
    byId('series-file').addEventListener('change', (event) => chooseSeries(event.target.files[0]));
    byId('score-series').addEventListener('click', scoreSeries);
    byId('cancel-series').addEventListener('click', cancelSeries);
    const zone = byId('drop-zone');
    zone.addEventListener('dragover', (event) => { event.preventDefault(); zone.classList.add('over'); });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      chooseSeries(event.dataTransfer.files[0]);
    });
    window.addEventListener('beforeprint', updatePrintHeading);
    // Reports are kept nowhere else: leaving or reloading the page with some
    // asks first, as the desktop asks before it closes.
    window.addEventListener('beforeunload', (event) => {
      if (!reports.length && !run) return;
      event.preventDefault();
      event.returnValue = '';
    });
    fields[0].focus();
    // The comparison of two tests (pair.js), its own form beside this one.
    if (window.vardolenPair) {
      window.vardolenPair.setUp({ core: core, decimalSeparator: decimalSeparator, shown: shown,
                                  commentLines: commentLines, addReport: addReport, drawnOnce: drawnOnce,
                                  showPicture: showPicture,
                                  reportsFollow: () => reports.length > 0 });
    }
    // The battery of one patient (battery.js), the third form.
    if (window.vardolenBattery) {
      window.vardolenBattery.setUp({ core: core, decimalSeparator: decimalSeparator, shown: shown,
                                     addReport: addReport, download: download,
                                     reportsFollow: () => reports.length > 0 });
    }
    document.body.dataset.ready = 'true';
  }

  createVardolenCore().then(setUp, () => {
    byId('loading').textContent = 'Il programma non si è potuto caricare in questo browser.';
  });

  // Over http(s) the page keeps working offline: a service worker keeps its
  // files. Opened from disk it needs none.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:')) {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
})();
