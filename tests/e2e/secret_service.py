"""A keyring on the test's session bus: enough of org.freedesktop.Secret.Service
for libsecret to find, read and store items ("plain" sessions only), with one
collection, the default. Its items are kept in a JSON file outside HOME, so a
test can read and replace them between runs.

    python3 secret_service.py STATE_FILE [--locked]

--locked: the collection and its items are locked, and unlocking is refused
(no prompt is ever offered; a call to Unlock is noted in STATE_FILE.unlock-asked).
--silent: the name is owned, and no call is ever
answered (a keyring that hangs). Prints "ready" once the name is owned."""

import base64
import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
ROOT = "/org/freedesktop/secrets"
COLLECTION = ROOT + "/collection/login"
SERVICE_IFACE = "org.freedesktop.Secret.Service"
COLLECTION_IFACE = "org.freedesktop.Secret.Collection"
ITEM_IFACE = "org.freedesktop.Secret.Item"
SESSION_IFACE = "org.freedesktop.Secret.Session"
PROPERTIES_IFACE = "org.freedesktop.DBus.Properties"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Refused(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.Secret.Error.IsLocked"


class Keyring:
    def __init__(self, state_file, locked):
        self.state_file = state_file
        self.locked = locked
        self.items = {}  # path -> {"label", "attributes", "secret" (base64), "type"}
        if os.path.exists(state_file):
            with open(state_file) as f:
                self.items = json.load(f)

    def save(self):
        with open(self.state_file, "w") as f:
            json.dump(self.items, f)

    def matching(self, attributes):
        return [path for path, item in sorted(self.items.items())
                if all(item["attributes"].get(k) == v for k, v in attributes.items())]

    def secret(self, path, session):
        item = self.items[path]
        return (dbus.ObjectPath(session), dbus.ByteArray(b""),
                dbus.ByteArray(base64.b64decode(item["secret"])), item["type"])


SILENT = "--silent" in sys.argv[2:]
# The calls a silent keyring holds unanswered.
held = []


class Properties(dbus.service.Object):
    interface = ""

    def properties(self):
        return {}

    @dbus.service.method(PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}",
                         async_callbacks=("reply", "error"))
    def GetAll(self, interface, reply, error):
        if SILENT:
            held.append(reply)
            return
        reply(self.properties() if interface in (self.interface, "") else {})

    @dbus.service.method(PROPERTIES_IFACE, in_signature="ssv")
    def Set(self, interface, name, value):
        pass


class Session(dbus.service.Object):
    @dbus.service.method(SESSION_IFACE)
    def Close(self):
        self.remove_from_connection()


class Item(Properties):
    interface = ITEM_IFACE

    def __init__(self, bus, keyring, path):
        super().__init__(bus, path)
        self.keyring = keyring
        self.path = path

    def properties(self):
        item = self.keyring.items.get(self.path, {"label": "", "attributes": {}})
        return {"Locked": dbus.Boolean(self.keyring.locked), "Label": item["label"],
                "Attributes": dbus.Dictionary(item["attributes"], signature="ss"),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(ITEM_IFACE, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        if self.keyring.locked:
            raise Refused("locked")
        return self.keyring.secret(self.path, session)

    @dbus.service.method(ITEM_IFACE, out_signature="o")
    def Delete(self):
        self.keyring.items.pop(self.path, None)
        self.keyring.save()
        return dbus.ObjectPath("/")


class Collection(Properties):
    interface = COLLECTION_IFACE

    def __init__(self, bus, keyring):
        super().__init__(bus, COLLECTION)
        self.bus = bus
        self.keyring = keyring
        self.objects = {}
        for path in keyring.items:
            self.objects[path] = Item(bus, keyring, path)

    def properties(self):
        return {"Items": dbus.Array([dbus.ObjectPath(p) for p in self.keyring.items],
                                    signature="o"),
                "Label": "Login", "Locked": dbus.Boolean(self.keyring.locked),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(COLLECTION_IFACE, in_signature="a{sv}(oayays)b",
                         out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        if self.keyring.locked:
            raise Refused("locked")
        attributes = {str(k): str(v) for k, v in
                      properties.get(ITEM_IFACE + ".Attributes", {}).items()}
        label = str(properties.get(ITEM_IFACE + ".Label", ""))
        existing = self.keyring.matching(attributes) if replace else []
        path = existing[0] if existing else "%s/%d" % (COLLECTION, len(self.keyring.items) + 1)
        while not existing and path in self.keyring.items:
            path += "0"
        self.keyring.items[path] = {"label": label, "attributes": attributes,
                                    "secret": base64.b64encode(bytes(secret[2])).decode(),
                                    "type": str(secret[3])}
        self.keyring.save()
        if path not in self.objects:
            self.objects[path] = Item(self.bus, self.keyring, path)
        return dbus.ObjectPath(path), dbus.ObjectPath("/")

    @dbus.service.method(COLLECTION_IFACE, in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return dbus.Array([dbus.ObjectPath(p) for p in self.keyring.matching(attributes)],
                          signature="o")


class Service(Properties):
    interface = SERVICE_IFACE

    def __init__(self, bus, keyring):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.keyring = keyring
        self.collection = Collection(bus, keyring)
        self.sessions = 0

    def properties(self):
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION)], signature="o")}

    @dbus.service.method(SERVICE_IFACE, in_signature="sv", out_signature="vo",
                         async_callbacks=("reply", "error"))
    def OpenSession(self, algorithm, value, reply, error):
        if SILENT:
            held.append(reply)
            return
        if algorithm != "plain":
            error(NotSupported("only plain sessions"))
            return
        self.sessions += 1
        path = ROOT + "/session/%d" % self.sessions
        Session(self.bus, path)
        reply(dbus.String("", variant_level=1), dbus.ObjectPath(path))

    @dbus.service.method(SERVICE_IFACE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = dbus.Array([dbus.ObjectPath(p) for p in self.keyring.matching(attributes)],
                           signature="o")
        empty = dbus.Array([], signature="o")
        return (empty, found) if self.keyring.locked else (found, empty)

    @dbus.service.method(SERVICE_IFACE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        if self.keyring.locked:
            return dbus.Dictionary({}, signature="o(oayays)")
        return dbus.Dictionary({p: self.keyring.secret(str(p), session) for p in items
                                if str(p) in self.keyring.items}, signature="o(oayays)")

    @dbus.service.method(SERVICE_IFACE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        # Never prompts: a locked keyring stays locked. The call is noted
        # beside the state, for the test to see that it was asked.
        with open(self.keyring.state_file + ".unlock-asked", "a") as f:
            f.write("%s\n" % list(objects))
        if self.keyring.locked:
            raise Refused("the test keyring stays locked")
        return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE_IFACE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION if name == "default" else "/")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keyring = Keyring(sys.argv[1], "--locked" in sys.argv[2:])
    service = Service(bus, keyring)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del service, name


if __name__ == "__main__":
    main()
