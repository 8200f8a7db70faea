'use strict';
// The command line: the game's own suggestion list as you type, Tab for the first suggestion, Up and
// Down through the game's command history, Enter to run. Results come back as System lines.
KC.addPanel({
  order: 20,
  mount(kc) {
    const input = kc.el('input', { type: 'text', id: 'command-input', placeholder: 'Enter command...', autocomplete: 'off', spellcheck: 'false' });
    document.getElementById('commandbar').append(input);
    const list = document.getElementById('suggestions');
    let suggestions = [];
    let asked = 0;
    let history = [];
    let historyIndex = -1;

    async function loadHistory() {
      const response = await kc.api('/api/history').catch(() => null);
      if (response && response.ok) history = (await response.json()).history;
    }

    function render() {
      list.textContent = '';
      for (const suggestion of suggestions) {
        const item = kc.el('div', { class: 'suggestion', onclick: () => { setText(suggestion.command); input.focus(); } });
        kc.richText(item, suggestion.text);
        list.append(item);
      }
      list.hidden = suggestions.length === 0;
    }

    async function suggest() {
      const text = input.value;
      const ticket = ++asked;
      if (!text) {
        suggestions = [];
        render();
        return;
      }
      const response = await kc.postJson('/api/suggest', { text }).catch(() => null);
      if (ticket !== asked || !response || !response.ok) return;  // a newer line was typed meanwhile
      suggestions = (await response.json()).suggestions;
      render();
    }

    function setText(text) {
      input.value = text;
      input.setSelectionRange(text.length, text.length);
      suggest();
    }

    async function run(text) {
      const response = await kc.postJson('/api/command', { text }).catch(() => null);
      if (!response) return;
      const result = await response.json().catch(() => ({}));
      if (response.status === 409) kc.emit('systemline', result.error);
      // As in the game: a line that ran is cleared and kept in the history; one that failed stays.
      if (result.ran || result.queued) {
        if (input.value === text) setText('');
        historyIndex = -1;
        loadHistory();
      }
    }

    input.addEventListener('input', suggest);
    input.addEventListener('focus', loadHistory);
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        if (input.value) run(input.value);
      } else if (event.key === 'Tab') {
        event.preventDefault();
        if (suggestions.length) setText(suggestions[0].command);
      } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
        if (!history.length) return;
        if (event.key === 'ArrowUp') {
          historyIndex -= 1;
          if (historyIndex < 0) historyIndex = history.length - 1;
        } else {
          historyIndex += 1;
          if (historyIndex >= history.length) historyIndex = 0;
        }
        setText(history[historyIndex]);
      } else if (event.key === 'Escape') {
        suggestions = [];
        render();
      }
    });
    kc.on('connected', loadHistory);
  },
});
