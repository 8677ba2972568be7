// The page's side of the command channel, run at document start before any
// script of the page. The runtime calls this function expression with its
// configuration: {channel: "ipc://localhost/", label: "main"}.
//
// Calls are requests of the channel scheme: the command name in the path, the
// arguments (JSON text, or raw bytes) as the body; the engine, not the page,
// tells the host where the call comes from. Events arrive through deliver(),
// which the host calls with a batch in the order the events were sent.
// Nothing here turns text into code: the page's policy forbids it.
function (config) {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__CASEMENT_INTERNALS__')) return;

  // Taken now, before a page script can replace them.
  const fetchChannel = window.fetch.bind(window);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const encode = encodeURIComponent;
  const isView = ArrayBuffer.isView;
  const channel = config.channel;

  function isBytes(value) {
    return value instanceof ArrayBuffer || isView(value);
  }

  async function read(response) {
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/octet-stream')) return response.arrayBuffer();
    return parse(await response.text());
  }

  // Resolves with the command's answer (a JSON value, or an ArrayBuffer for
  // raw bytes); rejects with the error the host sent.
  async function invoke(command, args = {}) {
    const raw = isBytes(args);
    const response = await fetchChannel(channel + (raw ? 'bytes/' : 'call/') + encode(command), {
      method: 'POST',
      body: raw ? args : stringify(args),
    });
    const value = await read(response);
    if (!response.ok) throw value;
    return value;
  }

  // event name -> Map(local id -> handler)
  const listeners = new Map();
  let nextLocalId = 1;

  // The handler hears events from now on, before the host has confirmed the
  // listener; resolves with a function that stops it.
  async function listen(event, handler) {
    const local = nextLocalId++;
    let handlers = listeners.get(event);
    if (!handlers) listeners.set(event, (handlers = new Map()));
    handlers.set(local, handler);
    let eventId;
    try {
      eventId = await invoke('plugin:event|listen', { event, handler: local });
    } catch (error) {
      handlers.delete(local);
      throw error;
    }
    return async function unlisten() {
      if (!handlers.delete(local)) return;
      if (handlers.size === 0 && listeners.get(event) === handlers) listeners.delete(event);
      await invoke('plugin:event|unlisten', { event, eventId });
    };
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to', { target, event, payload });
  }

  function dispatch(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const [id, handler] of [...handlers]) {
      try {
        handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  // One chain keeps the events in order, also when a large payload has to be
  // fetched before the events after it may run.
  let chain = Promise.resolve();

  function deliver(batch) {
    for (const item of parse(batch)) {
      if ('fetch' in item) {
        chain = chain
          .then(() => fetchChannel(channel + 'event/' + item.fetch))
          .then((response) => response.text())
          .then((text) => dispatch(item.event, parse(text)))
          .catch((error) => console.error(error));
      } else {
        chain = chain.then(() => dispatch(item.event, item.payload));
      }
    }
    return true;
  }

  Object.defineProperty(window, '__CASEMENT_INTERNALS__', {
    value: Object.freeze({
      invoke,
      listen,
      emit,
      emitTo,
      deliver,
      metadata: Object.freeze({ currentWindow: Object.freeze({ label: config.label }) }),
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
