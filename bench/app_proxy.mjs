// The real-application benchmark's front: one loopback port that serves the
// application at /console/code/, as the shell opens it, for every browser alike.
//   node app_proxy.mjs LISTEN_PORT APP_PORT STRIP_PREFIX|- PROBE_PORT APP_NAME
// A request goes to the application on 127.0.0.1:APP_PORT, with STRIP_PREFIX
// taken off its path when the application itself lives at "/" (WebSocket
// upgrades too); /console/code redirects to /console/code/ so that relative
// links resolve below it. Paths under /__bench/ go to the harness on
// PROBE_PORT. The start page's HTML gets one script tag first in its head,
// <script src="/__bench/probe.js" data-app=APP_NAME>, which reports the page's
// own marks to the harness; nothing else of the application changes.
import http from "node:http";
import net from "node:net";

const [listenPort, appPort, strip, probePort, appName] = process.argv.slice(2);
if (!appName) {
  console.error("usage: app_proxy.mjs LISTEN_PORT APP_PORT STRIP_PREFIX|- PROBE_PORT APP_NAME");
  process.exit(2);
}
const prefix = "/console/code";
const startPage = prefix + "/";
const probeTag = `<script src="/__bench/probe.js" data-app="${appName}"></script>`;

// Where a request goes: [port, path], or null for the redirect to startPage.
function route(url) {
  if (url === prefix || url.startsWith(prefix + "?")) return null;
  if (url.startsWith("/__bench/")) return [probePort, url];
  if (strip !== "-" && url.startsWith(strip + "/")) return [appPort, url.slice(strip.length)];
  return [appPort, url];
}

function isStartPage(url) {
  return url.split("?", 1)[0] === startPage;
}

function withProbe(up, res) {
  const chunks = [];
  up.on("data", (c) => chunks.push(c));
  up.on("end", () => {
    const html = Buffer.concat(chunks).toString("utf8").replace(/<head[^>]*>/i, (h) => h + probeTag);
    const body = Buffer.from(html, "utf8");
    const headers = { ...up.headers, "content-length": body.length };
    delete headers["transfer-encoding"];
    delete headers["content-encoding"];
    delete headers["etag"];
    res.writeHead(up.statusCode, headers);
    res.end(body);
  });
}

const server = http.createServer((req, res) => {
  const to = route(req.url);
  if (to === null) {
    res.writeHead(302, { Location: startPage + req.url.slice(prefix.length) });
    return res.end();
  }
  const inject = isStartPage(req.url) && req.method === "GET";
  const headers = { ...req.headers };
  if (inject) {
    delete headers["accept-encoding"];  // the tag goes into plain text
    delete headers["if-none-match"];
    delete headers["if-modified-since"];
  }
  const upstream = http.request(
    { host: "127.0.0.1", port: to[0], path: to[1], method: req.method, headers },
    (up) => {
      const html = /^text\/html/i.test(up.headers["content-type"] || "");
      if (inject && html && up.statusCode === 200) return withProbe(up, res);
      res.writeHead(up.statusCode, up.rawHeaders);
      up.pipe(res);
    });
  upstream.on("error", () => res.destroy());
  req.pipe(upstream);
});

server.on("upgrade", (req, socket, head) => {
  const to = route(req.url);
  if (!to) return socket.destroy();
  const up = net.connect(Number(to[0]), "127.0.0.1", () => {
    let lines = `${req.method} ${to[1]} HTTP/1.1\r\n`;
    for (let i = 0; i < req.rawHeaders.length; i += 2) {
      lines += `${req.rawHeaders[i]}: ${req.rawHeaders[i + 1]}\r\n`;
    }
    up.write(lines + "\r\n");
    if (head.length) up.write(head);
    up.pipe(socket);
    socket.pipe(up);
  });
  const close = () => {
    up.destroy();
    socket.destroy();
  };
  up.on("error", close);
  socket.on("error", close);
});

server.keepAliveTimeout = 60000;
server.listen(Number(listenPort), "127.0.0.1", () => console.log("listening"));
