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
  let reportLines = [];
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
      // Nothing usable stored.
    }
  }

  function compute(event) {
    event.preventDefault();
    clearMessages();
    const comment = byId('comment').value.split(/\r?\n/).filter((line, k, all) => line !== '' || k < all.length - 1);
    const texts = fields.map((f) => f.value);
    const separator = decimalSeparator();
    const outcome = core.computeCase(texts, comment, separator, reportLines.length > 0);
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
    reportLines = reportLines.concat(outcome.lines);
    // The picture follows the report, once the report is on the screen.
    setTimeout(() => {
      pictureSvg = core.casePicture(texts, comment, separator);
      byId('picture').innerHTML = pictureSvg;
      byId('picture-section').hidden = !pictureSvg;
    }, 0);
    const reports = byId('reports');
    reports.textContent = reportLines.join('\n');
    reports.scrollTop = reports.scrollHeight;
    byId('results-section').scrollIntoView({ block: 'nearest' });
    byId('save-output').focus();
  }

  function clearData() {
    if (!window.confirm('Cancellare i dati del campione di controllo e il punteggio?')) return;
    fields.forEach((f) => { f.value = ''; });
    byId('comment').value = '';
    clearMessages();
    try {
      localStorage.removeItem(storageKey);
    } catch (e) {
      // Nothing stored.
    }
    fields[0].focus();
  }

  function saveOutput() {
    download(core.savedResults(reportLines), 'risultati.txt', 'text/plain;charset=windows-1252');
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
    if (!reportLines.length || !window.confirm('Cancellare tutti i risultati?')) return;
    reportLines = [];
    byId('reports').textContent = '';
  }

  // The series is scored in workers made from the core's own script text,
  // so that it works from disk too, where no worker file may be loaded: one
  // per core, each reading the whole file and scoring every n-th row.
  function seriesWorkerUrl() {
    const source = 'var _scriptDir = undefined;\nvar createVardolenCore = ' + createVardolenCore.toString() + ';\n' +
      '(' + function () {
        const ready = createVardolenCore();
        self.onmessage = (event) => {
          const job = event.data;
          Promise.all([ready, job.file.arrayBuffer()]).then(([core, buffer]) => {
            const outcome = core.scoreCaseSeries(new Uint8Array(buffer), job.reportDigits, job.decimal, job.shares,
                                                 job.share,
                                                 (rows, bytes) => { self.postMessage({ progress: bytes }); });
            self.postMessage({ done: outcome }, outcome.output ? [outcome.output.buffer] : []);
          }).catch((error) => {
            self.postMessage({ failed: String(error && error.message || error) });
          });
        };
      }.toString() + ')();';
    return URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  }

  // The workers' pieces in the file's order: the header, then row k from
  // worker k mod n.
  function merged(outcomes) {
    const pieces = outcomes.map((outcome) => {
      const list = [];
      let at = 0;
      for (const length of outcome.lengths) {
        list.push(outcome.output.subarray(at, at + length));
        at += length;
      }
      return list;
    });
    if (outcomes.length === 1) return pieces[0];
    const parts = [pieces[0][0]];
    const next = outcomes.map(() => 1);
    for (let row = 0; row < outcomes[0].rows; ++row) {
      const owner = row % outcomes.length;
      parts.push(pieces[owner][next[owner]++]);
    }
    return parts;
  }

  let seriesFile = null;
  let seriesRunning = false;

  function chooseSeries(file) {
    if (seriesRunning) return;
    seriesFile = file || null;
    byId('score-series').disabled = !seriesFile;
    byId('series-status').textContent = seriesFile ? 'File scelto: ' + seriesFile.name : '';
  }

  function scoreSeries() {
    if (!seriesFile || seriesRunning) return;
    const file = seriesFile;
    const progress = byId('series-progress');
    const status = byId('series-status');
    seriesRunning = true;
    progress.hidden = false;
    progress.value = 0;
    status.textContent = 'Calcolo in corso…';
    byId('score-series').disabled = true;
    byId('series-file').disabled = true;
    const name = file.name.replace(/(\.[^.]*)?$/, '-risultati.csv');
    const reportDigits = byId('report-digits').checked;
    const decimal = byId('series-decimal').value;
    const shares = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 8));
    const url = seriesWorkerUrl();
    const read = new Array(shares).fill(0);
    const workers = [];
    const jobs = [];
    for (let share = 0; share < shares; ++share) {
      jobs.push(new Promise((resolve, reject) => {
        const worker = new Worker(url);
        workers.push(worker);
        worker.onerror = (event) => reject(new Error(event.message || 'errore del calcolo'));
        worker.onmessage = (event) => {
          if (event.data.progress !== undefined) {
            read[share] = event.data.progress;
            progress.value = file.size ? Math.min(...read) / file.size : 1;
          } else if (event.data.failed !== undefined) {
            reject(new Error(event.data.failed));
          } else {
            resolve(event.data.done);
          }
        };
        // Each worker reads the file itself: no copy of it is held here.
        worker.postMessage({ file: file, reportDigits: reportDigits, decimal: decimal, shares: shares, share: share });
      }));
    }
    Promise.all(jobs).then((outcomes) => {
      const refused = outcomes.find((outcome) => outcome.error !== undefined);
      if (refused) {
        status.textContent = file.name + ': ' + refused.error;
        if (refused.askDecimal) byId('series-decimal').focus();
        return;
      }
      download(new Blob(merged(outcomes)), name, 'text/csv');
      const failed = outcomes.reduce((sum, outcome) => sum + outcome.failed, 0);
      const blank = outcomes.reduce((sum, outcome) => sum + outcome.blank, 0);
      status.textContent = core.caseSeriesSummary(outcomes[0].rows, failed, blank, name);
    }).catch((error) => {
      status.textContent = file.name + ': il calcolo si è interrotto (' + error.message + ')';
    }).finally(() => {
      workers.forEach((worker) => worker.terminate());
      URL.revokeObjectURL(url);
      seriesRunning = false;
      progress.value = 1;
      byId('score-series').disabled = false;
      byId('series-file').disabled = false;
    });
  }

  function setUp(loaded) {
    core = loaded;
    const texts = core.worksheetTexts();
    byId('title').textContent = texts.title;
    texts.captions.forEach((caption, k) => { byId('label' + k).textContent = caption; });
    byId('comment-label').textContent = texts.commentsCaption;
    byId('comment').maxLength = texts.commentMaxLength;
    restoreControlSample();
    byId('loading').hidden = true;
    byId('worksheet').hidden = false;
    byId('worksheet').addEventListener('submit', compute);
    byId('clear-data').addEventListener('click', clearData);
    byId('save-output').addEventListener('click', saveOutput);
    byId('print').addEventListener('click', () => window.print());
    byId('clear-results').addEventListener('click', clearResults);
    byId('save-svg').addEventListener('click', savePictureSvg);
    byId('save-png').addEventListener('click', savePicturePng);
    byId('series-file').addEventListener('change', (event) => chooseSeries(event.target.files[0]));
    byId('score-series').addEventListener('click', scoreSeries);
    const zone = byId('drop-zone');
    zone.addEventListener('dragover', (event) => { event.preventDefault(); zone.classList.add('over'); });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      chooseSeries(event.dataTransfer.files[0]);
    });
    fields[0].focus();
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
