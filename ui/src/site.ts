// The maker's web site: the build's setting (VITE_SITE_BASE_URL), else the
// default written once in src/core/product.h (vite.config.ts reads it).
export const SITE_BASE_URL: string = import.meta.env.VITE_SITE_BASE_URL;
export const SITE_HOST = new URL(SITE_BASE_URL).host;
