#!/usr/bin/env bash
# The Debian package, as a store owner gets it: built by CPack from this build
# tree's program (nothing compiled again), its dependencies and file list
# checked with dpkg-deb, lintian without errors, the desktop entry and the
# AppStream metadata validated; then extracted into a temporary root and that
# program started under Xvfb with a new home folder: the store choice, the
# demonstration store created, the login, and the help (F1) opened from the
# extracted root. Screenshots in SHOTS.
# Usage: package_run.sh BUILD-DIR SOURCE-DIR VERSION SHOTS
set -u
build="$1" source="$2" version="$3" shots="$4"
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

work="$(mktemp -d)"
pid="" wm=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots"
rm -f "$shots"/*.png
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && shot failure
  [ -f "$work/out.log" ] && tail -30 "$work/out.log"
  exit 1
}
step() { echo "== $*"; }

# 1. The package, from the compiled program of this build tree.
step "cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/pkg/reelkeeper_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "no $(basename "$deb")"; }

# 2. What it depends on: the libraries and packages the program needs at run
#    time, each one a package this system knows, and no build tool.
step "dependencies"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/:any//; s/ //g' | grep -v '^$' | sort -u)"
for need in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6serialport6 libqt6charts6 \
            libqt6multimedia6 libfbclient2 firebird3.0-server-core 'libzint2.*' libarchive13 'libcurl4.*' \
            libsodium23 libcups2 fonts-liberation2 gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
  grep -qx -- "$need" <<<"$names" || fail "Depends lacks $need"
done
bad="$(grep -E -- '-dev$|-dev-|^(cmake.*|g\+\+.*|gcc(-[0-9]+)?|cpp.*|ninja-build|ccache|pkg-config|make|googletest|libgtest.*|libgmock.*|libqt6test6|xvfb|xdotool|poppler-utils|imagemagick.*|librsvg2-bin|lintian|socat|zbar-tools|unrtf|python3.*|firebird3.0-utils)$' <<<"$names")"
[ -z "$bad" ] || fail "Depends names build or test tools: $bad"
for name in $names; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    apt-cache show "$name" >/dev/null 2>&1 || fail "Depends names $name, which no archive of this system has"
done
for field in Package:reelkeeper "Version:$version" Section:misc Priority:optional; do
  [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "control field ${field%%:*} is not ${field#*:}"
done

# 3. Its files: each in its place, owned by root, nothing else (no library,
#    header or test program), the help pages exactly the source's.
step "file list"
dpkg-deb -c "$deb" >"$work/contents.txt"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents.txt" || fail "files not owned by root"
awk '{ print $6 }' "$work/contents.txt" | grep -v '/$' | sed 's|^\./||' | sort >"$work/files.txt"
help_files="$(cd "$source/docs" && find help -type f | sed 's|^|usr/share/reelkeeper/|' | sort)"
{
  echo usr/bin/reelkeeper
  echo "$help_files"
  echo usr/share/applications/org.reelkeeper.ReelKeeper.desktop
  echo usr/share/metainfo/org.reelkeeper.ReelKeeper.metainfo.xml
  echo usr/share/icons/hicolor/scalable/apps/reelkeeper.svg
  for s in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${s}x${s}/apps/reelkeeper.png"; done
  echo usr/share/man/man1/reelkeeper.1.gz
  echo usr/share/doc/reelkeeper/copyright
  echo usr/share/doc/reelkeeper/changelog.gz
} | sort >"$work/expected.txt"
diff "$work/expected.txt" "$work/files.txt" || fail "the package's files differ from the list above (< missing, > extra)"
grep -q '^-rwxr-xr-x .* \./usr/bin/reelkeeper$' "$work/contents.txt" || fail "usr/bin/reelkeeper is not 0755"

# 4. Unpacked: the entries validated, the versions agree, the icons have their
#    sizes, the man page renders without warnings, and the program holds no
#    path of the source or build tree (it finds its files from its own place).
step "extracted files"
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
desktop-file-validate "$root/usr/share/applications/org.reelkeeper.ReelKeeper.desktop" || fail "desktop entry invalid"
grep -qx 'Icon=reelkeeper' "$root/usr/share/applications/org.reelkeeper.ReelKeeper.desktop" || fail "desktop entry's icon"
grep -qx 'Exec=reelkeeper' "$root/usr/share/applications/org.reelkeeper.ReelKeeper.desktop" || fail "desktop entry's command"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.reelkeeper.ReelKeeper.metainfo.xml" || fail "AppStream metadata invalid"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.reelkeeper.ReelKeeper.metainfo.xml" ||
  fail "the AppStream metadata has no release $version"
zcat "$root/usr/share/doc/reelkeeper/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] || fail "the changelog's last entry is not $version"
for s in 16 22 24 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${s}x${s}/apps/reelkeeper.png")" = "${s}x${s}" ] ||
    fail "icon ${s}x${s} has another size"
done
man_warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/reelkeeper.1.gz" 2>&1 >"$work/man.txt")"
[ -z "$man_warnings" ] || fail "man page: $man_warnings"
grep -q "Reel Keeper $version" "$work/man.txt" || fail "the man page does not give version $version"
for path in "$source" "$build"; do
  ! grep -qaF "$path" "$root/usr/bin/reelkeeper" || fail "the installed program holds the path $path"
done

# 5. lintian: no errors (its warnings are printed for the log).
step "lintian"
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1
code=$?
cat "$work/lintian.txt"
[ "$code" -eq 0 ] || fail "lintian found errors"

# 6. The extracted program, started as a new user would: own home folder,
#    the default places, the icon theme of the extracted root.
step "first start"
home="$work/home"
mkdir -p "$home"
unset REELKEEPER_DATA_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME FIREBIRD FIREBIRD_LOCK
export HOME="$home" XDG_DATA_DIRS="$root/usr/share:/usr/share"
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
# A window that maps before the window manager runs never gets the keyboard.
for _ in $(seq 1 50); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.2; done

(cd "$work" && exec "$root/usr/bin/reelkeeper") >"$work/out.log" 2>&1 &
pid=$!
# Polls until the program's active window has this title (timeout in seconds).
wait_active() {
  local deadline=$((SECONDS + $2)) w
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | tail -1)
    if [ -n "$w" ]; then
      xdotool windowactivate --sync "$w" >/dev/null 2>&1
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && return 0
    fi
    sleep 0.2
  done
  fail "window '$1' not shown within $2 s (active: '$(xdotool getactivewindow getwindowname 2>/dev/null)')"
}
key() { local k; for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }

wait_active " " 60                 # the splash screen, then the store choice (no caption)
shot 1-store-choice
key Down Return                    # "Load Demonstration Store Database"
wait_active "Log In" 300           # the demonstration store is built first
shot 2-login
key Return                         # Admin, empty password
wait_active "Reel Keeper" 60
main=$(xdotool getactivewindow)
shot 3-main
key F1
wait_active "Reel Keeper Help" 30
shot 4-help
help_page="$root/usr/share/reelkeeper/help/index.html"
grep -qF "Help opened: $help_page" "$work/out.log" || fail "the help did not open from $help_page"
key Escape
for _ in $(seq 1 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] && break; sleep 0.2; done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] || fail "the help window did not close"
# The window names the program's desktop entry.
xprop -id "$main" WM_CLASS | grep -q '"reelkeeper", "reelkeeper"' || fail "WM_CLASS: $(xprop -id "$main" WM_CLASS)"
xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (' || fail "the main window has no icon from the theme"

kill -TERM "$pid"
for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "still running 30 s after SIGTERM"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "the program ended with $code"

# What the first start left where the manual page says.
data="$home/.local/share/reelkeeper/MYDATA"
[ -s "$data/DEMO.FDB" ] || fail "no demonstration store in $data"
[ -d "$data/firebird-lock" ] || fail "no lock folder beside the store"
grep -qx 'ServerMode = SuperClassic' "$home/.cache/reelkeeper/firebird/firebird.conf" ||
  fail "the engine's firebird.conf was not written in the user's cache"
[ -L "$home/.cache/reelkeeper/firebird/plugins" ] || fail "the engine's plugins are not linked"
grep -q '^\[general\]' "$home/.config/reelkeeper/quorreel.ini" || fail "the settings were not written"
grep -q 'Reel Keeper starting' "$home/.local/share/reelkeeper/reelkeeper.log" || fail "no log beside the data folder"
echo "the package builds, checks out and runs from where it is installed"
