#!/usr/bin/env python3
"""Reads the real program's pitch readout from outside, as a screen reader does: over
the accessibility bus (AT-SPI) of the session bus in DBUS_SESSION_BUS_ADDRESS.

  panel_readout.py watch SECONDS   -> "ready" once the readout is found, then each new
                                      reading of it ("440 Hz"), one a line, for SECONDS
  panel_readout.py value NAME SECONDS -> the same for the value of the slider named NAME
                                      ("Osc 1 Pan"): its current value, as "-1.0"
  panel_readout.py status SECONDS  -> the same for the status line ("JACK, 48000 Hz, direct; MIDI ...")
Exits 1 if no application "tinkertone" with the control appears within 20 s.
"""
import re
import subprocess
import sys
import time

# The pitch's readout: the first whole-hertz label in the panel's order (the sliders'
# readouts, the detune's among them, come after it).
READOUT = re.compile(r"^[0-9]+ Hz$")
STATUS = re.compile(r"; MIDI ")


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


def find_node(bus, wanted):
    """The first node of the application "tinkertone" for which wanted(node) holds."""
    for app in bus.children(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")):
        if bus.name(app) != "tinkertone":
            continue
        level = [app]
        for _ in range(3):
            level = [child for node in level for child in bus.children(node)]
            for node in level:
                if wanted(node):
                    return node
    return None


def slider_value(bus, node):
    out = bus.call(*node, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Value", "CurrentValue")
    match = re.search(r"<(-?[0-9.e+-]+)>", out)
    return str(float(match.group(1))) if match else None


def main(argv):
    if len(argv) == 3 and argv[1] == "watch":
        wanted = lambda bus, node: bus.role(node) == "label" and READOUT.match(bus.name(node) or "")
        read = lambda bus, node: bus.name(node)
    elif len(argv) == 3 and argv[1] == "status":
        wanted = lambda bus, node: bus.role(node) == "label" and STATUS.search(bus.name(node) or "")
        read = lambda bus, node: bus.name(node)
    elif len(argv) == 4 and argv[1] == "value":
        name = argv[2]
        wanted = lambda bus, node: bus.name(node) == name and bus.role(node) == "slider"
        read = slider_value
    else:
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(argv[-1])
    give_up = time.monotonic() + 20
    readout = None
    while readout is None and time.monotonic() < give_up:
        bus = Bus()
        readout = find_node(bus, lambda node: wanted(bus, node)) if bus.address else None
        if readout is None:
            time.sleep(0.2)
    if readout is None:
        print("no such control of the application tinkertone on the accessibility bus", file=sys.stderr)
        return 1
    print("ready", flush=True)
    end = time.monotonic() + seconds
    last = None
    while time.monotonic() < end:
        value = read(bus, readout)
        if value is not None and value != last:
            print(value, flush=True)
            last = value
        time.sleep(0.02)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
