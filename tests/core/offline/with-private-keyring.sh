#!/bin/sh
# Runs a command inside the current (private) D-Bus session with a new gnome-keyring whose login
# keyring is created and unlocked with a random password that nothing keeps. The daemon detaches
# once it holds the bus name, so the test never meets one that D-Bus starts locked.
# Usage: with-private-keyring.sh DAEMON COMMAND...
daemon="$1"
shift
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
export XDG_DATA_HOME="$runtime/data"
mkdir -p "$XDG_DATA_HOME"
password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
if printf '%s' "$password" | "$daemon" --unlock --daemonize --components=secrets >/dev/null 2>"$runtime/daemon.log"; then
    export KIV_PRIVATE_KEYRING=1
else
    echo "gnome-keyring did not start:" >&2
    cat "$runtime/daemon.log" >&2
fi
"$@"
status=$?
rm -rf "$runtime"
exit $status
