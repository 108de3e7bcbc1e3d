import { useCallback, useEffect, useRef, useState } from 'react';

// A status text that a timer clears; any timer clears whatever is shown.
export function useTimedStatus(): [string, (text: string, clearAfterMs: number) => void] {
  const [status, setStatus] = useState('');
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((id) => window.clearTimeout(id)), []);
  const show = useCallback((text: string, clearAfterMs: number) => {
    setStatus(text);
    timers.current.push(window.setTimeout(() => setStatus(''), clearAfterMs));
  }, []);
  return [status, show];
}
