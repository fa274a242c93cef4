#!/usr/bin/env python3
"""Parses a udev rules file the way udev reads it and runs its rules against fake devices.

usage: udev_rule_check.py RULES_FILE
Fails on a line udev would reject, or when a device is matched or missed against expectation.
"""
import fnmatch
import re
import sys

# Keys this check understands, with the operators udev accepts for them.
MATCH_ONLY = {"KERNEL", "SUBSYSTEM", "ACTION", "DRIVER", "KERNELS", "SUBSYSTEMS", "DRIVERS", "ATTRS"}
MATCH_OR_ASSIGN = {"ATTR", "ENV", "TAG"}
ASSIGN_ONLY = {"MODE", "GROUP", "OWNER", "SYMLINK", "RUN"}
MATCH_OPS = {"==", "!="}
ASSIGN_OPS = {"=", "+=", "-=", ":="}
PAIR = re.compile(r'\s*([A-Z_]+)(?:\{([^}]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(?:,|$)')


def parse(path):
    rules = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            position, pairs = 0, []
            while position < len(text):
                m = PAIR.match(text, position)
                if not m:
                    sys.exit(f"{path}:{number}: cannot parse at: {text[position:]!r}")
                key, attr, op, value = m.groups()
                if key in MATCH_ONLY and op not in MATCH_OPS:
                    sys.exit(f"{path}:{number}: {key} only matches, not {op}")
                if key in ASSIGN_ONLY and op not in ASSIGN_OPS:
                    sys.exit(f"{path}:{number}: {key} only assigns, not {op}")
                if key not in MATCH_ONLY | MATCH_OR_ASSIGN | ASSIGN_ONLY:
                    sys.exit(f"{path}:{number}: unknown key {key}")
                if (key in {"ATTR", "ATTRS", "ENV"}) != (attr is not None):
                    sys.exit(f"{path}:{number}: {key} and its {{attribute}} do not go together")
                pairs.append((key, attr, op, value))
                position = m.end()
            if not any(op in ASSIGN_OPS for _, _, op, _ in pairs):
                sys.exit(f"{path}:{number}: a rule that assigns nothing")
            rules.append(pairs)
    return rules


def matches(pattern, value):
    return any(fnmatch.fnmatchcase(value or "", p) for p in pattern.split("|"))


def tags(rules, device):
    result = set()
    for pairs in rules:
        ok = True
        for key, attr, op, value in pairs:
            if op not in MATCH_OPS:
                continue
            if key in {"ATTRS", "ATTR"}:
                actual = device.get("attrs", {}).get(attr)
            else:
                actual = device.get(key)
            if matches(value, actual) != (op == "=="):
                ok = False
        if ok:
            result |= {value for key, _, op, value in pairs if key == "TAG" and op in {"+=", "="}}
    return result


DEVICES = [
    # (description, device, expected to get uaccess)
    ("HID caller-ID box 9551:7721", {"KERNEL": "hidraw3", "SUBSYSTEM": "hidraw",
                                     "attrs": {"idVendor": "9551", "idProduct": "7721"}}, True),
    ("another HID device", {"KERNEL": "hidraw0", "SUBSYSTEM": "hidraw",
                            "attrs": {"idVendor": "046d", "idProduct": "c52b"}}, False),
    ("a USB disk of the same vendor", {"KERNEL": "sdb", "SUBSYSTEM": "block",
                                       "attrs": {"idVendor": "9551", "idProduct": "7721"}}, False),
    ("CTI box node QDusbCTI-3", {"KERNEL": "QDusbCTI-3", "SUBSYSTEM": "usb", "attrs": {}}, True),
    ("CTI box node QDusbCTI-127", {"KERNEL": "QDusbCTI-127", "SUBSYSTEM": "usb", "attrs": {}}, True),
    ("a serial adapter", {"KERNEL": "ttyUSB0", "SUBSYSTEM": "tty", "attrs": {}}, False),
]


def main():
    rules = parse(sys.argv[1])
    failed = False
    for description, device, expected in DEVICES:
        got = "uaccess" in tags(rules, device)
        print(f"{'ok  ' if got == expected else 'FAIL'} {description}: {'access' if got else 'no access'}")
        failed |= got != expected
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
