// The page's side of the command channel, run at document start before any
// script of the page. The runtime calls this function expression with its
// configuration: {channel: "ipc://localhost/", label: "main"}, and on an
// engine that drops large request bodies the size of the pieces in which a
// larger body travels: {..., chunk: 1048576}.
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
  const rejected = Promise.reject.bind(Promise);
  const channel = config.channel;
  const chunk = config.chunk;
  const Bytes = Uint8Array;
  const utf8 = new TextEncoder();

  function isBytes(value) {
    return value instanceof ArrayBuffer || isView(value);
  }

  // The answer's body: raw bytes as an ArrayBuffer, anything else as JSON
  // (read by the engine's own parser, which no page script can replace).
  function read(response) {
    const type = response.headers.get('Content-Type');
    if (type !== null && type.startsWith('application/octet-stream')) return response.arrayBuffer();
    return response.json();
  }

  function settle(response) {
    const value = read(response);
    return response.ok ? value : value.then(rejected);
  }

  // Resolves with the command's answer (a JSON value, or an ArrayBuffer for
  // raw bytes); rejects with the error the host sent. Raw bytes (an
  // ArrayBuffer or a view) travel as the body as they are; `rawArgs`, the
  // JSON arguments beside them, in the URL's query.
  function invoke(command, args = {}, rawArgs = undefined) {
    let url, body;
    try {
      const raw = isBytes(args);
      url = channel + (raw ? 'bytes/' : 'call/') + encode(command);
      if (raw && rawArgs !== undefined) url += '?' + encode(stringify(rawArgs));
      body = raw ? args : stringify(args);
    } catch (error) {
      return rejected(error);  // arguments that are no JSON, a name that is no text
    }
    if (chunk && (isBytes(body) ? body.byteLength : body.length * 3) > chunk) return inPieces(url, body).then(settle);
    return fetchChannel(url, { method: 'POST', body }).then(settle);
  }

  // A large body as pieces of one upload, one after the other, then the call
  // that names the upload.
  let nextUpload = 1;
  async function inPieces(url, body) {
    const all = typeof body === 'string' ? utf8.encode(body)
      : isView(body) ? new Bytes(body.buffer, body.byteOffset, body.byteLength) : new Bytes(body);
    if (all.byteLength <= chunk) return fetchChannel(url, { method: 'POST', body: all });
    const upload = nextUpload++;
    for (let at = 0; at < all.byteLength; at += chunk) {
      const piece = await fetchChannel(channel + 'part/' + upload, { method: 'POST', body: all.subarray(at, at + chunk) });
      if (!piece.ok) return piece;
    }
    return fetchChannel(url + '?upload=' + upload, { method: 'POST' });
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
          .then((response) => response.json())
          .then((payload) => dispatch(item.event, payload))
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
