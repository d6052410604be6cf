#!/usr/bin/env bash
# The layers of the code hold, by link and by include:
# - every library of the game loads only libraries of the layers below its
#   own (ldd), and "core" loads no SDL, EGL, GL, X11 or sound library;
# - so do the display-free programs given after "--";
# - no source file under src/ includes from a folder of its own layer's
#   siblings or of a layer above it, and the display-free folders include no
#   header of the display or sound libraries.
#   tests/layers.sh <source-dir> <library>... -- <display-free program>...
set -euo pipefail
top="$1"; shift

# Each folder of src/, its library and its rank: a folder may include its own
# folder and those of a lower rank; a library may load the libraries of a
# lower rank. Core ranks below Puzzle although both make "core".
declare -A rank=([Core]=0 [Puzzle]=1 [Platform]=2 [Graphics]=3 [Audio]=3 [Shell]=4 [Markup]=5 [Pond]=6 [Game]=7)
declare -A library=([Core]=core [Puzzle]=core [Platform]=platform [Graphics]=graphics [Audio]=audio
                    [Shell]=shell [Markup]=markup [Pond]=pond [Game]=game)
declare -A library_rank=([core]=1 [platform]=2 [graphics]=3 [audio]=3 [shell]=4 [markup]=5 [pond]=6 [game]=7)
display='lib(SDL|EGL|GL|X11|xcb|asound|pulse)'

failed=0
fail()
{
    echo "FAIL: $1"
    failed=1
}

libraries=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    libraries+=("$1")
    shift
done
[ $# -gt 0 ] && shift
programs=("$@")

seen=()
for path in "${libraries[@]}"; do
    name="$(basename "$path" .so)"
    name="${name#libfrog_}"
    own="${library_rank[$name]:-}"
    if [ -z "$own" ]; then
        fail "$(basename "$path") is no layer this check knows"
        continue
    fi
    seen+=("$name")
    loaded="$(ldd "$path")"
    while read -r other; do
        [ -n "$other" ] || continue
        [ "$other" = "$name" ] && continue
        if [ "${library_rank[$other]:-99}" -ge "$own" ]; then
            fail "$name loads $other, which is not below it"
        fi
    done < <(grep -oE 'libfrog_[a-z]+\.so' <<<"$loaded" | sed 's/^libfrog_//; s/\.so$//' | sort -u)
    if [ "$name" = core ] && grep -qE "$display" <<<"$loaded"; then
        fail "core loads display or sound libraries:"
        grep -E "$display" <<<"$loaded"
    fi
done
for name in "${!library_rank[@]}"; do
    [[ " ${seen[*]} " == *" $name "* ]] || fail "the library $name was not given to the check"
done

for program in "${programs[@]}"; do
    found="$(ldd "$program" | grep -E "$display|libfrog_" | grep -v libfrog_core || true)"
    if [ -n "$found" ]; then
        fail "$(basename "$program") loads more than the display-free layer:"
        echo "$found"
    fi
done

for folder in "$top"/src/*/; do
    folder="$(basename "$folder")"
    own="${rank[$folder]:-}"
    if [ -z "$own" ]; then
        fail "src/$folder belongs to no layer"
        continue
    fi
    while IFS=: read -r file line other; do
        [ "$other" = "$folder" ] && continue
        if [ "${rank[$other]:-99}" -ge "$own" ]; then
            fail "$file:$line includes $other/, which is not below src/$folder (${library[$folder]})"
        fi
    done < <(grep -rnoE '#include *"[A-Za-z]+/' "$top/src/$folder" | sed -E 's/#include *"//; s#/$##')
done
found="$(grep -rnE '#include *<(SDL|EGL|GL|GLES|X11)[/_.]' "$top/src/Core" "$top/src/Puzzle" || true)"
if [ -n "$found" ]; then
    fail "the display-free folders include display or sound headers:"
    echo "$found"
fi
exit "$failed"
