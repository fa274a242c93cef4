#!/usr/bin/env bash
# Checks a built korvane .deb: its files and modes, lintian, the desktop entry, the udev rule, and the
# installed program started from an unpacked copy (dpkg -x) by an unprivileged user with a fresh home.
# usage: test_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

step "name and control fields"
[[ $(basename "$deb") =~ ^korvane_[0-9][0-9.]*_amd64\.deb$ ]] || fail "package name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libodbc2 libsqliteodbc fonts-noto-cjk qt6-qpa-plugins libqt6widgets6 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

step "files and modes"
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sed 's# \./# /#' > "$work/contents"
expect() { # mode path
    grep -qxF -e "$1 root/root $2" "$work/contents" || fail "no $2 with mode $1 owned by root:
$(cat "$work/contents")"
}
for program in korvane korvane-initdb halvic-sim ostrel-sim; do expect -rwxr-xr-x "/usr/bin/$program"; done
for library in libHalvic.so libEzdll.so libOstrel.so libPrintPrj.so; do expect -rw-r--r-- "/usr/lib/korvane/$library"; done
expect -rwxr-xr-x /usr/lib/korvane/korvane-xlsread
for ini in Korvane.ini DictParam.ini Display.ini Packet.ini; do expect -rw-r--r-- "/usr/share/korvane/$ini"; done
expect -rw-r--r-- /usr/share/applications/korvane.desktop
expect -rw-r--r-- /usr/share/icons/hicolor/scalable/apps/korvane.svg
expect -rw-r--r-- /usr/share/man/man1/korvane.1.gz
expect -rw-r--r-- /usr/share/man/man1/korvane-initdb.1.gz
expect -rw-r--r-- /lib/udev/rules.d/70-korvane.rules
expect -rw-r--r-- /usr/share/doc/korvane/copyright
expect -rw-r--r-- /usr/share/metainfo/korvane.metainfo.xml
if grep -Eq ' /(etc|var|home|root|opt)/' "$work/contents"; then fail "files outside /usr and /lib"; fi

step "lintian"
# Errors fail; every warning left is listed in the README with its reason.
lintian --fail-on error --suppress-tags-from-file "$here/lintian-known-warnings" "$deb" | tee "$work/lintian"
if grep -q '^W:' "$work/lintian"; then fail "a lintian warning not named in the README"; fi

step "unpacked copy"
root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/korvane.desktop"
grep -qx 'Categories=Office;.*' "$root/usr/share/applications/korvane.desktop" || fail "not in the office menu"
"$here/udev_rule_check.py" "$root/lib/udev/rules.d/70-korvane.rules"
# The program starts the .xls reader from its libraries' place: it must run from there as shipped.
"$root/usr/lib/korvane/korvane-xlsread" "$here/../app/customers/fixtures/customers.xls" | tail -c 1 | grep -qx d ||
    fail "the shipped .xls reader does not read the test workbook"
dpkg-deb -e "$deb" "$work/control"
"$here/postinst_trigger_check.py" "$root/lib/udev/rules.d/70-korvane.rules" "$work/control/postinst"

step "first start as an unprivileged user"
home="$work/home"
mkdir -p "$home"
as_user=(env)
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env)
fi
# A free display of our own; Xvfb names it once it listens.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(head -1 "$work/display")
start_program() {
    "${as_user[@]}" -i HOME="$home" TMPDIR="$home" PATH=/usr/bin:/bin DISPLAY="$display" \
        QT_QPA_PLATFORM=xcb KORVANE_INSTANCE="korvane-package-test" \
        "$root/usr/bin/korvane" >"$work/out" 2>&1 &
    program_pid=$!
}
start_program

window() { # name (a grep pattern) [id to pass over]; waits up to 60 s for a visible window of the
    # program with that name, prints its id
    for _ in $(seq 600); do
        for id in $(DISPLAY=$display xdotool search --onlyvisible --classname korvane 2>/dev/null); do
            [ "$id" != "${2:-}" ] || continue
            name=$(DISPLAY=$display xdotool getwindowname "$id" 2>/dev/null) || continue
            if grep -q -e "$1" <<<"$name"; then echo "$id"; return 0; fi
        done
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
data="$home/.local/share/Korvane"
# The first start says where its folder is, in a box the operator closes, titled with the caption of
# the shipped Korvane.ini, before any other window.
caption="Korvane送水管理系统"
box=$(window "^$caption\$") || fail "no message about the data folder; output:
$(cat "$work/out")"
if [ "$(id -u)" -eq 0 ]; then [ "$(stat -c %U "/proc/$program_pid")" = nobody ] || fail "the program does not run as nobody"; fi
grep -qF "$data" "$work/out" || fail "the program did not name $data:
$(cat "$work/out")"
for file in Korvane.ini DictParam.ini Display.ini Packet.ini odbc.ini odbcinst.ini data/water.db; do
    [ -f "$data/$file" ] || fail "no $data/$file"
done
[ "$(stat -c %U "$data/data/water.db")" = "$(stat -c %U "$home")" ] || fail "the database is not the user's"
# The folder and everything in it, the open database's WAL files too, are the user's alone.
open=$(find "$data" ! -type l -perm /077 -printf '%m %p\n')
[ -z "$open" ] || fail "open to other accounts:
$open"
if [ "$(id -u)" -eq 0 ]; then
    for file in data/water.db Korvane.ini odbc.ini; do
        if setpriv --reuid=daemon --regid="$(id -g daemon)" --clear-groups cat "$data/$file" >/dev/null 2>&1; then
            fail "another account (daemon) read $data/$file"
        fi
    done
fi
DISPLAY=$display xdotool keydown --window "$box" Return
# Then the main window, and over it the logon dialog: the one other window the program opens.
window "主界面" >/dev/null || fail "no main window; output:
$(cat "$work/out")"
window "^$caption\$" "$box" >/dev/null || fail "no logon window; output:
$(cat "$work/out")"
echo "ok   the installed program started, made $data and shows the logon window"

step "second start"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
start_program
# No message this time: the main window comes at once (a message would hold it back).
window "主界面" >/dev/null || fail "no main window at the second start; output:
$(cat "$work/out")"
if grep -q "数据文件夹已建立" "$work/out"; then fail "the folder was announced again"; fi
echo "ok   the second start found its folder and said nothing"
