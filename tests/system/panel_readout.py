#!/usr/bin/env python3
"""Reads the real program's pitch readout from outside, as a screen reader does: over
the accessibility bus (AT-SPI) of the session bus in DBUS_SESSION_BUS_ADDRESS.

  panel_readout.py watch SECONDS   -> "ready" once the readout is found, then each new
                                      reading of it ("440 Hz"), one a line, for SECONDS
Exits 1 if no application "tinkertone" with a readout appears within 20 s.
"""
import re
import subprocess
import sys
import time

READOUT = re.compile(r"^[0-9]+(\.[0-9]+)? Hz$")


def gdbus(*args):
    result = subprocess.run(["gdbus", "call", *args], capture_output=True, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else ""


class Bus:
    def __init__(self):
        out = gdbus("--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.a11y.Bus.GetAddress")
        match = re.search(r"'([^']+)'", out)
        self.address = match.group(1) if match else None

    def call(self, dest, path, method, *args):
        return gdbus("--address", self.address, "--dest", dest, "--object-path", path, "--method", method, *args)

    def children(self, node):
        out = self.call(*node, "org.a11y.atspi.Accessible.GetChildren")
        return re.findall(r"\('([^']+)', (?:objectpath )?'([^']+)'\)", out)

    def name(self, node):
        out = self.call(*node, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
        match = re.search(r"<'(.*)'>", out)
        return match.group(1) if match else None

    def role(self, node):
        match = re.search(r"\('(.*)',\)", self.call(*node, "org.a11y.atspi.Accessible.GetRoleName"))
        return match.group(1) if match else None


def find_readout(bus):
    """The label in the application "tinkertone" whose text is a frequency."""
    for app in bus.children(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")):
        if bus.name(app) != "tinkertone":
            continue
        level = [app]
        for _ in range(3):
            level = [child for node in level for child in bus.children(node)]
            for node in level:
                if bus.role(node) == "label" and READOUT.match(bus.name(node) or ""):
                    return node
    return None


def main(argv):
    if len(argv) != 3 or argv[1] != "watch":
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(argv[2])
    give_up = time.monotonic() + 20
    readout = None
    while readout is None and time.monotonic() < give_up:
        bus = Bus()
        readout = find_readout(bus) if bus.address else None
        if readout is None:
            time.sleep(0.2)
    if readout is None:
        print("no readout of the application tinkertone on the accessibility bus", file=sys.stderr)
        return 1
    print("ready", flush=True)
    end = time.monotonic() + seconds
    last = None
    while time.monotonic() < end:
        value = bus.name(readout)
        if value is not None and value != last:
            print(value, flush=True)
            last = value
        time.sleep(0.02)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
