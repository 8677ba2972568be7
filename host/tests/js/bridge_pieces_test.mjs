// The bridge's large bodies on an engine that drops them: run under Node
// against a recording fetch. Usage: node bridge_pieces_test.mjs <ipc.js>
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import assert from 'node:assert/strict';

const source = readFileSync(process.argv[2], 'utf8');

function bridge(chunk, failPiece = 0) {
  const requests = [];
  const window = {
    fetch: async (url, init = {}) => {
      const body = init.body === undefined ? null
        : typeof init.body === 'string' ? Buffer.from(init.body) : Buffer.from(init.body.buffer, init.body.byteOffset, init.body.byteLength);
      requests.push({ url, method: init.method, body });
      const fail = failPiece && url.includes('/part/') && requests.length === failPiece;
      return {
        ok: !fail,
        status: fail ? 400 : 200,
        headers: { get: () => 'application/json' },
        json: async () => (fail ? 'refused' : { received: url }),
      };
    },
  };
  const context = vm.createContext({ window, TextEncoder, Uint8Array, ArrayBuffer, Promise, JSON, Object, console });
  vm.runInContext('(' + source + ')', context)({ channel: 'http://ipc.localhost/', label: 'main', chunk });
  return { ipc: window.__CASEMENT_INTERNALS__, requests };
}

const cases = [];
function test(name, fn) { cases.push([name, fn]); }

test('a body within one piece travels whole', async () => {
  const { ipc, requests } = bridge(8);
  await ipc.invoke('cmd', { a: 1 });
  assert.equal(requests.length, 1);
  assert.equal(requests[0].url, 'http://ipc.localhost/call/cmd');
  assert.equal(requests[0].body.toString(), '{"a":1}');
});

test('a large text body goes as UTF-8 pieces in order, then the call names the upload', async () => {
  const { ipc, requests } = bridge(8);
  const args = { t: 'é'.repeat(6) };  // 12 bytes of text, 20 of JSON
  const answer = await ipc.invoke('plugin:x|y', args);
  assert.deepEqual(requests.map((r) => r.url), [
    'http://ipc.localhost/part/1', 'http://ipc.localhost/part/1', 'http://ipc.localhost/part/1',
    'http://ipc.localhost/call/plugin%3Ax%7Cy?upload=1',
  ]);
  assert.deepEqual(requests.slice(0, 3).map((r) => r.body.length), [8, 8, 4]);
  assert.equal(Buffer.concat(requests.slice(0, 3).map((r) => r.body)).toString(), JSON.stringify(args));
  assert.equal(requests[3].body, null);
  assert.equal(requests[3].method, 'POST');
  assert.deepEqual(answer, { received: 'http://ipc.localhost/call/plugin%3Ax%7Cy?upload=1' });
});

test('raw bytes go as pieces of exactly the viewed bytes; each upload has its own id', async () => {
  const { ipc, requests } = bridge(4);
  const backing = new Uint8Array([9, 9, 1, 2, 3, 4, 5, 6, 9]);
  await ipc.invoke('b', backing.subarray(2, 8));
  await ipc.invoke('b', new Uint8Array([7, 7, 7, 7, 7]).buffer);
  assert.deepEqual(requests.map((r) => r.url), [
    'http://ipc.localhost/part/1', 'http://ipc.localhost/part/1', 'http://ipc.localhost/bytes/b?upload=1',
    'http://ipc.localhost/part/2', 'http://ipc.localhost/part/2', 'http://ipc.localhost/bytes/b?upload=2',
  ]);
  assert.deepEqual([...requests[0].body, ...requests[1].body], [1, 2, 3, 4, 5, 6]);
});

test('a refused piece ends the call with the refusal', async () => {
  const { ipc, requests } = bridge(4, 2);
  await assert.rejects(ipc.invoke('c', { long: 'xxxxxxxxxxxx' }), (e) => e === 'refused');
  assert.equal(requests.length, 2);
});

test('without a piece size every body travels whole', async () => {
  const { ipc, requests } = bridge(undefined);
  await ipc.invoke('c', { long: 'x'.repeat(100000) });
  assert.equal(requests.length, 1);
});

let failed = 0;
for (const [name, fn] of cases) {
  try {
    await fn();
    console.log('ok   ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + '\n' + (e.stack || e));
  }
}
process.exit(failed ? 1 : 0);
