// 10,000 sequential calls of a command that does nothing, after a warm-up;
// the probe measures the intervals between their arrivals.
window.addEventListener('load', async () => {
  const invoke = window.__CASEMENT_INTERNALS__.invoke;
  for (let i = 0; i < 200; i++) await invoke('plugin:probe|noop');
  await invoke('plugin:probe|noop_reset');
  const t0 = performance.now();
  for (let i = 0; i < 10000; i++) await invoke('plugin:probe|noop');
  const total = performance.now() - t0;
  const stats = await invoke('plugin:probe|noop_stats');
  await invoke('plugin:probe|report', { step: 'bench-roundtrip', data: { total_ms: total, ...stats } });
});
