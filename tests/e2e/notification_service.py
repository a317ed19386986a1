#!/usr/bin/python3
"""A recording desktop notification service for a test's own session bus:
owns org.freedesktop.Notifications, writes every Notify and
CloseNotification call as one JSON line to the file named on the command
line, and emits ActionInvoked when a line "<id> <action>" arrives on stdin.

It needs PyGObject, so it runs under the system's Python (python3-gi)."""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>"""

PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


def main():
    record = open(sys.argv[1], "a", buffering=1, encoding="utf-8")
    loop = GLib.MainLoop()
    state = {"next_id": 1, "connection": None}

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            app, _, _, summary, body, actions, _, _ = parameters.unpack()
            number = state["next_id"]
            state["next_id"] += 1
            record.write(json.dumps({"call": "Notify", "id": number, "app": app,
                                     "summary": summary, "body": body,
                                     "actions": actions}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (number,)))
        elif method == "CloseNotification":
            record.write(json.dumps({"call": "CloseNotification",
                                     "id": parameters.unpack()[0]}) + "\n")
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("recorder", "test", "1", "1.2")))

    def on_bus(connection, name):
        state["connection"] = connection
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object(PATH, info, on_call, None, None)

    def on_name(connection, name):
        record.write(json.dumps({"call": "ready"}) + "\n")

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        number, action = line.split()
        state["connection"].emit_signal(None, PATH, NAME, "ActionInvoked",
                                        GLib.Variant("(us)", (int(number), action)))
        return True

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                     lambda *args: loop.quit())
    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()


if __name__ == "__main__":
    main()
