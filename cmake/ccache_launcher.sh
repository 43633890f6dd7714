#!/bin/sh
# Compiler launcher: runs every compile through ccache with the settings that
# let a clone in another folder hit the entries of this one.
#
#   ccache_launcher.sh SOURCE_ROOT CCACHE COMPILER ARGS...
#
# The settings live here rather than in scripts/build so that a build started
# by ninja or `cmake --build` directly caches the same way.
root="$1"
ccache="$2"
shift 2

# The cache folder scripts/build uses. Named explicitly, ccache also reads its
# configuration (the size limit scripts/build raises) from that folder rather
# than from ~/.config/ccache, so every compile cleans up to the same limit.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/ccache}"
# Paths below the source root are hashed relative to the working directory,
# and the working directory itself is not hashed.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Precompiled headers are only cacheable with these sloppiness settings.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# A hit hashes every header the compile read, the precompiled header (40 to
# 190 MB) included; the inode cache keeps each file's hash by device, inode,
# size and times, so a hit costs about 0.05 s instead of 1 to 3 s.
export CCACHE_INODECACHE="${CCACHE_INODECACHE:-true}"
# A precompiled header is hashed through the checksum file written beside it
# (below) when there is one.
export CCACHE_PCH_EXTSUM=true

# CMake hands clang its precompiled header's source as
# `-Xclang -include -Xclang <absolute path in the build folder>`, an argument
# ccache hashes as it stands; named relative to the working directory (the
# build folder, where clang looks first) it is the same in every clone.
cwd="$(pwd)"
emits_pch=false
depfile=
output=
count=$#
prev=
prev2=
while [ "$count" -gt 0 ]; do
  arg="$1"
  shift
  count=$((count - 1))
  if [ "$prev2" = "-include" ] && [ "$prev" = "-Xclang" ] && [ "$arg" != "${arg#"$cwd"/}" ]; then
    arg="${arg#"$cwd"/}"
  fi
  case "$prev" in
    -MF) depfile="$arg" ;;
    -o) output="$arg" ;;
  esac
  [ "$arg" = "-emit-pch" ] && emits_pch=true
  set -- "$@" "$arg"
  prev2="$prev"
  prev="$arg"
done

if [ "$emits_pch" != true ] || [ -z "$output" ]; then
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  exec "$ccache" "$@"
fi

# A clang precompiled header records the absolute folder it was written in
# and the absolute paths of the headers it read, so its bytes differ from one
# clone to the next, and every compile that loads it would miss the cache of
# another clone. The header itself is therefore cached per build folder (its
# working directory hashed), and a checksum of what it was made from is
# written beside it for ccache to hash in its place: the compile command and
# every file it read, with the source root's path taken out.
rm -f "$output.sum"
CCACHE_HASHDIR=true "$ccache" "$@" || exit $?
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0
{
  printf '%s\n' "$@" | sed "s|$root|@|g"
  sed -e 's/^[^:]*://' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u |
    while IFS= read -r file; do
      printf '== %s\n' "$file" | sed "s|$root|@|g"
      case "$file" in
        "$root"/* | [!/]*) sed "s|$root|@|g" "$file" ;;
        *) cat "$file" ;;
      esac
    done
} | sha256sum >"$output.sum.tmp" && mv "$output.sum.tmp" "$output.sum"
