#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing the client: installs the Debian
# packages the project needs and creates the development certificate, update-signing key
# and demo password that the stand-in service and the test builds use (kept in .dev/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    build-essential clang cmake ninja-build ccache pkg-config git ca-certificates openssl
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
    libqt6svg6 qt6-qpa-plugins libgl-dev
    qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libsimdjson-dev libssl-dev libfontconfig-dev
    libclang-rt-14-dev fonts-inter fonts-noto-color-emoji mkcert libnss3-tools xvfb xauth x11-utils imagemagick lld universal-ctags
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

dev="$root/.dev"
mkdir -p "$dev/certs" "$dev/update"
chmod 700 "$dev"

# A locally trusted certificate for the stand-in on loopback: mkcert's root goes into the
# system trust store, which the client's TLS uses unchanged.
if [ ! -s "$dev/certs/standin.pem" ] || ! openssl x509 -checkend 86400 -noout -in "$dev/certs/standin.pem" >/dev/null 2>&1; then
    mkcert -cert-file "$dev/certs/standin.pem" -key-file "$dev/certs/standin-key.pem" \
        localhost 127.0.0.1 ::1 >/dev/null 2>&1
fi
if [ "$(id -u)" -eq 0 ]; then
    mkcert -install >/dev/null 2>&1 || true
else
    sudo mkcert -install >/dev/null 2>&1 || mkcert -install >/dev/null 2>&1 || true
fi
cp "$(mkcert -CAROOT)/rootCA.pem" "$dev/certs/rootCA.pem"

# The Ed25519 key the stand-in signs release manifests with; the client is built with its
# public half.
if [ ! -s "$dev/update/signing-key.pem" ]; then
    openssl genpkey -algorithm ed25519 -out "$dev/update/signing-key.pem"
fi
openssl pkey -in "$dev/update/signing-key.pem" -pubout -outform DER | tail -c 32 | base64 -w0 > "$dev/update/public-key.b64"

# The demo account's password: made here, never built into the sources.
if [ ! -s "$dev/demo-password" ]; then
    openssl rand -base64 12 | tr -d '/+=' > "$dev/demo-password"
fi
chmod 600 "$dev/demo-password" "$dev/update/signing-key.pem" "$dev/certs/standin-key.pem"

port=${KIV_STANDIN_PORT:-8443}
cat > "$dev/cmake-args" <<ARGS
-DCORE_QEL_BASE_URL=https://localhost:$port -DWEB_PORTAL_BASE_URL=https://localhost:$port/portal -DDESKTOP_UPDATE_PUBLIC_KEY=$(cat "$dev/update/public-key.b64") -DKIV_DEMO_ACCOUNT_EMAIL=demo@kiv.test -DKIV_DEMO_ACCOUNT_PASSWORD=$(cat "$dev/demo-password") -DKIV_DEV_DIR=$dev
ARGS
echo "set-up done: $dev"
