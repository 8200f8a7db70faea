'use strict';
// A PNG of the game's current frame, shown over the page with a link to save it.
KC.addPanel({
  order: 40,
  mount(kc) {
    const overlay = document.getElementById('overlay');
    let url = null;

    function close() {
      overlay.hidden = true;
      overlay.textContent = '';
      if (url) URL.revokeObjectURL(url);
      url = null;
    }

    async function take() {
      const response = await kc.api('/api/screenshot').catch(() => null);
      if (!response || !response.ok) {
        const reason = response ? await response.json().catch(() => ({})) : {};
        kc.emit('systemline', 'Screenshot failed:' + (reason.error || 'no answer from the game'));
        return;
      }
      close();
      url = URL.createObjectURL(await response.blob());
      const image = kc.el('img', { id: 'screenshot-image', src: url, alt: 'The game\'s current frame' });
      const name = 'screenshot-' + new Date().toISOString().replace(/[:.]/g, '-') + '.png';
      overlay.append(image, kc.el('div', {}, kc.el('a', { href: url, download: name }, 'Save PNG'), ' ',
        kc.el('button', { onclick: close }, 'Close')));
      overlay.hidden = false;
    }

    overlay.addEventListener('click', (event) => { if (event.target === overlay) close(); });
    kc.tools().append(kc.el('button', { id: 'screenshot-button', title: 'A PNG of the current frame', onclick: take }, 'Screenshot'));
  },
});
