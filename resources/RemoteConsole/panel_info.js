'use strict';
// The device and user pages of the in-game console: titled sections of key:value rows, each
// expandable and copyable, read again every second while shown.
KC.addPanel({
  order: 30,
  mount(kc) {
    const expandedTitles = new Map();  // page -> Map(title -> expanded)
    const bar = kc.tools();
    const pages = [['device', 'IconDevice', 'Device'], ['user', 'IconUser', 'User']];
    const buttons = new Map();
    let timer = null;

    for (const [id, iconName, title] of pages) {
      const node = kc.page(id);
      node.classList.add('info-page');
      expandedTitles.set(id, new Map());
      const button = kc.el('button', { id: id + '-button', title, onclick: () => kc.showPage(kc.shownPage() === id ? 'log' : id) },
        kc.icon(iconName), title);
      buttons.set(id, button);
      bar.append(button);
    }

    function sectionText(section) {
      return section.rows.map(([key, value]) => key + ':' + value + '\n').join('');
    }

    function render(id, sections) {
      const node = document.getElementById('page-' + id);
      const remembered = expandedTitles.get(id);
      const scroll = node.scrollTop;
      node.textContent = '';
      for (const section of sections) {
        const expanded = remembered.has(section.title) ? remembered.get(section.title) : section.expanded;
        const box = kc.el('div', { class: 'section' + (expanded ? ' expanded' : '') });
        box.append(kc.el('button', { class: 'title', onclick: () => { remembered.set(section.title, !expanded); render(id, sections); } }, section.title));
        if (expanded) {
          const rows = kc.el('div', { class: 'rows' });
          for (const [key, value] of section.rows) rows.append(kc.el('span', { class: 'key' }, key + ':'), value + '\n');
          box.append(rows, kc.el('button', { class: 'copy', onclick: () => navigator.clipboard && navigator.clipboard.writeText(sectionText(section)) }, 'Copy'));
        }
        node.append(box);
      }
      node.scrollTop = scroll;
    }

    async function refresh(id) {
      const response = await kc.api('/api/' + id).catch(() => null);
      if (!response || !response.ok || kc.shownPage() !== id) return;
      render(id, (await response.json()).sections);
    }

    kc.on('page', (id) => {
      for (const [key, button] of buttons) button.classList.toggle('on', key === id);
      clearInterval(timer);
      timer = null;
      if (buttons.has(id)) {
        refresh(id);
        timer = setInterval(() => refresh(id), 1000);
      }
    });
  },
});
