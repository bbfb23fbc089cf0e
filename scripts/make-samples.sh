#!/usr/bin/env bash
# Makes the sample chain in samples/: root.pem (self-signed CA), ca.pem
# (intermediate CA) and ee.pem (TLS server end entity), all valid from
# 2025-01-01 to 2045-01-01 so that the committed files stay usable. The keys
# are thrown away: the samples are for validation only.
set -euo pipefail
cd "$(dirname "$0")/.."

out=samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# `openssl ca` is the command line tool that takes both a start and an end
# date, so each certificate is issued by it from a throw-away database.
cat >"$work/ca.cnf" <<EOF
[ ca ]
default_ca = sample_ca

[ sample_ca ]
database        = $work/index.txt
serial          = $work/serial
new_certs_dir   = $work
default_md      = sha256
policy          = any_name
unique_subject  = no
copy_extensions = none
email_in_dn     = no

[ any_name ]
commonName             = supplied
organizationName       = optional
countryName            = optional

[ req ]
distinguished_name = req_name
prompt             = no

[ req_name ]

[ root_ext ]
basicConstraints       = critical, CA:TRUE
keyUsage               = critical, keyCertSign, cRLSign
subjectKeyIdentifier   = hash

[ ca_ext ]
basicConstraints       = critical, CA:TRUE, pathlen:0
keyUsage               = critical, keyCertSign, cRLSign
subjectKeyIdentifier   = hash
authorityKeyIdentifier = keyid:always

[ ee_ext ]
basicConstraints       = critical, CA:FALSE
keyUsage               = critical, digitalSignature, keyEncipherment
extendedKeyUsage       = serverAuth
subjectAltName         = DNS:www.example.test
subjectKeyIdentifier   = hash
authorityKeyIdentifier = keyid:always
EOF

# issue NAME SUBJECT SERIAL EXTENSIONS [ISSUER]: with no issuer, self-signed.
issue() {
    local name=$1 subject=$2 serial=$3 ext=$4 issuer=${5:-}
    openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$work/$name.key" 2>/dev/null
    openssl req -new -config "$work/ca.cnf" -key "$work/$name.key" -subj "$subject" -out "$work/$name.csr"
    : >"$work/index.txt"
    echo "$serial" >"$work/serial"
    local signer=(-keyfile "$work/$issuer.key" -cert "$out/$issuer.pem")
    [ -z "$issuer" ] && signer=(-selfsign -keyfile "$work/$name.key")
    openssl ca -batch -config "$work/ca.cnf" -notext -preserveDN \
        -startdate 20250101000000Z -enddate 20450101000000Z \
        -extensions "$ext" "${signer[@]}" -in "$work/$name.csr" -out "$out/$name.pem" 2>/dev/null
}

mkdir -p "$out"
issue root "/C=XX/O=nuv7 Samples/CN=nuv7 Sample Root CA" 01 root_ext
issue ca "/C=XX/O=nuv7 Samples/CN=nuv7 Sample Intermediate CA" 02 ca_ext root
issue ee "/C=XX/O=nuv7 Samples/CN=www.example.test" 03 ee_ext ca

openssl verify -CAfile "$out/root.pem" -untrusted "$out/ca.pem" -attime 1767225600 -purpose sslserver "$out/ee.pem"
