# The Debian packages a script needs, installed when missing: sourced by the
# scripts that build something (scripts/test, scripts/bench, ...), from bash
# and from sh alike, so it is written in POSIX sh.
#
#   r3d_install_packages [--no-install-recommends] PACKAGE...
#
# Installs with apt-get those of the packages that are not installed, and
# only those: an installed package stays at its version, and when nothing is
# missing nothing runs, not even apt-get update, so a second run installs
# nothing. A package named with an architecture dpkg does not have yet
# (libc6-dbg:i386) first adds that architecture. Runs through sudo when not
# root. Prints one line naming what it installs, after the calling script's
# name. The answer is apt-get's: non-zero when a package could not be
# installed, so that a script under set -e stops there.

# r3d_package_installed PACKAGE: whether dpkg holds PACKAGE (in any of its
# architectures when none is named) as installed. A package removed with its
# configuration left, or half installed, counts as missing; a held one that
# is installed does not.
r3d_package_installed() {
    r3d_states=$(dpkg-query -W -f=' ${db:Status-Status} ' "$1" 2>/dev/null) || r3d_states=""
    case "$r3d_states" in
    *" installed "*) return 0 ;;
    *) return 1 ;;
    esac
}

# The body runs in a subshell of its own, so that its names stay its own and
# it stops at the first failed step whatever the caller's options are.
r3d_install_packages() (
    set -eu
    caller="scripts/${0##*/}"
    recommends=""
    if [ "${1:-}" = --no-install-recommends ]; then
        recommends=--no-install-recommends
        shift
    fi
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "$caller: no dpkg-query or apt-get here: install $* yourself" >&2
        exit 1
    fi

    # Architectures dpkg already has, and those a missing package names
    # beyond them; all, any and native are qualifiers, not architectures.
    known=" $(dpkg --print-architecture) all any native "
    for architecture in $(dpkg --print-foreign-architectures); do
        known="$known$architecture "
    done
    missing=""
    new_architectures=""
    for package in "$@"; do
        if r3d_package_installed "$package"; then
            continue
        fi
        missing="$missing $package"
        case "$package" in
        *:*)
            architecture=${package##*:}
            case "$known" in
            *" $architecture "*) ;;
            *)
                new_architectures="$new_architectures $architecture"
                known="$known$architecture "
                ;;
            esac
            ;;
        esac
    done
    if [ -z "$missing" ]; then
        exit 0
    fi

    as_root=""
    if [ "$(id -u)" -ne 0 ]; then
        as_root=sudo
    fi
    if [ -n "$new_architectures" ]; then
        echo "$caller: installing$missing (adding the architecture$new_architectures)"
    else
        echo "$caller: installing$missing"
    fi
    for architecture in $new_architectures; do
        $as_root dpkg --add-architecture "$architecture"
    done
    $as_root apt-get update -qq
    # Through env: sudo would drop DEBIAN_FRONTEND from the environment.
    # shellcheck disable=SC2086 # the lists are words without blanks
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $recommends $missing
)
