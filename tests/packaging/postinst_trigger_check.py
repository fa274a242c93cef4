#!/usr/bin/env python3
"""Checks that the package's postinst applies every rule of its udev rules file to devices already there.

usage: postinst_trigger_check.py RULES_FILE POSTINST
Each rule is reached by an `udevadm trigger` of the postinst: one that matches a SUBSYSTEM by a
--subsystem-match of it, one that matches only a KERNEL name by a --sysname-match of that pattern.
"""
import re
import shlex
import sys

PAIR = re.compile(r'([A-Z_]+)(?:\{[^}]+\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"')


def rules(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if text and not text.startswith("#"):
                yield number, {key: value for key, op, value in PAIR.findall(text) if op == "=="}


def triggers(path):
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = shlex.split(line, comments=True)
            if words[:2] != ["udevadm", "trigger"]:
                continue
            options = {}
            for word in words[2:]:
                if word.startswith("--") and "=" in word:
                    name, value = word[2:].split("=", 1)
                    options.setdefault(name, []).append(value)
            found.append(options)
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rules_file, postinst = sys.argv[1:]
    commands = triggers(postinst)
    if not commands:
        sys.exit(f"{postinst}: no udevadm trigger")
    for number, matches in rules(rules_file):
        if "SUBSYSTEM" in matches:
            wanted = ("subsystem-match", matches["SUBSYSTEM"])
        elif "KERNEL" in matches:
            wanted = ("sysname-match", matches["KERNEL"])
        else:
            sys.exit(f"{rules_file}:{number}: a rule this check cannot relate to a trigger")
        if not any(wanted[1] in command.get(wanted[0], []) for command in commands):
            sys.exit(f"{rules_file}:{number}: no trigger in {postinst} with --{wanted[0]}={wanted[1]}")
        print(f"ok   {rules_file}:{number} is applied at install (--{wanted[0]}={wanted[1]})")


main()
