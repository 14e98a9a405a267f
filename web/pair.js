// The page's second form: two tests, one patient (is the gap between the
// scores abnormal?), and the choice between the forms (the single test's,
// this one and the battery's), as the desktop's menu "Analisi" switches its
// worksheets. Every caption, check, number and line of text comes from the
// core (vardolen-core.js); this script only carries them between the form
// and the core, and keeps the pair's control sample in the browser's
// storage, apart from the single test's. app.js calls vardolenPair.setUp
// once the core is loaded, handing it what the forms share: the results and
// the picture.
(function () {
  'use strict';

  // The six values of the control sample and the two check boxes, as the
  // desktop's vardolen-coppia.txt keeps them: not the scores.
  const storageKey = 'vardolen.pairSample';
  const sampleFields = 6;
  const byId = (id) => document.getElementById(id);
  const fields = [0, 1, 2, 3, 4, 5, 6, 7].map((k) => byId('pair-field' + k));
  const messages = [0, 1, 2, 3, 4, 5, 6, 7].map((k) => byId('pair-message' + k));
  const highX = byId('pair-high-x');
  const highY = byId('pair-high-y');
  let page = null;

  function clearMessages() {
    messages.forEach((message, k) => {
      message.textContent = '';
      fields[k].removeAttribute('aria-invalid');
    });
    byId('pair-analysis-message').textContent = '';
  }

  function rememberSample() {
    try {
      localStorage.setItem(storageKey, JSON.stringify({
        values: fields.slice(0, sampleFields).map((field) => field.value),
        highX: highX.checked,
        highY: highY.checked,
      }));
    } catch (e) {
      // Storage refused (a private window): the sample is simply not kept.
    }
  }

  function restoreSample() {
    try {
      const saved = JSON.parse(localStorage.getItem(storageKey) || 'null');
      if (!saved || !Array.isArray(saved.values)) return;
      saved.values.slice(0, sampleFields).forEach((text, k) => { fields[k].value = String(text); });
      highX.checked = saved.highX === true;
      highY.checked = saved.highY === true;
    } catch (e) {
      // Nothing stored.
    }
  }

  function compute(event) {
    event.preventDefault();
    clearMessages();
    const core = page.core;
    const comment = page.commentLines(byId('pair-comment'));
    const texts = fields.map((field) => field.value);
    const high = [highX.checked, highY.checked];
    const separator = page.decimalSeparator();
    const outcome = core.computePair(texts, high[0], high[1], comment, separator, page.reportsFollow());
    if (outcome.field !== undefined) {
      messages[outcome.field].textContent = page.shown(outcome.message);
      fields[outcome.field].setAttribute('aria-invalid', 'true');
      fields[outcome.field].focus();
      fields[outcome.field].select();
      return;
    }
    // As the desktop, the accepted sample is kept even when the analysis
    // then stops.
    rememberSample();
    if (outcome.error !== undefined) {
      byId('pair-analysis-message').textContent = outcome.error + '.';
      return;
    }
    byId('pair-analysis-message').textContent = outcome.warnings.join('\n');
    page.addReport(outcome.lines, page.drawnOnce(outcome.picture));
    // The next subject starts at the first score, its text selected, as on
    // the desktop.
    fields[6].focus({ preventScroll: true });
    fields[6].select();
  }

  function clearData() {
    if (!window.confirm('Cancellare i dati del campione di controllo e i punteggi?')) return;
    fields.forEach((field) => { field.value = ''; });
    highX.checked = false;
    highY.checked = false;
    byId('pair-comment').value = '';
    clearMessages();
    page.showPicture('');
    try {
      localStorage.removeItem(storageKey);
    } catch (e) {
      // Nothing stored.
    }
    fields[0].focus();
  }

  // One worksheet shown at a time; the others keep what was typed in them.
  // The address remembers the choice (#coppia, #batteria), so that a reload
  // or a bookmark opens on it.
  const analyses = [
    { choice: 'analysis-single', form: 'worksheet', hash: '' },
    { choice: 'analysis-pair', form: 'pair-worksheet', hash: '#coppia' },
    { choice: 'analysis-battery', form: 'battery-worksheet', hash: '#batteria' },
  ].filter((analysis) => byId(analysis.choice) && byId(analysis.form));

  function showAnalysis(hash) {
    const shown = analyses.find((analysis) => analysis.hash === hash) || analyses[0];
    for (const analysis of analyses) {
      byId(analysis.choice).checked = analysis === shown;
      byId(analysis.form).hidden = analysis !== shown;
    }
    const address = location.href.replace(/#.*$/, '') + shown.hash;
    if (address !== location.href) history.replaceState(null, '', address);
    return shown;
  }

  function setUp(shared) {
    page = shared;
    const texts = page.core.pairWorksheetTexts();
    byId('pair-title').textContent = texts.title;
    texts.captions.forEach((caption, k) => { byId('pair-label' + k).textContent = caption; });
    byId('pair-comment-label').textContent = texts.commentsCaption;
    byId('pair-comment').maxLength = texts.commentMaxLength;
    restoreSample();
    byId('pair-worksheet').addEventListener('submit', compute);
    byId('pair-clear-data').addEventListener('click', clearData);
    for (const analysis of analyses) {
      byId(analysis.choice).addEventListener('change', () => {
        if (byId(analysis.choice).checked) showAnalysis(analysis.hash);
      });
    }
    byId('analysis-choice').hidden = false;
    if (showAnalysis(location.hash).hash === '#coppia') fields[0].focus();
  }

  window.vardolenPair = { setUp: setUp };
})();
