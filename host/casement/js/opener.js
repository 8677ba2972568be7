// Hands a click on a link to another origin to the system's handler, the way
// a browser opens such a link in a new window: only when the page left the
// click alone and the user asked for a new window (target "_blank", or Ctrl
// or Shift held). Listens on the window at the bubbling phase, so every
// handler of the page has had its say first. Every other click keeps its
// default behaviour.
(function () {
  'use strict';
  const internals = window.__CASEMENT_INTERNALS__;
  if (!internals) return;
  // Taken now, before a page script can replace them.
  const invoke = internals.invoke;
  const closest = Element.prototype.closest;
  const Anchor = HTMLAnchorElement;
  const ElementType = Element;
  const URLType = URL;
  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  function takenOver(event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return null;
    if (!(event.target instanceof ElementType)) return null;
    const link = closest.call(event.target, 'a');
    if (!(link instanceof Anchor) || !link.hasAttribute('href')) return null;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return null;
    let url;
    try {
      url = new URLType(link.href);
    } catch (error) {
      return null;
    }
    if (!schemes.has(url.protocol)) return null;
    // An opaque origin ("null": mail and telephone links) is never the page's.
    if (url.origin !== 'null' && url.origin === window.location.origin) return null;
    return url.href;
  }

  window.addEventListener('click', (event) => {
    const url = takenOver(event);
    if (url === null) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url }).catch((error) => console.error(error));
  });
})();
