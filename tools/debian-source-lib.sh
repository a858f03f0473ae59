# Shared by the scripts that build Debian source packages for the project:
# a private deb-src index derived from the machine's apt sources, fetching a
# source package at the version the native build uses, and building a part of
# a prefix only when its stamp is out of date. Sourced, not run.
#
# The sourcing script sets out, prefix, aptdir and srcdir, defines log and
# version_of SOURCE (the version the native build has, or nothing), and lists
# each part's source packages in an array PART_sources.

# A part's stamp: the hash of the steps that fetch and build it and the
# versions of its sources.
stamp_text() {
  local part=$1 s
  shift
  declare -f "$@" | sha256sum | cut -d' ' -f1
  local -n list=${part}_sources
  for s in "${list[@]}"; do echo "$s $(version_of "$s")"; done
}

# --- deb-src entries from the machine's apt sources -------------------------

# deb822 stanzas: every enabled stanza of type deb also serves deb-src.
derive_deb822() {
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       {
         if ($0 ~ /(^|\n)Enabled:[ \t]*no/) next
         if ($0 !~ /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/) next
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
         sub(/^\n/, "")
         print
       }' "$1"
}

# One-line entries: "deb [options] uri suite components".
derive_oneline() {
  sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$1"
}

write_private_sources() {
  rm -rf "$aptdir"
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  : >"$aptdir/sources.list"
  local f n=0
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && derive_oneline "$f" >>"$aptdir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    derive_deb822 "$f" >"$aptdir/sources.list.d/derived-$n.sources"
  done
  if ! grep -qs '^deb-src\|^Types: deb-src' "$aptdir/sources.list" "$aptdir"/sources.list.d/*; then
    log "no Debian apt source entry found to derive deb-src from"
    exit 1
  fi
}

# apt-get or apt-cache on the private sources, lists and cache.
apt_private() {
  local tool=$1 sandbox=()
  shift
  [ "$(id -u)" -eq 0 ] || sandbox=(-o "APT::Sandbox::User=$(id -un)")
  "$tool" -q -o "Dir::Etc::SourceList=$aptdir/sources.list" \
    -o "Dir::Etc::SourceParts=$aptdir/sources.list.d" \
    -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache" \
    -o Acquire::Languages=none -o APT::Get::Only-Source=true "${sandbox[@]}" "$@"
}

# The native build's version first, then the others the archive offers, newest
# first (a mirror may lack the files of a version its index still names).
candidate_versions() {
  version_of "$1"
  echo
  apt_private apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -r -V
}

fetch_one() {
  local s=$1 v
  while read -r v; do
    [ -n "$v" ] || continue
    log "fetching $s $v"
    rm -rf "${srcdir:?}/$s"-* "$srcdir/$s"_*
    if (cd "$srcdir" && apt_private apt-get source "$s=$v") >>"$srcdir/$s.log" 2>&1; then
      return 0
    fi
  done < <(candidate_versions "$s" | awk '!seen[$0]++')
  cat "$srcdir/$s.log" >&2
  log "could not fetch the source package $s"
  exit 1
}

index_ready=false
fetch_sources() {
  if ! $index_ready; then
    write_private_sources
    log "updating the private source index"
    apt_private apt-get update >/dev/null
    index_ready=true
  fi
  mkdir -p "$srcdir"
  local s
  for s in "$@"; do
    fetch_one "$s"
  done
}

source_dir() {
  find "$srcdir" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1
}

# --- the parts ----------------------------------------------------------------

# One part of the prefix: fetched and built unless its stamp is current.
build_part() {
  local part=$1 stamp=$prefix/.stamp-$1
  shift
  local -n list=${part}_sources
  if [ "${#list[@]}" -eq 0 ]; then
    log "no source packages named for the part $part"
    exit 1
  fi
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_text "$part" "$@")" ]; then
    return 0
  fi
  rm -f "$stamp"
  fetch_sources "${list[@]}"
  mkdir -p "$prefix/include" "$prefix/lib" "$out/build"
  local step
  for step in "$@"; do
    "$step"
  done
  stamp_text "$part" "$@" >"$stamp"
}
