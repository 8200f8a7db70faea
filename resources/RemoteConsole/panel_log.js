'use strict';
// The live log: the six levels with counts and toggles, a search expression, collapse, one expanded
// row at a time with its stack trace, and "Save log" (the game's all.log text). Bounded like the
// in-game list by the console's maxLogNum.
KC.addPanel({
  order: 10,
  mount(kc) {
    let maxLogNum = 1000;
    let all = [];          // every record received, oldest first (System lines are not kept here)
    let view = [];         // the rows shown: {record, node}
    const counts = [0, 0, 0, 0, 0, 0];
    const levelOn = [true, true, true, true, true];
    let collapse = false;
    const collapsed = new Map();  // record key -> {count, badge}
    let filterText = '';
    let filter = null;
    let filterError = false;
    let expanded = null;
    let pending = [];
    let scheduled = false;

    const list = kc.page('log');
    list.id = 'log-list';

    const bar = kc.tools();
    const clear = kc.el('button', { id: 'log-clear', title: 'Clear the page\'s list', onclick: () => { all = []; counts.fill(0); collapsed.clear(); refilter(); } },
      kc.icon('IconClear'));
    const collapseButton = kc.el('button', { id: 'log-collapse', title: 'Collapse identical lines', onclick: () => {
      collapse = !collapse;
      collapseButton.classList.toggle('on', collapse);
      refilter();
    } }, kc.icon('IconCollapse'));
    bar.append(clear, collapseButton);
    const countLabels = [];
    const levels = kc.tools();
    for (let level = 0; level < 5; ++level) {
      const label = kc.el('span', { class: 'count' }, '0');
      countLabels.push(label);
      const button = kc.el('button', {
        class: 'level-toggle on', 'data-level': kc.LEVELS[level], title: kc.LEVELS[level],
        onclick: () => {
          levelOn[level] = !levelOn[level];
          button.classList.toggle('on', levelOn[level]);
          refilter();
        },
      }, kc.icon(kc.ICONS[level]), label);
      levels.append(button);
    }
    const searchGroup = kc.tools('group grow');
    const search = kc.el('input', { type: 'text', id: 'log-search', placeholder: 'Search (regular expression)' });
    search.addEventListener('input', () => {
      if (search.value === filterText) return;
      filterText = search.value;
      filterError = false;
      try { filter = filterText ? new RegExp(filterText, 'i') : null; } catch (error) { filter = error; }
      refilter();
    });
    searchGroup.append(kc.icon('IconSearch'), search);
    const save = kc.el('button', { id: 'log-save', title: 'Save the game\'s log as all.log', onclick: saveLog }, kc.icon('IconSave'), 'Save log');
    kc.tools().append(save);

    function keyOf(record) { return record.l + '\u0000' + record.m + '\u0000' + (record.s || ''); }

    function textForm(record) {
      return record.t + ' ' + kc.LEVELS[record.l] + '\n' + record.m + (record.s ? '\n' + record.s : '');
    }

    function systemLine(text) {
      return { t: new Date().toISOString().replace('T', ' ').replace('.', ',').slice(0, 23), l: 5, m: '<color=#1afa29>' + text + '</color>' };
    }

    // Whether a record goes into the view (the in-game filter, in its order).
    function passes(record) {
      if (record.l === 5) return true;
      if (filterText) {
        if (filter instanceof Error) {
          if (!filterError) {
            filterError = true;
            show(systemLine('FilterLog Exception:' + filter.message));
          }
          return false;
        }
        if (!filter.test(record.m)) return false;
      }
      if (record.l < 5 && !levelOn[record.l]) return false;
      if (collapse) {
        const key = keyOf(record);
        const entry = collapsed.get(key);
        if (entry) {
          entry.count += 1;
          if (entry.badge) entry.badge.textContent = String(entry.count);
          return false;
        }
        collapsed.set(key, { count: 1, badge: null });
      }
      return true;
    }

    function row(record) {
      // As in the game, a line that starts with a colour shows its time in that colour too.
      const line = kc.el('div', { class: 'line' });
      const head = /^<color=#[0-9a-zA-Z]{6,8}>/.exec(record.m);
      if (head) {
        kc.richText(line, head[0] + record.t + ' ' + record.m.slice(head[0].length));
      } else {
        line.append(kc.el('span', { class: 'time' }, record.t));
        kc.richText(line, record.m);
      }
      const body = kc.el('div', { class: 'body' }, line);
      const node = kc.el('div', { class: 'log-row', 'data-level': kc.LEVELS[record.l] }, kc.icon(kc.ICONS[record.l]), body);
      if (collapse && record.l !== 5) {
        const entry = collapsed.get(keyOf(record));
        const badge = kc.el('span', { class: 'badge' }, String(entry ? entry.count : 0));
        if (entry) entry.badge = badge;
        node.append(badge);
      }
      node.addEventListener('click', (event) => {
        if (event.target.closest('.copy')) return;
        expand(record === expanded ? null : record);
      });
      return node;
    }

    function expand(record) {
      const previous = view.find((entry) => entry.record === expanded);
      if (previous) collapseRow(previous);
      expanded = record;
      const entry = view.find((item) => item.record === record);
      if (!entry) return;
      entry.node.classList.add('expanded');
      const body = entry.node.querySelector('.body');
      if (record.s) body.append(kc.el('pre', { class: 'stack' }, record.s));
      body.append(kc.el('button', { class: 'copy', onclick: () => navigator.clipboard && navigator.clipboard.writeText(textForm(record)) }, 'Copy'));
    }

    function collapseRow(entry) {
      entry.node.classList.remove('expanded');
      for (const extra of entry.node.querySelectorAll('.stack, .copy')) extra.remove();
    }

    function atBottom() { return list.scrollHeight - list.scrollTop - list.clientHeight < 40; }

    function show(record) {
      const entry = { record, node: row(record) };
      view.push(entry);
      list.append(entry.node);
      while (view.length > maxLogNum) view.shift().node.remove();
    }

    function refilter() {
      view = [];
      list.textContent = '';
      if (collapse) collapsed.clear();
      for (const record of all) if (passes(record)) show(record);
      list.scrollTop = list.scrollHeight;
    }

    function refreshCounts() {
      for (let level = 0; level < 5; ++level) countLabels[level].textContent = String(counts[level]);
    }

    // Lines are taken in batches, once a frame of the page, so a burst costs one layout.
    function flush() {
      scheduled = false;
      const stick = atBottom();
      const batch = pending;
      pending = [];
      for (const record of batch) {
        if (record.l !== 5) {
          counts[record.l] += 1;
          all.push(record);
        }
      }
      if (all.length > maxLogNum) all.splice(0, all.length - maxLogNum);
      // Only the newest rows of a burst can stay on the list.
      const start = Math.max(0, batch.length - maxLogNum);
      for (let k = start; k < batch.length; ++k) if (passes(batch[k])) show(batch[k]);
      refreshCounts();
      if (stick || batch.some((record) => record.l === 5)) list.scrollTop = list.scrollHeight;
    }

    function receive(record) {
      pending.push(record);
      if (!scheduled) {
        scheduled = true;
        requestAnimationFrame(flush);
        setTimeout(() => scheduled && flush(), 100);  // a hidden tab gets no animation frames
      }
    }

    async function saveLog() {
      const response = await kc.api('/api/log');
      if (!response.ok) {
        const reason = await response.json().catch(() => ({}));
        receive(systemLine('Save Logs Exception:' + (reason.error || response.status)));
        return;
      }
      const url = URL.createObjectURL(await response.blob());
      const link = kc.el('a', { href: url, download: 'all.log' });
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    }

    kc.on('log', receive);
    kc.on('lost', (lost) => receive({ t: systemLine('').t, l: 2, m: lost.count + ' log lines lost: this page read them too slowly' }));
    kc.on('status', (status) => {
      if (status.maxLogNum && status.maxLogNum !== maxLogNum) {
        maxLogNum = status.maxLogNum;
        if (all.length > maxLogNum) all.splice(0, all.length - maxLogNum);
        refilter();
      }
    });
    // A new stream starts with the game's newest lines again.
    kc.on('connected', () => { all = []; pending = []; counts.fill(0); collapsed.clear(); refilter(); refreshCounts(); });
    kc.on('systemline', (text) => receive(systemLine(text)));
  },
});
