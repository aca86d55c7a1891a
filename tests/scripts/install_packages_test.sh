#!/bin/sh
# scripts/lib/install-packages.sh against stand-ins of dpkg, dpkg-query,
# apt-get, sudo and id that write down every call: which packages count as
# missing, what is run for them, in which order, through sudo or not, and
# the one line the scripts print.
#
#   sh install_packages_test.sh scripts/lib/install-packages.sh
set -eu

helper=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d -t r3d-install-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The stand-ins. The package database is $work/db, one "name[:arch] state"
# a line; a name without an architecture matches every architecture of it.
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
format=$2
package=$3
found=1
while read -r name state; do
    case "$name" in
    "$package" | "$package":*) ;;
    *) continue ;;
    esac
    case "$format" in
    *db:Status-Status*) printf ' %s ' "$state" ;;
    *) exit 2 ;;
    esac
    found=0
done <"$R3D_STUB/db"
exit $found
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/bin/sh
case "$1" in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$R3D_STUB/foreign" ;;
*) echo "dpkg $*" >>"$R3D_STUB/calls" ;;
esac
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}]" >>"$R3D_STUB/calls"
[ "$1" != install ] || [ ! -e "$R3D_STUB/install-fails" ] || exit 100
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo:" >>"$R3D_STUB/calls"
# As sudo does by default: the caller's DEBIAN_FRONTEND does not get through.
exec env -u DEBIAN_FRONTEND "$@"
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo "$R3D_STUB_UID"
EOF
chmod +x "$work/bin/"*

# The calling script, as the scripts call the helper (the bash ones under
# set -euo pipefail): the helper names it in its line.
mkdir -p "$work/scripts"
cat >"$work/scripts/probe" <<EOF
if [ -n "\${BASH_VERSION:-}" ]; then set -o pipefail; fi
set -eu
. "$helper"
r3d_install_packages "\$@"
EOF

failures=0

# check NAME UID "DB" "FOREIGN" "ARGUMENTS" "EXPECTED OUTPUT" "EXPECTED CALLS" [STATUS]
# DB entries and calls are separated by "|"; STATUS is the helper's
# expected exit status (0 unless given).
check() {
    name=$shell.$1
    export R3D_STUB="$work/$name" R3D_STUB_UID="$2"
    mkdir -p "$R3D_STUB"
    printf '%s\n' "$3" | tr '|' '\n' | sed '/^$/d' >"$R3D_STUB/db"
    printf '%s\n' "$4" | tr ' ' '\n' | sed '/^$/d' >"$R3D_STUB/foreign"
    : >"$R3D_STUB/calls"
    [ "${8:-0}" -eq 0 ] || : >"$R3D_STUB/install-fails"
    status=0
    # shellcheck disable=SC2086 # the arguments are words without blanks
    # Without the caller's DEBIAN_FRONTEND: the helper must set it itself.
    output=$(env -u DEBIAN_FRONTEND PATH="$work/bin:$PATH" "$shell" "$work/scripts/probe" $5 2>&1) ||
        status=$?
    calls=$(tr '\n' '|' <"$R3D_STUB/calls" | sed 's/|$//')
    if [ "$output" != "$6" ] || [ "$calls" != "$7" ] || [ "$status" -ne "${8:-0}" ]; then
        failures=$((failures + 1))
        echo "FAILED: $name"
        echo "  output:   '$output'"
        echo "  expected: '$6'"
        echo "  calls:    '$calls'"
        echo "  expected: '$7'"
        echo "  status:   $status (expected ${8:-0})"
    else
        echo "ok: $name"
    fi
}

update="apt-get update -qq [DEBIAN_FRONTEND=]"
install="apt-get install -y -qq"
frontend="[DEBIAN_FRONTEND=noninteractive]"

# Every case under sh (dash: scripts/demo) and under bash (the other scripts).
for shell in sh bash; do
    check all_installed_runs_nothing 0 \
        "cmake installed|wine32:i386 installed|libc6:amd64 installed|libc6:i386 installed" "i386" \
        "cmake wine32:i386 libc6" \
        "" ""

    check only_the_missing_are_installed_in_one_call 0 \
        "cmake installed" "i386" \
        "cmake hello jq" \
        "scripts/probe: installing hello jq" \
        "$update|$install hello jq $frontend"

    check without_root_every_step_goes_through_sudo 1000 \
        "cmake installed" "" \
        "cmake hello libc6-dbg:i386" \
        "scripts/probe: installing hello libc6-dbg:i386 (adding the architecture i386)" \
        "sudo:|dpkg --add-architecture i386|sudo:|$update|sudo:|$install hello libc6-dbg:i386 $frontend"

    check a_new_architecture_is_added_once_before_the_update 0 \
        "" "" \
        "wine32:i386 libc6-dbg:i386 valgrind" \
        "scripts/probe: installing wine32:i386 libc6-dbg:i386 valgrind (adding the architecture i386)" \
        "dpkg --add-architecture i386|$update|$install wine32:i386 libc6-dbg:i386 valgrind $frontend"

    check a_known_or_native_architecture_is_not_added 0 \
        "" "i386 armhf" \
        "libc6-dbg:i386 zlib1g:armhf cmake:amd64 tzdata:all" \
        "scripts/probe: installing libc6-dbg:i386 zlib1g:armhf cmake:amd64 tzdata:all" \
        "$update|$install libc6-dbg:i386 zlib1g:armhf cmake:amd64 tzdata:all $frontend"

    check a_foreign_package_installed_only_natively_is_missing 0 \
        "libc6:amd64 installed" "i386" \
        "libc6:i386" \
        "scripts/probe: installing libc6:i386" \
        "$update|$install libc6:i386 $frontend"

    check removed_or_half_installed_counts_as_missing_held_does_not 0 \
        "old config-files|half half-configured|held installed|gone not-installed" "" \
        "old half held gone" \
        "scripts/probe: installing old half gone" \
        "$update|$install old half gone $frontend"

    check recommends_are_left_out_when_asked 0 \
        "" "" \
        "--no-install-recommends hello" \
        "scripts/probe: installing hello" \
        "$update|$install --no-install-recommends hello $frontend"

    check a_failed_install_is_a_failure 0 \
        "" "" \
        "hello" \
        "scripts/probe: installing hello" \
        "$update|$install hello $frontend" 100
done

if [ $failures -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
