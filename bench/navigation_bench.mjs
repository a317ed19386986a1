// The same decision as the shell's navigation policy, with Node's URL, on the
// same inputs; prints the median ns per decision.
import { readFileSync } from 'node:fs';

const urls = readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean);
const serviceHosts = ['vexmor.com', 'www.vexmor.com', 'api.vexmor.com', 'cf.vexmor.com'];
const signInPaths = ['/api/auth/google/start', '/api/auth/github/start'];
const defaults = { 'http:': '80', 'https:': '443', 'ws:': '80', 'wss:': '443', 'ftp:': '21' };
const origin = new URL('https://vexmor.com');
const effectivePort = (u) => u.port || defaults[u.protocol] || '';

function decide(u) {
  if (u.protocol === 'mailto:' || u.protocol === 'tg:') return 1;
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return 0;
  const internal = (u.protocol === 'https:' && serviceHosts.includes(u.hostname)) ||
      (u.hostname === origin.hostname && effectivePort(u) === effectivePort(origin));
  if (internal) return signInPaths.includes(u.pathname) ? 2 : 0;
  if (u.hostname === 'app.localhost') return 0;
  if (u.hostname === 'github.com' &&
      (u.pathname.startsWith('/login') || u.pathname.startsWith('/session'))) return 0;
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
