// The same decision as the shell's navigation policy, with Node's URL, on the
// same inputs; prints the median ns per decision.
import { readFileSync } from 'node:fs';

const urls = readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean);

// The product's hosts, paths and schemes, read from the shell's settings so
// that both sides decide on the same values.
const settings = readFileSync(new URL('../src/core/settings.h', import.meta.url), 'utf8');
function setting(name) {
  const match = settings.match(new RegExp(`\\b${name}\\s*=\\s*([^;]*);`));
  if (!match) throw new Error(`settings.h has no ${name}`);
  return [...match[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]);
}
const serviceHosts = setting('ServiceHosts');
const signInPaths = setting('SignInStartPaths');
const handedOver = setting('HandedOverSchemes').map((s) => s + ':');
const [localAssetHost] = setting('LocalAssetHost');
const [gitHubHost] = setting('GitHubWebHost');
const gitHubPrefixes = setting('GitHubSignInPrefixes');
const origin = new URL(setting('DefaultServiceOrigin')[0]);
// The URL standard's default ports (url.cpp's table of special schemes).
const defaults = { 'http:': '80', 'https:': '443', 'ws:': '80', 'wss:': '443', 'ftp:': '21' };
const effectivePort = (u) => u.port || defaults[u.protocol] || '';

function decide(u) {
  if (handedOver.includes(u.protocol)) return 1;
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return 0;
  const internal = (u.protocol === 'https:' && serviceHosts.includes(u.hostname)) ||
      (u.hostname === origin.hostname && effectivePort(u) === effectivePort(origin));
  if (internal) return signInPaths.includes(u.pathname) ? 2 : 0;
  if (u.hostname === localAssetHost) return 0;
  if (u.hostname === gitHubHost && gitHubPrefixes.some((p) => u.pathname.startsWith(p))) return 0;
  return 1;
}

const rounds = 31, passes = 2000;
const samples = [];
let sink = 0;
for (let r = 0; r < rounds; r++) {
  const start = process.hrtime.bigint();
  for (let p = 0; p < passes; p++) {
    for (const text of urls) {
      let u;
      try { u = new URL(text); } catch { continue; }
      sink += decide(u);
    }
  }
  samples.push(Number(process.hrtime.bigint() - start) / (passes * urls.length));
}
samples.sort((a, b) => a - b);
if (sink === 42) console.error('');
console.log(samples[Math.floor(samples.length / 2)].toFixed(1));
