#!/usr/bin/env bash
# Set-up, an optimised build of the client and the stand-in (in build-release/, apart from the
# test build), then the stand-in service on loopback and the client against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export KIV_BUILD_TYPE=${KIV_BUILD_TYPE:-Release}
build=${KIV_BUILD_DIR:-$root/build-$(echo "$KIV_BUILD_TYPE" | tr '[:upper:]' '[:lower:]')}
export KIV_BUILD_DIR=$build
bash "$root/scripts/setup.sh"
bash "$root/scripts/configure.sh" kiv kiv-standin

dev="$root/.dev"
"$build/standin/kiv-standin" --port "${KIV_STANDIN_PORT:-8443}" \
    --cert "$dev/certs/standin.pem" --key "$dev/certs/standin-key.pem" \
    --demo-password-file "$dev/demo-password" \
    --update-signing-key "$dev/update/signing-key.pem" &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT
sleep 1

echo "Demo account: demo@kiv.test / $(cat "$dev/demo-password")"
echo "Client: $KIV_BUILD_TYPE build in $build"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/src/kiv"
else
    echo "No display found: running the client under Xvfb." >&2
    xvfb-run -a -s "-screen 0 1440x900x24" "$build/src/kiv"
fi
