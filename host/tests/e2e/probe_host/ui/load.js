window.addEventListener('load', () => window.__CASEMENT_INTERNALS__.invoke('plugin:probe|report', { step: 'load' }));
