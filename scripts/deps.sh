#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# `deps.sh fuzz` also installs clang and its libFuzzer runtime, which only the
# fuzz targets need; `deps.sh memcheck` also installs valgrind.
set -euo pipefail

# slapd and ldap-utils run the directory tests' own throw-away server.
packages=(cmake g++ make pkg-config libssl-dev openssl libcurl4-openssl-dev libldap-dev
          libgtest-dev libgmock-dev libbenchmark-dev python3 slapd ldap-utils)
case "${1:-}" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    memcheck) packages+=(valgrind) ;;
esac

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
