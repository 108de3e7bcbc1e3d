import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { callCommand } from './bridge/call-command';
import { AppLogo } from './widgets/app-logo';
import './styles.css';

// What the document shows until the frame with its tabs takes over: the
// emblem, the product name and the version the back end reports.
function StartFrame() {
  const [version, setVersion] = useState('');
  useEffect(() => {
    callCommand('app_version').then(setVersion, () => setVersion(''));
  }, []);
  return (
    <main className="start-frame">
      <AppLogo size={56} />
      <h1>Korvel VPN Medic</h1>
      <p>{version || '—'}</p>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <StartFrame />
  </StrictMode>,
);
