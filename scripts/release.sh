#!/usr/bin/env bash
# release.sh: the shipped Windows programs as one release folder, and the check of a received one.
#   scripts/release.sh              builds them (as scripts/windows.sh programs) and lays out
#                                   dist/zelvane-<version>-windows/: installer.exe,
#                                   uninstaller.exe, launcher/ and SHA256SUMS, signed when a
#                                   certificate is given
#   scripts/release.sh verify DIR   builds them, and compares every file of DIR with its built
#                                   twin, its signature removed; status 0 only when all are the same
# Signing (Authenticode, SHA-256, with osslsigncode):
#   ZELVANE_SIGN_PKCS12          the publisher's certificate and key, a PKCS#12 file (none: unsigned)
#   ZELVANE_SIGN_PASSWORD_FILE   a file whose first line is its password (none: no password)
#   ZELVANE_TIMESTAMP_URL        an RFC 3161 timestamp server
#   ZELVANE_SIGN_CAFILE          the roots every signature and timestamp must verify against
#                                (none: the system's)
#   ZELVANE_DIST                 the folder the release goes into (dist/ in the checkout)
set -euo pipefail
# Paths the caller gives are the caller's, relative to where it stands.
here=$PWD
absolute() { [[ -z $1 || $1 == /* ]] && echo "$1" || echo "$here/$1"; }
for variable in ZELVANE_SIGN_PKCS12 ZELVANE_SIGN_PASSWORD_FILE ZELVANE_SIGN_CAFILE ZELVANE_DIST; do
    [ -z "${!variable:-}" ] || printf -v "$variable" '%s' "$(absolute "${!variable}")"
done
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
scripts/deps.sh release

scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch" ${partial:+"$partial"}; }
trap cleanup EXIT
fail() { echo "release: $*" >&2; exit 1; }

# The build's output goes to stderr: stdout carries the release's own lines.
scripts/windows.sh programs >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
product="Zelvane $version"

# lay_out FOLDER: the shipped files, as built.
lay_out() {
    mkdir -p "$1/launcher"
    cp "$build/bin/installer.exe" "$build/bin/uninstaller.exe" "$1/"
    cp -r "$build/launcher/." "$1/launcher/"
}
# entries FOLDER: every entry of FOLDER that is not a folder, SHA256SUMS aside, one relative
# path each, NUL-terminated (a name may hold a line feed); a link is listed as itself, never
# followed.
entries() { (cd "$1" && find . -mindepth 1 ! -type d ! -path ./SHA256SUMS -print0 | sed -z 's|^\./||' | LC_ALL=C sort -z); }
# shown NAME: the name as a line may show it, control characters escaped.
shown() { if [[ $1 == *[[:cntrl:]]* ]]; then printf '%q' "$1"; else printf '%s' "$1"; fi; }
# description FILE: what the signature names it, as the programs' version information does.
description() {
    local base
    case $1 in
    installer.exe | uninstaller.exe | launcher/launcher.exe) base=${1##*/} && echo "$product ${base%.exe}" ;;
    *) echo "$product launcher: ${1##*/}" ;;
    esac
}
# source_name: the commit built, and whether the checkout has changes of its own.
source_name() {
    local name
    name=$(git rev-parse --short HEAD 2>/dev/null || echo "this checkout")
    [ -z "$(git status --porcelain 2>/dev/null)" ] || name="$name with uncommitted changes"
    echo "$name"
}
signable() { [[ $1 == *.exe || $1 == *.dll ]]; }

# check_signature FILE: its signature holds against the roots (and its timestamp, when one
# was asked for); otherwise ends the run, showing osslsigncode's reasons.
check_signature() {
    local args=(verify -in "$1") roots="the system's roots (ZELVANE_SIGN_CAFILE names others)"
    [ -z "${ZELVANE_SIGN_CAFILE:-}" ] || roots=$ZELVANE_SIGN_CAFILE
    [ -z "${ZELVANE_SIGN_CAFILE:-}" ] || args+=(-CAfile "$ZELVANE_SIGN_CAFILE" -TSA-CAfile "$ZELVANE_SIGN_CAFILE")
    if ! osslsigncode "${args[@]}" </dev/null >"$scratch/verify.log" 2>&1 ||
        ! grep -q '^Signature verification: ok' "$scratch/verify.log"; then
        grep -iE 'error|fail|unable' "$scratch/verify.log" | head -8 | sed 's/^/    /' >&2
        fail "${1#"$partial/"}: its signature does not verify against $roots"
    fi
    # A timestamp that does not verify leaves osslsigncode's status at 0.
    if [ -n "${ZELVANE_TIMESTAMP_URL:-}" ] &&
        ! grep -q '^Timestamp Server Signature verification: ok' "$scratch/verify.log"; then
        fail "${1#"$partial/"}: no timestamp that verifies"
    fi
}
# sign RELATIVE: signs that file of the release in place, then checks the signature.
sign() {
    local file=$partial/$1
    local args=(sign -pkcs12 "$ZELVANE_SIGN_PKCS12" -h sha256 -n "$(description "$1")")
    # The password is read by osslsigncode from its file: it is never on a command line.
    [ -z "${ZELVANE_SIGN_PASSWORD_FILE:-}" ] || args+=(-readpass "$ZELVANE_SIGN_PASSWORD_FILE")
    [ -z "${ZELVANE_TIMESTAMP_URL:-}" ] || args+=(-ts "$ZELVANE_TIMESTAMP_URL")
    if ! osslsigncode "${args[@]}" -in "$file" -out "$file.signed" </dev/null >"$scratch/sign.log" 2>&1; then
        grep -iE 'error|fail|unable|invalid' "$scratch/sign.log" | head -8 | sed 's/^/    /' >&2
        fail "$1: osslsigncode could not sign it"
    fi
    mv "$file.signed" "$file"
    check_signature "$file"
}

release() {
    local dist=${ZELVANE_DIST:-$root/dist} name=zelvane-$version-windows old count=0 file
    if [ -n "${ZELVANE_SIGN_PKCS12:-}" ]; then
        [ -f "$ZELVANE_SIGN_PKCS12" ] || fail "ZELVANE_SIGN_PKCS12: no file $ZELVANE_SIGN_PKCS12"
        [ -z "${ZELVANE_SIGN_PASSWORD_FILE:-}" ] || [ -f "$ZELVANE_SIGN_PASSWORD_FILE" ] ||
            fail "ZELVANE_SIGN_PASSWORD_FILE: no file $ZELVANE_SIGN_PASSWORD_FILE"
        for file in "$ZELVANE_SIGN_PKCS12" ${ZELVANE_SIGN_PASSWORD_FILE:+"$ZELVANE_SIGN_PASSWORD_FILE"}; do
            [ $((0$(stat -L -c %a "$file") & 077)) -eq 0 ] ||
                echo "release: warning: $file may be read by other users (chmod 600 it)" >&2
        done
    fi
    [[ $(source_name) != *uncommitted* ]] ||
        echo "release: built from uncommitted changes: only a checkout with the same changes finds it the same" >&2
    mkdir -p "$dist"
    # Made beside its final place, under a name no one takes for a release, and renamed into
    # place only when complete.
    partial=$(mktemp -d "$dist/.$name.partial-XXXXXX")
    lay_out "$partial"
    if [ -n "${ZELVANE_SIGN_PKCS12:-}" ]; then
        while IFS= read -r -d '' file; do
            signable "$file" || continue
            sign "$file"
            count=$((count + 1))
        done < <(entries "$partial")
    fi
    entries "$partial" | (cd "$partial" && xargs -0 sha256sum --) >"$scratch/SHA256SUMS"
    mv "$scratch/SHA256SUMS" "$partial/SHA256SUMS"
    chmod -R u=rwX,go=rX "$partial"
    if [ -e "$dist/$name" ] || [ -L "$dist/$name" ]; then
        old=$(mktemp -d "$dist/.$name.old-XXXXXX")
        mv "$dist/$name" "$old/"
    fi
    mv -T "$partial" "$dist/$name"
    partial=""
    [ -z "${old:-}" ] || rm -rf "$old"
    sed 's/^/  /' "$dist/$name/SHA256SUMS"
    if [ "$count" -gt 0 ]; then
        local roots="the system's roots" stamped=""
        [ -z "${ZELVANE_SIGN_CAFILE:-}" ] || roots=$ZELVANE_SIGN_CAFILE
        [ -z "${ZELVANE_TIMESTAMP_URL:-}" ] || stamped=", timestamped"
        echo "release: $dist/$name: $count programs and libraries signed (SHA-256$stamped), each verified against $roots"
    else
        echo "release: $dist/$name: UNSIGNED (no ZELVANE_SIGN_PKCS12 given)"
    fi
}

# stripped FILE OUT: FILE as signing and then removing the signature leaves it (signing pads a
# file to a multiple of 8 bytes and writes its PE checksum), made with a throwaway key.
stripped() {
    if [ ! -f "$scratch/throwaway.p12" ]; then
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
            -subj "/CN=release.sh verify" -keyout "$scratch/throwaway.key" -out "$scratch/throwaway.crt" 2>/dev/null
        openssl pkcs12 -export -passout pass: -inkey "$scratch/throwaway.key" -in "$scratch/throwaway.crt" \
            -out "$scratch/throwaway.p12"
    fi
    osslsigncode sign -pkcs12 "$scratch/throwaway.p12" -pass "" -h sha256 -in "$1" -out "$2.signed" >/dev/null 2>&1 &&
        osslsigncode remove-signature -in "$2.signed" -out "$2" >/dev/null 2>&1
}
# difference A B: how A differs from B, in a few words. The PE checksum (4 bytes, 88 past the
# PE header) follows from the rest, so the first byte that differs elsewhere is named.
difference() {
    local a b checksum first what=""
    a=$(stat -c %s "$1")
    b=$(stat -c %s "$2")
    [ "$a" = "$b" ] || what="$a bytes where the build has $b; "
    checksum=$(($(od -An -t u4 -j 60 -N 4 "$2" | tr -d ' ') + 89))
    first=$(cmp -l "$1" "$2" 2>/dev/null | awk -v c="$checksum" '$1 < c || $1 > c + 3 { print $1; exit }')
    if [ -n "$first" ]; then
        echo "${what}the first difference at byte $first"
    elif [ -n "$what" ]; then
        echo "${what%; }, the same up to there"
    else
        echo "only its PE checksum differs"
    fi
}

# compare FILE: one line on how DIR's FILE stands against the built one (verify's dir, built
# and received); status 1 when it is not the same.
compare() {
    local file=$1 got=$dir/$1 want=$built/$1 how=""
    if [[ $file == *[[:cntrl:]]* ]]; then
        echo "EXTRA    $(shown "$file"): a name with a control character is no release's" && return 1
    elif [ -z "${received[$file]+x}" ]; then
        echo "MISSING  $file" && return 1
    elif [ ! -f "$want" ]; then
        echo "EXTRA    $file: not one of the built files" && return 1
    elif [ -L "$got" ] || [ ! -f "$got" ]; then
        echo "DIFF     $file: not a plain file" && return 1
    fi
    # osslsigncode writes no file that is already there.
    rm -f "$scratch/signature" "$scratch/unsigned" "$scratch/expected" "$scratch/expected.signed"
    if signable "$file" && osslsigncode extract-signature -in "$got" -out "$scratch/signature" >/dev/null 2>&1; then
        how=" (signed)"
        osslsigncode remove-signature -in "$got" -out "$scratch/unsigned" >/dev/null 2>&1 ||
            { echo "DIFF     $file: its signature cannot be removed" && return 1; }
        stripped "$want" "$scratch/expected" || fail "verify: could not sign and strip the built $file"
        got=$scratch/unsigned want=$scratch/expected
    fi
    if cmp -s "$got" "$want"; then
        echo "same     $file$how"
    else
        echo "DIFF     $file$how: $(difference "$got" "$want")" && return 1
    fi
}

verify() {
    local dir=$1 built=$scratch/built file listed differ=0 total=0 names=""
    local -A received=()
    [ -d "$dir" ] || fail "verify: no folder $dir"
    lay_out "$built"
    # By name, NUL-separated: a name holding a line feed is one name, not two.
    while IFS= read -r -d '' file; do
        received[$file]=1
        [[ $file == *[[:cntrl:]]* ]] || names+=$file$'\n'
    done < <(entries "$dir")
    while IFS= read -r -d '' file; do
        total=$((total + 1))
        compare "$file" || differ=$((differ + 1))
    done < <({ entries "$dir"; entries "$built"; } | LC_ALL=C sort -zu)

    # SHA256SUMS: exactly the release's files, each with its hash.
    if [ ! -e "$dir/SHA256SUMS" ] && [ ! -L "$dir/SHA256SUMS" ]; then
        echo "MISSING  SHA256SUMS"
        differ=$((differ + 1))
    elif [ ! -f "$dir/SHA256SUMS" ] || [ -L "$dir/SHA256SUMS" ]; then
        echo "DIFF     SHA256SUMS: not a plain file"
        differ=$((differ + 1))
    else
        listed=$(sed -n 's/^[0-9a-f]\{64\}  //p' "$dir/SHA256SUMS" | LC_ALL=C sort)
        if [ "$listed" != "${names%$'\n'}" ] || [ "$(wc -l <"$dir/SHA256SUMS")" != "${#received[@]}" ]; then
            echo "DIFF     SHA256SUMS: it does not list exactly the release's files"
            differ=$((differ + 1))
        elif ! (cd "$dir" && sha256sum --check --strict --quiet SHA256SUMS) >"$scratch/sums.log" 2>&1; then
            echo "DIFF     SHA256SUMS: $(grep -c FAILED "$scratch/sums.log") files do not match it ($(sed -n 's/: FAILED.*//p' "$scratch/sums.log" | tr '\n' ' ' | sed 's/ $//'))"
            differ=$((differ + 1))
        else
            echo "same     SHA256SUMS (every file matches it)"
        fi
    fi
    total=$((total + 1))
    local source
    source=$(source_name)
    if [ "$differ" -eq 0 ]; then
        echo "verify: all $total files are the same as the build of $source"
    else
        echo "verify: $differ of $total files are not the same as the build of $source"
        return 1
    fi
}

case ${1:-} in
"") release ;;
verify)
    [ $# -eq 2 ] || fail "usage: $0 verify DIR"
    verify "$(absolute "$2")"
    ;;
*) fail "usage: $0 [verify DIR]" ;;
esac
