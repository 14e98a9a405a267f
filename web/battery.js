// The page's third form: a patient's battery, every test given scored
// against a norms set at once, as the desktop's window "Batteria" does.
// Every check, number and line of text comes from the core
// (vardolen-core.js); this script only carries texts between the form, the
// core and the browser's storage, where the norms sets are kept (each as
// the one text the core makes of it). The scoring runs in a worker made
// from the core's own script text: the healthy people's figures may take a
// few seconds, and the page stays responsive meanwhile. app.js calls
// vardolenBattery.setUp once the core is loaded, handing it what the forms
// share: the results, the picture and the downloads.
(function () {
  'use strict';

  const storageKey = 'vardolen.normsSets';
  const byId = (id) => document.getElementById(id);
  let page = null;
  let core = null;
  // The kept sets' texts, in the order kept.
  let sets = [];
  // The scoring worker, once made, and the calls it has not answered.
  let worker = null;
  const waiting = new Map();
  let nextCall = 0;
  let busy = false;

  // Whether the browser kept them: refused (a private window, storage
  // full), the sets last as long as the page, and the user is told.
  function keepSets() {
    try {
      localStorage.setItem(storageKey, JSON.stringify(sets));
      return true;
    } catch (e) {
      return false;
    }
  }

  const notKept = '\nIl browser non conserva gli insiemi di norme: restano finché la pagina è aperta.';

  function restoreSets() {
    try {
      const saved = JSON.parse(localStorage.getItem(storageKey) || 'null');
      if (Array.isArray(saved)) sets = saved.filter((text) => typeof text === 'string');
    } catch (e) {
      // Nothing stored.
    }
    // As the desktop offers on first use: the example, invented numbers.
    if (!sets.length) {
      sets = [core.batteryExampleSet().set];
      keepSets();
    }
  }

  function chosenSet() {
    const index = byId('battery-set').selectedIndex;
    return index >= 0 ? sets[index] : null;
  }

  function fillSets(id) {
    const select = byId('battery-set');
    const previous = id !== undefined ? id : select.value;
    select.textContent = '';
    sets.forEach((text) => {
      const info = core.normsSetInfo(text);
      const option = document.createElement('option');
      option.value = info.id || '';
      option.textContent = info.error !== undefined ? info.error : info.name;
      select.appendChild(option);
    });
    const found = [...select.options].findIndex((option) => option.value === previous);
    select.selectedIndex = found >= 0 ? found : sets.length ? 0 : -1;
    setChosen();
  }

  function setChosen() {
    const select = byId('battery-group');
    const previous = select.value;
    select.textContent = '';
    const text = chosenSet();
    const info = text ? core.normsSetInfo(text) : null;
    if (info && info.groups) {
      info.groups.forEach((group) => {
        const option = document.createElement('option');
        option.value = group;
        option.textContent = group;
        select.appendChild(option);
      });
    }
    const found = [...select.options].findIndex((option) => option.value === previous);
    select.selectedIndex = found >= 0 ? found : select.options.length ? 0 : -1;
    byId('battery-set-note').textContent = info && info.correlations && info.correlations.length
      ? 'Con le correlazioni tra i test' + (info.correlations.some(Boolean)
        ? ' (gruppi: ' + info.correlations.map((group) => group || 'tutti').join(', ') + ')' : '') + '.'
      : 'Senza correlazioni tra i test.';
    byId('battery-pair').hidden = !(info && info.singleSample);
    byId('battery-remove').disabled = !text;
    byId('battery-export').disabled = !text;
    fillTable(currentForm());
  }

  function rows() {
    return [...byId('battery-rows').querySelectorAll('tr')];
  }

  // The form's texts as the core takes them.
  function currentForm() {
    const list = rows();
    return {
      group: byId('battery-group').value,
      code: byId('battery-code').value,
      date: byId('battery-date').value,
      note: byId('battery-note').value,
      tests: list.map((row) => row.dataset.test),
      scores: list.map((row) => row.querySelector('input').value),
    };
  }

  // A row per test of the set's group, each with its norms and a score
  // cell; the scores kept (by test) from the table before, or a sitting's.
  function fillTable(kept) {
    const body = byId('battery-rows');
    body.textContent = '';
    const text = chosenSet();
    if (!text) return;
    const tests = core.batteryTests(text, byId('battery-group').value, page.decimalSeparator());
    tests.forEach((test, k) => {
      const row = document.createElement('tr');
      row.dataset.test = test.test;
      const cell = (value, label) => {
        const td = document.createElement('td');
        td.textContent = value;
        td.dataset.label = label;
        row.appendChild(td);
        return td;
      };
      const name = cell(test.test, 'Test');
      name.className = 'test-name';
      if (test.note) name.title = test.note;
      cell(test.mean, 'Media');
      cell(test.sd, 'DS');
      cell(test.n, 'n');
      cell(test.deficit, 'Deficit se');
      const scoreCell = cell('', 'Punteggio');
      const input = document.createElement('input');
      input.id = 'battery-score' + (k + 1);
      input.inputMode = 'decimal';
      input.autocomplete = 'off';
      input.setAttribute('aria-label', 'Punteggio di ' + test.test);
      input.setAttribute('aria-describedby', 'battery-outcome' + (k + 1));
      const index = kept.tests.indexOf(test.test);
      if (index >= 0) input.value = kept.scores[index];
      scoreCell.appendChild(input);
      const outcome = cell('', 'Esito');
      outcome.id = 'battery-outcome' + (k + 1);
      outcome.className = 'outcome';
      body.appendChild(row);
    });
    // The comparison's two tests are chosen among the table's.
    ['battery-pair-x', 'battery-pair-y'].forEach((id, k) => {
      const select = byId(id);
      const previous = select.value;
      select.textContent = '';
      tests.forEach((test) => {
        const option = document.createElement('option');
        option.value = test.test;
        option.textContent = test.test;
        select.appendChild(option);
      });
      const found = tests.findIndex((test) => test.test === previous);
      select.selectedIndex = found >= 0 ? found : Math.min(k, tests.length - 1);
    });
  }

  function comparePair() {
    const text = chosenSet();
    if (!text || busy) return;
    clearMessages();
    const outcome = core.compareBatteryPair(text, currentForm(), byId('battery-pair-x').value,
                                            byId('battery-pair-y').value, page.decimalSeparator(),
                                            page.reportsFollow());
    if (outcome.error !== undefined) {
      byId('battery-message').textContent = page.shown(outcome.error);
      return;
    }
    page.addReport(outcome.lines, () => outcome.picture);
  }

  // Each test's mark beside its score: its verdict, or the worksheet's
  // reason it was refused.
  function markRows(marks) {
    for (const row of rows()) {
      const mark = marks.find((m) => m.test === row.dataset.test);
      const outcome = row.querySelector('.outcome');
      outcome.textContent = mark ? page.shown(mark.text) : '';
      row.classList.toggle('deficit', Boolean(mark && mark.deficit));
      row.classList.toggle('refused', Boolean(mark && mark.refused));
      const input = row.querySelector('input');
      if (mark && mark.refused) input.setAttribute('aria-invalid', 'true');
      else input.removeAttribute('aria-invalid');
    }
  }

  function workerUrl() {
    const source = 'var _scriptDir = undefined;\nvar createVardolenCore = ' + createVardolenCore.toString() + ';\n' +
      '(' + function () {
        const ready = createVardolenCore();
        self.onmessage = (event) => {
          const job = event.data;
          ready.then((core) => {
            self.postMessage({ id: job.id, outcome: core[job.call].apply(null, job.args) });
          }).catch((error) => {
            self.postMessage({ id: job.id, failed: String(error && error.message || error) });
          });
        };
      }.toString() + ')();';
    return URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  }

  // A function of the core called in the worker.
  function inWorker(call, args) {
    if (!worker) {
      const url = workerUrl();
      worker = new Worker(url);
      URL.revokeObjectURL(url);
      worker.onmessage = (event) => {
        const answer = event.data;
        const done = waiting.get(answer.id);
        waiting.delete(answer.id);
        if (!done) return;
        if (answer.failed !== undefined) done.reject(new Error(answer.failed));
        else done.resolve(answer.outcome);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        for (const done of waiting.values()) done.reject(new Error(event.message || 'errore del calcolo'));
        waiting.clear();
        worker.terminate();
        worker = null;
      };
    }
    const id = ++nextCall;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve: resolve, reject: reject });
      worker.postMessage({ id: id, call: call, args: args });
    });
  }

  function clearMessages() {
    byId('battery-message').textContent = '';
    byId('battery-status').textContent = '';
  }

  // The sitting scored in the worker; then(outcome) once it is, the form's
  // controls held meanwhile.
  function scored(follows) {
    if (busy) return Promise.resolve(null);
    const text = chosenSet();
    clearMessages();
    if (!text) {
      byId('battery-message').textContent = 'Scegliere un insieme di norme ("Gestisci le norme" ne importa uno).';
      return Promise.resolve(null);
    }
    busy = true;
    // Held, not disabled: a disabled button would drop the focus it has.
    const buttons = ['battery-compute', 'battery-csv'].map(byId);
    buttons.forEach((button) => { button.setAttribute('aria-disabled', 'true'); });
    byId('battery-status').textContent = 'Calcolo in corso…';
    byId('battery-worksheet').setAttribute('aria-busy', 'true');
    return inWorker('scoreBattery', [text, currentForm(), page.decimalSeparator(), follows]).then((outcome) => {
      byId('battery-status').textContent = '';
      if (outcome.marks) markRows(outcome.marks);
      if (outcome.error !== undefined) {
        byId('battery-message').textContent = page.shown(outcome.error);
        const first = byId('battery-rows').querySelector('input');
        if (outcome.given === 0 && first) first.focus();
        return null;
      }
      return outcome;
    }, (error) => {
      byId('battery-status').textContent = '';
      byId('battery-message').textContent = 'Il calcolo si è interrotto (' + error.message + ').';
      return null;
    }).finally(() => {
      busy = false;
      buttons.forEach((button) => { button.removeAttribute('aria-disabled'); });
      byId('battery-worksheet').removeAttribute('aria-busy');
    });
  }

  function compute(event) {
    event.preventDefault();
    scored(page.reportsFollow()).then((outcome) => {
      if (!outcome) return;
      page.addReport(outcome.lines, () => outcome.picture);
    });
  }

  function saveCsv() {
    scored(false).then((outcome) => {
      if (!outcome) return;
      const code = byId('battery-code').value.trim().replace(/[\\/]/g, '-');
      page.download(outcome.csv, (code || 'batteria') + '.csv', 'text/csv;charset=windows-1252');
    });
  }

  function saveSitting() {
    const text = chosenSet();
    if (!text) return;
    const file = core.sittingFileOf(text, currentForm());
    if (file.error !== undefined) {
      byId('battery-message').textContent = page.shown(file.error);
      return;
    }
    page.download(file.bytes, file.fileName, 'text/plain;charset=windows-1252');
  }

  function bytesOf(file) {
    return file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
  }

  function openSitting(file) {
    if (!file) return;
    clearMessages();
    bytesOf(file).then((bytes) => {
      const sitting = core.reopenSitting(bytes, sets, page.decimalSeparator());
      byId('battery-open-sitting').value = '';
      if (sitting.error !== undefined) {
        byId('battery-message').textContent = page.shown(sitting.error);
        return;
      }
      if (sitting.setIndex >= 0) byId('battery-set').selectedIndex = sitting.setIndex;
      fillSets(byId('battery-set').value);
      const group = [...byId('battery-group').options].findIndex((option) => option.value === sitting.group);
      if (group >= 0) byId('battery-group').selectedIndex = group;
      byId('battery-code').value = sitting.code;
      byId('battery-date').value = sitting.date;
      byId('battery-note').value = sitting.note;
      fillTable(sitting);
      markRows([]);
      byId('battery-status').textContent = page.shown(sitting.message);
      const first = byId('battery-rows').querySelector('input');
      if (first) first.focus();
    });
  }

  function normsStatus(text) {
    byId('battery-norms-status').textContent = page.shown(text);
  }

  function importSet(file) {
    if (!file) return;
    normsStatus('');
    bytesOf(file).then((bytes) => {
      const taken = sets.map((text) => core.normsSetInfo(text).id);
      const name = file.name.replace(/\.[^.]*$/, '');
      const outcome = core.importNormsSet(bytes, name, byId('battery-decimal').value, taken);
      byId('battery-import').value = '';
      if (outcome.error !== undefined) {
        normsStatus(file.name + ': ' + outcome.error);
        if (outcome.askDecimal) byId('battery-decimal').focus();
        return;
      }
      sets.push(outcome.set);
      const kept = keepSets();
      fillSets(outcome.id);
      normsStatus('Importato "' + outcome.name + '".' +
                  (outcome.problems.length ? '\nRighe non usate:\n' + outcome.problems.join('\n') : '') +
                  (kept ? '' : notKept));
    });
  }

  function importCorrelations(file) {
    const index = byId('battery-set').selectedIndex;
    if (!file || index < 0) return;
    normsStatus('');
    bytesOf(file).then((bytes) => {
      const outcome = core.importSetCorrelations(sets[index], byId('battery-group').value, bytes,
                                                 byId('battery-decimal').value);
      byId('battery-correlations').value = '';
      if (outcome.error !== undefined) {
        normsStatus(file.name + ': ' + outcome.error);
        if (outcome.askDecimal) byId('battery-decimal').focus();
        return;
      }
      sets[index] = outcome.set;
      const kept = keepSets();
      fillSets(outcome.id);
      normsStatus('Correlazioni importate in "' + outcome.name + '".' + (outcome.note ? '\n' + outcome.note : '') +
                  (kept ? '' : notKept));
    });
  }

  function exportSet() {
    const text = chosenSet();
    if (!text) return;
    const file = core.exportedSetFile(text);
    if (file.error !== undefined) {
      normsStatus(file.error);
      return;
    }
    page.download(file.bytes, file.fileName, 'text/csv;charset=windows-1252');
  }

  function removeSet() {
    const index = byId('battery-set').selectedIndex;
    if (index < 0) return;
    const name = byId('battery-set').options[index].textContent;
    if (!window.confirm('Eliminare l\'insieme di norme "' + name + '" da questo browser?')) return;
    sets.splice(index, 1);
    keepSets();
    fillSets();
    normsStatus('Eliminato "' + name + '".');
    byId('battery-set').focus();
  }

  // Enter in a score moves to the next test's score, after the last one to
  // "Calcola", as in the desktop's window.
  function scoreKey(event) {
    if (event.key !== 'Enter' || !event.target.matches('#battery-rows input')) return;
    event.preventDefault();
    const inputs = [...byId('battery-rows').querySelectorAll('input')];
    const next = inputs[inputs.indexOf(event.target) + 1] || byId('battery-compute');
    next.focus();
  }

  function setUp(shared) {
    page = shared;
    core = page.core;
    restoreSets();
    byId('battery-date').value = core.batteryToday();
    fillSets();
    byId('battery-set').addEventListener('change', () => setChosen());
    byId('battery-group').addEventListener('change', () => fillTable(currentForm()));
    byId('battery-worksheet').addEventListener('submit', compute);
    byId('battery-rows').addEventListener('keydown', scoreKey);
    byId('battery-rows').addEventListener('focusin', (event) => {
      if (event.target.matches('input')) event.target.select();
    });
    byId('battery-csv').addEventListener('click', saveCsv);
    byId('battery-pair-compare').addEventListener('click', comparePair);
    byId('battery-save-sitting').addEventListener('click', saveSitting);
    byId('battery-open-sitting').addEventListener('change', (event) => openSitting(event.target.files[0]));
    byId('battery-import').addEventListener('change', (event) => importSet(event.target.files[0]));
    byId('battery-correlations').addEventListener('change', (event) => importCorrelations(event.target.files[0]));
    byId('battery-manage').addEventListener('click', () => {
      const norms = byId('battery-norms');
      norms.hidden = !norms.hidden;
      byId('battery-manage').setAttribute('aria-expanded', String(!norms.hidden));
    });
    byId('battery-export').addEventListener('click', exportSet);
    byId('battery-remove').addEventListener('click', removeSet);
    if (location.hash === '#batteria') {
      const first = byId('battery-rows').querySelector('input');
      (first || byId('battery-set')).focus();
    }
  }

  window.vardolenBattery = { setUp: setUp, busy: () => busy };
})();
