// Listed in the page's policy by its hash: runs, and watches what the policy refuses.
window.__probe = { violations: [], listedInlineRan: true, unlistedInlineRan: false, frame: null };
document.addEventListener('securitypolicyviolation', (e) => {
  window.__probe.violations.push({ blockedURI: e.blockedURI, directive: e.violatedDirective });
});
window.addEventListener('message', (e) => {
  if (e.data && e.data.probeFrame) window.__probe.frame = e.data;
});
