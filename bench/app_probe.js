// Loaded first by the real-application benchmark's start page (app_proxy.mjs):
// reports, once, when the application is ready by its own measure, with its
// marks in milliseconds from navigation start and the navigation's start as
// epoch milliseconds. It reads and observes; it changes nothing of the page.
(() => {
  const app = document.currentScript && document.currentScript.dataset.app;
  const send = (what) => navigator.sendBeacon("/__bench/ready", JSON.stringify(
      Object.assign({ app, timeOrigin: performance.timeOrigin }, what)));
  if (app === "code-server") {
    // The workbench's own performance marks (code/...), as it writes them.
    const observer = new PerformanceObserver(() => {
      const marks = {};
      for (const m of performance.getEntriesByType("mark")) {
        if (m.name.startsWith("code/")) marks[m.name] = m.startTime;
      }
      if ("code/didStartWorkbench" in marks) {
        observer.disconnect();
        send({ marks, ready: marks["code/didStartWorkbench"] });
      }
    });
    observer.observe({ type: "mark", buffered: true });
  } else if (app === "node-red") {
    // The editor is drawn: its loading bar has come and gone and the workspace
    // holds its grid, after the next frame has been painted.
    let seenLoading = false;
    const timer = setInterval(() => {
      const loading = document.getElementById("red-ui-loading-progress");
      if (loading && loading.style.display !== "none") seenLoading = true;
      const chart = document.querySelector("#red-ui-workspace-chart svg");
      if (!seenLoading || !chart || (loading && loading.style.display !== "none")) return;
      clearInterval(timer);
      requestAnimationFrame(() => setTimeout(() => send({ ready: performance.now(), places: places() }), 0));
      // Where the page is on the screen: the first pointer move after ready.
      addEventListener("mousemove", (e) => navigator.sendBeacon("/__bench/pointer", JSON.stringify(
          { x: e.screenX - e.clientX, y: e.screenY - e.clientY, clientX: e.clientX, clientY: e.clientY })),
          { once: true, passive: true });
    }, 20);
    // The centres of the palette's first nodes and of the workspace, in CSS px.
    const places = () => {
      const centre = (el) => {
        const r = el.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
      };
      const out = {};
      for (const type of ["inject", "debug", "function", "change"]) {
        const el = document.querySelector(`.red-ui-palette-node[data-palette-type="${type}"]`);
        if (el) out[type] = centre(el);
      }
      const chart = document.getElementById("red-ui-workspace-chart");
      if (chart) out.workspace = centre(chart);
      return out;
    };
  }
})();
