// A sandboxed frame (origin "null") inside the local page calls the channel directly.
fetch('ipc://localhost/call/' + encodeURIComponent('plugin:probe|echo'), { method: 'POST', body: '{"from":"frame"}' })
  .then((r) => r.text().then((body) => parent.postMessage({ probeFrame: true, status: r.status, body }, '*')))
  .catch((error) => parent.postMessage({ probeFrame: true, error: String(error) }, '*'));
