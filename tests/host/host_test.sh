#!/usr/bin/env bash
# Runs the test that its argument names.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
samples=$root/resources/samples
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "FAILED: $1" >&2
    exit 1
}

# expect_demo STATUS LAST_LINE [OPTION]...
expect_demo() {
    local status=0
    "$root/scripts/demo" --face "$samples/face.mp4" --document "$samples/card_front.jpg" \
        --document-back "$samples/card_back.jpg" "${@:3}" >output || status=$?
    cat output
    [[ $status == "$1" ]] || fail "the demo exited with $status, not $1"
    [[ $(tail -n 1 output) == "$2" ]] || fail "its last line is not '$2'"
}

RunsTheFullFlowUnattended() {
    expect_demo 0 'result: completed K9001' --unattended --screenshots screens --save received
    (($(ls screens | wc -l) >= 6)) || fail "not every screen was saved"
    (($(ls -d received/*-document | wc -l) == 2)) || fail "the card's two sides did not arrive"
    compgen -G 'received/*-face/*.jpg' || fail "no face arrived"
}

# with_virtual_camera [FILE]...: a webcam that shows the files (by default the sample face, then the
# card), for the rest of the test.
with_virtual_camera() {
    "$root/scripts/virtual-camera" start "$scratch/camera" "$@" >environment
    trap 'kill $(jobs -p) 2>/dev/null || true; "$root/scripts/virtual-camera" stop "$scratch/camera"; rm -rf "$scratch"' EXIT
    # shellcheck disable=SC2046
    export $(cat environment)
}

# As the README has a user without a webcam try it: the stand-in with its defaults, which the user
# turns whenever the flow asks for what it shows next: the card's front, its back, the face.
# through_virtual_camera VERDICT [OPTION]...
through_virtual_camera() {
    local line status=0
    with_virtual_camera
    # Else the demo falls back on the samples. The probe also exits while the cameras are still
    # being looked up, which must end cleanly every time.
    for _ in {1..20}; do
        QT_QPA_PLATFORM=offscreen "$KESTOVA_HOST" --has-camera 2>>probe ||
            fail "the host did not find the camera: $(tail -n 1 probe)"
    done
    while read -r line; do
        echo "$line" | tee -a output
        case $line in
        'capture: '*' ended with '*) ;;
        'capture: '*) "$root/scripts/virtual-camera" turn "$scratch/camera" ;;
        esac
    done < <("$root/scripts/demo" --screenshots screens "${@:2}" 2>&1)
    wait $! || status=$?
    [[ $status == 0 ]] || fail "the demo exited with $status"
    [[ $(tail -n 1 output) == "result: completed $1" ]] || fail "its last line is not the verdict"
}

RunsTheFullFlowThroughTheVirtualCamera() {
    through_virtual_camera K9001
}

# The document flow opens the camera at once, while the cameras are still being looked up.
RunsTheDocumentFlowThroughTheVirtualCamera() {
    through_virtual_camera K9003 --flow document
}

FailsWithTheFlowOfAnotherGateway() {
    local line
    coproc { exec "$KESTOVA_GATEWAY" --port 0 --verdict fail; }
    read -r line <&"${COPROC[0]}"
    curl --fail --silent --noproxy '*' "${line##* }/flows/document" | grep -v '"C2S_PUB_KEY"' >flow.json
    openssl pkey -in "$KESTOVA_BUILD/development-keys/online.pem" -pubout -out key.pem
    expect_demo 1 'result: completed K9004' --client-config flow.json --public-key key.pem

    echo '{"flowId": 7' >damaged.json
    expect_demo 1 'result: interrupted K7031' --client-config damaged.json
}

RefusesWrongOptionsInOneLine() {
    local options status
    echo 'no picture' >text
    for options in --colour --flow '--flow iris' '--face missing' '--face text' '--public-key /dev/null' \
        '--screenshots text/folder' '--client-config text --flow face' '--size 1024'; do
        status=0
        # shellcheck disable=SC2086
        "$root/scripts/demo" $options >/dev/null 2>errors || status=$?
        [[ $status == 2 && $(wc -l <errors) == 1 ]] || fail "$options: status $status, $(cat errors)"
    done
}

expect_only_public_symbols() {
    local name
    nm --dynamic --defined-only --demangle "$1" | cut -d ' ' -f 3- >symbols
    ! grep -Ev '^((typeinfo|typeinfo name|vtable) for |non-virtual thunk to )?kestova::' symbols ||
        fail "foreign symbols are exported"
    for name in $(grep -oP '^[a-z -]*kestova::\K\w+' symbols | sort -u); do
        grep -rqE "KESTOVA_EXPORT .*\b$name\b" "$2" || fail "$name is exported, but not public"
    done
}

# As a stranger runs the README's host: from its own build folder, with what the installation
# holds, offscreen, and with the flow that a server has issued as its argument. Its log goes to
# minimal.log, and it runs on in the background.
start_minimal_host() {
    curl --fail --silent --show-error --noproxy '*' "$gateway/flows/face" >flow.json
    (cd minimal && QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache \
        exec ./kestova-minimal "$(cat ../flow.json)") 2>minimal.log &
}

# wait_for_line PATTERN FILE: until FILE has such a line, or fails after a minute.
wait_for_line() {
    local tries=1200
    until grep -q -- "$1" "$2"; do
        ((--tries)) || fail "no line '$1' in $2: $(cat "$2")"
        sleep 0.05
    done
}

BuildsAndRunsBothExamplesAgainstAnInstallation() {
    local library allowed example line gateway status=0
    cmake --install "$KESTOVA_BUILD" --prefix "$scratch/staged" >/dev/null 2>warnings
    ((!KESTOVA_DEVELOPMENT_KEYS)) || grep -q 'DEVELOPMENT KEYS' warnings || fail "no warning of the keys"
    ! grep -rl 'PRIVATE KEY' staged || fail "a private key was installed"
    mv staged prefix

    library=$(find prefix -name libkestova.so)
    expect_only_public_symbols "$library" prefix/include
    # The sanitizers add initialisers of their own; ncnn probes the processor as it loads.
    allowed='^$'
    ((!KESTOVA_ON_NCNN)) || allowed=' _GLOBAL__sub_I_cpu\.cpp$'
    [[ -n $KESTOVA_SANITIZERS ]] || ! nm "$library" | grep _GLOBAL__sub_I_ | grep -v "$allowed" ||
        fail "loading the library runs code"

    for example in host minimal; do
        cmake -S "$root/examples/$example" -B $example -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
            -DCMAKE_CXX_FLAGS="${KESTOVA_SANITIZERS:+-fsanitize=$KESTOVA_SANITIZERS}" >/dev/null
        cmake --build $example >/dev/null
    done
    KESTOVA_HOST=$scratch/host/kestova-host expect_demo 0 'result: completed K9003' --flow face

    coproc { exec "$KESTOVA_GATEWAY" --port 0; }
    read -r line <&"${COPROC[0]}"
    gateway=${line##* }
    with_virtual_camera "$samples/face.mp4"
    start_minimal_host
    wait_for_line '^"K[0-9]*"$' minimal.log
    wait $! || status=$?
    cat minimal.log
    [[ $status == 0 && $(tail -n 1 minimal.log) == '"K9003"' ]] || fail "the minimal host did not pass the face"
    ! grep -q '^kestova.resources' minimal.log || fail "the minimal host lacked resources"

    # An installation whose bundles have gone says where it looked for them.
    mv prefix/share/kestova bundles
    start_minimal_host
    wait_for_line "^kestova.resources: Kestova finds no resource bundles in $scratch/prefix/share/kestova\." minimal.log
    kill $! 2>/dev/null || true
}

"$1"
