#!/usr/bin/env bash
# Proves the desktop package as a family's machine meets it (a step of ./test; needs root):
#
#   tools/install_test.sh
#
# 1. tools/package.sh builds the package; its fields name the run-time libraries and no build
#    package, and it holds only the program's installed files.
# 2. A scratch prefix: `cmake --install`, the desktop entry and metadata validated, the icons at
#    their sizes, the prefix moved elsewhere and the program played headless from there on its
#    installed content, then `uninstall`, which leaves no file behind.
# 3. A fresh Debian root (debootstrap's minimal variant, of this machine's release and from its
#    apt mirror, cached under ~/.cache/alphabet/debroot by what it was made from) copied for the
#    run: apt installs the package with its dependencies, a new user plays it headless and starts
#    its window once (offscreen), then apt purges it and removes what it pulled in, and nothing
#    is left that was not there before but that user's own files.
#
# Environment: ALPHABET_CACHE (default ~/.cache/alphabet), ALPHABET_JOBS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ALPHABET_CACHE:-$HOME/.cache/alphabet}
id=org.alphabet_app.alphabet
play=$root/tests/tools/installed_play.sh
say() { echo "[install] $*"; }
fail() {
  echo "[install] FAILED: $*" >&2
  exit 1
}

# Debian's release, architecture and apt sources as this machine has them configured: one
# "URI SUITE" line for the release and its updates and security suites.
codename() { (. /etc/os-release && echo "$VERSION_CODENAME"); }
apt_sources() {
  local release
  release=$(codename)
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    awk -v r="$release" '$3 == "main" && ($2 == r || $2 == r "-updates" || $2 == r "-security") {print $1, $2}' |
    sort -u
}

# A minimal Debian root, made once per release, architecture, mirror and debootstrap version;
# made in a temporary folder and renamed into place, so an interrupted run leaves nothing
# half-made and two runs at once make it once.
debian_root() {
  local release arch sources mirror key base tmp
  release=$(codename)
  arch=$(dpkg --print-architecture)
  sources=$(apt_sources)
  mirror=$(awk -v r="$release" '$2 == r {print $1; exit}' <<<"$sources")
  [[ -n $mirror ]] || fail "no apt source for $release main on this machine"
  key=$(printf '%s\n' "$release" "$arch" minbase "$sources" "$(debootstrap --version)" | sha256sum | cut -c1-16)
  base=$cache/debroot/$key
  if [[ ! -d $base/root ]]; then
    mkdir -p "$cache/debroot"
    tmp=$(mktemp -d "$cache/debroot/tmp.XXXXXX")
    say "making a Debian $release root with debootstrap (once; cached in $base)" >&2
    debootstrap --variant=minbase --arch="$arch" "$release" "$tmp/root" "$mirror" >"$tmp/debootstrap.log" 2>&1 ||
      { tail -20 "$tmp/debootstrap.log" >&2; rm -rf "$tmp"; fail "debootstrap"; }
    awk '{print "deb", $1, $2, "main"}' <<<"$sources" >"$tmp/root/etc/apt/sources.list"
    rm -rf "$tmp/root/var/cache/apt/archives"/*.deb
    mv -T "$tmp" "$base" 2>/dev/null || rm -rf "$tmp"
    # Roots of another release, mirror or debootstrap are not used again.
    find "$cache/debroot" -mindepth 1 -maxdepth 1 -type d -regextype posix-extended \
      -regex '.*/[0-9a-f]{16}' ! -name "$key" -exec rm -rf {} +
  fi
  echo "$base/root"
}

package_checks() { # deb
  local depends lib
  depends=$(dpkg-deb -f "$1" Depends)
  for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "the package does not depend on $lib: $depends"
  done
  grep -q -- '-dev\b' <<<"$depends" && fail "the package depends on a build package: $depends"
  local stray
  stray=$(dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$' |
    grep -Ev "^\./usr/(bin/alphabet|share/alphabet/(JSON|Scenes|Pictures|Sounds|Fonts)/.+|share/applications/$id\.desktop|share/metainfo/$id\.metainfo\.xml|share/icons/hicolor/[0-9]+x[0-9]+/apps/$id\.png|share/doc/alphabet/(CREDITS|copyright\.Andika))$" || true)
  [[ -z $stray ]] || fail "the package holds files that are not the program's: $stray"
}

validate() { # prefix
  desktop-file-validate "$1/share/applications/$id.desktop" || fail "desktop-file-validate $id.desktop"
  appstreamcli validate --no-net --pedantic "$1/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net --pedantic "$1/share/metainfo/$id.metainfo.xml"; fail "appstreamcli validate"; }
  local size got
  for size in 16 22 24 32 48 64 128 256 512; do
    got=$(identify -format '%wx%h' "$1/share/icons/hicolor/${size}x$size/apps/$id.png") ||
      fail "no ${size}x$size icon"
    [[ $got == "${size}x$size" ]] || fail "the ${size}x$size icon is $got"
  done
}

scratch_prefix() { # build folder, work folder
  local prefix=$2/prefix moved=$2/moved left
  cmake --install "$1" --prefix "$prefix" >/dev/null
  validate "$prefix"
  # Wherever the prefix goes, the program reads the content beside it.
  mv "$prefix" "$moved"
  "$play" "$moved/bin/alphabet" "$2/play-prefix"
  mv "$moved" "$prefix"
  cmake --build "$1" --target uninstall >/dev/null
  left=$(find "$prefix" ! -type d)
  [[ -z $left ]] || fail "uninstalling left files in the prefix: $left"
  [[ ! -e $prefix/share/alphabet ]] || fail "uninstalling left share/alphabet"
  say "scratch prefix: installed, validated, played from a moved prefix, uninstalled"
}

# What the root holds, but for what changes without any package (caches, logs, apt's and dpkg's
# own records, mount points).
listing() { # root
  (cd "$1" && find . \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o -path ./tmp \
    -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
    -o -print | sort)
}

# Runs inside a mount namespace of its own (unshare), so every mount ends with it.
in_debian_root() { # root copy, package, work folder
  local r=$1 deb=$2 work=$3 archives=$cache/debroot/archives
  mkdir -p "$archives/partial"
  mount -t proc proc "$r/proc"
  mount --rbind /dev "$r/dev"
  mount --bind "$archives" "$r/var/cache/apt/archives"
  cp /etc/resolv.conf "$r/etc/resolv.conf"
  cp "$deb" "$r/tmp/"
  cp "$play" "$root/tests/tools/installed_play.txt" "$r/tmp/"
  local apt=(chroot "$r" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o APT::Sandbox::User=root)
  chroot "$r" useradd --create-home child
  listing "$r" >"$work/before.txt"
  # The downloaded packages are kept for the next run (one run at a time uses them); the lists
  # are fetched anew, so the cached root never goes stale.
  exec {lock}>"$archives/.lock"
  flock "$lock"
  "${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update in the root"; }
  "${apt[@]}" install --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log"; fail "apt-get install of the package in a fresh Debian root"; }
  "${apt[@]}" autoclean >>"$work/apt.log" 2>&1
  flock -u "$lock"
  validate "$r/usr"
  local user=(chroot --userspec=child:child "$r" env HOME=/home/child)
  "${user[@]}" /tmp/installed_play.sh /usr/bin/alphabet /tmp/play
  # The window once, as the desktop entry starts it: settings land in the user's data folder.
  "${user[@]}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy alphabet --screenshot /tmp/shot.png \
    --after 0.5 >"$work/window.log" 2>&1 || { cat "$work/window.log"; fail "the installed window did not start"; }
  [[ -s $r/tmp/shot.png ]] || fail "the installed window drew nothing"
  # A clean system has no font but the installed one, nor anything else the checkout lends.
  ! grep '^\[error\]' "$work/window.log" || fail "the installed window logged errors"
  [[ -f $r/home/child/.local/share/alphabet/settings.json ]] ||
    fail "the window kept no settings in the user's data folder: $(cat "$work/window.log")"
  "${apt[@]}" purge alphabet >>"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; fail "apt-get purge"; }
  "${apt[@]}" autoremove --purge >>"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; fail "apt-get autoremove"; }
  local left
  left=$(listing "$r" | comm -13 "$work/before.txt" - | grep -v '^\./home/child/' || true)
  [[ -z $left ]] || fail "purging the package left, beside the user's own files: $left"
  say "Debian root: installed with its dependencies, played, window started, purged; nothing left but the user's files"
}

if [[ ${1:-} == --in-root ]]; then
  shift
  in_debian_root "$@"
  exit
fi

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot)"
start=$SECONDS
deb=$("$root/tools/package.sh" | tail -1)
package_checks "$deb"
say "package $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
work=$(mktemp -d /tmp/alphabet-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
scratch_prefix "$root/build-package" "$work"
t=$SECONDS
base=$(debian_root)
say "Debian root ready in $((SECONDS - t)) s"
cp -a "$base" "$work/root"
unshare --mount --propagation private "$0" --in-root "$work/root" "$deb" "$work"
say "done in $((SECONDS - start)) s"
