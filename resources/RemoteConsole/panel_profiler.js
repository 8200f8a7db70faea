'use strict';
// Where the frames' time goes: the last 600 frames with their phases stacked, the latest counters
// above them, and LuaJIT's sampler started and stopped from here with its 20 busiest functions.
KC.addPanel({
  order: 35,
  mount(kc) {
    const COLORS = ['#9e9e9e', '#4caf50', '#03a9f4', '#cddc39', '#ff9800', '#a1887f', '#e91e63'];
    const node = kc.page('profiler');
    node.classList.add('profiler-page');
    const counters = kc.el('div', { id: 'profiler-counters', class: 'profiler-counters' });
    const legend = kc.el('div', { class: 'profiler-legend' });
    const canvas = kc.el('canvas', { id: 'profiler-graph', width: '1200', height: '240' });
    const samplerButton = kc.el('button', { id: 'profiler-sampler', onclick: () => toggleSampler() }, 'Start the Lua sampler');
    const samplerNote = kc.el('span', { id: 'profiler-sampler-note', class: 'profiler-note' });
    const table = kc.el('table', { id: 'profiler-table', class: 'profiler-table' });
    node.append(counters, canvas, legend, kc.el('div', { class: 'profiler-sampler' }, samplerButton, samplerNote), table);

    const button = kc.el('button', { id: 'profiler-button', title: 'Profiler', onclick: () => kc.showPage(kc.shownPage() === 'profiler' ? 'log' : 'profiler') }, 'Profiler');
    kc.tools().append(button);
    let timer = null;
    let running = false;
    let toggles = 0;  // a graph request sent before the last start or stop says nothing of the sampler
    let legendDrawn = false;

    function drawLegend(phases) {
      if (legendDrawn) return;
      legendDrawn = true;
      phases.forEach((name, k) => {
        const swatch = kc.el('span', { class: 'swatch' });
        swatch.style.background = COLORS[k % COLORS.length];
        legend.append(kc.el('span', { class: 'entry' }, swatch, name));
      });
    }

    // One bar per frame, newest on the right, each phase stacked from the bottom; the scale fits the
    // slowest frame shown, with lines at 16.7 and 33.3 ms when they fit.
    function drawGraph(data) {
      const context = canvas.getContext('2d');
      const width = canvas.width;
      const height = canvas.height;
      context.fillStyle = '#2d2d2d';
      context.fillRect(0, 0, width, height);
      const frames = data.frames;
      const slowest = Math.max(0.001, ...frames.map((f) => f[1]));
      const scale = (height - 14) / slowest;
      const barWidth = width / 600;
      frames.forEach((frame, i) => {
        const x = width - (frames.length - i) * barWidth;
        let y = height;
        for (let k = 0; k < data.phases.length; ++k) {
          const h = frame[2 + k] * scale;
          context.fillStyle = COLORS[k % COLORS.length];
          context.fillRect(x, y - h, Math.max(1, barWidth - 0.5), h);
          y -= h;
        }
      });
      context.fillStyle = '#ffffff';
      context.font = '12px sans-serif';
      for (const budget of [1000 / 60, 1000 / 30]) {
        if (budget > slowest) continue;
        const y = height - budget * scale;
        context.fillRect(0, y, width, 1);
        context.fillText(budget.toFixed(1) + ' ms', 4, y - 2);
      }
      context.fillText('slowest ' + milliseconds(slowest), width - 150, 12);
      canvas.dataset.frames = String(frames.length);
    }

    // Milliseconds, or microseconds below one.
    function milliseconds(ms) {
      return ms >= 1 ? ms.toFixed(2) + ' ms' : (ms * 1000).toFixed(1) + ' µs';
    }

    function showCounters(data) {
      const last = data.frames[data.frames.length - 1];
      const parts = last ? ['Frame ' + last[0] + ': ' + milliseconds(last[1])] : [];
      for (const [name, value] of Object.entries(data.counters)) parts.push(name + ' ' + value);
      counters.textContent = parts.join('   ');
    }

    function showSampler(isRunning) {
      running = isRunning;
      samplerButton.textContent = running ? 'Stop the Lua sampler' : 'Start the Lua sampler';
      samplerButton.classList.toggle('on', running);
    }

    function showTable(report) {
      table.textContent = '';
      samplerNote.textContent = report.samples + ' samples, one every millisecond of processor time';
      table.append(kc.el('tr', {}, kc.el('th', {}, 'Share'), kc.el('th', {}, 'Samples'), kc.el('th', {}, 'Function'), kc.el('th', {}, 'Name')));
      for (const row of report.rows) {
        table.append(kc.el('tr', { class: 'profiler-row' }, kc.el('td', {}, (row.share * 100).toFixed(1) + '%'),
          kc.el('td', {}, String(row.samples)), kc.el('td', {}, row.function), kc.el('td', {}, row.name)));
      }
    }

    async function toggleSampler() {
      ++toggles;
      const response = await kc.postJson('/api/profiler/lua', { action: running ? 'stop' : 'start' }).catch(() => null);
      const answer = response ? await response.json().catch(() => ({})) : {};
      if (!response || !response.ok) {
        samplerNote.textContent = answer.error || 'no answer from the game';
        return;
      }
      ++toggles;
      showSampler(answer.running);
      if (answer.running) samplerNote.textContent = 'sampling...';
      else showTable(answer);
    }

    async function refresh() {
      const asked = toggles;
      const response = await kc.api('/api/profiler').catch(() => null);
      if (!response || !response.ok || kc.shownPage() !== 'profiler') return;
      const data = await response.json();
      drawLegend(data.phases);
      drawGraph(data);
      showCounters(data);
      if (asked === toggles && data.sampler.running !== running) showSampler(data.sampler.running);
    }

    kc.on('page', (id) => {
      button.classList.toggle('on', id === 'profiler');
      clearInterval(timer);
      timer = null;
      if (id === 'profiler') {
        refresh();
        timer = setInterval(refresh, 500);
      }
    });
  },
});
