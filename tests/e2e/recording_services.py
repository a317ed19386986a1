"""Stand-ins for the desktop's services on a test's private session bus: a
notification service (org.freedesktop.Notifications), a file manager
(org.freedesktop.FileManager1) and the settings portal's colour scheme
(org.freedesktop.portal.Desktop) that record every call, one JSON line each, in
the log file named by the first argument; the further arguments say which of
"notifications", "file-manager" and "settings-portal=N" to offer, N being the
portal's color-scheme at start (0 no preference, 1 dark, 2 light) or "silent"
for a portal that never answers a read. A test plays a person's click on a
notification with the recorder's Invoke(id, action), after which the service
emits ActionInvoked as a real one does, and a change of the desktop's
preference with the portal's Set(u), after which it emits SettingChanged.
Prints "ready" once its names are owned.

Runs with the system's Python, for which Debian installs python3-gi."""

import json
import sys

from gi.repository import Gio, GLib

RECORDER = "com.vexmor.test.Recorder"
SETTINGS_CONTROL = "com.vexmor.test.Settings"
PORTAL_SETTINGS = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"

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
    "settings-portal": ("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg direction="in" type="as"/><arg direction="out" type="a{sa{sv}}"/>
    </method>
    <method name="Read">
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="out" type="v"/>
    </method>
    <method name="ReadOne">
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="out" type="v"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s"/><arg type="s"/><arg type="v"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="com.vexmor.test.Settings">
    <method name="Set"><arg direction="in" type="u"/></method>
  </interface>
</node>"""),
}

REPLIES = {
    "Notify": None,  # the notification's id, counted
    "GetCapabilities": GLib.Variant("(as)", (["actions", "body"],)),
    "GetServerInformation": GLib.Variant("(ssss)", ("recorder", "vexmor-e2e", "1", "1.2")),
}


def main():
    log_path, offered = sys.argv[1], []
    color_scheme = None  # the portal's value; None: it never answers a read
    for argument in sys.argv[2:]:
        name, _, value = argument.partition("=")
        if name == "settings-portal":
            color_scheme = None if value == "silent" else int(value)
        offered.append(name)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    counter = [0]
    unanswered = []  # the reads of a silent portal, kept unanswered

    def record(interface, method, args):
        with open(log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"interface": interface, "method": method, "args": args},
                                 default=str) + "\n")

    def on_settings_call(connection, path, interface, method, args, invocation):
        nonlocal color_scheme
        if interface == SETTINGS_CONTROL:
            color_scheme = args[0]
            connection.emit_signal(None, path, PORTAL_SETTINGS, "SettingChanged", GLib.Variant(
                "(ssv)", (APPEARANCE, "color-scheme", GLib.Variant("u", color_scheme))))
            invocation.return_value(None)
            return
        record(interface, method, list(args))
        if color_scheme is None:
            unanswered.append(invocation)
            return
        known = method == "ReadAll" or (args[0], args[1]) == (APPEARANCE, "color-scheme")
        if not known:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            return
        value = GLib.Variant("u", color_scheme)
        if method == "ReadAll":
            reply = GLib.Variant("(a{sa{sv}})", ({APPEARANCE: {"color-scheme": value}},))
        elif method == "Read":
            # The portal's first version wraps the value in a variant once more.
            reply = GLib.Variant("(v)", (GLib.Variant("v", value),))
        else:
            reply = GLib.Variant("(v)", (value,))
        invocation.return_value(reply)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        if interface in (PORTAL_SETTINGS, SETTINGS_CONTROL):
            on_settings_call(connection, path, interface, method, args, invocation)
            return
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

    def on_property(connection, sender, path, interface, name):
        return GLib.Variant("u", 2) if name == "version" else None

    pending = []
    for service in offered:
        name, path, xml = INTERFACES[service]
        for interface in Gio.DBusNodeInfo.new_for_xml(xml).interfaces:
            bus.register_object(path, interface, on_call, on_property, None)
        pending.append(name)

    def owned(*_):
        pending.pop()
        if not pending:
            print("ready", flush=True)

    for name in list(pending):
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, owned, None)
    loop.run()


main()
