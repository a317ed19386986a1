// Node-RED for the real-application benchmark: editor at /console/code/, loopback only.
// userDir is given on the command line (-u DIR); the port with -p PORT.
module.exports = {
    uiHost: '127.0.0.1',
    uiPort: process.env.PORT || 1880,
    httpAdminRoot: '/console/code',
    httpNodeRoot: '/api',
    flowFile: 'flows.json',
    flowFilePretty: true,
    diagnostics: { enabled: false, ui: false },
    runtimeState: { enabled: false, ui: false },
    telemetry: { enabled: false, updateNotification: false },
    externalModules: { palette: { allowInstall: false, allowUpdate: false, allowUpload: false } },
    logging: { console: { level: 'info', metrics: false, audit: false } },
    editorTheme: { tours: false, projects: { enabled: false } },
    functionExternalModules: false,
    exportGlobalContextKeys: false,
};
