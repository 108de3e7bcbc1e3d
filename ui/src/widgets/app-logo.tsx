import { useId } from 'react';

// The emblem: an orbit around a four-pointed star on a dark sky. The same
// drawing as icons/logo.svg, from which the bundle icons are made.
export function AppLogo({ size = 24 }: { size?: number }) {
  const sky = useId();
  return (
    <svg width={size} height={size} viewBox="0 0 100 100" role="img" aria-label="KorvelVPN">
      <defs>
        <radialGradient id={sky} cx="50%" cy="42%" r="68%">
          <stop offset="0" stopColor="#1a0a38" />
          <stop offset="1" stopColor="#060810" />
        </radialGradient>
      </defs>
      <rect width="100" height="100" rx="22" fill="#07080F" />
      <rect width="100" height="100" rx="22" fill={`url(#${sky})`} />
      <circle cx="22" cy="24" r="1.8" fill="#a78bfa" opacity="0.45" />
      <circle cx="79" cy="19" r="1.4" fill="#a78bfa" opacity="0.35" />
      <circle cx="26" cy="80" r="1.5" fill="#a78bfa" opacity="0.4" />
      <ellipse
        cx="50"
        cy="50"
        rx="37"
        ry="14"
        fill="none"
        stroke="#7c3aed"
        strokeWidth="4"
        transform="rotate(-22 50 50)"
      />
      <path d="M50 28 Q53 47 72 50 Q53 53 50 72 Q47 53 28 50 Q47 47 50 28 Z" fill="#ffffff" />
      <circle cx="81.5" cy="44.8" r="5" fill="#a78bfa" />
    </svg>
  );
}
