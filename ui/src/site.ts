// The maker's web site. The build passes the real address.
export const SITE_BASE_URL: string = import.meta.env.VITE_SITE_BASE_URL ?? 'https://korvelvpn.com';
export const SITE_HOST = new URL(SITE_BASE_URL).host;
