// The test interface: plays the scenario the host names and reports what the
// page saw. Everything goes through the bridge the shell injected, as the
// real interface's calls do; the malformed requests use the channel directly.
const ipc = window.__CASEMENT_INTERNALS__;
const invoke = ipc.invoke;
const channel = 'ipc://localhost/';

const report = (step, data) => invoke('plugin:probe|report', { step, data });
const loaded = new Promise((resolve) => {
  if (document.readyState === 'complete') resolve();
  else window.addEventListener('load', () => resolve(), { once: true });
});

function withTimeout(promise, ms, what) {
  return Promise.race([
    promise,
    new Promise((_, reject) => setTimeout(() => reject(new Error('timed out: ' + what)), ms)),
  ]);
}

async function settle(promise) {
  try {
    return { ok: true, value: await promise };
  } catch (error) {
    return { ok: false, value: error instanceof Error ? String(error) : error };
  }
}

async function raw(path, init) {
  const response = await fetch(channel + path, init);
  return { status: response.status, value: await response.text() };
}

const enc = encodeURIComponent;

function waitFor(test, ms, what) {
  return withTimeout(
    new Promise((resolve) => {
      const tick = () => (test() ? resolve(test()) : setTimeout(tick, 10));
      tick();
    }),
    ms,
    what,
  );
}

// Registers a listener for the next `event`; the function it resolves with
// waits for that event's payload.
async function expect(event) {
  let resolve;
  const arrived = new Promise((r) => (resolve = r));
  const stop = await ipc.listen(event, (e) => resolve(e.payload));
  return () => withTimeout(arrived, 5000, event).finally(stop);
}

const scenarios = {
  async start() {
    await loaded;
    await report('loaded', {
      title: document.title,
      windowTitle: await invoke('plugin:window|title'),
      maximized: await invoke('plugin:window|is_maximized'),
      visible: await invoke('plugin:window|is_visible'),
      label: ipc.metadata.currentWindow.label,
      url: location.href,
    });
  },

  async policy() {
    await loaded;
    const page = await fetch(location.href);
    const pageText = await page.text();
    const fallback = await fetch('/no/such/route?x=1');
    await report('policy', {
      csp: page.headers.get('Content-Security-Policy'),
      coep: page.headers.get('Cross-Origin-Embedder-Policy'),
      coop: page.headers.get('Cross-Origin-Opener-Policy'),
      type: page.headers.get('Content-Type'),
      fallbackIsPage: (await fallback.text()) === pageText && fallback.status === 200,
      violations: window.__probe.violations,
      listedInlineRan: window.__probe.listedInlineRan,
      unlistedInlineRan: window.__probe.unlistedInlineRan,
      moduleRan: true,
      expected: await invoke('plugin:probe|expected_hashes'),
    });
  },

  async calls() {
    await loaded;
    const bytes = new Uint8Array([0, 1, 2, 254, 255]);
    const back = await invoke('plugin:probe|echo', bytes);
    await report('calls', {
      echo: await settle(invoke('plugin:probe|echo', { text: 'h\u00e9 \u2028', n: 5, nested: { a: [1, 2] } })),
      bytes: Array.from(new Uint8Array(back)),
      bytesType: Object.prototype.toString.call(back),
      title: await settle(invoke('plugin:window|title')),
      focused: await settle(invoke('plugin:window|is_focused')),
      unknown: await settle(invoke('nope')),
      unknownPlugin: await settle(invoke('plugin:nope|x')),
      notGranted: await settle(invoke('plugin:window|minimize')),
      frame: await waitFor(() => window.__probe.frame, 5000, 'the frame'),
    });
  },

  // What the window module reads from a real window and its display.
  async window() {
    await loaded;
    const facts = {};
    for (const command of ['inner_size', 'outer_size', 'inner_position', 'scale_factor', 'theme', 'is_resizable',
                           'is_decorated', 'current_monitor', 'primary_monitor', 'available_monitors',
                           'cursor_position', 'get_all_windows'])
      facts[command] = await settle(invoke('plugin:window|' + command));
    facts.webviewSize = await settle(invoke('plugin:webview|webview_size'));
    await report('window', facts);
  },

  async malformed() {
    await loaded;
    const echo = 'call/' + enc('plugin:probe|echo');
    await report('malformed', {
      notJson: await raw(echo, { method: 'POST', body: '{"a":' }),
      notObject: await raw(echo, { method: 'POST', body: '[1,2]' }),
      hugeNumber: await raw(echo, { method: 'POST', body: '{"event":"x","payload":1e400}' }),
      noName: await raw('call/', { method: 'POST', body: '{}' }),
      badEscape: await raw('call/%E0%A4', { method: 'POST', body: '{}' }),
      unknownRoute: await raw('nowhere', { method: 'POST', body: '{}' }),
      wrongMethod: await raw(echo, { method: 'GET' }),
      missingField: await settle(invoke('plugin:event|listen', {})),
      wrongType: await settle(invoke('plugin:event|emit', { event: 5 })),
      badEventName: await settle(invoke('plugin:event|emit', { event: 'bad name!' })),
      hugeBody: await raw('bytes/' + enc('plugin:probe|echo'), { method: 'POST', body: new Uint8Array(64 << 20) }),
      hugeName: await settle(invoke('x'.repeat(1 << 20))),
      after: await settle(invoke('plugin:probe|echo', { still: 'here' })),
    });
  },

  async events() {
    await loaded;
    const got = [];
    const stopPing = await ipc.listen('probe:ping', (e) => got.push(e.payload));
    // From a worker thread of the host: 100 small events, one of 1 MiB, then done.
    let done = await expect('probe:done');
    await invoke('plugin:probe|emit_later', { event: 'probe:ping', count: 100, large: 1 << 20, then: 'probe:done' });
    const sent = await done();
    const inOrder = got.every((p, i) => p.i === i);
    const large = got[100] && got[100].large;
    await stopPing();
    // No longer listened to: the next ping must not arrive before its done.
    done = await expect('probe:done');
    await invoke('plugin:probe|emit_later', { event: 'probe:ping', count: 1, then: 'probe:done' });
    await done();
    const afterUnlisten = got.length;
    // Sent by the page: its own listener and the host's native listener hear it.
    const fromPage = await expect('probe:from-page');
    await ipc.emit('probe:from-page', { x: 1 });
    const toMain = await expect('probe:to-main');
    await ipc.emitTo('main', 'probe:to-main', { y: 2 });
    // The host's own event: the window comes back into focus. The page may
    // not minimize its window; the probe does it from the host's side.
    const reopen = await expect('tessle:app-reopen');
    await invoke('plugin:probe|minimize_main');
    await invoke('plugin:window|unminimize');
    await invoke('plugin:window|set_focus');
    await report('events', {
      sent,
      received: got.length,
      inOrder,
      largeLength: large ? large.length : 0,
      largeIntact: !!large && /^x+$/.test(large),
      afterUnlisten,
      fromPage: await settle(fromPage()),
      toMain: await settle(toMain()),
      native: await invoke('plugin:probe|native_events'),
      reopen: await settle(reopen()),
    });
  },

  // Clicks on links, dispatched as the engine dispatches a user's click. A
  // listener of the page's own, added after the opener's, records whether
  // the click was cancelled and then cancels it, so that no default action
  // leaves the page or opens a window whatever the opener decided.
  async links() {
    await loaded;
    const seen = new Map();
    window.addEventListener('click', (event) => {
      seen.set(event.target.id, event.defaultPrevented);
      event.preventDefault();
    });
    const cases = [
      ['blank', 'https://other.example/blank', '_blank', {}],
      ['ctrl', 'https://other.example/ctrl', '', { ctrlKey: true }],
      ['mail', 'mailto:someone@example.com', '_blank', {}],
      ['tel', 'tel:+15551234567', '_blank', {}],
      ['sameOrigin', '/index.html#same', '_blank', {}],
      ['alt', 'https://other.example/alt', '_blank', { altKey: true }],
      ['meta', 'https://other.example/meta', '_blank', { metaKey: true }],
      ['middle', 'https://other.example/middle', '_blank', { button: 1 }],
      ['noTarget', 'https://other.example/plain', '', {}],
      ['javascript', 'javascript:void(0)', '_blank', {}],
      ['file', 'file:///etc/hostname', '_blank', {}],
      ['cancelled', 'https://other.example/cancelled', '_blank', {}],
    ];
    const before = location.href;
    for (const [id, href, target, init] of cases) {
      const link = document.createElement('a');
      link.id = id;
      link.href = href;
      if (target) link.target = target;
      link.textContent = id;
      if (id === 'cancelled') link.addEventListener('click', (event) => event.preventDefault());
      document.body.appendChild(link);
      link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window, ...init }));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    await report('links', { prevented: Object.fromEntries(seen), stayed: location.href === before });

    // One click by the pointer itself, on a link over the page's top left corner.
    const link = document.createElement('a');
    link.id = 'pointer';
    link.href = 'https://other.example/pointer';
    link.target = '_blank';
    link.textContent = 'pointer';
    link.style.cssText = 'position:fixed;left:0;top:0;width:300px;height:200px;display:block;z-index:10;background:#ccc';
    const clicked = new Promise((resolve) =>
      window.addEventListener('click', (event) => resolve({ id: event.target.id, prevented: seen.get('pointer'), trusted: event.isTrusted })),
    );
    document.body.appendChild(link);
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    await report('pointer-ready', {});
    await report('pointer', await withTimeout(clicked, 20000, 'the pointer click'));
  },

  // A save dialog that the user answers by typing a name and pressing
  // Enter; the pick may be written, its neighbour not; then one cancelled.
  async dialog() {
    await loaded;
    const home = await invoke('plugin:path|resolve_directory', { directory: 'Home' });
    const docs = home + '/Documents';
    await report('dialog-ready', {});
    const picked = await invoke('plugin:dialog|save', { options: { title: 'Save report', defaultPath: docs } });
    const bytes = (text) => new TextEncoder().encode(text);
    const wrote = await settle(invoke('plugin:fs|write_file', bytes('report'), { path: picked }));
    const neighbour = await settle(invoke('plugin:fs|write_file', bytes('x'), { path: docs + '/other.txt' }));
    await report('saved', { picked, wrote, neighbour });
    const cancelled = await invoke('plugin:dialog|save', { options: { title: 'Save again' } });
    await report('cancelled', { cancelled });
  },

  // A file dragged from another window and dropped on the view.
  async drop() {
    await loaded;
    let entered, dropped;
    const enter = new Promise((resolve) => (entered = resolve));
    const drop = new Promise((resolve) => (dropped = resolve));
    await ipc.listen('casement://drag-enter', (e) => entered(e.payload));
    await ipc.listen('casement://drag-drop', (e) => dropped(e.payload));
    await report('drop-ready', {});
    const payload = await withTimeout(drop, 30000, 'the drop');
    const read = await settle(invoke('plugin:fs|read_text_file', { path: payload.paths[0] }));
    await report('dropped', { enter: await enter, drop: payload, read });
  },

  // The interface's attachment cache, as it keeps it: the folder, a file of
  // 10 MB in and back out byte for byte, the listing, the removal.
  async cache() {
    const fsCall = (name, args) => invoke('plugin:fs|' + name, args);
    const dir = await invoke('plugin:path|resolve_directory', { directory: 'AppCache' });
    const sub = await invoke('plugin:path|join', { paths: ['ChatMedia', 'conv-1'] });
    const options = { baseDir: 'AppCache' };
    await fsCall('mkdir', { path: sub, options: { baseDir: 'AppCache', recursive: true } });
    const data = new Uint8Array(10 * 1024 * 1024);
    for (let i = 0; i < data.length; i++) data[i] = (i * 31 + (i >> 12)) & 0xff;
    const file = sub + '/att.bin';
    await invoke('plugin:fs|write_file', data, { path: file, options });
    const exists = await fsCall('exists', { path: file, options });
    const stat = await fsCall('stat', { path: dir + '/' + file });
    const back = new Uint8Array(await fsCall('read_file', { path: file, options }));
    let same = back.length === data.length;
    for (let i = 0; same && i < data.length; i++) same = back[i] === data[i];
    const listing = await fsCall('read_dir', { path: sub, options });
    const outside = await settle(fsCall('read_file', { path: '/etc/passwd' }));
    await fsCall('remove', { path: 'ChatMedia', options: { baseDir: 'AppCache', recursive: true } });
    const gone = await fsCall('exists', { path: file, options });
    await report('cache', {
      dir, exists, size: stat.size, isFile: stat.isFile, same, listing, gone, outside,
    });
  },

};

(async () => {
  const name = await invoke('plugin:probe|scenario');
  document.getElementById('status').textContent = 'scenario: ' + name;
  const play = scenarios[name];
  if (!play) return report('error', { message: 'no scenario ' + name });
  try {
    await play();
  } catch (error) {
    await report('error', { message: String(error && error.stack ? error.stack : error) });
  }
  document.getElementById('status').textContent = 'scenario ' + name + ': done';
})();
