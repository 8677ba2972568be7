// The file commands through the channel, as the attachment cache uses them:
// 10 MB written and read whole, then exists and stat round trips, each timed
// by the page; the bare program's page does the same through its scheme.
window.addEventListener('load', async () => {
  const invoke = window.__CASEMENT_INTERNALS__.invoke;
  const options = { baseDir: 'AppCache' };
  const path = 'bench/f.bin';
  const data = new Uint8Array(10 * 1024 * 1024);
  for (let i = 0; i < data.length; i++) data[i] = i & 0xff;
  await invoke('plugin:fs|mkdir', { path: 'bench', options: { baseDir: 'AppCache', recursive: true } });
  const timed = async (count, call) => {
    for (let i = 0; i < 2; i++) await call();
    const t0 = performance.now();
    for (let i = 0; i < count; i++) await call();
    return performance.now() - t0;
  };
  const files = 10, calls = 2000;
  const write = await timed(files, () => invoke('plugin:fs|write_file', data, { path, options }));
  const read = await timed(files, () => invoke('plugin:fs|read_file', { path, options }));
  const exists = await timed(calls, () => invoke('plugin:fs|exists', { path, options }));
  const stat = await timed(calls, () => invoke('plugin:fs|stat', { path, options }));
  const mbps = (ms) => (files * data.length) / 1e6 / (ms / 1000);
  await invoke('plugin:probe|report', {
    step: 'bench-files',
    data: { write_mbps: mbps(write), read_mbps: mbps(read), exists_us: (exists * 1000) / calls, stat_us: (stat * 1000) / calls },
  });
});
