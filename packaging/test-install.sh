#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree as a user would meet it.
#   test-install.sh BUILD_DIR VERSION BUILD APP_ID MAN_SOURCE SOURCE_DIR
set -uo pipefail
build=$1 version=$2 buildno=$3 id=$4 man_source=$5 source=$6

work=$(mktemp -d)
[[ -n ${KEEP_WORK:-} ]] || trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check_file() {
  [[ -f $prefix/$1 ]] || fail "$1 is not installed"
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# The program runs and states the package's version and build.
got=$("$prefix/bin/norvena" --version 2>&1)
[[ $got == "Калькуляция, версия $version, сборка $buildno" ]] || fail "--version printed: $got"

# Desktop entry and metainfo.
check_file "share/applications/$id.desktop"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Name\[ru\]=Калькуляция' "$prefix/share/applications/$id.desktop" || fail "no Russian name in the desktop entry"
grep -qx 'Categories=Office;Finance;' "$prefix/share/applications/$id.desktop" || fail "categories of the desktop entry"
check_file "share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo release is not $version"

# Icons, manual page, Debian documents.
check_file "share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$id.png
  check_file "$png"
  if [[ -f $prefix/$png ]]; then
    file "$prefix/$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG"
  fi
done
check_file share/man/ru/man1/norvena.1.gz
check_file share/doc/norvena/copyright
check_file share/doc/norvena/changelog.Debian.gz

# The changelog and the metainfo carry every release of packaging/releases.txt, the one being built first,
# dated by its sources: the day of the last commit (SOURCE_DATE_EPOCH when that is set).
releases=$(grep -cE '^[0-9.]+ [0-9]+ ' "$source/packaging/releases.txt")
changelog=$(gzip -dc "$prefix/share/doc/norvena/changelog.Debian.gz" 2>/dev/null)
[[ $(grep -c '^norvena (' <<<"$changelog") == "$releases" ]] || fail "the changelog does not hold the $releases releases"
[[ $(grep -c '<release version=' "$prefix/share/metainfo/$id.metainfo.xml") == "$releases" ]] ||
  fail "the metainfo does not hold the $releases releases"
[[ $(head -n1 <<<"$changelog") == "norvena ($version-$buildno) unstable; urgency=medium" ]] ||
  fail "the changelog does not begin with $version-$buildno"
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  epoch=$SOURCE_DATE_EPOCH
else
  epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null)
fi
if [[ -n $epoch ]]; then
  day=$(date -u -d "@$epoch" +%F)
  grep -q "<release version=\"$version\" date=\"$day\">" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release $version is not dated $day, the day of its sources"
  stamp=$(LC_ALL=C date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S +0000')
  grep -qF -- " -- " <<<"$changelog" && [[ $(grep -m1 '^ -- ' <<<"$changelog") == *"  $stamp" ]] ||
    fail "the changelog's entry $version-$buildno is not dated $stamp"
fi

# The demo data folder with every template the build makes.
templates=()
for t in "$build"/NV_Bases/Шаблоны/*.xltx; do
  templates+=("Шаблоны/${t##*/}")
done
[[ " ${templates[*]} " == *" Шаблоны/calc.xltx "* && " ${templates[*]} " == *" Шаблоны/menucalc.xltx "* ]] ||
  fail "the build made no calc.xltx and menucalc.xltx"
for f in DB/db101.mdb DB/db011.MDB DB/bl_base.mdb "${templates[@]}"; do
  check_file "share/norvena/NV_Bases/$f"
done
# The guide's pages and their screenshots, where the program looks for them.
for f in "$source"/data/help/*.html "$source"/data/help/*.css "$source"/data/help/images/*.png; do
  check_file "share/norvena/help/${f#"$source"/data/help/}"
done
[[ -z $(find "$prefix/share/norvena" -name '.*') ]] || fail "hidden files in share/norvena"

# Every option of --help is in the manual page.
man_text=$(sed 's/\\-/-/g' "$man_source")
for opt in $("$prefix/bin/norvena" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$opt" <<<"$man_text" || fail "option $opt of --help is missing in packaging/norvena.1"
done

# First start from the menu entry of the installed prefix, as a new user with no settings: the demo
# folder is copied to the documents and opened (the default menu variants are written once the three
# bases are open, and the program is then showing its message and window, not ended by an error).
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
[[ $exec_line == norvena ]] || fail "the desktop entry starts \"$exec_line\", not norvena"
home=$work/home
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
installed_sums=$(cd "$prefix/share/norvena" && find . -type f -exec md5sum {} + | sort)
env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_DATA_DIRS="$work/none" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  NORVENA_NO_OPEN=1 PATH="$prefix/bin:$PATH" $exec_line >"$work/run.log" 2>&1 &
pid=$!
ini=$home/.config/Норвена/Норвена.ini
for _ in $(seq 1 100); do
  grep -q '^Menu1=' "$ini" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
else
  wait "$pid"
  fail "the installed program ended on its first start (code $?): $(cat "$work/run.log")"
fi
grep -q '^Menu1=' "$ini" 2>/dev/null || fail "the first start did not open the bases (no menu variants in $ini)"
fresh=$home/Documents/Норвена/NV_Bases
for f in DB/db101.mdb DB/db011.MDB DB/bl_base.mdb "${templates[@]}"; do
  if [[ ! -f $fresh/$f ]]; then
    fail "the first start did not make $fresh/$f"
  elif [[ ! -w $fresh/$f ]]; then
    fail "$fresh/$f is not writable"
  fi
done
for f in "${templates[@]}"; do
  cmp -s "$prefix/share/norvena/NV_Bases/$f" "$fresh/$f" || fail "$f differs from the installed one"
done

# A new kitchen's folder made by the installed program carries the installed templates.
kitchen=$work/Кухня
env -i HOME="$home" XDG_CONFIG_HOME="$work/kitchen-config" PATH="$PATH" \
  "$prefix/bin/norvena" --create-data "$kitchen" >"$work/create.log" 2>&1 ||
  fail "--create-data ended with code $?: $(cat "$work/create.log")"
grep -q 'Нет шаблонов' "$work/create.log" && fail "--create-data found no templates: $(cat "$work/create.log")"
for f in "${templates[@]}"; do
  cmp -s "$prefix/share/norvena/NV_Bases/$f" "$kitchen/$f" || fail "--create-data did not copy $f"
done

[[ $installed_sums == $(cd "$prefix/share/norvena" && find . -type f -exec md5sum {} + | sort) ]] ||
  fail "the first start changed share/norvena"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree is complete"
