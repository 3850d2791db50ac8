#!/usr/bin/env bash
# timestamp-responder.sh: answers one HTTP request on stdin/stdout as an RFC 3161 timestamp
# server does (socat runs one per connection), with the throwaway authority in TSA_FOLDER
# (tsa.cnf, tsa.key, tsa.crt, chain.pem).
set -euo pipefail
length=0
while IFS= read -r line; do
    line=${line%$'\r'}
    [ -n "$line" ] || break
    case ${line,,} in content-length:*) length=${line#*:} && length=${length// /} ;; esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c "$length" >"$work/query.tsq"
cd "$TSA_FOLDER"
openssl ts -reply -config tsa.cnf -queryfile "$work/query.tsq" -inkey tsa.key -signer tsa.crt \
    -chain chain.pem -out "$work/reply.tsr" 2>"$work/error.log"
printf 'HTTP/1.0 200 OK\r\nContent-Type: application/timestamp-reply\r\nContent-Length: %d\r\n\r\n' \
    "$(stat -c %s "$work/reply.tsr")"
cat "$work/reply.tsr"
