'use strict';
// The page's core: the token, requests to the game, the live stream, and the panels. Each panel is a
// file of its own (panel_*.js) that calls KC.addPanel; the server puts every one into the page.
const KC = (() => {
  // The token travels in the address's fragment, which the browser never sends; it stays in memory and
  // goes out only in the Authorization header.
  const token = new URLSearchParams(location.hash.slice(1)).get('token') || '';
  const listeners = new Map();
  const panels = [];
  const LEVELS = ['DEBUG', 'INFO', 'WARN', 'ERROR', 'FATAL', 'System'];
  const ICONS = ['IconDebug', 'IconInfo', 'IconWarn', 'IconError', 'IconFatal', 'IconSystem'];

  function api(path, options = {}) {
    const headers = Object.assign({ Authorization: 'Bearer ' + token }, options.headers || {});
    return fetch(path, Object.assign({}, options, { headers, cache: 'no-store', credentials: 'omit' }));
  }

  async function postJson(path, body) {
    return api(path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  }

  function on(name, handler) {
    if (!listeners.has(name)) listeners.set(name, []);
    listeners.get(name).push(handler);
  }

  function emit(name, data) {
    for (const handler of listeners.get(name) || []) {
      try { handler(data); } catch (error) { console.error(error); }
    }
  }

  // An element with attributes and children (texts become text nodes, never markup).
  function el(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
      if (key === 'class') node.className = value;
      else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
      else node.setAttribute(key, value);
    }
    for (const child of children) node.append(child);
    return node;
  }

  function icon(name) { return el('span', { class: 'icon icon-' + name }); }

  // The console's rich text: <color=#RRGGBB[AA]>...</color> becomes coloured spans; the rest is text.
  function richText(target, text) {
    const pattern = /<color=#([0-9a-fA-F]{6,8})>|<\/color>/g;
    const stack = [target];
    let last = 0;
    for (let match; (match = pattern.exec(text));) {
      if (match.index > last) stack[stack.length - 1].append(text.slice(last, match.index));
      last = pattern.lastIndex;
      if (match[1]) {
        const span = el('span');
        span.style.color = '#' + match[1];
        stack[stack.length - 1].append(span);
        stack.push(span);
      } else if (stack.length > 1) {
        stack.pop();
      }
    }
    if (last < text.length) stack[stack.length - 1].append(text.slice(last));
    return target;
  }

  function banner(text) {
    const node = document.getElementById('banner');
    node.textContent = text;
    node.hidden = !text;
  }

  // Pages share the main area; the log is the default one.
  const pages = new Map();
  let shown = null;
  function page(id) {
    const node = el('div', { class: 'page', id: 'page-' + id });
    node.hidden = true;
    document.getElementById('pages').append(node);
    pages.set(id, node);
    return node;
  }
  function showPage(id) {
    for (const [key, node] of pages) node.hidden = key !== id;
    const previous = shown;
    shown = id;
    if (previous !== id) emit('page', id);
  }
  function shownPage() { return shown; }

  function tools(className = 'group') {
    const node = el('div', { class: className });
    document.getElementById('tools').append(node);
    return node;
  }

  function addPanel(panel) { panels.push(panel); }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function dispatch(block) {
    let event = 'message';
    let data = '';
    for (const line of block.split('\n')) {
      if (line.startsWith('event: ')) event = line.slice(7);
      else if (line.startsWith('data: ')) data += line.slice(6);
    }
    if (data) emit(event, JSON.parse(data));
  }

  // Server-Sent Events read through fetch, so that the token goes in a header (EventSource sends none).
  async function stream() {
    for (;;) {
      try {
        const response = await api('/api/stream');
        if (response.status === 401) {
          banner('The token is missing or wrong: open the address that kestrune printed (with its #token=...).');
          return;
        }
        if (!response.ok) {
          const reason = await response.json().catch(() => ({}));
          banner('The game refused the stream: ' + (reason.error || response.status) + '. Retrying...');
          await sleep(2000);
          continue;
        }
        banner('');
        emit('connected');
        const reader = response.body.getReader();
        const decoder = new TextDecoder();
        let buffer = '';
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          buffer += decoder.decode(value, { stream: true });
          for (let end; (end = buffer.indexOf('\n\n')) >= 0;) {
            dispatch(buffer.slice(0, end));
            buffer = buffer.slice(end + 2);
          }
        }
      } catch (error) {
        // Reconnected below.
      }
      banner('Disconnected from the game; reconnecting...');
      emit('disconnected');
      await sleep(1000);
    }
  }

  on('status', (status) => {
    document.getElementById('fps').textContent = status.fps || 'FPS:-';
  });

  document.addEventListener('DOMContentLoaded', () => {
    panels.sort((a, b) => (a.order || 0) - (b.order || 0));
    for (const panel of panels) panel.mount(KC);
    if (!token) {
      banner('No token: open the address that kestrune printed (with its #token=...).');
      return;
    }
    showPage('log');
    stream();
  });

  return { api, postJson, on, emit, el, icon, richText, banner, page, showPage, shownPage, tools, addPanel, LEVELS, ICONS };
})();
