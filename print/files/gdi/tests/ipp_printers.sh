#!/bin/sh
# Test printers on loopback: IPP Everywhere printers (ippeveprinter), one per
# "port:name[:options]" argument (options "raw": raw jobs only;
# "attributes=FILE": the printer's attributes from FILE), with the
# private D-Bus and Avahi daemons ippeveprinter needs to start. Run inside its own mount namespace
# (unshare -m) so that this Avahi's files stay private. Prints "ready" once
# every printer answers, then runs until the file "$1/run" is removed or the
# process $2 ends; prints "failed" and ends when a printer cannot start.
dir=$1
owner=$2
shift 2
mkdir -p /run/avahi-daemon && mount -t tmpfs none /run/avahi-daemon || exit 1
cat > "$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>custom</type><listen>unix:path=$dir/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/><allow user="*"/></policy></busconfig>
CONF
cat > "$dir/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
disallow-other-stacks=no
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
[reflector]
[rlimits]
CONF
dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid > "$dir/bus.pid" || exit 1
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus"
avahi-daemon -f "$dir/avahi.conf" --no-drop-root --no-chroot --no-rlimits > "$dir/avahi.log" 2>&1 &
echo $! > "$dir/avahi.pid"
# The printers register with Avahi: it is waited for until it owns its name
# on the bus, however long its start takes on a loaded machine.
until dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi 2> /dev/null | grep -q "boolean true"; do
  kill -0 "$(cat "$dir/avahi.pid")" 2> /dev/null || { echo failed; kill "$(cat "$dir/bus.pid")"; exit 1; }
  sleep 0.05
done
# Without a print command ippeveprinter holds every job 5 to 15 seconds to
# simulate printing, and the tests wait for the jobs' ends: "true" takes
# each job at once, its output to the null device (the document stays, -k).
pids=""
stop_all() {
  # shellcheck disable=SC2086
  kill $pids 2> /dev/null
  kill "$(cat "$dir/avahi.pid")" "$(cat "$dir/bus.pid")" 2> /dev/null
  # shellcheck disable=SC2086
  wait $pids
  # A private Avahi that does not end on TERM (it can spin when another
  # mDNS stack answers on the host) must not hold the tests for ever; its
  # files live in this namespace's own tmpfs, so nothing is left behind.
  kill -9 "$(cat "$dir/avahi.pid")" 2> /dev/null
  wait
  rm -rf "$dir"
}
for printer in "$@"; do
  port=${printer%%:*}
  rest=${printer#*:}
  name=${rest%%:*}
  options=""
  [ "$rest" != "$name" ] && options=${rest#*:}
  # "raw": a printer taking raw jobs only; otherwise ippeveprinter's own
  # options, a "~" standing for each blank ("-l~Room-12" sets the location).
  [ "$options" = raw ] && options="-f application/vnd.cups-raw"
  options=$(printf '%s' "$options" | tr '~' ' ')
  jobs="-s 600 -f application/pdf,image/pwg-raster"
  # "attributes=FILE": the printer's attributes from that file (ippeveprinter
  # takes no speed or formats beside them).
  case "$options" in attributes=*) jobs=""; options="-a ${options#attributes=}" ;; esac
  mkdir -p "$dir/spool-$port"
  # shellcheck disable=SC2086
  ippeveprinter -k -c /bin/true -D file:///dev/null $jobs $options -p "$port" -n localhost -d "$dir/spool-$port" "$name" > "$dir/printer-$port.log" 2>&1 &
  pids="$pids $!"
  echo $! > "$dir/printer-$port.pid"
done
# Whether printer process $1 itself listens on port $2. Ports are chosen
# free before the printers start, so another test's printer may have taken
# one first: it answers on the port while this one ends, unable to listen.
own_listener() {
  hex=$(printf ':%04X' "$2")
  for inode in $(awk -v port="$hex" '$4 == "0A" && substr($2, length($2) - 4) == port { print $10 }' \
      /proc/net/tcp /proc/net/tcp6 2> /dev/null); do
    ls -l "/proc/$1/fd" 2> /dev/null | grep -q "socket:\[$inode\]" && return 0
  done
  return 1
}
# Each printer is waited for until it listens and answers, or until it has ended.
for printer in "$@"; do
  port=${printer%%:*}
  until own_listener "$(cat "$dir/printer-$port.pid")" "$port" &&
      ipptool -q "ipp://localhost:$port/ipp/print" get-printer-attributes.test > /dev/null 2>&1; do
    kill -0 "$(cat "$dir/printer-$port.pid")" 2> /dev/null || { echo failed; stop_all; exit 1; }
    sleep 0.1
  done
done
echo ready
while [ -e "$dir/run" ] && kill -0 "$owner" 2> /dev/null; do sleep 0.2; done
stop_all
