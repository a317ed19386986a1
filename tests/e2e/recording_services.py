"""Stand-ins for the desktop's services on a test's private session bus: a
notification service (org.freedesktop.Notifications) and a file manager
(org.freedesktop.FileManager1) that record every call, one JSON line each, in
the log file named by the first argument; the further arguments say which of
"notifications" and "file-manager" to offer. A test plays a person's click on
a notification with the recorder's Invoke(id, action), after which the service
emits ActionInvoked as a real one does. Prints "ready" once its names are owned.

Runs with the system's Python, for which Debian installs python3-gi."""

import json
import sys

from gi.repository import Gio, GLib

RECORDER = "com.vexmor.test.Recorder"

INTERFACES = {
    "notifications": ("org.freedesktop.Notifications", "/org/freedesktop/Notifications", """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="com.vexmor.test.Recorder">
    <method name="Invoke"><arg direction="in" type="u"/><arg direction="in" type="s"/></method>
  </interface>
</node>"""),
    "file-manager": ("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg direction="in" type="as"/><arg direction="in" type="s"/></method>
    <method name="ShowItems"><arg direction="in" type="as"/><arg direction="in" type="s"/></method>
    <method name="ShowItemProperties">
      <arg direction="in" type="as"/><arg direction="in" type="s"/>
    </method>
  </interface>
</node>"""),
}

REPLIES = {
    "Notify": None,  # the notification's id, counted
    "GetCapabilities": GLib.Variant("(as)", (["actions", "body"],)),
    "GetServerInformation": GLib.Variant("(ssss)", ("recorder", "vexmor-e2e", "1", "1.2")),
}


def main():
    log_path, offered = sys.argv[1], sys.argv[2:]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    counter = [0]

    def record(interface, method, args):
        with open(log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"interface": interface, "method": method, "args": args},
                                 default=str) + "\n")

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        if interface == RECORDER:
            connection.emit_signal(None, path, "org.freedesktop.Notifications", "ActionInvoked",
                                   GLib.Variant("(us)", (args[0], args[1])))
            invocation.return_value(None)
            return
        record(interface, method, list(args))
        if method == "Notify":
            counter[0] += 1
            invocation.return_value(GLib.Variant("(u)", (counter[0],)))
        else:
            invocation.return_value(REPLIES.get(method))

    pending = []
    for service in offered:
        name, path, xml = INTERFACES[service]
        for interface in Gio.DBusNodeInfo.new_for_xml(xml).interfaces:
            bus.register_object(path, interface, on_call, None, None)
        pending.append(name)

    def owned(*_):
        pending.pop()
        if not pending:
            print("ready", flush=True)

    for name in list(pending):
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, owned, None)
    loop.run()


main()
