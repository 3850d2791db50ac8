#!/usr/bin/env bash
# signed-release.sh BUILD: scripts/release.sh with a publisher, a root and a timestamp authority
# made here and thrown away (the publisher's certificate under an intermediate, the timestamps
# served over HTTP on 127.0.0.1), and a stranger's root that proves nothing. Checks the signed
# and the unsigned release, what verify finds in a fresh and in a tampered one, that a failed
# signing leaves no finished-looking release, what Windows' own trust check says of the files
# (tests/wine/trustprobe.cpp), and that the signed programs still run under Wine
# (tests/wine/whole-runs.sh on BUILD, the Windows build). Needs an X display in DISPLAY.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
passed=0 failed=0
check() { # check DESCRIPTION COMMAND...
    if "${@:2}"; then
        echo "  ok    $1" && passed=$((passed + 1))
    else
        echo "  FAIL  $1" && failed=$((failed + 1))
    fi
}
not() { ! "$@"; }
has() { grep -qE -- "$2" "$1"; }
started=$(date +%s)

# authority FOLDER NAME: a root certificate authority, key and certificate in FOLDER/NAME.*
authority() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=$2 (throwaway)" \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$1/$2.key" -out "$1/$2.crt" 2>/dev/null
}
# issue FOLDER NAME BY EXTENSIONS: NAME's key and certificate, issued by the authority BY
issue() {
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$2 (throwaway)" -keyout "$1/$2.key" -out "$1/$2.csr" 2>/dev/null
    printf '%b' "$4" >"$1/$2.ext"
    openssl x509 -req -in "$1/$2.csr" -CA "$1/$3.crt" -CAkey "$1/$3.key" -set_serial "0x$(openssl rand -hex 8)" \
        -days 30 -extfile "$1/$2.ext" -out "$1/$2.crt" 2>/dev/null
}
pki=$work/pki
mkdir -p "$pki"
authority "$pki" root
authority "$pki" stranger
authority "$pki" timestamps
issue "$pki" intermediate root 'basicConstraints=critical,CA:true,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n'
issue "$pki" publisher intermediate 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n'
issue "$pki" tsa timestamps 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n'
password='a pass phrase; with $HOME, "quotes" and a * in it'
printf '%s\n' "$password" >"$pki/password"
chmod 600 "$pki/password"
openssl pkcs12 -export -inkey "$pki/publisher.key" -in "$pki/publisher.crt" -certfile "$pki/intermediate.crt" \
    -passout "file:$pki/password" -out "$pki/publisher.p12"
chmod 600 "$pki/publisher.p12"
cat "$pki/tsa.crt" "$pki/timestamps.crt" >"$pki/chain.pem"
# The roots a publisher trusts: its own and its timestamp authority's.
cat "$pki/root.crt" "$pki/timestamps.crt" >"$pki/roots.pem"
echo 01 >"$pki/tsaserial"
cat >"$pki/tsa.cnf" <<'EOF'
[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = ./tsaserial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.3.6.1.4.1.55555.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
EOF

# The timestamp server, on a free port of 127.0.0.1.
for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 20000))
    TSA_FOLDER=$pki socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "EXEC:$root/tests/release/timestamp-responder.sh" \
        2>/dev/null &
    server=$!
    sleep 0.3
    kill -0 "$server" 2>/dev/null && break
done

# osslsigncode behind a recorder of its command lines.
mkdir -p "$work/path"
cat >"$work/path/osslsigncode" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/command-lines"
exec "$(command -v osslsigncode)" "\$@"
EOF
chmod +x "$work/path/osslsigncode"

# release NAME [VARIABLE=VALUE...]: scripts/release.sh into $work/NAME, its output in NAME.log;
# it and verify are run from $work, with paths relative to it, as a person in a folder would.
release() {
    (cd "$work" && env ZELVANE_DIST="$1" "${@:2}" PATH="$work/path:$PATH" "$root/scripts/release.sh" >"$1.log" 2>&1)
}
verify() { # verify NAME FOLDER
    (cd "$work" && "$root/scripts/release.sh" verify "${2#"$work/"}" >"$1.log" 2>/dev/null)
}
signing=(ZELVANE_SIGN_PKCS12=pki/publisher.p12 ZELVANE_SIGN_PASSWORD_FILE=pki/password
    ZELVANE_TIMESTAMP_URL="http://127.0.0.1:$port/" ZELVANE_SIGN_CAFILE=pki/roots.pem)
programs() { (cd "$1" && find . -type f \( -name '*.exe' -o -name '*.dll' \) | sed 's|^\./||' | sort); }
# signature_holds FILE ROOT [TIMESTAMP-ROOT]: osslsigncode's status says nothing of the timestamp
signature_holds() {
    osslsigncode verify -in "$1" -CAfile "$2" -TSA-CAfile "${3:-$2}" >"$work/signature.log" 2>&1 &&
        has "$work/signature.log" '^Timestamp Server Signature verification: ok' &&
        has "$work/signature.log" '^Signature verification: ok'
}
holding() { # holding FOLDER ROOT: how many of its programs and libraries' signatures hold
    local file held=0
    for file in $(programs "$1"); do signature_holds "$1/$file" "$2" && held=$((held + 1)); done
    echo "$held"
}
sums_hold() { (cd "$1" && sha256sum --check --strict --quiet SHA256SUMS); }

echo "unsigned release"
release unsigned
check "it is made, with status 0" test $? -eq 0
unsigned=$work/unsigned/zelvane-2.0-windows
check "its last line says it is unsigned" has <(tail -1 "$work/unsigned.log") 'UNSIGNED'
check "sha256sum finds every file as SHA256SUMS says; nothing is left beside the folder" \
    test -n "$(sums_hold "$unsigned" && echo held)" -a "$(ls -A "$work/unsigned")" = zelvane-2.0-windows
verify verify-unsigned "$unsigned"
check "verify finds the fresh unsigned release the same, with status 0" test $? -eq 0
# A missing program or an incomplete SHA256SUMS would have a line other than "same".
check "  one line a file, every one same" \
    test "$(grep -c '^same ' "$work/verify-unsigned.log")" -eq "$(find "$unsigned" -type f | wc -l)"

echo "signed release (intermediate, timestamp server on 127.0.0.1:$port)"
release signed "${signing[@]}"
check "it is made, with status 0" test $? -eq 0 || tail -20 "$work/signed.log"
signed=$work/signed/zelvane-2.0-windows
count=$(programs "$signed" | wc -l)
check "its last line says its $count programs and libraries were signed and timestamped" has <(tail -1 "$work/signed.log") "$count programs and libraries signed \(SHA-256, timestamped\)"
check "every .exe and .dll's signature and timestamp verify against the throwaway roots" \
    test "$(holding "$signed" "$pki/roots.pem")" -eq "$count"
check "  and none against a stranger's root" test "$(holding "$signed" "$pki/stranger.crt")" -eq 0
signature_holds "$signed/installer.exe" "$pki/roots.pem"
check "installer.exe's signature: SHA-256" has "$work/signature.log" '^\s*Message digest algorithm *: SHA256'
check "  named \"Zelvane 2.0 installer\"" has "$work/signature.log" '^\s*Text description: Zelvane 2.0 installer$'
check "  its timestamp is the throwaway authority's: without that root, it fails" \
    not signature_holds "$signed/installer.exe" "$pki/roots.pem" "$pki/root.crt"
check "SHA256SUMS is of the signed files" sums_hold "$signed"
check "the password is on no osslsigncode command line, in no output and in no file of the release" \
    not grep -rqF "$password" "$work/command-lines" "$work/signed.log" "$signed"
check "  osslsigncode read it from its file" grep -qF -- "-readpass $pki/password" "$work/command-lines"
verify verify-signed "$signed"
check "verify finds the fresh signed release the same, with status 0" test $? -eq 0
check "  every program and library as signed" test "$(grep -c '^same .* (signed)$' "$work/verify-signed.log")" -eq "$count"

echo "tampered copies"
tampered=$work/tampered
cp -r "$signed" "$tampered"
# One byte of the installer's code, data after a library's signature, and a library gone, one
# added, one a link to the built file.
printf '\x90' | dd of="$tampered/installer.exe" bs=1 seek=4096 conv=notrunc status=none
printf 'payload' >>"$tampered/launcher/Qt6Widgets.dll"
rm "$tampered/launcher/libgcc_s_seh-1.dll"
cp "$tampered/launcher/Qt6Gui.dll" "$tampered/launcher/extra.dll"
ln -sf "$build/bin/uninstaller.exe" "$tampered/uninstaller.exe"
check "the changed installer.exe's signature no longer verifies" not signature_holds "$tampered/installer.exe" "$pki/roots.pem"
verify verify-tampered "$tampered"
check "verify ends with status 1" test $? -eq 1
check "  naming installer.exe as changed from byte 4097" has "$work/verify-tampered.log" '^DIFF +installer\.exe \(signed\): the first difference at byte 4097$'
check "  the library with data after its signature" has "$work/verify-tampered.log" '^DIFF +launcher/Qt6Widgets\.dll'
check "  the missing library" has "$work/verify-tampered.log" '^MISSING +launcher/libgcc_s_seh-1\.dll$'
check "  the extra one" has "$work/verify-tampered.log" '^EXTRA +launcher/extra\.dll'
check "  the link in uninstaller.exe's place" has "$work/verify-tampered.log" '^DIFF +uninstaller\.exe: not a plain file$'
check "  SHA256SUMS, which no longer fits" has "$work/verify-tampered.log" '^DIFF +SHA256SUMS'
check "  and the untouched files as the same" has "$work/verify-tampered.log" '^same +launcher/launcher\.exe \(signed\)$'

# An extra file whose name holds a line feed, made to read, line by line, as two files the
# release holds, with SHA256SUMS to match: one name all the same, and no release's.
odd=$work/odd-name
cp -r "$signed" "$odd"
cp "$odd/installer.exe" "$odd/launcher/"$'launcher.exe\ninstaller.exe'
grep -E '  (installer\.exe|launcher/launcher\.exe)$' "$odd/SHA256SUMS" >"$work/odd-sums"
cat "$work/odd-sums" >>"$odd/SHA256SUMS"
verify verify-odd-name "$odd"
check "verify finds a file named with a line feed, status 1" test $? -eq 1
check "  naming it an extra file" has "$work/verify-odd-name.log" '^EXTRA +.*launcher\.exe\\ninstaller\.exe.*control character'

# Wine's WinVerifyTrust checks the signature and the file's digest as Windows does, but not that
# the chain ends in a root the machine trusts: that is osslsigncode's check above.
echo "Windows' own trust check (WinVerifyTrust, under Wine)"
answers=$(cd "$work" && WINEPREFIX=$build/wine-prefix WINEDEBUG=-all wine "$build/tests/wine/trustprobe.exe" \
    $(programs "$signed" | sed 's|^|signed/zelvane-2.0-windows/|') tampered/installer.exe \
    unsigned/zelvane-2.0-windows/installer.exe 2>/dev/null | tr -d '\r')
check "every signed program and library: signature and digest hold" \
    test "$(grep -c '^0x00000000 signed/' <<<"$answers")" -eq "$count"
check "the changed installer.exe: TRUST_E_BAD_DIGEST" grep -qx '0x80096010 tampered/installer.exe' <<<"$answers"
check "the unsigned one: TRUST_E_NOSIGNATURE" grep -qx '0x800b0100 unsigned/zelvane-2.0-windows/installer.exe' <<<"$answers"
rm -rf "$tampered"

echo "signing that fails"
release refused "${signing[@]/#ZELVANE_SIGN_CAFILE=*/ZELVANE_SIGN_CAFILE=pki/stranger.crt}"
check "signatures that do not verify against the roots given fail the run" test $? -ne 0
check "  leaving no release folder" test -z "$(ls -A "$work/refused")"
release unstamped "${signing[@]/#ZELVANE_SIGN_CAFILE=*/ZELVANE_SIGN_CAFILE=pki/root.crt}"
check "so do timestamps that do not verify against them" test $? -ne 0 -a -z "$(ls -A "$work/unstamped")"
check "  saying so" has "$work/unstamped.log" 'no timestamp that verifies'
sums_before=$(cat "$signed/SHA256SUMS")
wrong=$work/wrong-password
echo "not the password" >"$wrong"
chmod 644 "$wrong"
release signed "${signing[@]/#ZELVANE_SIGN_PASSWORD_FILE=*/ZELVANE_SIGN_PASSWORD_FILE=$wrong}"
check "a wrong password fails the run" test $? -ne 0
check "  with a warning that its file may be read by others" has "$work/signed.log" "warning: $wrong may be read by other users"
check "  and the release made before stays as it was, alone" \
    test "$(cat "$signed/SHA256SUMS")" = "$sums_before" -a "$(ls -A "$work/signed")" = zelvane-2.0-windows

echo "the signed programs under Wine"
"$root/tests/wine/whole-runs.sh" "$build" "$signed" >"$work/wine.log" 2>&1
wine_status=$?
sed 's/^/  /' "$work/wine.log"
check "the signed installer's welcome window and the signed launcher's whole run" test "$wine_status" -eq 0

echo "release checks took $(($(date +%s) - started)) s"
echo "release: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
